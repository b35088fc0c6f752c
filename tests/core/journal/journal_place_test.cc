// Where the undo journal's directory should stand, with the real program
// (and with korvalen.exe under wine): a file in its place is named by
// --history and --undo with status 2, on Windows as on Linux, and a run
// that writes makes the missing parents of the state directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "startup_fixture.h"

namespace {

struct JournalPlace : StartupRun {};

// A path as the program names it: under wine on the drive Z:.
std::string as_program_sees(std::string path) {
  if (!testing_windows_build()) return path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

TEST_F(JournalPlace, AFileWhereTheJournalShouldBeIsNamedWithStatus2) {
  write_file(journal_entries_dir(), bytes(3, 0));
  std::string why = testing_windows_build() ? ": not a folder" : ": Not a directory";
  for (const char* command : {"--history", "--undo"}) {
    program_run run = korvalen({command});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.errors,
              "The journal cannot be read: cannot read " + as_program_sees(journal_entries_dir()) + why + ".\n")
        << command;
  }
}

TEST_F(JournalPlace, ARunMakesTheMissingParentsOfTheStateDirectory) {
  put_default_files();
  put("T000.MOD", patterned(518, 7));
  std::string deep = state_dir + "/not/yet";
  setenv("XDG_STATE_HOME", deep.c_str(), 1);
  program_run run = korvalen({"-d", "T000"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(std::filesystem::is_regular_file(journal_entries_dir() + "/run-00000001"));
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history.status, 0);
  EXPECT_NE(history.output.find("korvalen -d T000"), std::string::npos) << history.output;
}

}  // namespace
