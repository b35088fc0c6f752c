// korvalen --show from the command line: a mode file's windows in words, a
// template's flags against its mask, and the files it cannot show; exact
// standard output, the status, and no file changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "startup_fixture.h"

namespace {

// n copies of the byte's hexadecimal text, one blank between.
std::string hex_run(const std::string& byte, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? " " : "") + byte;
  return text;
}

// One window line as --show prints it: two blanks, the name in 32 columns.
std::string line(const std::string& name, const std::string& text) {
  return "  " + name + std::string(32 - name.size(), ' ') + text + "\n";
}

// A mode with every kind of value: words, an unlisted switch and choice,
// percentages, digit fields (one with a control byte), and the windows
// without a value text, whose bytes are all 0xA5.
bytes sample_mode() {
  bytes image = mode_image("Night\x1b[2J Approach", 0xA5);
  for (auto [offset, value] : std::vector<std::pair<int, int>>{{193, 1},
                                                               {180, 1},
                                                               {182, 0},
                                                               {184, 2},
                                                               {186, 1},
                                                               {188, 3},
                                                               {189, 2},
                                                               {190, 0},
                                                               {191, 1},
                                                               {194, 0},
                                                               {196, 1},
                                                               {178, 0},
                                                               {299, 85},
                                                               {297, 0xFB},
                                                               {198, 1},
                                                               {513, 0},
                                                               {514, 9}})
    image[offset] = static_cast<uint8_t>(value);
  put_text(image, 349, "110.50");
  put_text(image, 357, "113.80");
  put_text(image, 363, "045");
  put_text(image, 373, "270");
  put_text(image, 341, "121.90");
  put_text(image, 389,
           "3\x07"
           "4");
  put_text(image, 383, "0274");
  return image;
}

const std::string sample_mode_lines =
    line("Windows, Spot Planes, Quality", hex_run("A5", 74)) + line("Axis Indicator", "Big V") +
    line("Full Screen Tower View", "On") + line("Titles on Windows", "Off") + line("Shader", "02") +
    line("Stars", "On") + line("Clouds", hex_run("A5", 26)) + line("Winds", hex_run("A5", 32)) +
    line("Ground Texture", "Lrg Rect") + line("Crash Detect", "Det & Anl") + line("Sound", "Off") +
    line("Pause", "On") + line("Auto Coordination", "Off") + line("Smoke Trail", "On") +
    line("Control Position Indicator", "Off") + line("Realism (& effects)", " 85%") + line("Reliability", " -5%") +
    line("Control Panel Instruments", hex_run("A5", 11)) + line("Mouse Sensitivities", hex_run("A5", 4)) +
    line("Joystick Sensitivities", hex_run("A5", 9)) + line("Keyboard Sensitivities", hex_run("A5", 3)) +
    line("Air Traffic Control Comm.", "On") + line("Elevator Trim", "A5 A5") +
    line("Control Positions", hex_run("A5", 6)) + line("NAV 1 Frequency", "110.50") +
    line("NAV 2 Frequency", "113.80") + line("OBI 1 Radial", "045") + line("OBI 2 Radial", "270") +
    line("COM Radio Frequency", "121.90") +
    line("ADF Frequency Code",
         "3\u2022"
         "4") +
    line("Transponder Code", "0274") + line("Nav / Inst Lights", "Off") + line("Magnetos", "09");

