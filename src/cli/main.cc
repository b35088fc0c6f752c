#include "cli/startup.h"

int main(int argc, char** argv) { return run_korvalen(argc, argv); }
