// The tables and documents of the scripted edits with the real program:
// --show --csv read back by --set-from changes no byte, one changed cell
// changes exactly its window's bytes, a refused cell names row and column
// and nothing is written; --show --json and --diff --json parsed with a
// JSON parser and held to what --show and --diff print.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "startup_fixture.h"

namespace {

// Modes whose texts the value keys cannot reach: a switch and a choice
// outside their lists, a negative percentage, digit fields with a control
// byte and off their step grid.
bytes odd_mode(uint8_t seed) {
  // The seed only varies the bytes between modes; the values set below are the same for every
  // seed, so tests can count on them.
  bytes image = patterned(518, seed);
  put_text(image, 23, "Odd, \"quoted\" title          ");
  // Shader takes only Off or On, so 2 has no word and is shown as the hexadecimal 02.
  image[184] = 2;
  image[514] = 9;
  // 0xFB is 251, or -5 when read as a signed byte.
  image[297] = 0xFB;
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // "\x074" would be the single character 0x74.
  put_text(image, 389,
           "3\x07"
           "4");
  put_text(image, 349, "110.52");
  // A value within the range and on the grid, on which the tests that change COM rely as the old
  // one.
  put_text(image, 341, "121.50");
  return image;
}

// Splits at LF only, so a record ended by CR LF keeps its CR, which the header check below looks
// for. A final LF does not add an empty line.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Copies by the string's length, so NUL bytes and bare CRs reach the file as they are.
void put_table(const std::string& path, const std::string& text) { write_file(path, bytes(text.begin(), text.end())); }

using SetTable = StartupRun;

TEST_F(SetTable, ShownTableReadBackChangesNoByteAndOneCellOneWindow) {
  put("a.mod", odd_mode(1));
  put("b, c.mod", odd_mode(2));  // a comma: the cell is quoted
  put("plain.mod", patterned(518, 3));
  put("t.mct", current_template(bytes(518, 0)));
  // The template has no row in a table of modes. It is named on the error stream, and the status
  // stays 0.
  program_run shown = korvalen({"--show", "--csv", "*.mod", "t.mct"});
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(shown.errors, "Not in the table: t.mct, a template.\n");
  std::vector<std::string> rows = split_lines(shown.output);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].rfind("File,Title,\"Windows, Spot Planes, Quality\",Axis Indicator,", 0), 0u) << rows[0];
  // The last 27 characters: 17 for the lights' name, a comma, 8 for Magnetos and the CR.
  EXPECT_EQ(rows[0].substr(rows[0].size() - 27), "Nav / Inst Lights,Magnetos\r");
  EXPECT_EQ(rows[1].rfind("a.mod,\"Odd, \"\"quoted\"\" title\",", 0), 0u) << rows[1];
  EXPECT_EQ(rows[2].rfind("\"b, c.mod\",\"Odd, \"\"quoted\"\" title\",", 0), 0u) << rows[2];
  put_table(dir + "/table.csv", shown.output);
  // Taken after the table is written, so that table.csv is part of both snapshots.
  auto before = snapshot();
  program_run run = korvalen({"--set-from", "table.csv"});
  // These files hold values that --set would refuse, such as 110.52 and Shader 02. They pass
  // because each cell equals what its file already shows.
  EXPECT_EQ(run.output, "Mode File a.mod unchanged\nMode File b, c.mod unchanged\nMode File plain.mod unchanged\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(snapshot(), before);

  // One cell changed: COM of b, c.mod; everything else as it was.
  std::string changed = shown.output;
  size_t row = changed.find("\"b, c.mod\"");
  // Searched from the row of "b, c.mod" on, since a.mod stands above it with the same 121.50. The
  // 8 characters replaced include both commas, which keeps a longer cell from matching.
  size_t com = changed.find(",121.50,", row);
  changed.replace(com, 8, ",122.05,");
  put_table(dir + "/table.csv", changed);
  before["table.csv"] = bytes(changed.begin(), changed.end());
  run = korvalen({"--set-from", "table.csv"});
  EXPECT_EQ(run.output,
            "Mode File a.mod unchanged\nMode File b, c.mod: COM Radio Frequency 121.50 -> 122.05\n"
            "Mode File plain.mod unchanged\n");
  EXPECT_EQ(run.status, 0);
  auto after = snapshot();
  bytes expected = odd_mode(2);
  put_text(expected, 341, "122.05");
  EXPECT_EQ(after["b, c.mod"], expected);
  // With the one intended change put back, a single comparison shows that nothing else in the
  // directory differs.
  after["b, c.mod"] = before["b, c.mod"];
  EXPECT_EQ(after, before);
}

