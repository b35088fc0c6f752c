// The clone engine against files on disk: which bytes travel, which matches
// are written, skipped or reported as failed, and how many positioned writes
// a template takes.
#include "core/clone_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/template_windows.h"
#include "clone_outcome.h"
#include "test_support.h"
#include "ui/headless_console.h"

namespace {

// Filled by recording_write as (offset, length) pairs in call order. Like the countdown below, it
// outlives a single test, so SetUp resets both.
std::vector<std::pair<long, size_t>> writes;
// Counts the writes that still succeed before one fails; -1 means none fails. With 3, calls one to
// three lower it to 0 and the fourth call fails, leaving -1, so writes after that go through
// again.
int writes_left_before_failure = -1;
// Stands in for positioned_write. It logs the call before deciding whether to fail it, so a failed
// attempt counts in writes too.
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
    // The pattern runs from 1 to 200 and starts over (byte 199 is 200, byte 200 is 1), so no
    // source byte is zero and neighbouring bytes differ.
    for (int k = 0; k < mode_size; ++k) program.source_image[k] = static_cast<uint8_t>(k % 200 + 1);
    writes.clear();
    writes_left_before_failure = -1;
  }
  void TearDown() override {
    // The hook is a global pointer: left in place, it would keep recording, and perhaps failing,
    // the writes of later tests.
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
  // Only the value 1 selects a byte. The 2s and the 255 would expose an engine that tests for
  // nonzero, and the 2 at byte 55 must split a run that the windows had marked.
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
    // The mask is global and keeps the previous case's marks. The single bytes go in after the
    // windows, so that marking cannot overwrite the 2 at byte 55.
    std::memset(program.clone_mask, 0, sizeof program.clone_mask);
    if (c.every_window) mark_every_window();
    for (auto [k, v] : c.mask) program.clone_mask[k] = v;
    write_file("T.MOD", target);
    clone_into_pattern("t.mod");
    EXPECT_EQ(read_file("T.MOD"), cloned(target)) << c.label;
    // The line is expected even for the all-zero mask, and it shows the name as it stands on disk,
    // not as the pattern spelled it.
    EXPECT_EQ(take_captured_output(), done_line("T.MOD")) << c.label;
  }
}

TEST_F(CloneEngine, WildcardWritesEveryModeFileInDirectoryOrderAndTwiceIsOnce) {
  mark_every_window();
  const bytes a = mode_image("A", 0x21), b = mode_image("B", 0x22), c = mode_image("C", 0x23);
  write_file("b.mod", b);
  write_file("C.MOD", c);
  write_file("a.mod", a);
  // Three entries that "*.mod" must pass by without a line: another extension, a leading dot and a
  // directory.
  write_file("notes.txt", mode_image());
  write_file(".hidden.mod", mode_image());
  std::filesystem::create_directory("dir.mod");
  clone_into_pattern("*.mod");
  // Byte order, not creation order: "C" (0x43) sorts before "a" (0x61).
  EXPECT_EQ(take_captured_output(), done_line("C.MOD") + done_line("a.mod") + done_line("b.mod"));
  clone_into_pattern("A.MOD");
  EXPECT_EQ(take_captured_output(), done_line("a.mod"));
  EXPECT_EQ(read_file("a.mod"), cloned(a));
  EXPECT_EQ(read_file("b.mod"), cloned(b));
  EXPECT_EQ(read_file("C.MOD"), cloned(c));
  EXPECT_EQ(read_file("notes.txt"), mode_image());
  EXPECT_EQ(read_file(".hidden.mod"), mode_image());
}

TEST_F(CloneEngine, SkipsMatchesThatAreNotWritableModeFilesAndNamesThem) {
  mark_every_window();
  // One byte short of the 518, longer than it, and empty: a wrong length is refused in both
  // directions.
  const bytes short_one(517, 5), long_one(600, 6), empty;
  write_file("a517.mod", short_one);
  write_file("b600.mod", long_one);
  write_file("c0.mod", empty);
  write_file("d_locked.mod", mode_image("RO"));
  chmod("d_locked.mod", 0444);
  write_file("e_good.mod", mode_image("OK"));
  write_file("real.bin", mode_image("REAL"));
  // The link's name matches the pattern, yet no line is expected for it below and the file behind
  // it must keep its bytes.
  ASSERT_EQ(symlink("real.bin", "f_link.mod"), 0);

  clone_into_pattern("*.mod");
  EXPECT_EQ(take_captured_output(), skipped_size_line("a517.mod") +
                                        skipped_size_line("b600.mod") +
                                        skipped_size_line("c0.mod") +
                                        skipped_open_line("d_locked.mod") +
                                        done_line("e_good.mod"));
  EXPECT_EQ(read_file("a517.mod"), short_one);
  EXPECT_EQ(read_file("b600.mod"), long_one);
  EXPECT_EQ(read_file("c0.mod"), empty);
  EXPECT_EQ(read_file("d_locked.mod"), mode_image("RO"));
  EXPECT_EQ(read_file("e_good.mod"), cloned(mode_image("OK")));
  EXPECT_EQ(read_file("real.bin"), mode_image("REAL"));
}

