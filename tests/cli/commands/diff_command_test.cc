// korvalen --diff from the command line: the windows, the title and the
// offsets outside every window in which two mode files differ, the exit
// status of cmp and diff, and no file changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "startup_fixture.h"

namespace {

// A mode with a few values set over zero bytes.
bytes base_mode() {
  bytes image = mode_image("Pattern Work", 0);
  const std::string nav1 = "110.50";
  for (size_t i = 0; i < nav1.size(); ++i) image[349 + i] = static_cast<uint8_t>(nav1[i]);
  image[299] = 85;  // realism
  image[514] = 3;   // magnetos: Both
  return image;
}

struct diff_case {
  const char* what;
  std::vector<std::pair<int, int>> changes;  // offset, value in the second file
  std::string output;
  int status;
};

void PrintTo(const diff_case& c, std::ostream* os) { *os << c.what; }

const std::vector<diff_case> cases = {
    {"the same", {}, "", 0},
    {"one window", {{354, '5'}}, "NAV 1 Frequency                 110.50       -> 110.55\n", 1},
    {"the byte between the NAV digits is outside every window",
     {{352, ','}},
     "Outside every window            offsets 352\n",
     1},
    {"the title",
     {{23, 'N'}, {24, 'i'}, {25, 'g'}, {26, 'h'}, {27, 't'}, {28, 0x1B}},
     "Mode title                      \"Pattern Work\" -> \"Night n Work\"\n",
     1},
    {"outside every window, as ranges",
     {{0, 1}, {1, 1}, {2, 1}, {517, 9}, {300, 4}},
     "Outside every window            offsets 0-2, 300, 517\n",
     1},
    // Realism's text shows byte 299 only; the window's other byte differs.
    {"bytes the value text does not show", {{192, 1}}, "Realism (& effects)             00 55        -> 01 55\n", 1},
    {"windows in order, an unlisted value in hexadecimal",
     {{514, 4}, {190, 2}, {272, 0xAB}, {0, 7}, {50, '!'}},
     "Clouds                          " +
         std::string("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00") +
         " -> 00 AB 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "Sound                           Off          -> 02\n"
         "Magnetos                        Both         -> Start\n"
         "Mode title                      \"Pattern Work\" -> \"Pattern Work               !\"\n"
         "Outside every window            offsets 0\n",
     1},
};

class DiffCommand : public StartupRun, public ::testing::WithParamInterface<diff_case> {};

TEST_P(DiffCommand, PrintsWhatDiffersWithItsStatus) {
  const diff_case& c = GetParam();
  bytes a = base_mode(), b = base_mode();
  for (auto [offset, value] : c.changes) b[offset] = static_cast<uint8_t>(value);
  put("A.MOD", a);
  put("b.mod", b);
  chmod((dir + "/b.mod").c_str(), 0444);  // read-only is compared all the same
  auto before = snapshot();
  program_run run = korvalen({"--diff", "a.mod", "b.mod"});
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, DiffCommand, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST_F(StartupRun, DiffOfFilesItCannotCompareEndsWithStatusTwo) {
  put("a.mod", base_mode());
  put("big.mod", patterned(600));
  put("radios.mct", current_template(bytes(518, 0)));
  std::filesystem::create_directory(dir + "/dir.mod");
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"a.mod", "gone.mod"}, "\nCannot compare gone.mod: no such file.\n"},
      {{"dir.mod", "a.mod"}, "\nCannot compare dir.mod: not an ordinary file.\n"},
      {{"big.mod", "a.mod"}, "\nCannot compare big.mod: 600 bytes, not a 518-byte mode file.\n"},
      {{"a.mod", "radios.mct"}, "\nCannot compare radios.mct: 618 bytes, not a 518-byte mode file.\n"},
      {{"a.mod"}, "\n--diff compares two mode files: korvalen --diff A B\n"},
      {{"a.mod", "a.mod", "a.mod"}, "\n--diff compares two mode files: korvalen --diff A B\n"},
  };
  auto before = snapshot();
  for (const auto& [names, message] : runs) {
    std::vector<std::string> args{"--diff"};
    args.insert(args.end(), names.begin(), names.end());
    program_run run = korvalen(args);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, message);
    EXPECT_EQ(run.status, 2) << message;
  }
  EXPECT_EQ(snapshot(), before);
}

// A pattern names one file only when it matches one: two matches are
// refused, named, before anything is compared.
TEST_F(StartupRun, DiffOfAPatternTakesItsOnlyMatch) {
  put("XCOUNTRY.MOD", base_mode());
  put("XWIND.MOD", base_mode());
  bytes night = base_mode();
  night[514] = 1;
  put("NIGHT.MOD", night);
  const struct {
    std::vector<std::string> names;
    std::string output;
    int status;
  } runs[] = {
      {{"X*", "NIGHT.MOD"}, "\nCannot compare X*: it matches 2 files, XCOUNTRY.MOD and XWIND.MOD; name one.\n", 2},
      {{"NIGHT.MOD", "*.MOD"},
       "\nCannot compare *.MOD: it matches 3 files, NIGHT.MOD, XCOUNTRY.MOD and XWIND.MOD; name one.\n",
       2},
      {{"XW*", "N?GHT.*"}, "Magnetos                        Both         -> Left\n", 1},
  };
  for (const auto& r : runs) {
    std::vector<std::string> args{"--diff"};
    args.insert(args.end(), r.names.begin(), r.names.end());
    program_run run = korvalen(args);
    EXPECT_EQ(r.status == 2 ? run.errors : run.output, r.output);
    EXPECT_EQ(run.status, r.status) << r.output;
  }
}

// Two files deep in directories are compared by their whole paths.
TEST_F(StartupRun, DiffReachesFilesByLongPaths) {
  std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e');
  std::filesystem::create_directories(dir + "/" + deep);
  put(deep + "/a.mod", base_mode());
  bytes b = base_mode();
  b[514] = 1;
  put(deep + "/b.mod", b);
  program_run run = korvalen({"--diff", deep + "/a.mod", deep + "/b.mod"});
  EXPECT_EQ(run.output, "Magnetos                        Both         -> Left\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
