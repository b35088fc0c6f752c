// The value table as core makes and reads it, with no file behind it: the
// records --show --csv writes, read back through what each file shows now,
// a refusal handed back as its sentence, and the change list of two images.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/image_changes.h"
#include "core/values/value_table.h"

namespace {

// A mode image: every byte its own, a title, and the windows the tests
// read at values they can tell apart.
std::vector<uint8_t> mode(const char* title, uint8_t sound, const char* com) {
  std::vector<uint8_t> image(mode_size);
  for (int k = 0; k < mode_size; ++k) image[k] = static_cast<uint8_t>(k * 13 + 5);
  // Blanks first, as the title is copied without its terminator and may be shorter than the field.
  std::memset(image.data() + mode_title_offset, ' ', mode_title_length);
  std::memcpy(image.data() + mode_title_offset, title, std::strlen(title));
  image[190] = sound;
  // Copies exactly six bytes, to 341..346, so com must hold at least six characters.
  std::memcpy(image.data() + 341, com, 6);  // "121x50": the point byte is not the point
  return image;
}

// Files held in memory in place of a directory. The map sorts by name, so the rows of table() and
// the settings read back from them come in a known order.
struct folder {
  std::map<std::string, std::vector<uint8_t>> files;
  int asked = 0;
  shown_now_of shown_now() {
    // Captures this, so the folder must outlive the function it hands out.
    return [this](const std::string& name) {
      // Counted before the lookup, so asking for a name that is not there counts too.
      ++asked;
      auto found = files.find(name);
      // An empty list says there is no such file to compare with.
      if (found == files.end()) return std::vector<std::string>{};
      return shown_window_texts(found->second.data(), found->second.size());
    };
  }
  std::string table() {
    std::string text = csv_line(value_table_header());
    for (const auto& [name, image] : files) text += csv_line(value_table_row(name, image.data()));
    return text;
  }
};

TEST(ValueTable, HeaderAndRowsAreWhatShowPrints) {
  csv_record header = value_table_header();
  // File and Title come before the windows, so window w stands in column 2 + w: Sound, window 10,
  // is header[12].
  ASSERT_EQ(header.size(), 2u + window_count);
  EXPECT_EQ(header[0], "File");
  EXPECT_EQ(header[1], "Title");
  EXPECT_EQ(header[2 + 10], "Sound");
  EXPECT_EQ(header[2 + 30], "Transponder Code");
  std::vector<uint8_t> image = mode("Dawn \x01", 1, "121x50");  // a title byte that does not show
  image[389] = 0xB0;                                            // an ADF digit that is no digit, shown as its glyph
  csv_record row = value_table_row("a.mod", image.data());
  ASSERT_EQ(row.size(), header.size());
  EXPECT_EQ(row[0], "a.mod");
  EXPECT_EQ(row[1], "Dawn");
  EXPECT_EQ(row[2 + 10], "On");
  EXPECT_EQ(row[2 + 28], "121.50");
  // The glyph of 0xB0 takes three bytes in UTF-8, hence the first three of the cell.
  EXPECT_EQ(row[2 + 29].substr(0, 3), "\xE2\x96\x91");
  // The row and shown_window_texts must agree on a window's text, since an unchanged cell is known
  // by comparing the two.
  EXPECT_EQ(row[2 + 23], shown_window_texts(image.data(), image.size())[23]);
}

TEST(ValueTable, ATableReadBackUnchangedSetsNothingAndAChangedCellOneWindow) {
  folder f;
  f.files["a.mod"] = mode("A", 1, "121x50");
  // Such values still pass in an unchanged table, because a cell equal to what the file shows now
  // sets nothing.
  f.files["b.mod"] = mode("B", 7, "999999");  // values no key reaches
  std::vector<file_settings> files;
  std::string refusal;
  ASSERT_TRUE(read_value_table(f.table(), "the table t.csv", f.shown_now(), files, refusal)) << refusal;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "a.mod");
  EXPECT_TRUE(files[0].settings.empty());
  EXPECT_TRUE(files[1].settings.empty());
  // One question for each row, not one for each of its window cells.
  EXPECT_EQ(f.asked, 2);

  f.asked = 0;
  // A table as a spreadsheet may save it: semicolons between cells, a decimal comma, CRLF line
  // ends and a column named by the start of its window's name. Sound already shows On, so only the
  // COM cell becomes a setting.
  ASSERT_TRUE(
      read_value_table("File;COM;Sound\r\na.mod;121,55;On\r\n", "the table t.csv", f.shown_now(), files, refusal))
      << refusal;
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(files[0].settings.size(), 1u);
  EXPECT_EQ(files[0].settings[0].window, 28);
  // Set on a copy, so the folder's own image stays as the table was compared with.
  std::vector<uint8_t> set = f.files["a.mod"];
  ASSERT_TRUE(set_mode_image(set.data(), files[0].settings));
  // The 'x' in the point's place is kept: a setting writes the digits and leaves that byte alone.
  EXPECT_EQ(std::string(set.begin() + 341, set.begin() + 347), "121x55");
  EXPECT_EQ(f.asked, 1);
}

