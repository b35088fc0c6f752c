#include "cli/startup/program_arguments.h"
#include "cli/startup/startup.h"

int main(int argc, char** argv) { return run_korvalen(argc, program_arguments(argc, argv)); }