// Modes of random bytes, every window holding whatever a byte may hold
// (control bytes in the digit fields, a NUL, blanks at either end): the
// table --show --csv writes for them, read back whole, refuses no row and
// changes no byte.
TEST_F(SetTable, ShownTableOfRandomModesReadsBackWithoutAChange) {
  // A fixed seed, so that a failure comes back on the next run. The standard fixes the generator's
  // numbers but not how the distribution maps them, so another standard library may produce other
  // bytes.
  std::mt19937 random(27);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    bytes image(518);
    for (uint8_t& b : image) b = static_cast<uint8_t>(byte(random));
    char name[16];
    std::snprintf(name, sizeof name, "R%05d.MOD", i);
    put(name, image);
  }
  program_run shown = korvalen({"--show", "--csv", "*.MOD"});
  ASSERT_EQ(shown.status, 0) << shown.errors;
  put_table(dir + "/table.csv", shown.output);
  auto before = snapshot();
  program_run run = korvalen({"--set-from", "table.csv", "--no-undo"});
  // Cuts the text to 400 characters, as the output has a line for each of the 3000 files.
  EXPECT_EQ(run.status, 0) << run.output.substr(0, 400) << run.errors.substr(0, 400);
  std::vector<std::string> lines = split_lines(run.output);
  EXPECT_EQ(lines.size(), 3000u);
  for (const std::string& line : lines)
    EXPECT_TRUE(line.size() > 10 && line.compare(line.size() - 10, 10, " unchanged") == 0) << line;
  auto after = snapshot();
  int changed = 0;
  // Counts instead of comparing file by file, to keep a failure short. A file that has vanished
  // counts as changed, because after[name] then yields an empty one.
  for (const auto& [name, data] : before) changed += after[name] != data;
  EXPECT_EQ(changed, 0);
}

TEST_F(SetTable, AnySubsetOfColumnsInAnyOrderAndEmptyCellsLeaveWindowsAlone) {
  bytes a = patterned(518, 1), b = patterned(518, 2);
  put("a.mod", a);
  put("B.MOD", b);
  // Covers several freedoms at once: File is not the first column and is in capitals, a blank line
  // is passed over, the last record ends in CR LF while the others end in LF, and b.mod finds
  // B.MOD. The text under title has no effect, and the empty com cell leaves the window of a.mod
  // alone.
  put_table(dir + "/t.csv",
            "Magnetos,title,FILE,com\n"
            "Start,ignored,a.mod,\n"
            "\n"
            ",,b.mod,\"119.00\"\r\n");
  program_run run = korvalen({"--set-from", "t.csv"});
  EXPECT_EQ(run.status, 0) << run.output;
  a[514] = 4;
  // Written in two pieces around offset 344, whose patterned byte must survive instead of becoming
  // a point.
  put_text(b, 341, "119");
  put_text(b, 345, "00");
  EXPECT_EQ(read_file(dir + "/a.mod"), a);
  EXPECT_EQ(read_file(dir + "/B.MOD"), b);
}

