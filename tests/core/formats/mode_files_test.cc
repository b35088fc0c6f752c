// Mode and template files on disk: the 618-byte format with little-endian
// words, the legacy upgrade in place, short reads, and the writers' refusals
// (false and the file as it was, nothing printed: the bell is the caller's).
#include "core/formats/mode_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "cli/startup/startup_stages.h"
#include "core/files/file_platform.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "headless_console.h"
#include "test_support.h"
#include "ui/ending/program_exit.h"

namespace {

// Names in these tests are relative to the scratch directory that ScratchDir sets up, so a test
// can count directory entries to prove that no stray file was left. The output is captured from
// the start because most tests require it to be empty or bell-free.
class ModeFiles : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    use_captured_stream();
  }
  void TearDown() override {
    // positioned_write is a global function pointer that some tests swap for failing_write. The
    // last test leaves it swapped, so it must be put back here or later tests in the same process
    // could not write.
    positioned_write = platform_positioned_write;
    ScratchDir::TearDown();
  }
};

// A template image: mask byte k = k % 251, flag word w = w * 257 - 3000.
bytes template_image(int flags = flag_count) {
  // The modulus 251 keeps the pattern from repeating every 256 bytes: byte 255 is 4, while byte
  // 250 is 250. A read shifted by 256 would therefore show.
  bytes mask(518);
  for (int k = 0; k < 518; ++k) mask[k] = static_cast<uint8_t>(k % 251);
  std::vector<int16_t> words;
  // With 50 words the values run from -3000 to 9593, so both signs are covered and all fit in 16
  // bits. Each step of 257 changes the low and the high byte together.
  for (int w = 0; w < flags; ++w) words.push_back(static_cast<int16_t>(w * 257 - 3000));
  return encode_template(mask, words);
}

// Takes the place of positioned_write to act out a full disk: it reports failure with errno set
// and touches no file.
long failing_write(file_ref, const void*, size_t, long) {
  errno = ENOSPC;
  return -1;
}

}  // namespace

TEST_F(ModeFiles, LoadTemplateTakesMaskAndWordsAsStoredAndSaveWritesThemBack) {
  const bytes stored = template_image();
  // The name is stored in capitals and asked for in small letters, so the load must find the file
  // whatever its case.
  write_file("KORVALEN.MCT", stored);
  ASSERT_TRUE(load_template("korvalen.mct"));
  EXPECT_EQ(mask_in_memory(), bytes(stored.begin(), stored.begin() + 518));
  EXPECT_EQ(program.clone_mask[2], 2);
  EXPECT_EQ(program.clone_mask[255], 4);
  EXPECT_EQ(program.clone_mask[250], 250);
  for (int w : {0, 1, 12, 32, 33, 49}) EXPECT_EQ(program.window_flags[w], w * 257 - 3000) << w;

  // save_template takes its target from this slot, not from an argument. It must write into the
  // existing KORVALEN.MCT; where case matters, a second file in small letters would betray a new
  // one.
  copy_to_slot(program.template_name, "korvalen.mct");
  ASSERT_TRUE(save_template());
  EXPECT_EQ(read_file("KORVALEN.MCT"), stored);
  if (!testing_windows_build()) {
    EXPECT_FALSE(file_exists("korvalen.mct"));
  }
  EXPECT_EQ(bells_rung(), 0);
}

TEST_F(ModeFiles, ShortReadsFillOnlyTheStart) {
  std::memset(program.clone_mask, 9, sizeof program.clone_mask);
  for (int16_t& f : program.window_flags) f = 0x5555;
  const bytes whole = template_image();
  // These 539 bytes hold the mask, ten whole words and the low byte of word 10, so the file ends
  // in the middle of a word.
  const bytes part(whole.begin(), whole.begin() + 518 + 2 * 10 + 1);
  write_file("short.mct", part);
  ASSERT_TRUE(load_template("short.mct"));
  EXPECT_EQ(program.window_flags[9], 9 * 257 - 3000);
  // Word 10 is -430, or 0xFE52. Only 0x52 is in the file, so the old high byte stays and the
  // result is 0x5552.
  EXPECT_EQ(program.window_flags[10], static_cast<int16_t>(0x5500 | part[538]));  // low byte read
  EXPECT_EQ(program.window_flags[11], 0x5555);

  // The filler 0xEE marks what the load did not reach: a 100-byte file fills bytes 0 to 99 and
  // byte 100 keeps it.
  std::memset(program.source_image, 0xEE, sizeof program.source_image);
  write_file("short.mod", bytes(100, 1));
  ASSERT_TRUE(load_source_mode("short.mod"));
  EXPECT_EQ(program.source_image[99], 1);
  EXPECT_EQ(program.source_image[100], 0xEE);
}

