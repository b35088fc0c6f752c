// Shared fixtures: a fresh scratch directory as the working directory, small
// file helpers, mode images with a title, and a program state reset with an
// ending that throws instead of exiting.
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

// Each test runs in a new empty directory, with the program state zeroed and
// end_program throwing program_ended.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir;

 private:
  std::string old_cwd;
};
