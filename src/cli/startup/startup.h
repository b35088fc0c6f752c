// Start-up: the command line read once, the journal told of the run, and
// each phase of the command table in turn (command_table.h) until a command
// ends the program: one named by the first word, a journal command, else
// the defaults, the option scan, the tests of the named files by size, the
// template and source stages, and the hand-over to the menu or the batch
// run. Every ending of the batch run's start-up gives exit status 0. An
// ending signal lets a save under way finish, then ends the run between two
// arguments of the scan, before the create prompt or before the first
// target.
#pragma once

int run_korvalen(int argc, char** argv);
