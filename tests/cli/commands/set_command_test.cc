// korvalen --set from the command line: each kind of value in each form it
// is taken in and the ones it refuses, the names of the windows, templates
// and legacy templates, the files of a pattern that are skipped, the dry
// run; every file compared whole before and after, and nothing written
// when a setting is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "startup_fixture.h"

namespace {

// A mode whose values are all in their ranges, with a frequency's point
// byte that is no point (a setting leaves it as it is).
bytes base_mode() {
  // Starting image of most tests here; each call returns a fresh copy, so a test may alter its
  // own. The values below are what the expected lines show as the old ones, so changing one
  // changes those texts.
  bytes image = mode_image("Base", 0x11);
  // Offsets and values of the switches, choices and percentages. 514 starts at 3, printed as Both,
  // and 299 at 50, printed as 50%, which is why setting magnetos=off reports "Both -> Off".
  for (auto [offset, value] : std::vector<std::pair<int, int>>{{193, 1},
                                                               {180, 0},
                                                               {182, 0},
                                                               {184, 0},
                                                               {186, 0},
                                                               {188, 0},
                                                               {189, 0},
                                                               {190, 0},
                                                               {191, 0},
                                                               {194, 0},
                                                               {196, 0},
                                                               {178, 0},
                                                               {299, 50},
                                                               {297, 50},
                                                               {198, 0},
                                                               {513, 0},
                                                               {514, 3}})
    image[offset] = static_cast<uint8_t>(value);
  put_text(image, 349, "110.50");
  put_text(image, 357, "113.80");
  put_text(image, 363, "045");
  put_text(image, 373, "270");
  // The x stands at offset 344, where the point belongs. --show style lines still print 127.85,
  // but a setting must write only 341 to 343 and 345 to 346. The expected bytes in set_cases
  // therefore read "121x50"; a setter that also wrote the point would fail the whole-file
  // comparison.
  put_text(image, 341, "127x85");
  put_text(image, 389, "404");
  put_text(image, 383, "6143");
  return image;
}

// One --set run against a freshly written mode file. A row with neither bytes nor refusal, such as
// sound=Off, is a setting that is taken but leaves the file as it was, because it already holds
// that value.
struct set_case {
  std::string setting;
  // A list of pieces rather than one run of bytes, since a window's bytes need not be adjacent:
  // the mouse window is at 301, 303, 305 and 307.
  std::vector<std::pair<int, std::string>> bytes;  // offset and the bytes it then holds
  // The text between the quoted setting and the final newline of the error message, word for word.
  std::string refusal;                             // empty: taken
};

// Shared by several rows. These strings are built at start-up in the order they are defined, so
// they must stay ahead of set_cases, whose rows are joined from them.
const std::string freq_nav1 = "NAV 1 Frequency takes a frequency from 108.00 to 117.95 in steps of 0.05";
const std::string radial = "OBI 1 Radial takes a radial of three digits from 000 to 358 in steps of 2";
const std::string in_template = " (or, in a template, CLONE or NOCLONE).";

// The rows do not depend on each other's order. A refused row leaves its byte list empty, which
// makes the expected file equal the original. The zero byte of realism=0 is written std::string(1,
// '\0'), because a string made from the literal "\0" would be empty and would leave the old 50 in
// the expected image. Forms that drop zeros are filled up to the window's width: 46 becomes 046,
// 123 becomes 0123 and 111.5 becomes 111.50.
const set_case set_cases[] = {
    // Names: whole, either case, a unique start, a number.
    {"COM Radio Frequency=121.50", {{341, "121x50"}}, ""},
    {"com radio FREQUENCY=121.50", {{341, "121x50"}}, ""},
    {"com=118.00", {{341, "118x00"}}, ""},
    {" 28 =135.95", {{341, "135x95"}}, ""},
    {"nav=110.50", {}, "it could be NAV 1 Frequency, NAV 2 Frequency and Nav / Inst Lights; give more of the name."},
    {"33=On", {}, "no template window is named so (the names are those of korvalen --show, the numbers 0 to 32)."},
    {"radios=On",
     {},
     "no template window is named so; the nearest names are COM Radio Frequency, OBI 1 "
     "Radial or OBI 2 Radial (the names are "
     "those of korvalen --show, the numbers 0 to 32)."},
    {"com", {}, "a setting is WINDOW=VALUE."},
    {"com=136.00", {}, "COM Radio Frequency takes a frequency from 118.00 to 135.95 in steps of 0.05" + in_template},
    // Frequencies: the ends of the range, off the step grid, other forms.
    {"nav 1=108.00", {{349, "108.00"}}, ""},
    {"nav 1=117.95", {{349, "117.95"}}, ""},
    {"nav 1=107.95", {}, freq_nav1 + in_template},
    {"nav 1=110.52", {}, freq_nav1 + in_template},
    {"nav 1=110.555", {}, freq_nav1 + in_template},
    {"nav 1=110.", {}, freq_nav1 + in_template},
    {"nav 1=11.50", {}, freq_nav1 + in_template},
    {"nav 2= 117.00 ", {{357, "117.00"}}, ""},
    // Radials and codes: three or four digits, the step and the ends.
    {"obi 1=000", {{363, "000"}}, ""},
    {"obi 1=358", {{363, "358"}}, ""},
    {"obi 1=359", {}, radial + in_template},
    {"obi 1=301", {}, radial + in_template},
    {"obi 1=0046", {}, radial + in_template},
    {"obi 1=4.6", {}, radial + in_template},
    {"obi 2=301", {}, "OBI 2 Radial takes a radial of three digits from 000 to 358 in steps of 2" + in_template},
    {"adf=999", {{389, "999"}}, ""},
    {"adf=000", {{389, "000"}}, ""},
    {"adf=1000", {}, "ADF Frequency Code takes three digits from 000 to 999" + in_template},
    {"transponder=7777", {{383, "7777"}}, ""},
    {"transponder=0000", {{383, "0000"}}, ""},
    {"transponder=1280", {}, "Transponder Code takes four octal digits from 0000 to 7777" + in_template},
    {"transponder=01234", {}, "Transponder Code takes four octal digits from 0000 to 7777" + in_template},
    // A number as a spreadsheet writes it: leading zeros and a frequency's
    // last zeros dropped.
    {"nav 1=111.5", {{349, "111.50"}}, ""},
    {"nav 1=111", {{349, "111.00"}}, ""},
    {"obi 1=46", {{363, "046"}}, ""},
    {"obi 1=0", {{363, "000"}}, ""},
    {"adf=44", {{389, "044"}}, ""},
    {"transponder=123", {{383, "0123"}}, ""},
    // Switches and choices: their words in either case, blanks around.
    {"sound=On", {{190, "\x01"}}, ""},
    {"Sound= oN ", {{190, "\x01"}}, ""},
    {"sound=Off", {}, ""},
    {"sound=yes", {}, "Sound takes Off or On" + in_template},
    {"crash=det & anl", {{189, "\x02"}}, ""},
    {"crash=det  & anl", {}, "Crash Detect takes Off, Detect or Det & Anl" + in_template},
    {"magnetos=LEAN", {{514, "\x05"}}, ""},
    {"axis=4 dots", {{193, "\x02"}}, ""},
    {"axis=5 dots", {}, "Axis Indicator takes None, Big V, 4 Dots or Small V" + in_template},
    // Percentages: 0 to 100, with or without "%".
    {"realism=0", {{299, std::string(1, '\0')}}, ""},
    {"realism=100%", {{299, "\x64"}}, ""},
    {"reliability= 85 %", {{297, "\x55"}}, ""},
    {"realism=101", {}, "Realism (& effects) takes a percentage from 0 to 100, with or without %" + in_template},
    {"realism=-1", {}, "Realism (& effects) takes a percentage from 0 to 100, with or without %" + in_template},
    {"realism=50.5", {}, "Realism (& effects) takes a percentage from 0 to 100, with or without %" + in_template},
    // A window without a value text: exactly its bytes in hexadecimal.
    {"elevator=aa Bb", {{480, "\xAA\xBB"}}, ""},
    {"mouse= 01  02 03 04 ", {{301, "\x01"}, {303, "\x02"}, {305, "\x03"}, {307, "\x04"}}, ""},
    {"elevator=AABB",
     {},
     "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte" + in_template},
    {"elevator=A",
     {},
     "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte" + in_template},
    {"elevator=AA",
     {},
     "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte" + in_template},
    {"elevator=AA BB CC",
     {},
     "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte" + in_template},
    {"elevator=AA BG",
     {},
     "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte" + in_template},
};

using SetCommand = StartupRun;

TEST_F(SetCommand, EachSettingIsTakenOrRefusedAsTheEditorAllows) {
  for (const set_case& c : set_cases) {
    SCOPED_TRACE(c.setting);
    bytes before = base_mode();
    // Rewritten for each row, so that a value set by the row before cannot turn this one into an
    // unchanged file.
    put("m.mod", before);
    program_run run = korvalen({"--set", c.setting, "m.mod"});
    bytes expected = before;
    // For sound=On this patches offset 190 to 1. For a refused row the loop does nothing, so the
    // comparison below also proves that a refusal wrote nothing.
    for (const auto& [offset, text] : c.bytes) put_text(expected, offset, text);
    EXPECT_EQ(read_file(dir + "/m.mod"), expected);
    if (!c.refusal.empty()) {
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, "\nBad setting \"" + c.setting + "\": " + c.refusal + "\n");
      // 2 means that the command itself was refused before any file was touched; a run that got as
      // far as the files but could not set them all ends with 1.
      EXPECT_EQ(run.status, 2);
    } else {
      EXPECT_EQ(run.status, 0) << run.output;
      // Checks only the start of the line, since a taken setting may go on with either a change or
      // "unchanged". A missing text gives npos, which fails as well.
      EXPECT_EQ(run.output.find("Mode File m.mod"), 0u) << run.output;
    }
  }
}

