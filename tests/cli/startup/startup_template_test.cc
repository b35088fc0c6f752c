// The template stage from the command line: the legacy upgrade on disk and
// the offer to create a missing or unreadable template, answered from a pipe.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "startup_fixture.h"

namespace {

bytes legacy_template(const bytes& mask, uint8_t flag_fill) {
  bytes data(568, flag_fill);
  std::copy(mask.begin(), mask.end(), data.begin());
  return data;
}

bytes mask_selecting(int offset) {
  bytes mask(518, 0);
  mask[offset] = 1;
  return mask;
}

struct StartupTemplate : StartupRun {
  bytes source = patterned(518, 1);
  bytes old = legacy_template(mask_selecting(100), 0x01);
  void SetUp() override {
    StartupRun::SetUp();
    put("mode1.mod", source);
  }
  // The upgraded form: the legacy bytes as they were, then 50 zero bytes.
  bytes upgraded() const {
    bytes data = old;
    data.resize(618, 0);
    return data;
  }
};

TEST_F(StartupTemplate, LegacyTemplateIsUpgradedAndUsed) {
  put("korvalen.mct", old);
  bytes t = patterned(518, 2);
  put("t.mod", t);
  program_run run = korvalen({"-d", "t"});
  EXPECT_EQ(run.output, "\nFilename = t.mod\n" + done_line("t.mod"));
  EXPECT_EQ(read_file("korvalen.mct"), upgraded());
  t[100] = source[100];
  EXPECT_EQ(read_file("t.mod"), t);
}

TEST_F(StartupTemplate, LegacyUpgradeStandsWhenTheRunEndsLater) {
  // Upgraded by -t before the help, and in the template stage before the
  // source fails.
  put("old.mct", old);
  put("korvalen.mct", old);
  std::filesystem::remove(dir + "/mode1.mod");
  EXPECT_EQ(korvalen({"-t", "old", "-h"}).output, help_text());
  EXPECT_EQ(read_file("old.mct"), upgraded());
  program_run run = korvalen({"-d"});
  EXPECT_EQ(run.output, "\nUnable to read mode source file mode1.mod");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("korvalen.mct"), upgraded());
}

// The size test looks at the file that the name opens: a legacy case variant
// beside it is neither upgraded nor taken for it.
TEST_F(StartupTemplate, CaseVariantOfTheTemplateIsNotTestedInItsPlace) {
  bytes current = current_template(mask_selecting(100), std::vector<int16_t>(50, 1));
  put("LEG.MCT", old);
  put("leg.mct", current);
  program_run run = korvalen({"-d", "-t", "leg"});
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(read_file("leg.mct"), current);
  EXPECT_EQ(read_file("LEG.MCT"), old);
}

TEST_F(StartupTemplate, ReadOnlyLegacyTemplateEndsTheRun) {
  put("korvalen.mct", old);
  chmod((dir + "/korvalen.mct").c_str(), 0444);
  program_run run = korvalen({"-d"});
  EXPECT_EQ(run.output, "\nUnable to read template file (korvalen.mct). ");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("korvalen.mct"), old);
}

// The upgrade keeps what the user set on the template: in a directory this
// user may not write, and with a second name (a hard link), the file itself
// is upgraded in place and both names see the upgrade.
TEST_F(StartupTemplate, LegacyTemplateIsUpgradedInPlaceWhereItCannotBeReplaced) {
  if (testing_windows_build()) GTEST_SKIP() << "a directory that refuses new files";
  std::filesystem::create_directory(dir + "/shared");
  put("shared/OLD.MCT", old);
  put("shared/mode1.mod", source);
  ASSERT_EQ(link((dir + "/shared/OLD.MCT").c_str(), (dir + "/shared/OLDLINK.MCT").c_str()), 0);
  chmod((dir + "/shared").c_str(), 0555);
  program_run run = korvalen({"-d", "-t", "shared/old", "-s", "shared/mode1"});
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(read_file(dir + "/shared/OLD.MCT"), upgraded());
  EXPECT_EQ(read_file(dir + "/shared/OLDLINK.MCT"), upgraded());
}

const std::string prompt_x = "\nUnable to read template file (x.mct). Create? (y/n) : ";

struct create_case {
  std::string answer;
  bool creates;
};

void PrintTo(const create_case& c, std::ostream* os) { *os << "answer " << c.answer; }

class StartupCreatePrompt : public StartupTemplate, public ::testing::WithParamInterface<create_case> {};

// "y" or "Y" creates the template and turns the menu on although -d was
// given; any other key, or the end of input, ends the run silently, its
// line ended (the next prompt of a shell or cmd starts on its own line).
TEST_P(StartupCreatePrompt, AnswerFromAPipe) {
  const create_case& c = GetParam();
  put("t.mod", patterned(518, 2));
  program_run run = korvalen({"-d", "-t", "x", "t"}, c.answer + "rest");
  std::string echo = c.answer.substr(0, 1);
  EXPECT_EQ(run.output, prompt_x + echo + (c.creates ? menu_for_template_needs_terminal : echo == "\n" ? "" : "\n"));
  EXPECT_EQ(run.status, 0);
  if (c.creates)
    EXPECT_EQ(read_file("x.mct"), bytes(618, 0));
  else
    EXPECT_FALSE(file_exists("x.mct"));
  EXPECT_EQ(read_file("t.mod"), patterned(518, 2));
}

INSTANTIATE_TEST_SUITE_P(Answers, StartupCreatePrompt,
                         ::testing::Values(create_case{"y", true}, create_case{"Y", true}, create_case{"n", false},
                                           create_case{"\n", false}));

// Without -d, "y" leads to the menu that was asked for anyway: the advice
// is the batch run.
TEST_F(StartupTemplate, CreatedWithoutBatchRunAdvisesMinusD) {
  program_run run = korvalen({"-t", "x"}, "y");
  EXPECT_EQ(run.output, prompt_x + "y" + menu_needs_terminal);
  EXPECT_EQ(read_file("x.mct"), bytes(618, 0));
}

TEST_F(StartupTemplate, EndOfInputAnswersNo) {
  program_run run = korvalen({"-d", "-t", "x"}, "");
  EXPECT_EQ(run.output, prompt_x + "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(file_exists("x.mct"));
}

// A template that does not open for update leads to the prompt; creating
// over a read-only one fails with the bell, the menu is still offered, and
// the file stays as it was.
TEST_F(StartupTemplate, UnreadableTemplateIsOfferedForCreation) {
  bytes kept = current_template(bytes(518, 1));
  put("x.mct", kept);
  chmod((dir + "/x.mct").c_str(), 0444);
  program_run run = korvalen({"-d", "-t", "x"}, "y");
  EXPECT_EQ(run.output, prompt_x +
                            "y\a\nThe template x.mct was not created: a read-only file stands under its name.\n" +
                            menu_for_template_needs_terminal);
  EXPECT_EQ(read_file("x.mct"), kept);

  std::filesystem::create_directory(dir + "/korvalen.mct");
  run = korvalen({"-d"}, "n");
  EXPECT_EQ(run.output, "\nUnable to read template file (korvalen.mct). Create? (y/n) : n\n");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
