// The command table against the real program: each command refuses each
// modifier its row does not take, with the one message every command gives
// for that modifier, wherever the modifier stands; and runs as without it,
// unrefused, with each modifier its row takes. Every row named on the
// command line has a command line here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/startup/command_table.h"
#include "startup_fixture.h"

namespace {

// A command line of each command, by its row's name, as a user gives it.
const std::map<std::string, std::vector<std::string>> command_lines = {
    {"", {"-d", "a.mod"}},
    {"--show", {"--show", "a.mod"}},
    {"--diff", {"--diff", "a.mod", "b.mod"}},
    {"--dry-run", {"--dry-run", "a.mod"}},
    {"--set", {"--set", "com=121.50", "a.mod"}},
    {"--set-from", {"--set-from", "t.csv"}},
    {"--history", {"--history"}},
    {"--undo", {"--undo"}},
    {"--help", {"--help"}},
    {"--version", {"--version"}},
};

struct modifier_case {
  unsigned modifier;
  const char* word;
  std::string refusal;  // "" for one that no command refuses
};

const modifier_case modifiers[] = {
    {json_modifier, "--json", "\n--json goes with --show, --diff, --dry-run, --set, --set-from and --history.\n"},
    {csv_modifier, "--csv", "\n--csv goes with --show: korvalen --show --csv FILE...\n"},
    {dry_run_modifier, "--dry-run", ""},
    {no_undo_modifier, "--no-undo", ""},
};

struct CommandTable : StartupRun {
  std::string table;  // --show --csv's table of a.mod, for --set-from

  void SetUp() override {
    StartupRun::SetUp();
    put_default_files();
    put("a.mod", patterned(518, 2));
    program_run shown = korvalen({"--show", "--csv", "a.mod"});
    ASSERT_EQ(shown.status, 0);
    table = shown.output;
  }
  // The run in the files as at the start, with one batch run in the journal.
  program_run from_start(const std::vector<std::string>& args) {
    std::filesystem::remove_all(state_dir);
    put("a.mod", patterned(518, 2));
    put("b.mod", patterned(518, 3));
    write_file(dir + "/t.csv", bytes(table.begin(), table.end()));
    EXPECT_EQ(korvalen({"-d", "a.mod"}).status, 0);
    return korvalen(args);
  }
  // The command line with the word before it and after it.
  static std::vector<std::vector<std::string>> placed(std::vector<std::string> args, const std::string& word) {
    std::vector<std::string> before = args;
    before.insert(before.begin(), word);
    args.push_back(word);
    return {before, args};
  }
};

TEST_F(CommandTable, EveryNamedRowHasACommandLine) {
  for (const command_row& row : command_table) {
    if (row.phase == command_phase::as_read) continue;
    EXPECT_TRUE(command_lines.count(row.name)) << row.name;
  }
}

TEST_F(CommandTable, EachCommandRefusesTheModifiersItsRowDoesNotTake) {
  int refused = 0;
  for (const command_row& row : command_table) {
    if (row.phase == command_phase::as_read) continue;
    for (const modifier_case& m : modifiers) {
      if (row.modifiers & m.modifier) continue;
      ASSERT_FALSE(m.refusal.empty()) << row.name << " does not take " << m.word << ", which no command refuses";
      for (const std::vector<std::string>& args : placed(command_lines.at(row.name), m.word)) {
        program_run run = from_start(args);
        EXPECT_EQ(run.status, 2) << row.name << " " << m.word;
        EXPECT_EQ(run.output, "") << row.name << " " << m.word;
        EXPECT_EQ(run.errors, m.refusal) << row.name << " " << m.word;
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(CommandTable, EachCommandRunsWithTheModifiersItsRowTakes) {
  for (const command_row& row : command_table) {
    if (row.phase == command_phase::as_read) continue;
    const std::vector<std::string>& plain = command_lines.at(row.name);
    for (const modifier_case& m : modifiers) {
      if (!(row.modifiers & m.modifier)) continue;
      for (const std::vector<std::string>& args : placed(plain, m.word)) {
        program_run without = from_start(plain);
        program_run with = from_start(args);
        EXPECT_EQ(with.status, without.status) << row.name << " " << m.word << "\n" << with.errors;
        for (const modifier_case& any : modifiers) {
          if (any.refusal.empty()) continue;
          EXPECT_EQ(with.errors.find(any.refusal), std::string::npos) << row.name;
        }
        EXPECT_EQ(with.errors.find("not an option"), std::string::npos) << row.name << " " << m.word;
      }
    }
  }
}

}  // namespace
