// Faults from outside the program: a disk that fills up while a template is
// saved or a target is cloned, files that change between a directory scan
// and the open, links, directories named like mode files, and names that are
// not ASCII. Each test checks that no file is cut short, extended or written
// where the user did not ask, and that the failure is told.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/startup/startup.h"
#include "core/engine/clone_engine.h"
#include "core/files/file_platform.h"
#include "core/formats/mode_files.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "headless_console.h"
#include "picker_fixture.h"
#include "startup_fixture.h"
#include "test_support.h"
#include "ui/console/console.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/clone_lines.h"
#include "ui/screens/configuration_menu.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"

namespace {

// The disk fills up at write number fail_at (0 = the first): that write
// stores only half its bytes (or, with nothing_fits, none) and every later
// one fails with ENOSPC.
int writes_seen = 0;
int fail_at = -1;
bool nothing_fits = false;
long filling_disk(file_ref fd, const void* buf, size_t n, long offset) {
  int index = writes_seen++;
  if (fail_at < 0 || index < fail_at) return platform_positioned_write(fd, buf, n, offset);
  if (index == fail_at && !nothing_fits && n > 1) return platform_positioned_write(fd, buf, n / 2, offset);
  errno = ENOSPC;
  return -1;
}

// A disk that cannot read one file: the read of the 518 bytes that are
// unreadable_image fails.
bytes unreadable_image;
long failing_read(file_ref fd, void* buf, size_t n, long offset) {
  long got = platform_positioned_read(fd, buf, n, offset);
  const uint8_t* at = static_cast<const uint8_t*>(buf);
  if (got == mode_size && bytes(at, at + got) == unreadable_image) {
    errno = EIO;
    return -1;
  }
  return got;
}

void fill_disk_at(int write_index, bool none_fits) {
  writes_seen = 0;
  fail_at = write_index;
  nothing_fits = none_fits;
  positioned_write = filling_disk;
}

struct file_state {
  char kind;
  bytes content;  // a link's target for a link
  bool operator==(const file_state&) const = default;
};

// Every entry below the current directory, links and directories included.
std::map<std::string, file_state> everything() {
  std::map<std::string, file_state> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
    std::string path = e.path().lexically_relative(".").string();
    if (e.is_symlink()) {
      std::string target = std::filesystem::read_symlink(e.path()).string();
      out[path] = {'l', bytes(target.begin(), target.end())};
    } else if (e.is_directory()) {
      out[path] = {'d', {}};
    } else {
      out[path] = {'f', read_file(path)};
    }
  }
  return out;
}

class Faults : public PickerTest {
 protected:
  void TearDown() override {
    positioned_write = platform_positioned_write;
    positioned_read = platform_positioned_read;
    fail_at = -1;
    PickerTest::TearDown();
  }

  // A source mode1.mod and a template korvalen.mct whose mask selects a
  // title byte, the NAV 1 digits and the mode's last bytes (three runs, one
  // in the first half, so that half a write shows).
  void put_source_and_template() {
    write_file("mode1.mod", mode_image("SOURCE", 0x5A));
    bytes t(template_size, 0);
    for (int k : {30, 349, 350, 351, 353, 354, 515, 516, 517}) t[k] = 1;
    write_file("korvalen.mct", t);
  }

  // run_korvalen in this process with the console as a captured stream and
  // standard input not a terminal; returns what it printed.
  // Runs args in this process; the exit status.
  int run_status(std::vector<std::string> args) {
    args.insert(args.begin(), "korvalen");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    use_captured_stream(keys(""));
    int status;
    try {
      status = run_korvalen(static_cast<int>(args.size()), argv.data());
    } catch (const program_ended& e) {
      status = e.status;
    }
    take_captured_output();
    return status;
  }

  std::string run(std::vector<std::string> args, const std::string& typed = "") {
    args.insert(args.begin(), "korvalen");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int saved_stdin = dup(0);
    FILE* null_input = std::fopen("/dev/null", "r");
    dup2(fileno(null_input), 0);
    std::fclose(null_input);
    use_captured_stream(keys(typed));
    try {
      EXPECT_EQ(run_korvalen(static_cast<int>(args.size()), argv.data()), 0);
    } catch (const program_ended& e) {
      EXPECT_EQ(e.status, 0);
    }
    dup2(saved_stdin, 0);
    close(saved_stdin);
    return take_captured_output();
  }
};

