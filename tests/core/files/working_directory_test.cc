// The run's directory at the platform's seam: one directory however it is
// spelt or reached, two directories told apart, and a directory entered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/working_directory.h"
#include "test_support.h"

namespace {

struct WorkingDirectory : ScratchDir {};

TEST_F(WorkingDirectory, OneDirectoryHoweverItIsReached) {
  std::filesystem::create_directories(dir + "/Modes/Sub");
  std::filesystem::create_directory(dir + "/Other");
  std::string modes = dir + "/Modes";
  EXPECT_TRUE(same_directory(modes, modes));
  EXPECT_TRUE(same_directory(modes, modes + "/Sub/.."));
  EXPECT_TRUE(same_directory(modes, dir + "/Other/../Modes/"));
  EXPECT_FALSE(same_directory(modes, dir + "/Other"));
  EXPECT_FALSE(same_directory(modes, modes + "/Sub"));
  EXPECT_FALSE(same_directory(modes, dir + "/Gone"));
  write_file(dir + "/plain.mod", bytes(518, 0));
  EXPECT_FALSE(same_directory(dir + "/plain.mod", dir + "/plain.mod"));
#ifdef _WIN32
  // Its spelling in another case is the same folder.
  std::string upper = modes;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  EXPECT_TRUE(same_directory(modes, upper));
#else
  std::filesystem::create_directory_symlink(modes, dir + "/link");
  EXPECT_TRUE(same_directory(modes, dir + "/link"));
#endif
}

TEST_F(WorkingDirectory, EnteringADirectoryOrTheReasonItCannotBe) {
  std::filesystem::create_directories(dir + "/Modes");
  std::string reason, here;
  ASSERT_TRUE(enter_directory("Modes", reason)) << reason;
  ASSERT_TRUE(current_directory(here));
  EXPECT_TRUE(same_directory(here, dir + "/Modes"));
  EXPECT_FALSE(enter_directory("Gone", reason));
  EXPECT_NE(reason, "");
  ASSERT_TRUE(current_directory(here));
  EXPECT_TRUE(same_directory(here, dir + "/Modes"));
}

}  // namespace
