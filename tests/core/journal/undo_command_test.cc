// The undo journal with the real program: batch runs and their undo, byte
// for byte; files changed since a run; runs that leave no entry; a legacy
// template's upgrade and a template made at the prompt undone; a journal
// that cannot be written; two runs at once; --history.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "startup_fixture.h"

namespace {

struct UndoCommand : StartupRun {
  bytes source = patterned(518, 1);
  bytes mask = bytes(518, 0);
  std::vector<std::string> names;
  std::vector<bytes> old_images;

  void SetUp() override {
    StartupRun::SetUp();
    for (int k : {0, 23, 24, 349, 350, 517}) mask[k] = 1;
    put("korvalen.mct", current_template(mask));
    put("mode1.mod", source);
  }
  void put_targets(int count, const std::string& prefix = "T") {
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%03d.MOD", prefix.c_str(), i);
      names.push_back(name);
      old_images.push_back(patterned(518, static_cast<uint8_t>(i % 250 + 2)));
      put(name, old_images.back());
    }
  }
  void expect_targets(bool cloned_now) {
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(read_file(dir + "/" + names[i]), cloned_now ? cloned(old_images[i], source, mask) : old_images[i])
          << names[i];
  }
  size_t entries() const {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(journal_entries_dir(), ec))
      n += e.path().filename().string().rfind("run-", 0) == 0;
    return n;
  }
};

std::string put_back_line(const std::string& name, const std::string& outcome) {
  return engine_indent + "Mode File " + name + " " + outcome + "\n";
}