// Every window NOCLONE, as an empty template shows them, with changes.
std::string template_lines(const std::map<int, std::string>& changed) {
  const char* names[] = {"Windows, Spot Planes, Quality",
                         "Axis Indicator",
                         "Full Screen Tower View",
                         "Titles on Windows",
                         "Shader",
                         "Stars",
                         "Clouds",
                         "Winds",
                         "Ground Texture",
                         "Crash Detect",
                         "Sound",
                         "Pause",
                         "Auto Coordination",
                         "Smoke Trail",
                         "Control Position Indicator",
                         "Realism (& effects)",
                         "Reliability",
                         "Control Panel Instruments",
                         "Mouse Sensitivities",
                         "Joystick Sensitivities",
                         "Keyboard Sensitivities",
                         "Air Traffic Control Comm.",
                         "Elevator Trim",
                         "Control Positions",
                         "NAV 1 Frequency",
                         "NAV 2 Frequency",
                         "OBI 1 Radial",
                         "OBI 2 Radial",
                         "COM Radio Frequency",
                         "ADF Frequency Code",
                         "Transponder Code",
                         "Nav / Inst Lights",
                         "Magnetos"};
  std::string text;
  for (int w = 0; w < 33; ++w) text += line(names[w], changed.count(w) ? changed.at(w) : "NOCLONE");
  return text;
}

using ShowCommand = StartupRun;

