// The clone engine against files on disk: which bytes travel, which matches
// are written, skipped or reported as failed, and how many positioned writes
// a template takes.
#include "core/engine/clone_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "clone_outcome.h"
#include "core/files/file_platform.h"
#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "headless_console.h"
#include "test_support.h"
#include "ui/screens/clone_lines.h"

namespace {

std::vector<std::pair<long, size_t>> writes;
int writes_left_before_failure = -1;
long recording_write(file_ref fd, const void* buf, size_t n, long offset) {
  writes.emplace_back(offset, n);
  if (writes_left_before_failure >= 0 && writes_left_before_failure-- == 0) {
    errno = EIO;
    return -1;
  }
  return platform_positioned_write(fd, buf, n, offset);
}

class CloneEngine : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    use_captured_stream();
    for (int k = 0; k < mode_size; ++k) program.source_image[k] = static_cast<uint8_t>(k % 200 + 1);
    writes.clear();
    writes_left_before_failure = -1;
  }
  void TearDown() override {
    positioned_write = platform_positioned_write;
    ScratchDir::TearDown();
  }

  void mark_every_window() {
    for (int16_t w = 0; w < window_count; ++w) {
      program.window_flags[w] = 1;
      apply_window_to_mask(w);
    }
  }
};

}  // namespace

TEST_F(CloneEngine, CopiesExactlyTheBytesWhoseMaskByteIsOne) {
  struct {
    const char* label;
    std::vector<std::pair<int, uint8_t>> mask;
    bool every_window;
  } cases[] = {
      {"all zero", {}, false},
      {"only byte 0", {{0, 1}}, false},
      {"2 and 255 are not 1", {{10, 2}, {11, 1}, {12, 255}, {517, 2}}, false},
      {"last byte", {{517, 1}}, false},
      {"every window, 2 inside a run", {{55, 2}}, true},
  };
  const bytes target = mode_image("TARGET", 0x11);
  for (const auto& c : cases) {
    std::memset(program.clone_mask, 0, sizeof program.clone_mask);
    if (c.every_window) mark_every_window();
    for (auto [k, v] : c.mask) program.clone_mask[k] = v;
    write_file("T.MOD", target);
    clone_into_pattern("t.mod", print_clone_outcome);
    EXPECT_EQ(read_file("T.MOD"), cloned(target)) << c.label;
    EXPECT_EQ(take_captured_output(), done_line("T.MOD")) << c.label;
  }
}

TEST_F(CloneEngine, WildcardWritesEveryModeFileInDirectoryOrderAndTwiceIsOnce) {
  mark_every_window();
  const bytes a = mode_image("A", 0x21), b = mode_image("B", 0x22), c = mode_image("C", 0x23);
  write_file("b.mod", b);
  write_file("C.MOD", c);
  write_file("a.mod", a);
  write_file("notes.txt", mode_image());
  write_file(".hidden.mod", mode_image());
  std::filesystem::create_directory("dir.mod");
  clone_into_pattern("*.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), done_line("C.MOD") + done_line("a.mod") + done_line("b.mod"));
  clone_into_pattern("A.MOD", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), done_line("a.mod"));
  EXPECT_EQ(read_file("a.mod"), cloned(a));
  EXPECT_EQ(read_file("b.mod"), cloned(b));
  EXPECT_EQ(read_file("C.MOD"), cloned(c));
  EXPECT_EQ(read_file("notes.txt"), mode_image());
  EXPECT_EQ(read_file(".hidden.mod"), mode_image());
}

TEST_F(CloneEngine, SkipsMatchesThatAreNotWritableModeFilesAndNamesThem) {
  mark_every_window();
  const bytes short_one(517, 5), long_one(600, 6), empty;
  write_file("a517.mod", short_one);
  write_file("b600.mod", long_one);
  write_file("c0.mod", empty);
  write_file("d_locked.mod", mode_image("RO"));
  chmod("d_locked.mod", 0444);
  write_file("e_good.mod", mode_image("OK"));
  write_file("real.bin", mode_image("REAL"));
  // A link is never listed (a test cannot make one on Windows).
  if (!testing_windows_build()) std::filesystem::create_symlink("real.bin", "f_link.mod");

  clone_into_pattern("*.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), skipped_size_line("a517.mod") + skipped_size_line("b600.mod") +
                                        skipped_size_line("c0.mod") + skipped_open_line("d_locked.mod") +
                                        done_line("e_good.mod"));
  EXPECT_EQ(read_file("a517.mod"), short_one);
  EXPECT_EQ(read_file("b600.mod"), long_one);
  EXPECT_EQ(read_file("c0.mod"), empty);
  EXPECT_EQ(read_file("d_locked.mod"), mode_image("RO"));
  EXPECT_EQ(read_file("e_good.mod"), cloned(mode_image("OK")));
  EXPECT_EQ(read_file("real.bin"), mode_image("REAL"));
}