TEST(ValueTable, RefusalsComeBackAsSentencesAndTheFilesAreAskedOnlyForCells) {
  folder f;
  f.files["a.mod"] = mode("A", 1, "121x50");
  struct table_case {
    std::string text, refusal;
    int asked;
  };
  // Rows are counted with the header as row 1, so the first file is row 2. Where asked is 0 the
  // table's shape is refused before any file is looked at: too many cells, two columns for window
  // 10, no rows, or an open quote.
  const table_case cases[] = {
      {"File,Sound\na.mod,yes\n",
       "The table t.csv, row 2, column 2 (Sound), \"yes\": Sound takes Off or On (or, in a template, CLONE or "
       "NOCLONE).",
       1},
      // the file does not hold the value either: nothing to compare with
      {"File,Sound\nnone.mod,02\n",
       "The table t.csv, row 2, column 2 (Sound), \"02\": Sound takes Off or On (or, in a template, CLONE or "
       "NOCLONE).",
       1},
      {"File,Sound,Title\na.mod,,x,y\n", "The table t.csv, row 2: 4 cells, more than the 3 columns.", 0},
      {"File,sound,10\n", "The table t.csv, column 3 (\"10\"): column 2 names Sound too.", 0},
      {"File,Sound\n", "The table t.csv has no rows: its first record names the columns, and no record follows it.", 0},
      {"File,Sound\na.mod,\"On\n", "Cannot read the table t.csv: record 2: a quoted cell is not closed.", 0},
  };
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.text);
    f.asked = 0;
    // Starts with an entry left over, to prove that a refusal empties the list and does not merely
    // add nothing.
    std::vector<file_settings> files{{"left over", {}}};
    std::string refusal;
    EXPECT_FALSE(read_value_table(c.text, "the table t.csv", f.shown_now(), files, refusal));
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(f.asked, c.asked);
    EXPECT_TRUE(files.empty());
  }
}

TEST(ValueTable, AFileShowsItsKindsTexts) {
  std::vector<uint8_t> templ(template_size, 0);
  // A template holds mode_size mask bytes, then a two-byte flag for each window, low byte first.
  // Window 10's flag therefore starts at mode_size + 20, and setting that byte to 1 reads as CLONE
  // while the mask still selects nothing.
  templ[mode_size + 2 * 10] = 1;  // Sound: CLONE, its mask byte 0
  std::vector<std::string> shown = shown_window_texts(templ.data(), templ.size());
  ASSERT_EQ(shown.size(), static_cast<size_t>(window_count));
  EXPECT_EQ(shown[10].substr(0, 5), "CLONE");
  EXPECT_NE(shown[10].find("mask disagrees: 0 of 1 byte set"), std::string::npos) << shown[10];
  EXPECT_EQ(shown[11], "NOCLONE");
  std::vector<uint8_t> legacy(legacy_template_size, 0);
  EXPECT_EQ(shown_window_texts(legacy.data(), legacy.size())[30], "NOCLONE");
  // The length alone tells the kind of file: the same zero bytes cut to 100 fit none, and no texts
  // come back.
  EXPECT_TRUE(shown_window_texts(legacy.data(), 100).empty());
}

TEST(ImageChanges, WindowsTitleAndOffsetsOutsideEveryWindow) {
  std::vector<uint8_t> before = mode("Old", 1, "121x50"), after = before;
  after[190] = 0;                  // Sound: On -> Off
  after[368] ^= 1;                 // OBI 1's byte beside its digits: the text stays, the bytes tell
  after[mode_title_offset] = 'N';  // the title
  std::vector<int> outside;
  // Looks for the first two offsets that belong to no window and not to the title, so the test
  // does not depend on where they lie.
  for (int k = 0; k < mode_size && outside.size() < 2; ++k) {
    bool in_title = k >= mode_title_offset && k < mode_title_offset + mode_title_length;
    if (window_of_offset(k) < 0 && !in_title) outside.push_back(k);
  }
  // Must stop the test here if fewer were found, as outside[0] and outside[1] are read below.
  ASSERT_EQ(outside.size(), 2u);
  for (int k : outside) after[k] ^= 0xFF;
  std::vector<image_change> changes = image_changes(before.data(), after.data());
  // Five bytes changed but four entries come back: windows in number order, then the title, then
  // one entry for both outside offsets.
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].window, 10);
  EXPECT_EQ(changes[0].label, "Sound");
  EXPECT_EQ(changes[0].old_text, "On");
  EXPECT_EQ(changes[0].new_text, "Off");
  EXPECT_EQ(changes[1].window, 26);
  // When the text is the same before and after, the entry shows the bytes in hexadecimal instead,
  // so the change can be seen.
  EXPECT_EQ(changes[1].old_text, changes[1].old_hex);
  EXPECT_NE(changes[1].old_hex, changes[1].new_hex);
  EXPECT_EQ(changes[2].window, title_change);
  EXPECT_EQ(changes[2].old_text, "\"Old\"");
  EXPECT_EQ(changes[2].new_text, "\"Nld\"");
  EXPECT_EQ(changes[3].window, outside_change);
  // Neighbouring offsets are joined as a range, others listed: 5 and 6 would give "offsets 5-6", 5
  // and 9 "offsets 5, 9".
  EXPECT_EQ(changes[3].old_text, "offsets " + std::to_string(outside[0]) + (outside[1] == outside[0] + 1 ? "-" : ", ") +
                                     std::to_string(outside[1]));
  EXPECT_TRUE(image_changes(before.data(), before.data()).empty());
}

}  // namespace
