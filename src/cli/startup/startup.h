// Start-up: defaults, the option scan, the tests of the named files by size,
// the template and source stages, and the hand-over to the menu or the
// batch run. Every ending gives exit status 0. An ending signal lets a save
// under way finish, then ends the run between two arguments of the scan,
// before the create prompt or before the first target.
#pragma once

int run_korvalen(int argc, char** argv);
