// Start-up: defaults, the option scan, the tests of the named files by size,
// the template and source stages, and the hand-over to the menu or the
// batch run. Every ending gives exit status 0.
#pragma once

int run_korvalen(int argc, char** argv);