TEST_F(SetCommand, LinesTellEachChangedWindowAndUnchangedFiles) {
  put("night.mod", base_mode());
  // The settings are given as COM, Sound, Realism but reported as Sound, Realism, COM: the lines
  // do not follow the order of the options.
  program_run run = korvalen({"--set", "com=121.50", "--set", "sound=on", "--set", "realism=85", "night.mod"});
  // The second blank before 50% and before 85% belongs to the expected text; the percentages are
  // padded on the left.
  EXPECT_EQ(run.output,
            "Mode File night.mod: Sound Off -> On\n"
            "Mode File night.mod: Realism (& effects)  50% ->  85%\n"
            "Mode File night.mod: COM Radio Frequency 127.85 -> 121.50\n");
  EXPECT_EQ(run.status, 0);
  bytes after = read_file(dir + "/night.mod");
  // Named in capitals, the file is still found and is reported by the name it has on disk.
  run = korvalen({"--set", "com=121.50", "NIGHT.MOD"});
  EXPECT_EQ(run.output, "Mode File night.mod unchanged\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir + "/night.mod"), after);
  // A later setting of the same window wins.
  run = korvalen({"--set", "com=122.00", "--set", "com=121.50", "night.mod"});
  // The file already holds 121.50, so the earlier 122.00 must leave no trace: the file is compared
  // with the outcome of all settings together, not after each one.
  EXPECT_EQ(run.output, "Mode File night.mod unchanged\n");
}

TEST_F(SetCommand, DryRunTellsWithWouldAndWritesNothing) {
  put("a.mod", base_mode());
  put("b.mod", base_mode());
  auto before = snapshot();
  // Settings and files may be mixed. Every --set counts for every file, wherever it stands: a.mod
  // follows adf=250 but is judged by the later adf=404, the value base_mode gives it. Settings
  // applied in passing would have told of 404 -> 250 here.
  program_run run = korvalen({"--set", "adf=250", "--dry-run", "a.mod", "--set", "adf=404", "b.mod", "a.mod"});
  // b.mod holds 404 already; a.mod named twice is told once as changing.
  EXPECT_EQ(run.output,
            "Mode File a.mod would not change\nMode File b.mod would not change\n"
            "Mode File a.mod would not change\n");
  run = korvalen({"--dry-run", "--set", "adf=250", "a.mod", "a.mod"});
  // The second a.mod is judged as if the first had been written, as it would be in a real run,
  // although the file on disk still holds 404.
  EXPECT_EQ(run.output,
            "Mode File a.mod would change: ADF Frequency Code 404 -> 250\n"
            "Mode File a.mod would not change\n");
  EXPECT_EQ(run.status, 0);
  // Taken before both dry runs, so this one comparison covers the two of them.
  EXPECT_EQ(snapshot(), before);
}

TEST_F(SetCommand, PatternSkipsWrongSizedReadOnlyAndOtherKindsAndGoesOn) {
  bytes mode = base_mode(), odd = patterned(600, 3), locked = base_mode();
  put("a.mod", mode);
  put("b.mod", odd);
  put("c.mod", locked);
  put("d.mod", mode);
  // A template under a mode file's ending. It is treated as a template all the same, so the name
  // does not decide the kind.
  put("e.mod", current_template(bytes(518, 0)));
  chmod((dir + "/c.mod").c_str(), 0444);
  // The directory fits *.mod and is also named outright, yet the errors mention it once.
  std::filesystem::create_directory(dir + "/f.mod");
  program_run run = korvalen({"--set", "magnetos=off", "*.mod", "f.mod", "missing.mod"});
  // The files set on standard output, what went wrong with the others
  // beside it.
  EXPECT_EQ(run.output,
            "Mode File a.mod: Magnetos Both -> Off\n"
            "Mode File d.mod: Magnetos Both -> Off\n");
  // The names the pattern found come in alphabetical order, then the rest as given. A file that
  // cannot be set does not stop the ones after it: d.mod is set after b.mod and c.mod failed.
  EXPECT_EQ(run.errors,
            "Cannot set b.mod: 600 bytes, neither a mode file (518) nor a template (618, legacy 568).\n"
            "Cannot set c.mod: it cannot be opened for writing.\n"
            "Cannot set e.mod: a template takes CLONE or NOCLONE, not a mode file's value (Magnetos).\n"
            "Cannot set f.mod: not an ordinary file.\n"
            "Cannot set missing.mod: no such file.\n");
  // 1, not 2: the settings were good, but some files could not be set.
  EXPECT_EQ(run.status, 1);
  bytes set = mode;
  // Off is 0 at offset 514; every other byte must be as before.
  set[514] = 0;
  EXPECT_EQ(read_file(dir + "/a.mod"), set);
  EXPECT_EQ(read_file(dir + "/d.mod"), set);
  EXPECT_EQ(read_file(dir + "/b.mod"), odd);
  EXPECT_EQ(read_file(dir + "/c.mod"), locked);
  EXPECT_EQ(read_file(dir + "/e.mod"), current_template(bytes(518, 0)));
}

TEST_F(SetCommand, RefusedSettingWritesNoFile) {
  put("a.mod", base_mode());
  put("b.mct", current_template(bytes(518, 0)));
  // 25 flags of two bytes after the 518 mask bytes give the legacy size of 568; 50 flags give 618.
  // This file would be upgraded by a run that got as far as writing, so an unchanged snapshot
  // rules that out too.
  put("old.mct", encode_template(bytes(518, 0), std::vector<int16_t>(25, 0)));
  auto before = snapshot();
  // Four reasons to refuse: a good setting followed by one off the 0.05 grid, an ambiguous name
  // after a good one, a --set without its value, and no file at all. The first two matter most,
  // since working through the settings one at a time could write the good one before reaching the
  // bad.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--set", "com=121.50", "--set", "com=121.51", "a.mod", "b.mct", "old.mct"},
           {"--set", "com=clone", "--set", "nav=clone", "*.mct"},
           {"--set", "com=121.50", "--set"},
           {"--set", "com=121.50"}}) {
    program_run run = korvalen(args);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(SetCommand, TemplateFlagAndMaskAsTheEditorsKeysSetThem) {
  bytes mask(518, 0);
  // The COM window owns five mask bytes, 341 to 343 and 345 to 346; offset 344, the point, is in
  // no window's count. With only two of them set and flag 28 at 0, the mask contradicts the flag,
  // and the output says so.
  for (int k : {341, 342}) mask[k] = 1;                 // COM NOCLONE, 2 of its 5 bytes set
  for (int k : {349, 350, 351, 353, 354}) mask[k] = 1;  // NAV 1 CLONE
  mask[0] = 1;                                          // outside every window: stays
  std::vector<int16_t> flags(50, 0);
  // Flag 24 goes with the five NAV 1 bytes set above, so this window starts out consistent and its
  // line carries no remark about the mask.
  flags[24] = 1;
  flags[40] = 7;  // no window's flag: stays
  put("radios.mct", current_template(mask, flags));
  program_run run = korvalen({"--set", "com=Clone", "--set", "nav 1=noclone", "radios.mct"});
  // In window order, NAV 1 (24) before COM (28), although COM was set first.
  EXPECT_EQ(run.output,
            "Template radios.mct: NAV 1 Frequency CLONE -> NOCLONE\n"
            "Template radios.mct: COM Radio Frequency NOCLONE     mask disagrees: 2 of 5 bytes set -> CLONE\n");
  EXPECT_EQ(run.status, 0);
  // The NAV 1 bytes must be cleared and all five COM bytes set, the three missing ones included:
  // setting the flag brings the whole mask of its window into line.
  bytes want_mask(518, 0);
  want_mask[0] = 1;
  for (int k : {341, 342, 343, 345, 346}) want_mask[k] = 1;
  // Starts from zeros, so flag 24 is expected to be cleared without being named.
  std::vector<int16_t> want_flags(50, 0);
  want_flags[28] = 1;
  want_flags[40] = 7;
  EXPECT_EQ(read_file(dir + "/radios.mct"), current_template(want_mask, want_flags));
}

TEST_F(SetCommand, LegacyTemplateIsUpgradedFirst) {
  bytes mask(518, 0);
  // The mask bytes of the transponder, window 30. A legacy template has flags 0 to 24 only, so
  // after the upgrade its flag is 0 while four of four mask bytes are set, hence the disagreement
  // in the expected output.
  for (int k : {383, 384, 385, 386}) mask[k] = 1;
  std::vector<int16_t> flags(25, 0);
  // Window 1 with its mask byte 193: a consistent pair that no setting names, which has to come
  // through the upgrade untouched.
  flags[1] = 1;
  mask[193] = 1;
  put("old.mct", encode_template(mask, flags));
  program_run run = korvalen({"--set", "magnetos=CLONE", "--set", "transponder=clone", "old.mct"});
  EXPECT_EQ(run.output,
            "Template old.mct: upgraded from a legacy template\n"
            "Template old.mct: Transponder Code NOCLONE     mask disagrees: 4 of 4 bytes set -> CLONE\n"
            "Template old.mct: Magnetos NOCLONE -> CLONE\n");
  EXPECT_EQ(run.status, 0);
  mask[514] = 1;
  // What the upgrade itself does to the flags: the 25 old ones stay and 25 zeros follow. Only then
  // are 30 and 32 set, as the two settings do.
  flags.resize(50, 0);
  flags[30] = 1;
  flags[32] = 1;
  EXPECT_EQ(read_file(dir + "/old.mct"), encode_template(mask, flags));
  // A dry run leaves a legacy template as it is.
  put("old2.mct", encode_template(bytes(518, 0), std::vector<int16_t>(25, 0)));
  // Window 1 is NOCLONE already, so the upgrade is the only change left to tell.
  run = korvalen({"--dry-run", "--set", "1=noclone", "old2.mct"});
  EXPECT_EQ(run.output, "Template old2.mct would change: upgraded from a legacy template\n");
  EXPECT_EQ(file_size(dir + "/old2.mct"), 568);
}

// The journal's entries in this test's state directory.
size_t journal_entries() {
  size_t n = 0;
  // With an error code the iterator does not throw when the directory does not exist but gives an
  // empty range, so the count is 0 before anything has been recorded.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(journal_entries_dir(), ec))
    n += e.path().filename().string().rfind("run-", 0) == 0;
  return n;
}

TEST_F(SetCommand, SetsAreRecordedAndUndoneButNotDryRunsOrNoUndo) {
  bytes mode = base_mode(), legacy = encode_template(bytes(518, 0), std::vector<int16_t>(25, 0));
  put("a.mod", mode);
  put("old.mct", legacy);
  std::string table = "File,com\na.mod,118.00\n";
  put("t.csv", bytes(table.begin(), table.end()));
  ASSERT_EQ(korvalen({"--dry-run", "--set", "com=121.50", "a.mod"}).status, 0);
  // This run does write 121.50; it only leaves no journal entry. That value is what the last undo
  // below must arrive at, not the 127.85 of base_mode.
  ASSERT_EQ(korvalen({"--no-undo", "--set", "com=121.50", "a.mod"}).status, 0);
  EXPECT_EQ(journal_entries(), 0u);
  // Runs 1, 2 and 3 in the journal are this one, the template's and the table's. ASSERT is used
  // because each later step builds on the bytes the earlier one left.
  ASSERT_EQ(korvalen({"--set", "com=122.00", "a.mod"}).status, 0);
  ASSERT_EQ(korvalen({"--set", "magnetos=clone", "old.mct"}).status, 0);
  ASSERT_EQ(korvalen({"--set-from", "t.csv"}).status, 0);
  EXPECT_EQ(journal_entries(), 3u);
  program_run history = korvalen({"--history", "--json"});
  EXPECT_EQ(history.status, 0);
  nlohmann::json runs = nlohmann::json::parse(history.output).at("runs");
  ASSERT_EQ(runs.size(), 3u);
  // The newest run comes first.
  EXPECT_EQ(runs[0].at("number"), 3);
  EXPECT_EQ(runs[0].at("command"), "korvalen --set-from t.csv");
  // Compares the whole array, so an extra file or an extra key in the entry would fail.
  EXPECT_EQ(runs[0].at("files"), nlohmann::json::parse(R"([{"file": "a.mod"}])"));
  EXPECT_EQ(runs[1].at("files")[0].at("file"), "old.mct");
  // Each undo puts back what its run found: 118.00, then the upgrade, then 122.00.
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output;
  bytes expected = mode;
  put_text(expected, 341, "122x00");
  EXPECT_EQ(read_file(dir + "/a.mod"), expected);
  ASSERT_EQ(korvalen({"--undo", "2"}).status, 0);
  // The template is again the 568-byte legacy file: undo restores the bytes before the upgrade,
  // not just the flag.
  EXPECT_EQ(read_file(dir + "/old.mct"), legacy);
  ASSERT_EQ(korvalen({"--undo", "1"}).status, 0);
  put_text(expected, 341, "121x50");  // the --no-undo run's value
  EXPECT_EQ(read_file(dir + "/a.mod"), expected);
}

}  // namespace
