#include "cli/startup/program_arguments.h"

char** program_arguments(int, char** argv) { return argv; }