// Runs in one process, as these tests and the start-up fuzzer make them:
// what "y" at the first run's create prompt asked for (the menu, in a batch
// run) does not carry over into the next run's advice.
TEST_F(Faults, EachRunInOneProcessStartsFromItsOwnDefaults) {
  write_file("mode1.mod", mode_image("SOURCE", 0x5A));
  std::string first = run({"-d", "-t", "new"}, "y");
  EXPECT_NE(first.find(menu_for_template_needs_terminal), std::string::npos) << first;
  std::string second = run({"-t", "new"});
  EXPECT_NE(second.find(menu_needs_terminal), std::string::npos) << second;
}

TEST_F(Faults, FullDiskDuringABatchRunFailsThatTargetAloneAndGoesOn) {
  for (bool none_fits : {false, true}) {
    put_source_and_template();
    const bytes a = mode_image("A", 1), b = mode_image("B", 2), c = mode_image("C", 3);
    write_file("a.mod", a);
    write_file("b.mod", b);
    write_file("c.mod", c);
    // One write a file: the disk is full at b.mod's write and freed again
    // at once, as the bytes that went in are put back, before c.mod's.
    fill_disk_at(1, none_fits);
    positioned_write = [](file_ref fd, const void* buf, size_t n, long offset) -> long {
      if (writes_seen == 2) fail_at = -1;
      return filling_disk(fd, buf, n, offset);
    };
    std::string out = run({"-d", "?.mod"});
    positioned_write = platform_positioned_write;
    EXPECT_EQ(out, "\nFilename = ?.mod\n" + done_line("a.mod") +
                       failed_write_line("b.mod",
                                         none_fits ? "No space left on device" : "the system wrote only part of it") +
                       done_line("c.mod"))
        << none_fits;
    EXPECT_EQ(read_file("a.mod"), cloned(a));
    // Half of b.mod's write went in: its old bytes are put back over it.
    EXPECT_EQ(read_file("b.mod"), b) << none_fits;
    EXPECT_EQ(read_file("c.mod"), cloned(c));
  }
}

// Half of a write goes in (a file size limit, a disk that fills for a
// moment); the writes after it go in whole.
void stop_first_write_half_way() {
  fill_disk_at(0, false);
  positioned_write = [](file_ref fd, const void* buf, size_t n, long offset) -> long {
    if (writes_seen == 1) fail_at = -1;
    return filling_disk(fd, buf, n, offset);
  };
}

// A scripted edit's write and an undo's that stop part-way have what went
// in put back: the file is left whole, as it was.
TEST_F(Faults, ScriptedEditAndUndoWritesThatStopPartWayLeaveTheFileWhole) {
  const bytes a = mode_image("A", 1);
  write_file("a.mod", a);
  stop_first_write_half_way();
  EXPECT_EQ(run_status({"--set", "sound=off", "a.mod"}), 1);
  positioned_write = platform_positioned_write;
  EXPECT_EQ(read_file("a.mod"), a);

  ASSERT_EQ(run_status({"--set", "sound=off", "a.mod"}), 0);
  const bytes set = read_file("a.mod");
  ASSERT_NE(set, a);
  stop_first_write_half_way();
  EXPECT_EQ(run_status({"--undo"}), 1);
  positioned_write = platform_positioned_write;
  EXPECT_EQ(read_file("a.mod"), set);
}

// A target that cannot be read is told as such, by the dry run too, which
// writes nothing; it is left as it was and the run goes on.
TEST_F(Faults, ATargetThatCannotBeReadIsToldSo) {
  put_source_and_template();
  const bytes a = mode_image("A", 1), b = mode_image("B", 2), c = mode_image("C", 3);
  write_file("a.mod", a);
  write_file("b.mod", b);
  write_file("c.mod", c);
  unreadable_image = b;
  positioned_read = failing_read;
  const std::string unreadable = engine_line("b.mod", "FAILED: cannot be read");
  std::string dry = run({"--dry-run", "?.mod"});
  EXPECT_NE(dry.find("\nFilename = ?.mod\n"), std::string::npos) << dry;
  EXPECT_NE(dry.find(unreadable), std::string::npos) << dry;
  EXPECT_NE(dry.find(engine_line("c.mod", "would change:")), std::string::npos) << dry;
  EXPECT_EQ(run({"-d", "?.mod"}), "\nFilename = ?.mod\n" + done_line("a.mod") + unreadable + done_line("c.mod"));
  positioned_read = platform_positioned_read;
  EXPECT_EQ(read_file("a.mod"), cloned(a));
  EXPECT_EQ(read_file("b.mod"), b);
  EXPECT_EQ(read_file("c.mod"), cloned(c));
}

