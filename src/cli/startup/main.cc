#include "cli/startup/shell_platform.h"
#include "cli/startup/startup.h"

int main(int argc, char** argv) { return run_korvalen(argc, program_arguments(argc, argv)); }
