// Runs the built korvalen binary as a user would from a batch file: in a
// chosen directory, with chosen arguments, standard input a pipe carrying
// given bytes (or /dev/null), never a terminal. Standard output and standard
// error come back byte for byte with the exit status.
#pragma once

#include <string>
#include <vector>

struct program_run {
  std::string output;      // standard output, byte for byte
  std::string errors;      // standard error
  int status = -1;         // exit status; 128 + signal when killed by one
  bool timed_out = false;  // killed after the time limit
};

struct run_options {
  std::string input;           // bytes on the standard input pipe, then its end
  bool null_input = false;     // standard input from /dev/null instead of a pipe
  std::string dir;             // working directory; empty: the current one
  std::string output_file;     // standard output into this file (/dev/full) instead of a pipe
  bool closed_output = false;  // standard output closed (not under wine)
  std::string argv0;           // argument 0; empty: the binary's path
  int time_limit_seconds = 20;
  // NAME=VALUE words for the program alone, over this process's environment.
  std::vector<std::string> environment;
};

// Runs program (a path) with args after argument 0.
program_run run_program(const std::string& program, const std::vector<std::string>& args,
                        const run_options& options = {});

// Runs the korvalen binary of this build, or, when the environment names one
// in KORVALEN_WINE_PROGRAM, that Windows build of it under wine
// (tests/wine/run, which runs again a run that wine failed to start), so
// that the same cases check both builds.
program_run run_korvalen_binary(const std::vector<std::string>& args, const run_options& options = {});

// What a program writes into the pipe fd, read until it holds word or the
// pipe ends; and read to the pipe's end.
std::string read_until(int fd, const std::string& word);
std::string read_all(int fd);
