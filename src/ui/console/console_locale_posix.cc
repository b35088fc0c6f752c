// The locale's character set, read once from the environment: it decides
// between the glyphs in UTF-8 and their ASCII stand-ins.
#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "ui/console/console_posix.h"

bool locale_is_utf8() {
  static const bool utf8 = [] {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
  }();
  return utf8;
}
