#include "cli/startup.h"
// STUB
int run_korvalen(int, char**) { return 0; }