TEST_F(ShowCommand, ModeShowsEveryWindowAsTheEditorDoes) {
  put("night.mod", sample_mode());
  auto before = snapshot();
  program_run run = korvalen({"--show", "NIGHT.MOD"});
  // The name as it stands on disk; the title's escape byte as a blank.
  EXPECT_EQ(run.output, "\nnight.mod: mode \"Night [2J Approach\"\n" + sample_mode_lines);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ShowCommand, TemplateShowsFlagsAndWhereTheMaskDisagrees) {
  bytes mask(518, 0);
  for (int k : {271, 272, 296}) mask[k] = 1;            // Clouds CLONE, 3 of 26 set
  for (int k : {349, 350, 351, 353, 354}) mask[k] = 1;  // NAV 1 NOCLONE, all set
  for (int k : {383, 384, 385, 386}) mask[k] = 1;       // Transponder CLONE, agrees
  mask[193] = 2;                                        // 2 is not set
  for (int k : {0, 1, 2, 3, 352, 517}) mask[k] = 1;
  mask[400] = 255;
  std::vector<int16_t> flags(50, 0);
  flags[6] = 1;
  flags[30] = 1;
  flags[1] = 2;    // no status word: mask 0 agrees with its low byte
  flags[2] = 257;  // low byte 1: its byte should be set
  flags[40] = 7;   // no window's
  put("radios.mct", current_template(mask, flags));
  auto before = snapshot();
  program_run run = korvalen({"--show", "radios.mct"});
  EXPECT_EQ(run.output, "\nradios.mct: template\n" +
                            template_lines({{1, "flag 2"},
                                            {2, "flag 257    mask disagrees: 0 of 1 byte set"},
                                            {6, "CLONE       mask disagrees: 3 of 26 bytes set"},
                                            {24, "NOCLONE     mask disagrees: 5 of 5 bytes set"},
                                            {30, "CLONE"}}) +
                            line("Outside every window", "mask set at 0-3, 352, 517"));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(ShowCommand, LegacyTemplateIsReadNotUpgraded) {
  // Its windows 25 to 32 have no flag and read as NOCLONE.
  bytes mask(518, 0);
  mask[297] = mask[192] = mask[299] = 1;
  for (int k : {383, 384, 385, 386}) mask[k] = 1;
  bytes legacy = encode_template(
      mask, std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(legacy.size(), 568u);
  put("OLD.MCT", legacy);
  program_run run = korvalen({"--show", "old.mct"});
  EXPECT_EQ(run.output,
            "\nOLD.MCT: legacy template\n" +
                template_lines({{15, "CLONE"}, {16, "CLONE"}, {30, "NOCLONE     mask disagrees: 4 of 4 bytes set"}}));
  EXPECT_EQ(read_file(dir + "/OLD.MCT"), legacy);
}

TEST_F(ShowCommand, FilesItCannotShowAreNamedAndTheRestShown) {
  bytes mode = sample_mode();
  put("a.mod", mode);
  put("b.mod", mode);
  put("music.mod", patterned(600));
  put("notes.txt", patterned(518, 3));
  put("empty.mct", current_template(bytes(518, 0)));
  chmod((dir + "/b.mod").c_str(), 0444);  // read-only is shown all the same
  auto before = snapshot();
  program_run run = korvalen({"--show", "music.mod", "a.mod", "gone.mod", "*.mct", "b.mod"});
  const std::string heading = ": mode \"Night [2J Approach\"\n";
  // The files shown on standard output, the others named beside it.
  EXPECT_EQ(run.output, "\na.mod" + heading + sample_mode_lines + "\nempty.mct: template\n" + template_lines({}) +
                            "\nb.mod" + heading + sample_mode_lines);
  EXPECT_EQ(run.errors,
            "\nCannot show music.mod: 600 bytes, neither a mode file (518) nor a template (618, legacy 568).\n"
            "\nCannot show gone.mod: no such file.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);

  // A pattern shows every match in order, whatever its size.
  run = korvalen({"--show", "*.mod"});
  EXPECT_EQ(run.output, "\na.mod" + heading + sample_mode_lines + "\nb.mod" + heading + sample_mode_lines);
  EXPECT_EQ(run.errors,
            "\nCannot show music.mod: 600 bytes, neither a mode file (518) nor a template (618, legacy 568).\n");
  EXPECT_EQ(korvalen({"--show", "*.zip"}).errors, "\nCannot show *.zip: no such file.\n");
}

// A value's bytes are shown one glyph each, whatever they form: the COM
// digits 1 D1 9B 85 are valid UTF-8 for one character, yet show as four
// glyphs, so the value keeps its width; --diff shows them so too.
TEST_F(ShowCommand, ValueBytesShowOneGlyphEach) {
  bytes mode = sample_mode(), other = sample_mode();
  put_text(mode, 341, "1\xD1\x9B.85");
  put("a.mod", mode);
  put("b.mod", other);
  for (auto [locale, shown] :
       {std::pair{"C.UTF-8", std::string("1\u2564\u00A2.85")}, std::pair{"C", std::string("1??.85")}}) {
    if (testing_windows_build() && locale == std::string("C")) continue;
    setenv("LC_ALL", locale, 1);
    program_run show = korvalen({"--show", "a.mod"});
    program_run diff = korvalen({"--diff", "a.mod", "b.mod"});
    unsetenv("LC_ALL");
    std::string com = line("COM Radio Frequency", shown);
    EXPECT_NE(show.output.find(com), std::string::npos) << locale << "\n" << show.output;
    // The old value is padded to 12 columns: six glyphs and six blanks.
    EXPECT_EQ(diff.output, line("COM Radio Frequency", shown + "       -> 121.90").substr(2)) << locale;
  }
}

// Output that could not be written (a full disk, standard output closed)
// is not success: the commands whose output is all they do (the looking
// commands, the journal's history, every dry run) say so on standard error
// and end with status 2, as cmp and diff do; a batch run clones all the
// same.
TEST_F(ShowCommand, LostOutputIsToldAndEndsWithStatusTwo) {
  put_default_files();
  put("a.mod", sample_mode());
  ASSERT_EQ(korvalen({"--set", "sound=on", "mode1.mod"}).status, 0);  // a run in the journal
  put("mode1.mod", read_file(dir + "/mode1.mod"));
  const std::string told = "korvalen: standard output could not be written: what it was to show is lost.\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } runs[] = {
      {{"--show", "a.mod"}, 2, told},
      {{"--show", "gone.mod"}, 0, "\nCannot show gone.mod: no such file.\n"},  // nothing to show
      {{"--show", "--csv", "a.mod"}, 2, told},
      {{"--show", "--json", "a.mod"}, 2, told},
      {{"--diff", "a.mod", "mode1.mod"}, 2, told},
      {{"--diff", "a.mod", "gone.mod"}, 2, "\nCannot compare gone.mod: no such file.\n"},
      {{"--diff", "a.mod", "a.mod"}, 0, ""},  // the same: nothing to show, nothing lost
      {{"--help"}, 2, told},
      {{"--version"}, 2, told},
      {{"-h"}, 2, told},
      {{"--history"}, 2, told},
      {{"--history", "--json"}, 2, told},
      {{"--dry-run", "-d", "a.mod"}, 2, told},
      {{"--dry-run", "--json", "-d", "a.mod"}, 2, told},
      {{"--dry-run", "--set", "sound=off", "a.mod"}, 2, told},
      {{"--dry-run", "--json", "--set", "sound=off", "a.mod"}, 2, told},
      {{"--dry-run", "--undo"}, 2, told},
  };
  auto before = snapshot();
  for (bool closed : {false, true}) {
    if (closed && testing_windows_build()) continue;
    run_options options{.dir = dir, .output_file = closed ? "" : "/dev/full", .closed_output = closed};
    for (const auto& r : runs) {
      program_run run = run_korvalen_binary(r.args, options);
      std::string shown = (closed ? "closed:" : "full:") + r.args[0] + " " + r.args.back();
      EXPECT_EQ(run.status, r.status) << shown;
      EXPECT_EQ(run.errors, r.errors) << shown;
    }
  }
  EXPECT_EQ(snapshot(), before);
  program_run batch = run_korvalen_binary({"-d", "a.mod"}, {.dir = dir, .output_file = "/dev/full"});
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.errors, "");
  EXPECT_NE(read_file(dir + "/a.mod"), sample_mode()) << "the batch run's clone was stopped";
}

// What stands under a name without being an ordinary file is named as such.
TEST_F(ShowCommand, ADirectoryLinkOrFifoIsNamedAsNoOrdinaryFile) {
  put("a.mod", sample_mode());
  std::filesystem::create_directory(dir + "/dir.mod");
  std::vector<std::string> args{"--show", "dir.mod", "gone.mod"};
  std::string expected =
      "\nCannot show dir.mod: not an ordinary file.\n"
      "\nCannot show gone.mod: no such file.\n";
  if (!testing_windows_build()) {
    std::filesystem::create_symlink("a.mod", dir + "/link.mod");
    std::filesystem::create_symlink("nowhere.mod", dir + "/dangling.mod");
    mkfifo((dir + "/fifo.mod").c_str(), 0644);
    args.insert(args.end(), {"link.mod", "dangling.mod", "fifo.mod"});
    expected +=
        "\nCannot show link.mod: not an ordinary file.\n"
        "\nCannot show dangling.mod: not an ordinary file.\n"
        "\nCannot show fifo.mod: not an ordinary file.\n";
  }
  program_run run = korvalen(args);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, expected);
  EXPECT_EQ(run.status, 0);
}