// Each target is opened once, as listed, and judged by what the open file
// is: one that turned into a FIFO, a link or a directory, or changed its
// length, after the listing is skipped with its line, and a FIFO never
// holds the run up. (Windows has no FIFOs, nor links a test can make.)
#ifndef _WIN32
TEST_F(CloneEngine, ATargetThatChangedSinceTheListingIsSkippedWithItsLine) {
  mark_every_window();
  for (const char* name : {"a.mod", "b.mod", "c.mod", "d.mod", "e.mod", "f.mod"}) write_file(name, mode_image(name));
  static bool changed;
  changed = false;
  clone_into_pattern("*.mod", [](const clone_outcome& outcome) {
    print_clone_outcome(outcome);
    if (changed) return;
    changed = true;
    std::filesystem::remove("b.mod");
    ASSERT_EQ(mkfifo("b.mod", 0666), 0);
    std::filesystem::remove("c.mod");
    std::filesystem::create_symlink("f.mod", "c.mod");
    std::filesystem::remove("d.mod");
    std::filesystem::create_directory("d.mod");
    write_file("e.mod", bytes(600, 1));
  });
  EXPECT_EQ(take_captured_output(), done_line("a.mod") + skipped_open_line("b.mod") + skipped_open_line("c.mod") +
                                        skipped_open_line("d.mod") + skipped_size_line("e.mod") + done_line("f.mod"));
  EXPECT_EQ(read_file("e.mod"), bytes(600, 1));
  EXPECT_EQ(read_file("f.mod"), cloned(mode_image("f.mod")));
}
#endif

TEST_F(CloneEngine, NothingMatchingPrintsNothing) {
  program.clone_mask[0] = 1;
  write_file("a.mct", mode_image());
  clone_into_pattern("*.mod", print_clone_outcome);
  clone_into_pattern("missing/*.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), "");
  EXPECT_EQ(read_file("a.mct"), mode_image());
}

// A target is written whole with one positioned write at offset 0, whatever
// the mask selects, so a run stopped at any moment finds it old or new.
TEST_F(CloneEngine, EachTargetTakesOneWholeWrite) {
  mark_every_window();
  program.clone_mask[517] = 1;
  write_file("t.mod", mode_image("T", 0x33));
  write_file("u.mod", mode_image("U", 0x34));
  positioned_write = recording_write;
  clone_into_pattern("?.mod", print_clone_outcome);
  const std::vector<std::pair<long, size_t>> whole_once{{0, mode_size}, {0, mode_size}};
  EXPECT_EQ(writes, whole_once);
  EXPECT_EQ(read_file("t.mod"), cloned(mode_image("T", 0x33)));
  EXPECT_EQ(read_file("u.mod"), cloned(mode_image("U", 0x34)));
}

TEST_F(CloneEngine, AFailedWriteIsReportedAndTheOtherFilesGoOn) {
  mark_every_window();
  write_file("a.mod", mode_image("A"));
  write_file("b.mod", mode_image("B"));
  positioned_write = recording_write;
  writes_left_before_failure = 0;  // the write of a.mod fails
  clone_into_pattern("?.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), failed_write_line("a.mod", "Input/output error") + done_line("b.mod"));
  EXPECT_EQ(writes.size(), 2u);
  EXPECT_EQ(read_file("a.mod"), mode_image("A"));
  EXPECT_EQ(read_file("b.mod"), cloned(mode_image("B")));
}

namespace {

struct reported {
  std::string name;
  clone_result result;
  bytes old_image, new_image;  // empty when the outcome carries none
};
std::vector<reported> outcomes;
void record_outcome(const clone_outcome& o) {
  bytes old_image, new_image;
  if (o.old_image) old_image.assign(o.old_image, o.old_image + mode_size);
  if (o.new_image) new_image.assign(o.new_image, o.new_image + mode_size);
  outcomes.push_back({o.name, o.result, old_image, new_image});
}

}  // namespace

// The caller sees each target's image before and after, and a run with its
// writes withheld reads and merges exactly as a real one but leaves every
// file as it was.
TEST_F(CloneEngine, OutcomesCarryTheOldAndNewImageAndWritesCanBeWithheld) {
  program.clone_mask[0] = program.clone_mask[300] = 1;
  program.clone_mask[301] = 2;
  const bytes a = mode_image("A", 0x41), short_one(100, 1);
  for (clone_writes mode : {clone_writes::withheld, clone_writes::made}) {
    outcomes.clear();
    write_file("a.mod", a);
    write_file("b.mod", short_one);
    write_file("c.mod", mode_image("C"));
    chmod("c.mod", 0444);
    positioned_write = recording_write;
    writes.clear();
    clone_into_pattern("*.mod", record_outcome, mode);
    bool made = mode == clone_writes::made;
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].name, "a.mod");
    EXPECT_EQ(outcomes[0].result, made ? clone_result::done : clone_result::withheld);
    EXPECT_EQ(outcomes[0].old_image, a);
    EXPECT_EQ(outcomes[0].new_image, cloned(a));
    EXPECT_EQ(outcomes[1].result, clone_result::skipped_not_mode_size);
    EXPECT_EQ(outcomes[2].result, clone_result::skipped_unopenable);
    for (size_t i : {1u, 2u}) EXPECT_TRUE(outcomes[i].old_image.empty() && outcomes[i].new_image.empty());
    EXPECT_EQ(writes.size(), made ? 1u : 0u);
    EXPECT_EQ(read_file("a.mod"), made ? cloned(a) : a);
    EXPECT_EQ(read_file("b.mod"), short_one);
    chmod("c.mod", 0644);
  }
  EXPECT_EQ(take_captured_output(), "");
}

