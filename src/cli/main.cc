#include "cli/program_arguments.h"
#include "cli/startup.h"

int main(int argc, char** argv) { return run_korvalen(argc, program_arguments(argc, argv)); }