// A spreadsheet that opens the table and saves it again writes the digit
// fields as numbers: 045 as 45, 0274 as 274, 110.50 as 110.5, 121.00 as
// 121. Read back, they are the values they were (an odd radial that the
// keys cannot reach included), and a changed cell changes its window alone.
TEST_F(SetTable, TableSavedByASpreadsheetReadsItsNumbersAsTheEditorSpellsThem) {
  bytes image = mode_image("Saved by a spreadsheet", 0x11);
  put_text(image, 349, "110.50");
  put_text(image, 363, "045");
  put_text(image, 389, "044");
  put_text(image, 383, "0274");
  put_text(image, 341, "121.00");
  put("s.mod", image);
  const std::string header =
      "File,NAV 1 Frequency,OBI 1 Radial,ADF Frequency Code,Transponder Code,COM Radio Frequency\r\n";
  // Each number is filled up to its window's form before it is compared: 110.5 to 110.50, 45 to
  // 045, 44 to 044, 274 to 0274 and 121 to 121.00. 45 would be refused as a new radial, being off
  // the step of 2; it passes because the file holds 045.
  put_table(dir + "/t.csv", header + "s.mod,110.5,45,44,274,121\r\n");
  program_run run = korvalen({"--set-from", "t.csv"});
  EXPECT_EQ(run.output, "Mode File s.mod unchanged\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir + "/s.mod"), image);

  // 46 is on the step grid, so it is taken as a new value; the cells that stay the same must not
  // show up in the output.
  put_table(dir + "/t.csv", header + "s.mod,110.5,46,44,274,121.5\r\n");
  run = korvalen({"--set-from", "t.csv"});
  EXPECT_EQ(run.output,
            "Mode File s.mod: OBI 1 Radial 045 -> 046\n"
            "Mode File s.mod: COM Radio Frequency 121.00 -> 121.50\n");
  EXPECT_EQ(run.status, 0);
  put_text(image, 363, "046");
  put_text(image, 341, "121.50");
  EXPECT_EQ(read_file(dir + "/s.mod"), image);
}

// The ways spreadsheets save a table: separated by semicolons (with
// decimal commas) or tabs, records ended by CR alone, a column without a
// name (ignored), a one-byte window's hexadecimal 07 saved as the number 7;
// and the table piped in on standard input.
TEST_F(SetTable, TablesAsSpreadsheetsSaveThemAreRead) {
  bytes image = mode_image("Saved by a spreadsheet", 0x11);
  put_text(image, 341, "121.00");
  image[184] = 7;  // Shader: outside its list, shown as 07
  struct table_case {
    std::string table;
    bool from_input;
  };
  // All rows set COM to 121.50 and nothing else. With semicolons, 121,50 is one cell with a
  // decimal comma, and the fifth row adds a dropped zero (121,5) and a quoted header whose commas
  // must not be taken for separators. The 7 and 07 under Shader both match the byte the file
  // holds, so neither counts as a change.
  const table_case cases[] = {
      {"File;COM Radio Frequency;Shader\r\ns.mod;121,50;7\r\n", false},
      {"File\tCOM Radio Frequency\tShader\ns.mod\t121.50\t07\n", false},
      {"File,COM Radio Frequency,Shader\rs.mod,121.50,7\r", false},
      {"File,COM,,\ns.mod,121.50,anything,\n", false},
      {"\"File\";\"Windows, Spot Planes, Quality\";COM\ns.mod;;121,5\n", false},
      {"File,COM Radio Frequency\r\ns.mod,121.50\r\n", true},
  };
  bytes expected = image;
  put_text(expected, 341, "121.50");
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.table);
    // Put back for each case; otherwise the second would find 121.50 in place and report the file
    // unchanged.
    put("s.mod", image);
    put_table(dir + "/t.csv", c.table);
    program_run run = c.from_input ? korvalen({"--set-from", "-"}, c.table) : korvalen({"--set-from", "t.csv"});
    EXPECT_EQ(run.output, "Mode File s.mod: COM Radio Frequency 121.00 -> 121.50\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir + "/s.mod"), expected);
  }
}

