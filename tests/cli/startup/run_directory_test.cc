// --directory DIR with the real program: every command run so works as the
// same command started in DIR, whatever the length of DIR's path; the
// journal records DIR and the command without the option; a DIR that cannot
// be entered ends the run with status 2 before anything is read or written.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <filesystem>

#include "startup_fixture.h"

namespace {

// A folder as Windows users keep their modes: far more than a name slot's
// 34 characters from the directory the run is started in.
const std::string modes_dir = "Users/Pilot/Documents/Flight Simulator 3/MODES";

struct RunDirectory : StartupRun {
  bytes source = patterned(518, 1), hold = patterned(518, 2), night = patterned(518, 3);
  bytes mask = bytes(518, 0);

  void SetUp() override {
    StartupRun::SetUp();
    for (int k : {5, 300, 384, 517}) mask[k] = 1;
  }
  // The modes folder under root, and decoys of the defaults in root itself.
  void fill(const std::string& root) {
    std::filesystem::create_directories(root + "/" + modes_dir);
    write_file(root + "/" + modes_dir + "/KORVALEN.MCT", current_template(mask));
    write_file(root + "/" + modes_dir + "/MODE1.MOD", source);
    write_file(root + "/" + modes_dir + "/HOLD.MOD", hold);
    write_file(root + "/" + modes_dir + "/NIGHT.MOD", night);
    write_file(root + "/korvalen.mct", current_template(bytes(518, 1)));
    write_file(root + "/mode1.mod", patterned(518, 7));
  }
  // Every file under root with its bytes.
  static std::map<std::string, bytes> files_under(const std::string& root) {
    std::map<std::string, bytes> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file()) files[e.path().lexically_relative(root).string()] = read_file(e.path().string());
    return files;
  }
};

struct command_case {
  const char* what;
  std::vector<std::string> args;
};

// The forms of the option, each placed where a user might type it.
std::vector<std::string> with_directory(int form, std::vector<std::string> args) {
  switch (form) {
    case 0: args.insert(args.begin(), {"--directory", modes_dir}); break;
    case 1: args.insert(args.begin(), "--directory=" + modes_dir); break;
    default: args.insert(args.end(), {"--directory", modes_dir}); break;
  }
  return args;
}

TEST_F(RunDirectory, EveryCommandWorksAsIfStartedInTheDirectory) {
  const std::vector<command_case> cases = {
      {"a batch run over a wildcard, by the folder's template and source", {"-d", "*.mod"}},
      {"a batch run of named targets", {"-d", "-t", "korvalen", "-s", "mode1", "hold", "NIGHT"}},
      {"a dry run", {"--dry-run", "*.mod"}},
      {"a dry run as JSON", {"--dry-run", "--json", "night"}},
      {"--show", {"--show", "HOLD.MOD", "korvalen.mct"}},
      {"--show --csv", {"--show", "--csv", "*.MOD"}},
      {"--diff", {"--diff", "HOLD.MOD", "NIGHT.MOD"}},
      {"--set", {"--set", "com=121.50", "NIGHT.MOD"}},
      {"--history of a journal without runs", {"--history"}},
      {"a missing target", {"-d", "gone"}},
  };
  int run = 0;
  for (const command_case& c : cases) {
    for (int form = 0; form < 3; ++form) {
      // Each run in copies of its own, with a journal of its own.
      std::string number = std::to_string(run++);
      std::string there = dir + "/there" + number, started = dir + "/started" + number;
      fill(there);
      fill(started);
      use_own_journal_directory(state_dir + "/there" + number);
      program_run with_option = run_korvalen_binary(with_directory(form, c.args), {.null_input = true, .dir = there});
      use_own_journal_directory(state_dir + "/started" + number);
      program_run in_dir = run_korvalen_binary(c.args, {.null_input = true, .dir = started + "/" + modes_dir});
      EXPECT_EQ(with_option.output, in_dir.output) << c.what << ", form " << form;
      EXPECT_EQ(with_option.errors, in_dir.errors) << c.what << ", form " << form;
      EXPECT_EQ(with_option.status, in_dir.status) << c.what << ", form " << form;
      EXPECT_EQ(files_under(there), files_under(started)) << c.what << ", form " << form;
    }
  }
}