TEST_F(ModeFiles, LoadersLeaveTheStateAloneWhenTheFileDoesNotOpen) {
  write_file("locked.mct", template_image());
  // The file can still be read, yet the load must refuse it: a template that cannot be written
  // back does not count as opened.
  chmod("locked.mct", 0444);
  write_file("locked.mod", mode_image("X", 1));
  chmod("locked.mod", 0444);
  program.clone_mask[0] = 77;
  program.source_image[0] = 78;
  for (const char* name : {"locked.mct", "missing.mct"}) EXPECT_FALSE(load_template(name));
  for (const char* name : {"locked.mod", "missing.mod"}) EXPECT_FALSE(load_source_mode(name));
  EXPECT_EQ(program.clone_mask[0], 77);
  EXPECT_EQ(program.source_image[0], 78);
  EXPECT_EQ(take_captured_output(), "");
}

TEST_F(ModeFiles, UpgradeExtendsALegacyTemplateInPlace) {
  // Half the words are there: 518 mask bytes and 25 words make 568 bytes.
  bytes legacy = template_image(legacy_flag_count);
  write_file("OLD.MCT", legacy);
  chmod("OLD.MCT", 0640);
  // No word may keep this 99: the first 25 come from the file and the rest must be zeroed in
  // memory too, not just on disk.
  for (int16_t& f : program.window_flags) f = 99;
  ASSERT_TRUE(upgrade_legacy_template("old.mct"));

  bytes after = read_file("OLD.MCT");
  ASSERT_EQ(after.size(), 618u);
  EXPECT_EQ(bytes(after.begin(), after.begin() + 568), legacy);
  EXPECT_EQ(bytes(after.begin() + 568, after.end()), bytes(50, 0));
  EXPECT_EQ(mask_in_memory(), bytes(legacy.begin(), legacy.begin() + 518));
  EXPECT_EQ(program.window_flags[24], 24 * 257 - 3000);
  for (int w = 25; w < flag_count; ++w) EXPECT_EQ(program.window_flags[w], 0) << w;
  if (!testing_windows_build()) {  // Windows has no permission bits to keep
    struct stat st;
    stat("OLD.MCT", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
  // One entry means that the rewrite left no temporary file and no second copy named in small
  // letters.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

namespace {

// Legacy templates that do not open for update: a read-only one
// (locked.mct) and a link to one (ro/t.mct, in a directory that refuses new
// files too); returns their content.
bytes unupgradable_legacy_templates() {
  bytes legacy = template_image(legacy_flag_count);
  write_file("locked.mct", legacy);
  chmod("locked.mct", 0444);
  std::filesystem::create_directory("ro");
  write_file("ro/real.mct", legacy);
  // A link's target is resolved from the link's own directory, so this points to ro/real.mct.
  std::filesystem::create_symlink("real.mct", "ro/t.mct");
  // This must come last, since nothing can be created in the directory once its write permission
  // is gone.
  chmod("ro", 0555);
  return legacy;
}

}  // namespace

// At start-up a read-only one ends the run with its message; a link is no
// template at all, so the size test passes it by and the load refuses it.
TEST_F(ModeFiles, StartupEndsOnALegacyTemplateItCannotUpgrade) {
  if (testing_windows_build()) GTEST_SKIP() << "links, and a directory that refuses new files";
  bytes legacy = unupgradable_legacy_templates();
  // Ending the program shows up here as a thrown program_ended, so the line after the call is
  // reached only if the template was wrongly accepted. The exit status is 0 even for this refusal.
  try {
    upgrade_or_reject_template("locked.mct");
    ADD_FAILURE() << "locked.mct did not end the program";
  } catch (const program_ended& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(take_captured_output(), "\nUnable to read template file (locked.mct). ");
  upgrade_or_reject_template("ro/t.mct");
  EXPECT_EQ(take_captured_output(), "");
  EXPECT_EQ(read_file("locked.mct"), legacy);
  EXPECT_EQ(read_file("ro/t.mct"), legacy);
}

// The template picker's form: a failure leaves the program state and the
// file as they were, also when the file was read before its rewrite failed.
TEST_F(ModeFiles, UpgradeThatFailsLeavesStateAndFileAsTheyWere) {
  if (testing_windows_build()) GTEST_SKIP() << "links, and a directory that refuses new files";
  bytes legacy = unupgradable_legacy_templates();
  // The fillers 9 and 7 are set once, before the loop: each failed call must leave them whole for
  // the next one to be checked against.
  std::memset(program.clone_mask, 9, sizeof program.clone_mask);
  for (int16_t& f : program.window_flags) f = 7;
  for (const char* name : {"locked.mct", "ro/t.mct", "missing.mct"}) {
    EXPECT_FALSE(upgrade_legacy_template(name)) << name;
    EXPECT_EQ(mask_in_memory(), bytes(mode_size, 9)) << name;
    EXPECT_EQ(flags_in_memory(), std::vector<int16_t>(flag_count, 7)) << name;
  }
  EXPECT_EQ(take_captured_output(), "");
  EXPECT_EQ(read_file("locked.mct"), legacy);
  EXPECT_EQ(read_file("ro/t.mct"), legacy);
}

TEST_F(ModeFiles, SaveTemplateLeaves618BytesOverAnyLength) {
  copy_to_slot(program.template_name, "t.mct");
  program.clone_mask[517] = 255;
  // As a little-endian word -2 is FE FF, and word 49 starts at 518 + 98 = 616, so the checks below
  // cover the last two bytes of the file.
  program.window_flags[49] = -2;
  // The lengths cover an empty file, one cut inside the mask, the legacy size, the exact size, and
  // a longer file whose tail must be cut off.
  for (size_t old_length : {0, 100, 568, 618, 5000}) {
    write_file("t.mct", bytes(old_length, 0xAB));
    ASSERT_TRUE(save_template()) << old_length;
    bytes after = read_file("t.mct");
    ASSERT_EQ(after.size(), 618u) << old_length;
    EXPECT_EQ(after[517], 255);
    EXPECT_EQ(after[616], 0xFE);
    EXPECT_EQ(after[617], 0xFF);
    EXPECT_EQ(after[0], 0);
  }
}

TEST_F(ModeFiles, SaveTemplateRefusalKeepsTheOldFile) {
  if (testing_windows_build()) GTEST_SKIP() << "a directory that refuses new files";
  bytes old_content = template_image();
  write_file("locked.mct", old_content);
  chmod("locked.mct", 0444);
  std::filesystem::create_directory("ro");
  write_file("ro/t.mct", old_content);
  chmod("ro", 0555);
  write_file("full.mct", old_content);
  // The old content has 0 here, so memory and file differ and any write that slipped through would
  // be seen.
  program.clone_mask[0] = 1;

  // A full disk that refuses the file's own blocks too.
  struct {
    const char* name;
    bool disk_full;
  } cases[] = {{"locked.mct", false}, {"ro/new.mct", false}, {"full.mct", true}};
  for (const auto& c : cases) {
    copy_to_slot(program.template_name, c.name);
    // The failing writer is in place for this one call only; the real one returns right after it.
    if (c.disk_full) positioned_write = failing_write;
    EXPECT_FALSE(save_template()) << c.name;
    positioned_write = platform_positioned_write;
  }
  EXPECT_EQ(take_captured_output(), "");
  for (const char* name : {"locked.mct", "ro/t.mct", "full.mct"}) EXPECT_EQ(read_file(name), old_content);
  EXPECT_FALSE(file_exists("ro/new.mct"));
  // The three entries are locked.mct, ro and full.mct, so the failed saves left no temporary file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);
}

TEST_F(ModeFiles, CreateEmptyTemplateZeroesTheStateEvenWhenRefused) {
  if (testing_windows_build()) GTEST_SKIP() << "a directory that refuses new files";
  std::filesystem::create_directory("ro");
  chmod("ro", 0555);
  for (const char* name : {"ro/new.mct", "new.mct"}) {
    // Memory is filled with ones again on each round, so the zeroing is proved separately for the
    // refused name and for the accepted one.
    std::memset(program.clone_mask, 1, sizeof program.clone_mask);
    for (int16_t& f : program.window_flags) f = 1;
    copy_to_slot(program.template_name, name);
    EXPECT_EQ(create_empty_template(), std::strcmp(name, "new.mct") == 0) << name;
    EXPECT_EQ(mask_in_memory(), bytes(518, 0));
    for (int16_t f : program.window_flags) EXPECT_EQ(f, 0);
  }
  EXPECT_EQ(read_file("new.mct"), bytes(618, 0));
  EXPECT_EQ(take_captured_output(), "");
}

TEST_F(ModeFiles, SaveSourceModeRewritesTheExistingFileOnly) {
  write_file("MODE1.MOD", mode_image("OLD", 3));
  copy_to_slot(program.source_name, "mode1.mod");
  bytes image = mode_image("NEW", 4);
  std::memcpy(program.source_image, image.data(), image.size());
  ASSERT_TRUE(save_source_mode());
  EXPECT_EQ(read_file("MODE1.MOD"), image);
  EXPECT_EQ(bells_rung(), 0);

  write_file("locked.mod", mode_image("OLD", 3));
  chmod("locked.mod", 0444);
  write_file("short.mod", bytes(100, 5));
  write_file("long.mod", bytes(1000, 6));
  // The refusals are a missing file, a read-only one, and two whose size is not 518 bytes. Unlike
  // save_template, this writer neither creates a file nor changes a length.
  for (const char* name : {"gone.mod", "locked.mod", "short.mod", "long.mod"}) {
    copy_to_slot(program.source_name, name);
    EXPECT_FALSE(save_source_mode()) << name;
  }
  EXPECT_FALSE(file_exists("gone.mod"));
  EXPECT_EQ(read_file("locked.mod"), mode_image("OLD", 3));
  EXPECT_EQ(read_file("short.mod"), bytes(100, 5));
  EXPECT_EQ(read_file("long.mod"), bytes(1000, 6));

  // The file exists and has the right size, so only the write itself can make this save fail.
  positioned_write = failing_write;
  copy_to_slot(program.source_name, "MODE1.MOD");
  EXPECT_FALSE(save_source_mode());
  EXPECT_EQ(take_captured_output(), "");
}