// A file deep in directories is shown by its whole path, however long: on
// Windows too, past its old 260 characters (korvalen.exe is long-path
// aware).
TEST_F(ShowCommand, ALongPathReachesItsFile) {
  std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  std::filesystem::create_directories(dir + "/" + deep);
  put(deep + "/a.mod", sample_mode());
  program_run run = korvalen({"--show", deep + "/a.mod"});
  EXPECT_EQ(run.output, "\n" + deep + "/a.mod: mode \"Night [2J Approach\"\n" + sample_mode_lines);
}

// --csv and --json are two forms of one output: given both, neither is
// written, as if one of them had been chosen for the user.
TEST_F(ShowCommand, CsvAndJsonTogetherAreRefused) {
  put("a.mod", sample_mode());
  program_run run = korvalen({"--show", "--csv", "--json", "a.mod"});
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "\n--csv and --json are two forms of --show's output: give one of them.\n");
  EXPECT_EQ(run.status, 2);
}

// As every long command without what it needs: the usage on standard
// error, status 2, in each of --show's forms.
TEST_F(ShowCommand, WithoutNamesSaysWhatItNeeds) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--show"}, {"--show", "--csv"}, {"--show", "--json"}}) {
    program_run run = korvalen(args);
    EXPECT_EQ(run.output, "") << args.back();
    EXPECT_EQ(run.errors, "\n--show needs the mode files or templates to show: korvalen --show FILE...\n");
    EXPECT_EQ(run.status, 2);
  }
}

}  // namespace