TEST_F(CloneEngine, NothingMatchingPrintsNothing) {
  // With a byte selected, a clone that wrongly reached a.mct could alter it.
  program.clone_mask[0] = 1;
  write_file("a.mct", mode_image());
  clone_into_pattern("*.mod");
  clone_into_pattern("missing/*.mod");
  EXPECT_EQ(take_captured_output(), "");
  EXPECT_EQ(read_file("a.mct"), mode_image());
}

TEST_F(CloneEngine, FullTemplateTakesOnePositionedWritePerRun) {
  mark_every_window();
  write_file("t.mod", mode_image("T", 0x33));
  positioned_write = recording_write;
  clone_into_pattern("t.mod");
  ASSERT_EQ(writes.size(), 49u);
  // Each write is a maximal run of mask bytes equal to 1, in ascending order.
  int covered = 0;
  long previous_end = -1;
  for (auto [offset, n] : writes) {
    // previous_end is one past the last byte written, so a run of 5 at offset 10 gives 15. The
    // next must start at 16 or later, because byte 15 ended the run by not being 1.
    EXPECT_GT(offset, previous_end);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(program.clone_mask[offset + i], 1) << offset + i;
    // The two guards keep the neighbour checks inside the mask when a run touches its first or
    // last byte.
    if (offset > 0) {
      EXPECT_NE(program.clone_mask[offset - 1], 1) << offset;
    }
    if (offset + static_cast<long>(n) < mode_size) {
      EXPECT_NE(program.clone_mask[offset + n], 1) << offset;
    }
    previous_end = offset + static_cast<long>(n);
    covered += static_cast<int>(n);
  }
  EXPECT_EQ(covered, 219);
  EXPECT_EQ(read_file("t.mod"), cloned(mode_image("T", 0x33)));
}

TEST_F(CloneEngine, AFailedWriteIsReportedAndTheOtherFilesGoOn) {
  mark_every_window();
  write_file("a.mod", mode_image("A"));
  write_file("b.mod", mode_image("B"));
  positioned_write = recording_write;
  writes_left_before_failure = 3;  // the fourth run of a.mod fails
  clone_into_pattern("?.mod");
  EXPECT_EQ(take_captured_output(), failed_write_line("a.mod") + done_line("b.mod"));
  // 49 runs for each of the two files, the failed attempt included.
  EXPECT_EQ(writes.size(), 98u);  // the runs after the failure are still written
  EXPECT_EQ(read_file("b.mod"), cloned(mode_image("B")));
}

TEST_F(CloneEngine, PatternWithADirectoryWritesTheFileThereOnly) {
  program.clone_mask[100] = 1;
  std::filesystem::create_directory("sub");
  write_file("sub/X.MOD", mode_image("SUB"));
  // Same name in the current directory, to show that the directory part of the pattern decides
  // which file is written.
  write_file("X.MOD", mode_image("HERE"));
  clone_into_pattern("sub/*.mod");
  EXPECT_EQ(take_captured_output(), done_line("X.MOD"));
  EXPECT_EQ(read_file("sub/X.MOD"), cloned(mode_image("SUB")));
  EXPECT_EQ(read_file("X.MOD"), mode_image("HERE"));
}

// A name without "?" or "*" reaches one file, the one it opens: the exact
// name, else the first case variant; other case variants stay as they were.
TEST_F(CloneEngine, ANameWritesOnlyTheFileItOpens) {
  program.clone_mask[100] = 1;
  const bytes upper = mode_image("UPPER"), lower = mode_image("LOWER"), mixed = mode_image("MIXED");
  for (const char* entry : {"mode2.mod", "MODE2.mod"}) {
    // All three are written afresh in each round, since the round before changed one of them.
    write_file("MODE2.MOD", upper);
    write_file("Mode2.mod", mixed);
    write_file("mode2.mod", lower);
    clone_into_pattern(entry);
    bool exact = std::string(entry) == "mode2.mod";
    // "MODE2.mod" matches no name exactly. Of the case variants, MODE2.MOD comes first because "O"
    // sorts before "o" in byte order.
    EXPECT_EQ(take_captured_output(), done_line(exact ? "mode2.mod" : "MODE2.MOD")) << entry;
    EXPECT_EQ(read_file("mode2.mod"), exact ? cloned(lower) : lower) << entry;
    EXPECT_EQ(read_file("MODE2.MOD"), exact ? upper : cloned(upper)) << entry;
    EXPECT_EQ(read_file("Mode2.mod"), mixed) << entry;
  }
}

// A file name from disk is shown glyph by glyph: a carriage return or a bell
// in it cannot overwrite the line or ring.
TEST_F(CloneEngine, ControlBytesInAFoundNameShowAsGlyphs) {
  mark_every_window();
  write_file("ev\ril\a.mod", mode_image());
  clone_into_pattern("ev*.mod");
  // The carriage return appears as a note and the bell as a bullet, both in UTF-8. A hex escape
  // takes in every hex digit after it, so a letter from a to f placed right behind one would
  // change the byte.
  EXPECT_EQ(take_captured_output(), done_line("ev\xE2\x99\xAAil\xE2\x80\xA2.mod"));
  EXPECT_EQ(bells_rung(), 0);
}
