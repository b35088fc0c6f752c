// Where a name's directory part ends, by the rule of the system the tests
// run on: '/' everywhere; on Windows '\' too and a drive prefix ("C:"); on
// POSIX a backslash and a colon are a name's own bytes.
#include <gtest/gtest.h>

#include "core/files/file_platform.h"

namespace {

TEST(DirectoryPartLength, SplitsByThisSystemsRule) {
  struct {
    const char* name;
    size_t posix, windows;
  } cases[] = {
      {"", 0, 0},
      {"night.mod", 0, 0},
      {"sub/night.mod", 4, 4},
      {"sub/", 4, 4},
      {"/abs/x.mod", 5, 5},
      {"sub\\*.mod", 0, 4},
      {"a/b\\c.mod", 2, 4},
      {"a\\b/c.mod", 4, 4},
      {"..\\modes\\night", 0, 9},
      {"C:\\FS3\\MODES\\*.mod", 0, 13},
      {"Z:/tmp/x.mod", 7, 7},
      {"D:night", 0, 2},
      {"d:", 0, 2},
      {"D:sub\\night", 0, 6},
      {"1:x.mod", 0, 0},   // no drive letter
      {"ab:x.mod", 0, 0},  // a colon past the drive's place
  };
  for (const auto& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(directory_part_length(c.name), c.windows) << c.name;
#else
    EXPECT_EQ(directory_part_length(c.name), c.posix) << c.name;
#endif
  }
}

}  // namespace