TEST_F(RunDirectory, TheJournalRecordsTheDirectoryAndTheUndoReachesItFromElsewhere) {
  fill(dir);
  program_run batch = korvalen({"-d", "--directory", modes_dir, "*.mod"});
  ASSERT_EQ(batch.status, 0) << batch.output << batch.errors;
  EXPECT_EQ(read_file(dir + "/" + modes_dir + "/NIGHT.MOD"), cloned(night, source, mask));

  // The directory as the program saw it: under wine on the drive Z:.
  std::string seen_dir = dir + "/" + modes_dir;
  if (testing_windows_build()) {
    std::replace(seen_dir.begin(), seen_dir.end(), '/', '\\');
    seen_dir = "Z:" + seen_dir;
  }
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history.status, 0);
  EXPECT_NE(history.output.find("  3 files  "), std::string::npos) << history.output;
  EXPECT_NE(history.output.find(" in " + seen_dir + in_platform_quotes(": korvalen -d '*.mod'\n")), std::string::npos)
      << history.output;

  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output << undo.errors;
  EXPECT_EQ(undo.output.substr(0, undo.output.find('\n', 1) + 1),
            in_platform_quotes("\nUndo of run 1: korvalen -d '*.mod', in ") + seen_dir + "\n");
  EXPECT_EQ(read_file(dir + "/" + modes_dir + "/NIGHT.MOD"), night);
  EXPECT_EQ(read_file(dir + "/" + modes_dir + "/HOLD.MOD"), hold);
}

TEST_F(RunDirectory, ADirectoryThatCannotBeEnteredEndsTheRunBeforeAnything) {
  fill(dir);
  put("plain.mod", patterned(518, 9));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--directory", "NOPE", "-d", "*.mod"}, "korvalen: cannot work in NOPE: "},
      {{"-d", "*.mod", "--directory=NOPE"}, "korvalen: cannot work in NOPE: "},
      {{"--directory", "plain.mod", "--show", "x.mod"}, "korvalen: cannot work in plain.mod: "},
      {{"-d", "*.mod", "--directory"}, "korvalen: --directory takes a directory: korvalen --directory DIR ...\n"},
      {{"--directory=", "-d", "*.mod"}, "korvalen: --directory takes a directory: --directory=DIR\n"},
  };
  std::map<std::string, bytes> before = files_under(dir);
  for (const auto& [args, message] : cases) {
    program_run run = korvalen(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.output, "") << args[0] << " " << args[1];
    EXPECT_EQ(run.errors.substr(0, message.size()), message) << args[0] << " " << args[1];
    EXPECT_EQ(run.errors.back(), '\n') << run.errors;
  }
  EXPECT_EQ(files_under(dir), before);
  EXPECT_FALSE(std::filesystem::exists(journal_entries_dir()));
}

// A directory whose path is all but the system's limit (4,095 bytes with
// its last name), reached by two --directory options of half the way each,
// and a run there: its files' paths from the root pass 4,096 bytes. Off
// until the undo opens each file from its run's directory rather than by
// the joined path, which the system refuses as too long (today: "changed
// since run 1; left alone" about the unchanged file).
TEST_F(RunDirectory, AnUndoFromElsewhereReachesAFileOfALongPath) {
  if (testing_windows_build()) GTEST_SKIP() << "a path's limit of its own on Windows";
  std::vector<std::string> names;
  for (size_t length = dir.size(); length + 1 + 200 <= 4090;) names.push_back(std::string(200, 'd')), length += 201;
  names.push_back(std::string(4095 - dir.size() - 201 * names.size() - 1, 'e'));
  std::string first, second;
  for (size_t k = 0; k < names.size(); ++k) (k < names.size() / 2 ? first : second) += names[k] + "/";
  ASSERT_EQ(dir.size() + 1 + first.size() + second.size() - 1, 4095u);
  // Made by steps from the scratch directory, as no one call takes the whole.
  for (const std::string& name : names) {
    ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(name.c_str()), 0);
  }
  write_file("KORVALEN.MCT", current_template(mask));
  write_file("MODE1.MOD", source);
  write_file("NIGHT.MOD", night);
  ASSERT_EQ(::chdir(dir.c_str()), 0);

  program_run batch = korvalen({"--directory", first, "--directory", second, "-d", "night"});
  ASSERT_EQ(batch.status, 0) << batch.output << batch.errors;
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output << undo.errors;
  EXPECT_NE(undo.output.find(engine_indent + "Mode File NIGHT.MOD put back\n"), std::string::npos) << undo.output;
  ASSERT_EQ(::chdir(first.c_str()), 0);
  ASSERT_EQ(::chdir(second.c_str()), 0);
  EXPECT_EQ(read_file("NIGHT.MOD"), night);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
}

}  // namespace