// The legacy upgrade and the creation of a missing template at start-up, and
// saving from the menu under the same name and a new one: a full disk leaves
// every template as it was (or absent), never half-written.
TEST_F(Faults, FullDiskNeverLeavesAHalfWrittenTemplate) {
  write_file("mode1.mod", mode_image("SOURCE"));
  bytes legacy(legacy_template_size, 1);
  write_file("old.mct", legacy);
  for (bool none_fits : {false, true}) {
    fill_disk_at(0, none_fits);
    EXPECT_EQ(run({"-d", "-t", "old"}), "\nUnable to read template file (old.mct). ");
    EXPECT_EQ(run({"-d", "-t", "new"}, "y"),
              std::string("\nUnable to read template file (new.mct). Create? (y/n) : y\a") +
                  "\nThe template new.mct was not created: no file could be written there (a directory that "
                  "refuses new files, or a full disk).\n" +
                  menu_for_template_needs_terminal);
  }
  positioned_write = platform_positioned_write;
  EXPECT_EQ(read_file("old.mct"), legacy);
  EXPECT_EQ(everything().size(), 2u) << "no new template, no temporary file";

  const bytes saved(template_size, 1);
  write_file("korvalen.mct", saved);
  copy_to_slot(program.template_name, "korvalen.mct");
  copy_to_slot(program.source_name, "mode1.mod");
  copy_to_slot(program.targets[0], "NONE");
  std::memset(program.clone_mask, 0, sizeof program.clone_mask);
  fill_disk_at(0, false);
  use_headless_console(keys("34fresh\r9"));
  EXPECT_THROW(run_configuration_menu(), program_ended);
  positioned_write = platform_positioned_write;
  EXPECT_EQ(bells_rung(), 2);
  EXPECT_EQ(read_file("korvalen.mct"), saved);
  EXPECT_FALSE(file_exists("fresh.mct"));
  EXPECT_EQ(everything().size(), 3u);
}

// The target list is built when the picker scans; when the files change
// before item 8 clones into them, a file of another length is not written
// and one that is gone is not made again.
TEST_F(Faults, TargetsChangedSinceTheScanAreNotWrittenPastTheirLength) {
  for (const char* name : {"a.mod", "b.mod", "c.mod", "d.mod"}) write_file(name, mode_image(name));
  run_picker(pick_target_modes, {'A', ' ', ' ', 27});  // every entry marked by name
  ASSERT_EQ(program.target_count, 4);
  const bytes shorter(300, 7), longer(1000, 8);
  write_file("a.mod", shorter);
  write_file("c.mod", longer);
  unlink("b.mod");
  program.clone_mask[10] = program.clone_mask[517] = 1;
  program.source_image[10] = program.source_image[517] = 0xEE;

  use_captured_stream();
  for (int j = 0; j < program.target_count; ++j) clone_into_pattern(program.targets[j], print_clone_outcome);
  EXPECT_EQ(take_captured_output(), skipped_size_line("a.mod") + skipped_size_line("c.mod") + done_line("d.mod"));
  EXPECT_EQ(read_file("a.mod"), shorter);
  EXPECT_FALSE(file_exists("b.mod"));
  EXPECT_EQ(read_file("c.mod"), longer);
  EXPECT_EQ(read_file("d.mod"), cloned(mode_image("d.mod")));
}