TEST_F(CloneEngine, PatternWithADirectoryWritesTheFileThereOnly) {
  program.clone_mask[100] = 1;
  std::filesystem::create_directory("sub");
  write_file("sub/X.MOD", mode_image("SUB"));
  write_file("X.MOD", mode_image("HERE"));
  clone_into_pattern("sub/*.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), done_line("X.MOD"));
  EXPECT_EQ(read_file("sub/X.MOD"), cloned(mode_image("SUB")));
  EXPECT_EQ(read_file("X.MOD"), mode_image("HERE"));
}

// A name without "?" or "*" reaches one file, the one it opens: the exact
// name, else the first case variant; other case variants stay as they were.
TEST_F(CloneEngine, ANameWritesOnlyTheFileItOpens) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows keeps no two names that differ only in case";
  program.clone_mask[100] = 1;
  const bytes upper = mode_image("UPPER"), lower = mode_image("LOWER"), mixed = mode_image("MIXED");
  for (const char* entry : {"mode2.mod", "MODE2.mod"}) {
    write_file("MODE2.MOD", upper);
    write_file("Mode2.mod", mixed);
    write_file("mode2.mod", lower);
    clone_into_pattern(entry, print_clone_outcome);
    bool exact = std::string(entry) == "mode2.mod";
    EXPECT_EQ(take_captured_output(), done_line(exact ? "mode2.mod" : "MODE2.MOD")) << entry;
    EXPECT_EQ(read_file("mode2.mod"), exact ? cloned(lower) : lower) << entry;
    EXPECT_EQ(read_file("MODE2.MOD"), exact ? upper : cloned(upper)) << entry;
    EXPECT_EQ(read_file("Mode2.mod"), mixed) << entry;
  }
}

// A file name from disk is shown glyph by glyph: a carriage return or a bell
// in it cannot overwrite the line or ring.
TEST_F(CloneEngine, ControlBytesInAFoundNameShowAsGlyphs) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows names hold no control characters";
  mark_every_window();
  write_file("ev\ril\a.mod", mode_image());
  clone_into_pattern("ev*.mod", print_clone_outcome);
  EXPECT_EQ(take_captured_output(), done_line("ev\xE2\x99\xAAil\xE2\x80\xA2.mod"));
  EXPECT_EQ(bells_rung(), 0);
}
