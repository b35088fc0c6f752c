// Windows has no locale character set to ask: the program writes UTF-8 into
// files and pipes, as a Linux build does under a UTF-8 locale, and a
// console gets the same glyphs as UTF-16.
#include "ui/cp437.h"

bool locale_is_utf8() { return true; }