TEST_F(UndoCommand, ABatchRunIsUndoneByteForByteAndTheUndoUndoneAgain) {
  put_targets(200);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  expect_targets(true);

  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output;
  EXPECT_EQ(undo.errors, "");
  std::string expected = in_platform_quotes("\nUndo of run 1: korvalen -d 'T*.mod'\n");
  // The last written first.
  for (size_t i = names.size(); i-- > 0;) expected += put_back_line(names[i], "put back");
  EXPECT_EQ(undo.output, expected);
  expect_targets(false);
  EXPECT_EQ(read_file(dir + "/mode1.mod"), source);

  program_run again = korvalen({"--undo"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.output.substr(0, 35), "\nUndo of run 2: korvalen --undo\n" + engine_indent.substr(0, 3));
  expect_targets(true);

  program_run history = korvalen({"--history"});
  EXPECT_EQ(history.status, 0);
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = history.output.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(history.output.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << history.output;
  // Newest first: the number, the time, the files, whether undone, where, what.
  EXPECT_EQ(lines[0].substr(0, 4), "   3");
  EXPECT_NE(lines[0].find("  200 files  undoes 2 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("  200 files  undone by 3, undoes 1 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("  200 files  "), std::string::npos) << lines[2];
  EXPECT_EQ(lines[2].find("undone"), std::string::npos) << lines[2];
  // The directory as the program saw it: under wine on the drive Z:.
  std::string seen_dir = dir;
  if (testing_windows_build()) {
    std::replace(seen_dir.begin(), seen_dir.end(), '/', '\\');
    seen_dir = "Z:" + seen_dir;
  }
  for (const std::string& line : lines)
    EXPECT_NE(line.find(" in " + seen_dir + ": korvalen "), std::string::npos) << line;
  EXPECT_EQ(lines[2].substr(lines[2].size() - 22), in_platform_quotes(": korvalen -d 'T*.mod'"));
}

// A file changed, removed or replaced by something else since the run is
// named and left alone; the others are put back; the status is 1.
TEST_F(UndoCommand, FilesChangedSinceTheRunAreLeftAloneAndNamed) {
  put_targets(4);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  bytes edited = patterned(518, 99);
  put("T001.MOD", edited);
  std::filesystem::remove(dir + "/T002.MOD");
  program_run undo = korvalen({"--undo", "1"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.output,
            in_platform_quotes("\nUndo of run 1: korvalen -d 'T*.mod'\n") + put_back_line("T003.MOD", "put back") +
                put_back_line("T002.MOD", "changed since run 1; left alone") +
                put_back_line("T001.MOD", "changed since run 1; left alone") + put_back_line("T000.MOD", "put back"));
  EXPECT_EQ(read_file(dir + "/T000.MOD"), old_images[0]);
  EXPECT_EQ(read_file(dir + "/T001.MOD"), edited);
  EXPECT_FALSE(file_exists(dir + "/T002.MOD"));
  EXPECT_EQ(read_file(dir + "/T003.MOD"), old_images[3]);
  // Undone twice: everything holds its old bytes already, or is left alone.
  program_run twice = korvalen({"--undo", "1"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.output.find(put_back_line("T000.MOD", "already as before the run")), std::string::npos);
}

TEST_F(UndoCommand, RunsWithoutAnEntryAndNoSuchRun) {
  put_targets(3);
  program_run none = korvalen({"--undo"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(none.errors, "No run is recorded in the journal.\n");
  EXPECT_EQ(korvalen({"--dry-run", "T*.mod"}).status, 0);
  EXPECT_EQ(korvalen({"--no-undo", "-d", "T*.mod"}).status, 0);
  expect_targets(true);
  EXPECT_EQ(entries(), 0u);
  EXPECT_EQ(korvalen({"--history"}).output, "No run is recorded in the journal.\n");
  for (const char* bad : {"7", "0", "x", "123456789", "4294967295", "4294967296", "12345678901"}) {
    program_run run = korvalen({"--undo", bad});
    bool a_number =
        std::string(bad) != "0" && std::string(bad) != "x" && std::strlen(bad) <= 10 && std::stoull(bad) <= UINT32_MAX;
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_EQ(run.output, "") << bad;
    EXPECT_EQ(run.errors, a_number ? "There is no run " + std::string(bad) + " in the journal.\n"
                                   : "--undo takes the number of a run as --history shows it.\n")
        << bad;
  }
  // What is not an option is named, an option in the number's place too.
  const std::pair<std::vector<std::string>, std::string> extras[] = {
      {{"--undo", "1", "T000"}, "T000: not an option of --undo.\n"},
      {{"--dry-run", "--undo", "--json", "6"}, "--json: not an option of --undo.\n"},
      {{"--undo", "--all"}, "--all: not an option of --undo.\n"},
  };
  for (const auto& [args, message] : extras) {
    program_run extra = korvalen(args);
    EXPECT_EQ(extra.status, 2) << message;
    EXPECT_EQ(extra.output, "");
    EXPECT_EQ(extra.errors, message);
  }
}

// The undo names the run's folder only where it is not the current one, by
// the folder's identity: on Windows Z:\TMP\QA and z:\tmp\qa are one.
TEST_F(UndoCommand, TheRunsFolderIsNamedOnlyWhereItIsAnother) {
  if (!testing_windows_build()) GTEST_SKIP() << "the current directory has one spelling on POSIX";
  std::filesystem::create_directory(dir + "/qa");
  put("qa/korvalen.mct", current_template(mask));
  put("qa/mode1.mod", source);
  put("qa/T000.MOD", patterned(518, 5));
  std::string folder = "Z:" + dir + "/qa";
  std::replace(folder.begin(), folder.end(), '/', '\\');
  std::string upper = folder;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  ASSERT_EQ(korvalen({"--directory", upper, "-d", "T000"}).status, 0);
  program_run same = korvalen({"--dry-run", "--directory", folder, "--undo"});
  EXPECT_EQ(same.output, "\nUndo of run 1: korvalen -d T000\n" + put_back_line("T000.MOD", "would be put back"));
  program_run elsewhere = korvalen({"--dry-run", "--undo"});
  EXPECT_EQ(elsewhere.output.substr(0, elsewhere.output.find('\n', 1) + 1),
            "\nUndo of run 1: korvalen -d T000, in " + upper + "\n");
}

TEST_F(UndoCommand, ADryRunUndoTellsAndWritesNothing) {
  put_targets(2);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  put("T000.MOD", patterned(518, 77));
  auto before = snapshot();
  program_run dry = korvalen({"--dry-run", "--undo"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.output, in_platform_quotes("\nUndo of run 1: korvalen -d 'T*.mod'\n") +
                            put_back_line("T001.MOD", "would be put back") +
                            put_back_line("T000.MOD", "changed since run 1; left alone"));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(entries(), 1u);
}

// The upgrade of a legacy template by -t, undone, leaves the 568 bytes it
// had; a template made at the create prompt is removed by the undo.
TEST_F(UndoCommand, TemplatesUpgradedOrMadeAreUndone) {
  bytes legacy = encode_template(mask, std::vector<int16_t>(25, 0));
  legacy[520] = 1;
  put("old.mct", legacy);
  put_targets(1);
  ASSERT_EQ(korvalen({"-t", "old", "-d", "T000"}).status, 0);
  EXPECT_EQ(file_size(dir + "/old.mct"), 618);
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0);
  EXPECT_EQ(undo.output, "\nUndo of run 1: korvalen -t old -d T000\n" + put_back_line("T000.MOD", "put back") +
                             engine_indent + "Template File old.mct put back\n");
  EXPECT_EQ(read_file(dir + "/old.mct"), legacy);
  expect_targets(false);

  if (testing_windows_build()) return;  // the menu needs a terminal: the prompt's file alone
  program_run made = korvalen({"-d", "-t", "new"}, "y");
  ASSERT_TRUE(file_exists(dir + "/new.mct")) << made.output;
  program_run removed = korvalen({"--undo"});
  EXPECT_EQ(removed.status, 0);
  EXPECT_EQ(removed.output, "\nUndo of run 3: korvalen -d -t new\n" + engine_indent +
                                "Template File new.mct removed (the run made it)\n");
  EXPECT_FALSE(file_exists(dir + "/new.mct"));
  // Undone again, the template is made again.
  EXPECT_EQ(korvalen({"--undo"}).status, 0);
  EXPECT_EQ(read_file(dir + "/new.mct"), bytes(618, 0));
}

// A scripted edit is recorded and undone, mode files and templates alike.
TEST_F(UndoCommand, AScriptedEditIsUndone) {
  put_targets(2);
  bytes legacy = encode_template(mask, std::vector<int16_t>(25, 0));
  put("old.mct", legacy);
  program_run set = korvalen({"--set", "com=121.50", "T000.MOD", "T001.MOD"});
  ASSERT_EQ(set.status, 0) << set.output;
  ASSERT_EQ(korvalen({"--set", "28=CLONE", "old.mct"}).status, 0);
  EXPECT_EQ(file_size(dir + "/old.mct"), 618);
  program_run undo_template = korvalen({"--undo"});
  EXPECT_EQ(undo_template.status, 0) << undo_template.output;
  EXPECT_EQ(read_file(dir + "/old.mct"), legacy);
  program_run undo_modes = korvalen({"--undo", "1"});
  EXPECT_EQ(undo_modes.status, 0) << undo_modes.output;
  expect_targets(false);
}

// A table over many files, written in blocks: a legacy template among them
// and a file named again in the same block, which must be read as the
// block's first write left it. Every file set is told in the table's order
// and put back byte for byte by one undo.
TEST_F(UndoCommand, AScriptedEditOfManyFilesIsUndoneByteForByte) {
  put_targets(300);
  bytes legacy = encode_template(mask, std::vector<int16_t>(25, 0));
  put("old.mct", legacy);
  std::vector<std::string> rows;
  for (const std::string& name : names) rows.push_back(name + ",121.50,");
  rows.insert(rows.begin() + 140, "T130.MOD,,On");  // 130 and 140 share the block of the 128th to the 255th
  rows.insert(rows.begin() + 200, "old.mct,CLONE,");
  std::string table = "File,com,sound\n";
  for (const std::string& row : rows) table += row + "\n";
  put("t.csv", bytes(table.begin(), table.end()));

  program_run set = korvalen({"--set-from", "t.csv"});
  ASSERT_EQ(set.status, 0) << set.output;
  size_t at = 0;
  for (const std::string& row : rows) {
    std::string name = row.substr(0, row.find(','));
    at = set.output.find((name == "old.mct" ? "Template " : "Mode File ") + name + ": ", at);
    ASSERT_NE(at, std::string::npos) << name << " not told in its turn";
  }
  for (size_t i = 0; i < names.size(); ++i) {
    bytes image = read_file(dir + "/" + names[i]);
    ASSERT_EQ(std::string(image.begin() + 341, image.begin() + 344), "121") << names[i];
    if (names[i] == "T130.MOD") {
      EXPECT_EQ(image[190], 1);
    }
  }
  EXPECT_EQ(file_size(dir + "/old.mct"), 618);

  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output;
  expect_targets(false);
  EXPECT_EQ(read_file(dir + "/old.mct"), legacy);
}

// A state directory that refuses the journal: the run still clones, says
// once on standard error why there is no undo, and ends as it would.
TEST_F(UndoCommand, AJournalThatCannotBeWrittenIsNamedAndTheRunGoesOn) {
  if (testing_windows_build()) GTEST_SKIP() << "permission bits";
  put_targets(3);
  // The superuser writes any directory but an immutable one.
  bool root = geteuid() == 0;
  if (root && std::system(("chattr +i " + state_dir + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no directory here refuses the superuser";
  chmod(state_dir.c_str(), 0555);
  program_run run = korvalen({"-d", "T*.mod"});
  chmod(state_dir.c_str(), 0755);
  if (root) std::system(("chattr -i " + state_dir).c_str());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "\nFilename = T*.mod\n" + done_line("T000.MOD") + done_line("T001.MOD") + done_line("T002.MOD"));
  EXPECT_EQ(run.errors, "korvalen: no undo for this run: cannot make " + state_dir +
                            "/korvalen: " + (root ? "Operation not permitted" : "Permission denied") + "\n");
  expect_targets(true);
}

TEST_F(UndoCommand, AJournalOnAFileSystemThatRefusesItIsNamedAndTheRunGoesOn) {
  if (testing_windows_build()) GTEST_SKIP() << "no /dev/full";
  put_targets(2);
  // A state directory that is a file: there is nowhere to write.
  std::filesystem::remove_all(state_dir);
  write_file(state_dir, bytes(3, 0));
  program_run run = korvalen({"-d", "T*.mod"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "korvalen: no undo for this run: cannot make " + state_dir + "/korvalen: Not a directory\n");
  expect_targets(true);
  std::filesystem::remove(state_dir);
}

// A journal directory that stands but cannot be read (a file in its place;
// a directory of another user's) is named by --history and --undo with
// status 2, not taken for a journal with no run in it.
TEST_F(UndoCommand, AJournalThatCannotBeReadIsNamed) {
  if (testing_windows_build()) GTEST_SKIP() << "a file in the journal directory's place is a POSIX case";
  write_file(journal_entries_dir(), bytes(3, 0));
  for (const char* command : {"--history", "--undo"}) {
    program_run run = korvalen({command});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_EQ(run.output, "") << command;
    EXPECT_EQ(run.errors, "The journal cannot be read: cannot read " + journal_entries_dir() + ": Not a directory.\n")
        << command;
  }
}

// A journal whose entry can be made but whose first block does not reach
// the disk (a full disk; here a file size limit of 1 KB, its signal
// ignored, that the targets' writes in place stay within and the block
// passes): the run clones, says there is no undo, and leaves no entry
// behind for the history to name as one that does not check out.
TEST_F(UndoCommand, AnEntryWhoseFirstBlockFailsIsNotLeftBehind) {
  if (testing_windows_build()) GTEST_SKIP() << "no file size limit";
  put_targets(2);
  run_options in_dir;
  in_dir.dir = dir;
  program_run run = run_program(
      "/bin/bash", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", KORVALEN_BINARY, "-d", "T*.mod"}, in_dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "\nFilename = T*.mod\n" + done_line("T000.MOD") + done_line("T001.MOD"));
  EXPECT_EQ(run.errors, "korvalen: no undo for this run: cannot write the journal: File too large\n");
  expect_targets(true);
  EXPECT_EQ(entries(), 0u);
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history.output, "No run is recorded in the journal.\n");
}

// Two runs at once over their own targets, each with its own entry, whole,
// and each undone.
TEST_F(UndoCommand, TwoRunsAtOnceAreBothUndone) {
  put_targets(300, "A");
  std::vector<std::string> a_names = names;
  put_targets(300, "B");
  program_run a, b;
  std::thread first([&] { a = korvalen({"-d", "A*.mod"}); });
  std::thread second([&] { b = korvalen({"-d", "B*.mod"}); });
  first.join();
  second.join();
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  expect_targets(true);
  EXPECT_EQ(entries(), 2u);
  program_run first_undo = korvalen({"--undo"}), second_undo = korvalen({"--undo", "1"});
  EXPECT_EQ(first_undo.status, 0) << first_undo.output;
  EXPECT_EQ(second_undo.status, 0) << second_undo.output;
  expect_targets(false);
}

// The journal keeps the newest 20 runs; older ones are dropped whole.
TEST_F(UndoCommand, TheNewestTwentyRunsAreKept) {
  put_targets(1);
  for (int run = 0; run < 22; ++run) {
    put("T000.MOD", patterned(518, static_cast<uint8_t>(run)));
    ASSERT_EQ(korvalen({"-d", "T000"}).status, 0);
  }
  EXPECT_EQ(entries(), 20u);
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history.output.substr(0, 4), "  22");
  EXPECT_NE(history.output.find("\n   3  "), std::string::npos);
  EXPECT_EQ(history.output.find("\n   2  "), std::string::npos);
  EXPECT_EQ(korvalen({"--undo", "2"}).status, 2);
}

// An entry damaged on disk is named and skipped, and writes nothing.
TEST_F(UndoCommand, ADamagedEntryIsNamedAndSkipped) {
  put_targets(3);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  std::string entry = journal_entries_dir() + "/run-00000001";
  bytes data = read_file(entry);
  data[data.size() / 2] ^= 1;  // inside the second file's record
  write_file(entry, data);
  auto before = snapshot();
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 2);
  EXPECT_EQ(undo.output, "");
  EXPECT_EQ(undo.errors,
            "Run 1 does not check out (a record does not check out); skipped.\nNo run is recorded in the journal.\n");
  EXPECT_EQ(korvalen({"--undo", "1"}).errors, "Run 1 does not check out (a record does not check out); skipped.\n");
  EXPECT_EQ(snapshot(), before);
  // The history reads each entry's head and run alone: damage further on
  // shows at the undo.
  EXPECT_NE(korvalen({"--history"}).output.find("   1  "), std::string::npos);
  data[20] ^= 1;  // inside the head
  write_file(entry, data);
  EXPECT_EQ(korvalen({"--history"}).output, "   1  does not check out (a record does not check out); skipped\n");
}

}  // namespace
