// korvalen --dry-run from the command line: the batch run's start-up and
// lines with every write withheld, each target's line telling what would
// change in it; the directory byte for byte, permission for permission and
// time for time the same afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "startup_fixture.h"

namespace {

bytes mode_with(const std::string& title, const std::string& nav1, uint8_t first_byte) {
  bytes image = mode_image(title, 0x11);
  put_text(image, 349, nav1);
  image[0] = first_byte;
  return image;
}

// Every file under dir with its permissions, modification and change time.
std::map<std::string, std::string> stamps(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat st;
    lstat(e.path().c_str(), &st);
    all[e.path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                             std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
                             std::to_string(st.st_ctim.tv_nsec);
  }
  return all;
}

struct DryRun : StartupRun {
  bytes source = mode_with("Source", "110.50", 7);
  bytes mask = bytes(518, 0);
  bytes legacy;
  void SetUp() override {
    StartupRun::SetUp();
    // NAV 1, the title's first byte and offset 0, in a legacy template.
    for (int k : {0, 23, 349, 350, 351, 353, 354}) mask[k] = 1;
    legacy = encode_template(mask, std::vector<int16_t>(25, 0));
    put("korvalen.mct", legacy);
    put("mode1.mod", source);
  }
};

TEST_F(DryRun, TellsWhatWouldChangeAndChangesNothing) {
  bytes a = mode_with("Alpha", "113.90", 0), locked = mode_with("Locked", "108.00", 0);
  put("a.mod", a);
  put("same.mod", mode_with("Sxxx", "110.50", 7));  // differs only where the mask is 0
  put("locked.mod", locked);
  put("music.mod", patterned(600));
  chmod((dir + "/locked.mod").c_str(), 0444);
  std::filesystem::create_directory(dir + "/keep");
  write_file(dir + "/keep/a.mod", a);
  auto before = snapshot();
  auto times = stamps(dir);

  // Anywhere among the arguments, --dry-run makes the whole run dry. A file
  // reached a second time would by then hold what the first clone put in.
  program_run run = korvalen({"*.mod", "--dry-run", "a"});
  const std::string a_changes =
      "    NAV 1 Frequency                 113.90       -> 110.50\n"
      "    Mode title                      \"Alpha\"      -> \"Slpha\"\n"
      "    Outside every window            offsets 0\n";
  EXPECT_EQ(run.output, "\nFilename = *.mod\n" + engine_line("a.mod", "would change:") + a_changes +
                            skipped_open_line("locked.mod") + engine_line("mode1.mod", "would not change") +
                            skipped_size_line("music.mod") + engine_line("same.mod", "would not change") +
                            "\nFilename = a.mod\n" + engine_line("a.mod", "would not change"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(stamps(dir), times);
  EXPECT_EQ(read_file(dir + "/korvalen.mct"), legacy);

  // The real run prints the same lines with Done!, and makes the changes
  // the dry run told of.
  run = korvalen({"-d", "*.mod", "a"});
  EXPECT_EQ(run.output, "\nFilename = *.mod\n" + done_line("a.mod") + skipped_open_line("locked.mod") +
                            done_line("mode1.mod") + skipped_size_line("music.mod") + done_line("same.mod") +
                            "\nFilename = a.mod\n" + done_line("a.mod"));
  program_run diff = korvalen({"--diff", "keep/a.mod", "a.mod"});
  std::string unindented;
  for (size_t at = 0; at < a_changes.size(); at = a_changes.find('\n', at) + 1)
    unindented += a_changes.substr(at + 4, a_changes.find('\n', at) + 1 - at - 4);
  EXPECT_EQ(diff.output, unindented);
  EXPECT_EQ(read_file(dir + "/locked.mod"), locked);
  EXPECT_EQ(file_size(dir + "/korvalen.mct"), 618);  // the real run upgraded it
}

// Start-up goes as a batch run's does, with its messages, but upgrades no
// template on disk.
TEST_F(DryRun, StartUpSaysWhatABatchRunSays) {
  put("old.mct", legacy);
  put("t.mod", mode_with("T", "117.95", 1));
  put("big.mct", patterned(600));
  put("src.mod", patterned(617));
  put("locked.mct", legacy);
  chmod((dir + "/locked.mct").c_str(), 0444);
  const std::vector<std::vector<std::string>> runs = {
      {"-t", "old", "t"},    {"-t", "big", "t"}, {"nope", "-s", "src"}, {"-s", "gone", "t"},
      {"-t", "locked", "t"}, {"t", "-h"},        {"-t", "--dry-run"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    std::vector<std::string> dry{"--dry-run"}, real{"-d"};
    dry.insert(dry.end(), args.begin(), args.end());
    real.insert(real.end(), args.begin(), args.end());
    auto before = snapshot();
    auto times = stamps(dir);
    program_run dry_run = korvalen(dry);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stamps(dir), times);
    EXPECT_EQ(dry_run.status, 0);
    std::string expected = korvalen(real).output;
    for (size_t at; (at = expected.find("Done!")) != std::string::npos;)
      expected.replace(at, 5,
                       "would change:\n    NAV 1 Frequency                 117.95       -> 110.50\n"
                       "    Mode title                      \"T\"          -> \"S\"\n"
                       "    Outside every window            offsets 0");
    EXPECT_EQ(dry_run.output, expected);
    put("old.mct", legacy);  // the real run upgraded it
    put("t.mod", mode_with("T", "117.95", 1));
  }
}

// Every name of one file counts as that file: a hard link to a target
// already cloned, or a case variant of its name, would change no more.
TEST_F(DryRun, AFileReachedAgainUnderAnotherNameWouldNotChange) {
  put("a.mod", mode_with("Alpha", "113.90", 0));
  std::filesystem::create_hard_link(dir + "/a.mod", dir + "/twin.mod");
  program_run run = korvalen({"--dry-run", "a", "twin", "A", "a"});
  EXPECT_EQ(run.output, "\nFilename = a.mod\n" + engine_line("a.mod", "would change:") +
                            "    NAV 1 Frequency                 113.90       -> 110.50\n"
                            "    Mode title                      \"Alpha\"      -> \"Slpha\"\n"
                            "    Outside every window            offsets 0\n"
                            "\nFilename = twin.mod\n" +
                            engine_line("twin.mod", "would not change") + "\nFilename = A.mod\n" +
                            engine_line("a.mod", "would not change") + "\nFilename = a.mod\n" +
                            engine_line("a.mod", "would not change"));
}

TEST_F(DryRun, AMissingTemplateIsNamedAndNotCreated) {
  auto before = snapshot();
  program_run run = korvalen({"--dry-run", "-t", "new", "mode1"}, "y");
  EXPECT_EQ(run.output, "\nUnable to read template file (new.mct). A dry run creates none.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
