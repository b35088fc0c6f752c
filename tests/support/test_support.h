// Shared fixtures: a fresh scratch directory as the working directory, small
// file helpers, mode and template images, the clone mask and window flags as
// they stand in memory, key scripts joined with +, and a program state reset
// with an ending that throws instead of exiting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<uint8_t>;

// Writes data to path (created or cut).
void write_file(const std::string& path, const bytes& data);
// The whole file, or an empty vector when it cannot be read.
bytes read_file(const std::string& path);
bool file_exists(const std::string& path);
// Size in bytes, -1 when missing.
long file_size(const std::string& path);
// A 518-byte mode image filled with fill, with title at offsets 23..52.
bytes mode_image(const std::string& title = "", uint8_t fill = 0);
// Puts text's bytes into image from offset on.
void put_text(bytes& image, int offset, const std::string& text);
// A template file's bytes: the mask as given, then each flag as a
// little-endian word (fewer than 50 flags make a legacy or short template).
bytes encode_template(const bytes& mask, const std::vector<int16_t>& flags);

// The program's clone mask (518 bytes) and window flags (50) as they stand.
bytes mask_in_memory();
std::vector<int16_t> flags_in_memory();

// Key scripts joined one after the other.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b);

// Makes path this process's (and the programs it starts') state directory,
// so that the undo journal goes there: XDG_STATE_HOME, on Windows
// LOCALAPPDATA. Forgets this process's journal entry.
void use_own_journal_directory(const std::string& path);
// The directory of the journal's entries in the state directory in use.
std::string journal_entries_dir();

// Each test runs in a new empty directory, with the program state zeroed,
// a state directory of its own beside it (the undo journal's) and
// end_program throwing program_ended.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir;
  std::string state_dir;

 private:
  std::string old_cwd;
};

// True when the Windows build is under test: these tests built for Windows,
// or the program runs of a Linux test binary sent to korvalen.exe under wine
// (KORVALEN_WINE_PROGRAM). What Windows has not (two names that differ only
// in case, control characters in names, links a test can make, permission
// bits, a directory that refuses new files) is left out there.
bool testing_windows_build();
