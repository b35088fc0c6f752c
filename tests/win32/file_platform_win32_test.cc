// The Win32 file layer as a user's files meet it: the read-only attribute,
// a file another program holds open without sharing, the files a listing
// leaves out, the replacement of a template, names outside ASCII, and the
// names Windows takes for its devices.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "clone_outcome.h"
#include "core/engine/clone_engine.h"
#include "core/files/file_platform.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "headless_console.h"
#include "test_support.h"
#include "ui/screens/clone_lines.h"

namespace {

class FilePlatformWin32 : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    use_captured_stream();
  }
  static DWORD attributes(const char* name) { return GetFileAttributesA(name); }
  static void set_attributes(const char* name, DWORD a) { ASSERT_TRUE(SetFileAttributesA(name, a)); }
  static std::vector<std::string> listed(const char* pattern) {
    std::vector<std::string> names;
    for (bool more = find_first_file(pattern); more; more = find_next_file()) names.push_back(found_file.name);
    return names;
  }
};

TEST_F(FilePlatformWin32, ReadOnlyAttributeOpensForReadingOnly) {
  write_file("locked.mod", mode_image("RO"));
  set_attributes("locked.mod", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(open_for_update("locked.mod"), -1);
  file_ref f = open_for_reading("locked.mod");
  ASSERT_NE(f, -1);
  EXPECT_EQ(file_length(f), 518);
  EXPECT_TRUE(close_file(f));
  const bytes other(618, 3);
  EXPECT_FALSE(replace_file("locked.mod", other.data(), other.size()));
  set_attributes("locked.mod", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(read_file("locked.mod"), mode_image("RO"));
}

// The simulator holds its mode open without sharing: the engine skips it
// with its line, at once, and writes the others.
TEST_F(FilePlatformWin32, AFileHeldWithoutSharingIsSkippedWithItsLine) {
  write_file("a.mod", mode_image("A"));
  write_file("held.mod", mode_image("HELD"));
  HANDLE held = CreateFileA("held.mod", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (int k = 0; k < mode_size; ++k) program.source_image[k] = 0x5A;
  program.clone_mask[0] = 1;
  EXPECT_EQ(open_for_update("held.mod"), -1);
  clone_into_pattern("*.mod", print_clone_outcome);
  CloseHandle(held);
  EXPECT_EQ(take_captured_output(), done_line("a.mod") + skipped_open_line("held.mod"));
  EXPECT_EQ(read_file("a.mod")[0], 0x5A);
  EXPECT_EQ(read_file("held.mod"), mode_image("HELD"));
}

TEST_F(FilePlatformWin32, ListingHoldsOrdinaryFilesOnly) {
  for (const char* name : {"plain.mod", "hidden.mod", "system.mod", "both.mod"}) write_file(name, mode_image("X"));
  set_attributes("hidden.mod", FILE_ATTRIBUTE_HIDDEN);
  set_attributes("system.mod", FILE_ATTRIBUTE_SYSTEM);
  set_attributes("both.mod", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  std::filesystem::create_directory("folder.mod");
  EXPECT_EQ(listed("*.mod"), (std::vector<std::string>{"both.mod", "plain.mod"}));
  EXPECT_FALSE(find_named_file("folder.mod"));
  set_attributes("both.mod", FILE_ATTRIBUTE_NORMAL);
}

// The replacement keeps the file's attributes, leaves nothing beside it and
// reaches the name as it stands on disk.
TEST_F(FilePlatformWin32, ReplaceKeepsAttributesAndLeavesNoTemporaryFile) {
  write_file("PLAN.MCT", bytes(568, 1));
  set_attributes("PLAN.MCT", FILE_ATTRIBUTE_ARCHIVE);
  const bytes content(618, 7);
  ASSERT_TRUE(replace_file("plan.mct", content.data(), content.size()));
  EXPECT_EQ(read_file("PLAN.MCT"), content);
  EXPECT_EQ(attributes("PLAN.MCT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(replace_file("new.mct", content.data(), content.size()));
  EXPECT_FALSE(attributes("new.mct") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
  char on_disk[64];
  ASSERT_TRUE(resolve_name("plan.mct", on_disk, sizeof on_disk));
  EXPECT_STREQ(on_disk, "PLAN.MCT");
}

int failures_left = 0;
long failing_first_writes(file_ref f, const void* buf, size_t n, long offset) {
  if (failures_left > 0) {
    --failures_left;
    return -1;
  }
  return platform_positioned_write(f, buf, n, offset);
}

// A template with a second name (a hard link) keeps both: it is written in
// place. So is one whose new content finds no room beside it (a full disk).
TEST_F(FilePlatformWin32, ReplaceWritesInPlaceWhereARenameWouldLoseTheFile) {
  write_file("t.mct", bytes(700, 1));
  ASSERT_TRUE(CreateHardLinkA("other.mct", "t.mct", nullptr));
  write_file("full.mct", bytes(618, 2));
  const bytes content(618, 7);
  ASSERT_TRUE(replace_file("t.mct", content.data(), content.size()));
  EXPECT_EQ(read_file("t.mct"), content);
  EXPECT_EQ(read_file("other.mct"), content);
  failures_left = 1;
  positioned_write = failing_first_writes;
  bool replaced = replace_file("full.mct", content.data(), content.size());
  positioned_write = platform_positioned_write;
  EXPECT_TRUE(replaced);
  EXPECT_EQ(failures_left, 0);
  EXPECT_EQ(read_file("full.mct"), content);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3);
}

// What an interrupted save left beside a template is removed by the next
// save in that directory, unless its save still holds it open; files of
// other names stay.
TEST_F(FilePlatformWin32, ReplaceRemovesLeftoversOfInterruptedSaves) {
  for (const char* name :
       {".t.mct.123.0.tmp", ".KORVALEN.MCT.99999.7.tmp", ".notes.tmp", ".t.mct.1.tmp", ".busy.mct.7.7.tmp"})
    write_file(name, {1});
  HANDLE busy = CreateFileA(".busy.mct.7.7.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  const bytes content(618, 7);
  bool saved = replace_file("new.mct", content.data(), content.size());
  CloseHandle(busy);
  ASSERT_TRUE(saved);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".busy.mct.7.7.tmp", ".notes.tmp", ".t.mct.1.tmp", "new.mct"}));
}

TEST_F(FilePlatformWin32, PositionedReadsAndWrites) {
  write_file("m.mod", bytes(518, 0));
  file_ref f = open_for_update("m.mod");
  ASSERT_NE(f, -1);
  const uint8_t last = 0xEE;
  EXPECT_TRUE(write_at(f, 517, &last, 1));
  uint8_t buf[8] = {};
  EXPECT_EQ(read_at(f, 514, buf, sizeof buf), 4u);
  EXPECT_EQ(buf[3], 0xEE);
  EXPECT_EQ(read_at(f, 600, buf, sizeof buf), 0u);
  EXPECT_EQ(file_length(f), 518);
  EXPECT_TRUE(close_file(f));
  EXPECT_EQ(read_at(-1, 0, buf, 1), 0u);
  EXPECT_FALSE(close_file(-1));
}

// The program holds names as UTF-8; they reach the file the user sees, by
// the program's rule of case: A to Z fold, É and é do not, whatever the
// file system folds itself, and no other name it would reach (a short name,
// dots or blanks at the end) is the file's.
TEST_F(FilePlatformWin32, NamesOutsideAsciiAreUtf8) {
  HANDLE h = CreateFileW(L"\u00e9t\u00e9.mod", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const bytes image = mode_image("ETE");
  DWORD written;
  WriteFile(h, image.data(), static_cast<DWORD>(image.size()), &written, nullptr);
  CloseHandle(h);
  EXPECT_EQ(listed("*.mod"), (std::vector<std::string>{"\xC3\xA9t\xC3\xA9.mod"}));
  EXPECT_EQ(found_file.size, 518u);
  file_ref f = open_for_update("\xC3\xA9T\xC3\xA9.MOD");
  EXPECT_NE(f, -1);
  close_file(f);
  EXPECT_EQ(open_for_update("\xC3\xA9t\xC3.mod"), -1) << "not UTF-8";
  const bytes other(518, 9);
  for (const char* name : {"\xC3\x89T\xC3\x89.MOD", "\xC3\xA9t\xC3\xA9.mod.", "\xC3\xA9t\xC3\xA9.mod  "}) {
    EXPECT_EQ(open_for_update(name), -1) << name;
    EXPECT_EQ(open_for_reading(name), -1) << name;
    EXPECT_FALSE(find_named_file(name)) << name;
    EXPECT_FALSE(replace_file(name, other.data(), other.size())) << name;
  }
  bytes left(518);
  f = open_for_reading("\xC3\xA9t\xC3\xA9.mod");
  EXPECT_EQ(read_at(f, 0, left.data(), left.size()), 518u);
  close_file(f);
  EXPECT_EQ(left, image);
  EXPECT_EQ(listed("*.mod"), (std::vector<std::string>{"\xC3\xA9t\xC3\xA9.mod"}));
}

// A path far past Windows' old 260 characters, and past three bytes for
// each of them, is opened, saved and found.
TEST_F(FilePlatformWin32, LongPathsReachTheirFiles) {
  std::string deep = ".";
  for (char c : std::string("abcdefghi")) deep += "/" + std::string(100, c);
  std::filesystem::create_directories(deep);
  const std::string name = deep + "/plan.mct";
  ASSERT_GT(name.size(), 900u);
  const bytes content(618, 7);
  EXPECT_TRUE(replace_file(name.c_str(), content.data(), content.size()));
  file_ref f = open_for_update(name.c_str());
  ASSERT_NE(f, -1);
  EXPECT_EQ(file_length(f), 618);
  EXPECT_TRUE(close_file(f));
  EXPECT_TRUE(find_named_file(name.c_str()));
  EXPECT_EQ(found_file.size, 618u);
  // Removed here, from the deepest up: the scratch directory's own removal
  // walks no path this long.
  auto wide = [](const std::string& path) { return std::wstring(path.begin(), path.end()); };
  EXPECT_TRUE(DeleteFileW(wide(name).c_str()));
  for (; deep != "."; deep.erase(deep.rfind('/'))) EXPECT_TRUE(RemoveDirectoryW(wide(deep).c_str())) << deep.size();
}

// A device's name reaches no device and no file, however it is written: a
// save makes nothing and a read opens nothing. A file under such a name,
// made past the system's rule, is left out of listings and never found.
TEST_F(FilePlatformWin32, DeviceNamesNeverOpen) {
  std::filesystem::create_directory("sub");
  const bytes content(618, 7);
  for (const char* name : {"nul.mct", "NUL", "aux.mod", "Com1.mct", "lpt9.x.mct", "con .mct", "prn.", "nul..",
                           "COM\xC2\xB9.mct", "LPT\xC2\xB3", "sub\\aux.mct", "sub/CONOUT$.mct"}) {
    EXPECT_FALSE(replace_file(name, content.data(), content.size())) << name;
    EXPECT_EQ(open_for_update(name), -1) << name;
    EXPECT_EQ(open_for_reading(name), -1) << name;
    EXPECT_FALSE(find_named_file(name)) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("sub"), {}), 0);

  const std::wstring made_past_the_rule =
      L"\\\\?\\" + std::filesystem::current_path().make_preferred().wstring() + L"\\com2.mod";
  HANDLE h = CreateFileW(made_past_the_rule.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const bytes image = mode_image("COM2");
  DWORD written;
  WriteFile(h, image.data(), static_cast<DWORD>(image.size()), &written, nullptr);
  CloseHandle(h);
  write_file("com10.mod", image);
  EXPECT_EQ(listed("*.mod"), (std::vector<std::string>{"com10.mod"}));
  EXPECT_FALSE(find_named_file("com2.mod"));
  DeleteFileW(made_past_the_rule.c_str());
}

}  // namespace
