// --directory DIR (or --directory=DIR), anywhere on the command line: the
// run works as if started in DIR, for every command, so that the names it
// is given stay short where the folder's path is long. Taken first at
// start-up, before the option scan and before the journal describes the
// run, which then records DIR as the run's directory and the command line
// without the option.
#pragma once

// Enters each DIR named, in turn (a relative one from the one before), and
// takes the options out of argv; returns the count of arguments left. A
// DIR that is missing or cannot be entered ends the program with status 2.
int enter_run_directory(int argc, char** argv);