TEST_F(SetTable, RefusedTableNamesRowAndColumnAndWritesNothing) {
  put("a.mod", patterned(518, 1));
  put("b.mod", odd_mode(2));
  auto before = snapshot();
  struct table_case {
    std::string table, message;
  };
  // Rows count from the header as row 1, so b.mod in the first case is row 3; the good a.mod row
  // above it must not be written either. The strings with a length hold NULs, at which the plain
  // constructor would stop: "File,com\na.mod\0X,121.50\n" is 24 bytes. UTF-16 is recognised with
  // the mark FF FE and without it. An empty table, one without a File column and one without rows
  // each have a message of their own.
  const table_case cases[] = {
      {"File,COM\na.mod,121.50\nb.mod,121.53\n",
       "The table t.csv, row 3, column 2 (COM Radio Frequency), \"121.53\": COM Radio Frequency takes a frequency "
       "from 118.00 to 135.95 in steps of 0.05 (or, in a template, CLONE or NOCLONE)."},
      // A text the value keys cannot reach is taken only where the file holds it.
      {"File,Shader\nb.mod,02\na.mod,02\n",
       "The table t.csv, row 3, column 2 (Shader), \"02\": Shader takes Off or On (or, in a template, CLONE or "
       "NOCLONE)."},
      {"File,nav\na.mod,110.50\n",
       "The table t.csv, column 2 (\"nav\"): it could be NAV 1 Frequency, NAV 2 Frequency and Nav / Inst Lights; "
       "give more of the name."},
      {"File,com,28\na.mod,,\n", "The table t.csv, column 3 (\"28\"): column 2 names COM Radio Frequency too."},
      {"Title,com\nx,121.50\n", "The table t.csv has no File column: its first record names the columns."},
      {"File,com\na.mod,121.50,x\n", "The table t.csv, row 2: 3 cells, more than the 2 columns."},
      {"File,com\n,121.50\n", "The table t.csv, row 2: no file in the File column."},
      {"File,com\na.mod,\"121.50\n", "Cannot read the table t.csv: record 2: a quoted cell is not closed."},
      {"File,com\na.mod,12\"1\n",
       "Cannot read the table t.csv: record 2: a double quote inside a cell that is not "
       "quoted."},
      {"", "The table t.csv is empty: its first record names the columns."},
      {"File,com\r\n", "The table t.csv has no rows: its first record names the columns, and no record follows it."},
      {"File,com\n\n", "The table t.csv has no rows: its first record names the columns, and no record follows it."},
      {"File,Notes\na.mod,x\n",
       "The table t.csv, column 2 (\"Notes\"): no template window is named so; the nearest names are Full Screen Tower "
       "View, Titles on Windows or ADF Frequency Code (the names are those of korvalen --show, the numbers 0 to 32)."},
      // A NUL would end a name or a message where it stands.
      {std::string("File,com\na.mod\0X,121.50\n", 24), "The table t.csv, row 2, column 1: the cell holds a NUL byte."},
      {std::string("File,com\na.mod,121\0.50\n", 23), "The table t.csv, row 2, column 2: the cell holds a NUL byte."},
      {std::string("\xFF\xFE"
                   "F\0i\0l\0e\0\n\0",
                   12),
       "The table t.csv is UTF-16 text: save it as CSV UTF-8."},
      {std::string("F\0i\0l\0e\0\n\0", 10), "The table t.csv is UTF-16 text: save it as CSV UTF-8."},
  };
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.table);
    put_table(dir + "/t.csv", c.table);
    // The table lies in the directory compared, so its own new content has to be entered before
    // the snapshots can match.
    before["t.csv"] = bytes(c.table.begin(), c.table.end());
    program_run run = korvalen({"--set-from", "t.csv"});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "\n" + c.message + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(snapshot(), before);
  }
  program_run run = korvalen({"--set-from", "none.csv"});
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "\nCannot read the table none.csv: no such file.\n");
  EXPECT_EQ(run.status, 2);
  // Standard input has no file name, so the message says where the table came from instead.
  run = korvalen({"--set-from", "-"}, "File,com\n");
  EXPECT_EQ(run.errors,
            "\nThe table from standard input has no rows: its first record names the columns, and no record "
            "follows it.\n");
  EXPECT_EQ(run.status, 2);
}

// The value --show prints for each window of a mode, by name.
std::map<std::string, std::string> shown_values(const std::string& output) {
  // Relies on the layout of --show: two blanks, the name in 32 columns, the value from column 34.
  // Lines that do not start with two blanks, or that end before a value, are passed over.
  std::map<std::string, std::string> values;
  for (const std::string& line : split_lines(output))
    if (line.size() > 34 && line.compare(0, 2, "  ") == 0) {
      std::string name = line.substr(2, 32);
      // Removes the padding. A name of 32 characters or more fills the column and is cut there, so
      // callers must look it up by its first 32 characters.
      name.erase(name.find_last_not_of(' ') + 1);
      values[name] = line.substr(34);
    }
  return values;
}