// The source picker lists a mode file; it is then cut short or replaced by a
// longer file before the user accepts it and saves the source (item 6). The
// save must not make a 518-byte file of it again, nor write into the first
// bytes of the longer one.
TEST_F(Faults, SourceChangedSinceTheScanIsNotRewritten) {
  for (size_t length : {100u, 1000u}) {
    write_file("s.mod", mode_image("SOURCE", 4));
    run_picker(pick_source_mode, {27});
    const bytes changed(length, 9);
    write_file("s.mod", changed);
    run_picker(pick_source_mode, {' '});
    ASSERT_STREQ(program.source_name, "s.mod");
    program.source_image[0] = 0x77;  // a value stepped in the editor
    use_headless_console({});
    EXPECT_FALSE(save_source_mode()) << length;
    EXPECT_EQ(file_size("s.mod"), static_cast<long>(length));
    EXPECT_EQ(read_file("s.mod"), changed) << length;
    forget_list(screens.source_list);
  }
}

// Links (to files outside the directory the user works in) and directories
// named like mode files and templates are not files of the program: a target
// or source named so is not found, a template named so is not read and
// cannot be created over, and "*.mod" passes them by. No file changes.
TEST_F(Faults, LinksAndDirectoriesNamedLikeModeFilesAreNeverWritten) {
  put_source_and_template();
  std::filesystem::create_directory("elsewhere");
  write_file("elsewhere/real.mod", mode_image("REAL", 3));
  write_file("elsewhere/real.mct", bytes(template_size, 1));
  ASSERT_EQ(symlink("elsewhere/real.mod", "link.mod"), 0);
  ASSERT_EQ(symlink("elsewhere/real.mct", "link.mct"), 0);
  ASSERT_EQ(symlink("elsewhere/missing.mod", "dangling.mod"), 0);
  std::filesystem::create_directory("folder.mod");
  std::filesystem::create_directory("folder.mct");
  const auto before = everything();
  const std::string prompt =
      std::string("\nUnable to read template file (%s). Create? (y/n) : y\a") +
      "\nThe template %s was not created: what stands under its name is not an ordinary file.\n" +
      menu_for_template_needs_terminal;
  struct {
    std::vector<std::string> args;
    const char* typed;
    std::string output;
  } cases[] = {
      {{"-d", "link"}, "", "\nCannot find link.mod\n"},
      {{"-d", "dangling.mod"}, "", "\nCannot find dangling.mod\n"},
      {{"-d", "folder"}, "", "\nCannot find folder.mod\n"},
      {{"-d", "-s", "link"}, "", "\nCannot find link.mod.\n"},
      {{"-d", "-s", "folder"}, "", "\nCannot find folder.mod.\n"},
      {{"-d", "-t", "link"}, "y", "link.mct"},
      {{"-d", "-t", "folder"}, "y", "folder.mct"},
      {{"-d", "*.mod"}, "", "\nFilename = *.mod\n" + done_line("mode1.mod")},
  };
  for (const auto& c : cases) {
    std::string want = c.output;
    if (*c.typed)
      for (want = prompt; want.find("%s") != std::string::npos;) want.replace(want.find("%s"), 2, c.output);
    EXPECT_EQ(run(c.args, c.typed), want) << c.args.back();
    EXPECT_EQ(everything(), before) << c.args.back();
  }
}

// Names are bytes: only ASCII letters match without regard to case, so a
// name in another script or code page never stands for a different file.
TEST_F(Faults, NamesThatAreNotAsciiWriteOnlyTheFileNamed) {
  put_source_and_template();
  const std::vector<std::string> names = {"\xC3\xA9.mod", "\xC3\x89.MOD", "\xE9.mod", "\xC9.MOD"};
  for (size_t i = 0; i < names.size(); ++i) write_file(names[i], mode_image("T", static_cast<uint8_t>(i + 1)));
  for (size_t i = 0; i < names.size(); ++i) {
    const auto before = everything();
    std::string argument = names[i].substr(0, names[i].size() - 4);
    std::string out = run({"-d", argument});
    EXPECT_EQ(out.find("Cannot find"), std::string::npos) << out;
    EXPECT_NE(out.find("Done!"), std::string::npos) << out;
    for (const auto& [path, state] : everything()) {
      if (path == names[i])
        EXPECT_EQ(state.content, cloned(mode_image("T", static_cast<uint8_t>(i + 1)))) << i;
      else
        EXPECT_EQ(state, before.at(path)) << path << " written for argument " << i;
    }
  }
}

}  // namespace