TEST_F(SetTable, ShowJsonHoldsWhatShowPrints) {
  put("a.mod", odd_mode(1));
  bytes mask(518, 0);
  // Offsets 0 and 517 belong to no window and must be listed apart. 193 is the only byte of window
  // 1, whose flag is 0, which gives "1 of 1 byte set".
  mask[0] = mask[193] = mask[517] = 1;
  put("t.mct", current_template(mask, {1, 0, 2}));
  put("short.mod", patterned(100));
  program_run lines = korvalen({"--show", "a.mod"});
  // Two of the four names cannot be shown. They still get an entry with a reason, and the status
  // stays 0.
  program_run run = korvalen({"--show", "--json", "a.mod", "t.mct", "short.mod", "none.mod"});
  EXPECT_EQ(run.status, 0);
  nlohmann::json document = nlohmann::json::parse(run.output);
  const nlohmann::json& files = document.at("files");
  ASSERT_EQ(files.size(), 4u);
  const nlohmann::json& mode = files[0];
  EXPECT_EQ(mode.at("file"), "a.mod");
  EXPECT_EQ(mode.at("kind"), "mode");
  EXPECT_EQ(mode.at("size"), 518);
  EXPECT_EQ(mode.at("title"), "Odd, \"quoted\" title");
  std::map<std::string, std::string> shown = shown_values(lines.output);
  ASSERT_EQ(mode.at("windows").size(), 33u);
  bytes image = odd_mode(1);
  for (const nlohmann::json& window : mode.at("windows")) {
    std::string name = window.at("name");
    // shown[] gives an empty string for a name --show did not print, so a window missing there
    // fails unless its JSON value is empty too.
    EXPECT_EQ(window.at("value"), shown[name.substr(0, 32)]) << name;
  }
  EXPECT_EQ(mode.at("windows")[4].at("hex"), "02");
  char trim[8];
  // Computed from the image, since these two bytes come from the pattern and not from a value set
  // in odd_mode.
  std::snprintf(trim, sizeof trim, "%02X %02X", image[480], image[481]);
  EXPECT_EQ(mode.at("windows")[22].at("hex"), trim);
  // The control byte 07 is shown as a bullet, which no longer tells which byte it was; the hex
  // field keeps it.
  EXPECT_EQ(mode.at("windows")[29].at("value"),
            "3\u2022"
            "4");
  EXPECT_EQ(mode.at("windows")[29].at("hex"), "33 07 34");
  const nlohmann::json& templ = files[1];
  EXPECT_EQ(templ.at("kind"), "template");
  // The flag says CLONE but none of the window's 74 mask bytes is set: the flag decides the word
  // and the mask only adds the remark.
  EXPECT_EQ(templ.at("windows")[0].at("value"), "CLONE       mask disagrees: 0 of 74 bytes set");
  EXPECT_EQ(templ.at("windows")[1].at("value"), "NOCLONE     mask disagrees: 1 of 1 byte set");
  EXPECT_EQ(templ.at("windows")[1].at("agrees"), false);
  // A flag that is neither 0 nor 1 is given as the number stored.
  EXPECT_EQ(templ.at("windows")[2].at("flag"), 2);
  EXPECT_EQ(templ.at("mask_set_outside_windows"), nlohmann::json::array({0, 517}));
  EXPECT_EQ(files[2].at("reason"), "100 bytes, neither a mode file (518) nor a template (618, legacy 568)");
  EXPECT_EQ(files[3].at("file"), "none.mod");
  EXPECT_EQ(files[3].at("reason"), "no such file");
}

TEST_F(SetTable, DiffJsonHoldsWhatDiffPrints) {
  bytes a = odd_mode(1), b = a;
  put_text(b, 341, "118.00");
  // Flipping a bit makes the byte differ whatever the pattern put there. Offset 0 is in no window,
  // so it is reported by its offset, after the windows.
  b[0] ^= 1;
  put("a.mod", a);
  put("b.mod", b);
  program_run run = korvalen({"--json", "--diff", "a.mod", "b.mod"});
  // 1 means that the files differ; 2, further down, that they could not be compared. Even then
  // standard output holds a document, with the reason in it.
  EXPECT_EQ(run.status, 1);
  nlohmann::json document = nlohmann::json::parse(run.output);
  EXPECT_EQ(document.at("same"), false);
  ASSERT_EQ(document.at("changes").size(), 2u);
  EXPECT_EQ(document.at("changes")[0].at("name"), "COM Radio Frequency");
  EXPECT_EQ(document.at("changes")[0].at("old"), "121.50");
  EXPECT_EQ(document.at("changes")[0].at("new"), "118.00");
  EXPECT_EQ(document.at("changes")[1].at("offsets"), "0");
  run = korvalen({"--diff", "--json", "a.mod", "short.mod"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(nlohmann::json::parse(run.output).at("reason"), "no such file");
}

TEST_F(SetTable, DryRunAndSetJsonTellWhatTheLinesTell) {
  put_default_files();
  bytes target = patterned(518, 4);
  put("t.mod", target);
  put("short.mod", patterned(100));
  auto before = snapshot();
  program_run run = korvalen({"--dry-run", "--json", "t.mod", "short", "missing"});
  EXPECT_EQ(run.status, 0);
  // The messages about skipped targets go to the error stream, so that standard output stays one
  // document that can be parsed. Neither target gets an entry, and the status is 0.
  EXPECT_EQ(run.errors, "\nshort.mod is not a valid mode file.\n\nCannot find missing.mod\n");
  nlohmann::json document = nlohmann::json::parse(run.output);
  EXPECT_EQ(document.at("template"), "korvalen.mct");
  ASSERT_EQ(document.at("entries").size(), 1u);
  const nlohmann::json& file = document.at("entries")[0].at("files")[0];
  EXPECT_EQ(file.at("file"), "t.mod");
  EXPECT_EQ(file.at("result"), "would change");
  ASSERT_EQ(file.at("changes").size(), 1u);
  EXPECT_EQ(file.at("changes")[0].at("name"), "NAV 1 Frequency");
  EXPECT_EQ(snapshot(), before);

  run = korvalen({"--set", "adf=123", "--json", "t.mod", "short.mod"});
  // Unlike the dry batch run above, --set counts a skipped file as a failure, and here the skipped
  // file appears in the document with its reason.
  EXPECT_EQ(run.status, 1);
  document = nlohmann::json::parse(run.output);
  EXPECT_EQ(document.at("dry_run"), false);
  EXPECT_EQ(document.at("files")[0].at("result"), "changed");
  EXPECT_EQ(document.at("files")[0].at("changes")[0].at("new"), "123");
  EXPECT_EQ(document.at("files")[1].at("result"), "skipped");
  EXPECT_EQ(document.at("files")[1].at("reason"),
            "100 bytes, neither a mode file (518) nor a template (618, legacy 568)");
  // A refused setting: the message beside an empty standard output.
  run = korvalen({"--json", "--set", "adf=1234", "t.mod"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
  // Only the start is compared; the full wording is held in the cases of --set.
  EXPECT_EQ(run.errors.find("\nBad setting \"adf=1234\": ADF Frequency Code takes"), 0u) << run.errors;
}

TEST_F(SetTable, NamesThatAreNotUtf8KeepTheirBytes) {
  if (testing_windows_build()) GTEST_SKIP() << "Windows names are always UTF-8";
  // E9 would begin a longer UTF-8 sequence, but a point follows it, so the name is not valid
  // UTF-8.
  put("caf\xE9.mod", patterned(518, 1));
  program_run run = korvalen({"--show", "--json", "caf?.mod"});
  nlohmann::json document = nlohmann::json::parse(run.output);
  // JSON text cannot carry the byte itself, so the name shows U+FFFD (EF BF BD) in its place, and
  // file_hex gives the real bytes, E9 among them.
  EXPECT_EQ(document.at("files")[0].at("file"), "caf\xEF\xBF\xBD.mod");
  EXPECT_EQ(document.at("files")[0].at("file_hex"), "63 61 66 E9 2E 6D 6F 64");
  // The document is plain ASCII.
  for (char c : run.output) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

}  // namespace
