/*
 * Writes mode images out as table records and turns a table's text back into settings for each
 * file. Reading runs in stages, encoding, CSV split, NUL check, header, then data records, and
 * stops at the first refusal. The header pass fixes a window for each column, and the record loop
 * looks cells up by column in that list. A filled cell under a window is compared with what the
 * file shows, then read as a value, then compared again as a spreadsheet would rewrite it; it is
 * refused when all three fail.
 */
#include "core/values/value_table.h"

#include <map>
#include <optional>
#include <utility>

#include "core/formats/file_kind.h"
#include "core/formats/template_windows.h"
#include "core/state/ascii_case.h"
#include "core/state/blank_trim.h"
#include "core/state/program_state.h"
#include "core/values/cp437.h"
#include "core/values/shown_values.h"
#include "core/values/value_reading.h"
#include "core/values/window_lookup.h"
#include "core/values/window_value_table.h"

namespace {

bool refuse(std::string& refusal, std::string sentence) {
  refusal = std::move(sentence);
  return false;
}

// The lengths are compared first, so the caseless comparison never runs past the end of word.
bool is_word(const std::string& cell, const char* word) {
  std::string text(without_blanks(cell));
  return text.size() == std::char_traits<char>::length(word) && same_text_ignoring_case(text.data(), word, text.size());
}

// UTF-16 text (as Notepad saves "Unicode"): its byte order mark, or a NUL
// beside the first character.
bool utf16_text(const std::string& text) {
  // compare clips its range to a shorter text, so an empty table gets through here and is refused
  // later with its own sentence.
  if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) return true;
  // Without a byte order mark, an ASCII first character still gives itself away: "F" is 46 00 in
  // little-endian order and 00 46 in big-endian.
  return text.size() >= 2 && (text[0] == '\0' || text[1] == '\0');
}

// A semicolon table comes from a spreadsheet that writes decimal commas:
// a digit field's "121,50" is 121.50.
std::string with_decimal_points(const std::string& cell, int window, char separator) {
  // Under any other separator, or for a window that is no digit field, a comma stays in the cell
  // and is judged as part of the value.
  if (separator != ';' || window_value_of(window).kind != value_kind::digit_field) return cell;
  std::string text = cell;
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// What a record's file shows now, asked for once.
struct shown_file {
  // Holds references to the callback and the record's file name, so it must not outlive either;
  // the record loop makes a new one for each record.
  const shown_now_of& shown_now;
  const std::string& name;
  std::optional<std::vector<std::string>> windows;

  const std::vector<std::string>& texts() {
    // An empty answer is kept too, so a file that cannot be read is not asked for again by the
    // record's next cell.
    if (!windows) windows = shown_now(name);
    return *windows;
  }
  // Whether the cell holds exactly what the window shows in the file now,
  // blanks and all.
  bool shows(const std::string& cell, int window) {
    // The list is either empty or has an entry for each window, which is why the emptiness test is
    // enough before indexing.
    return !texts().empty() && cell == texts()[static_cast<size_t>(window)];
  }
  // The same as a spreadsheet writes it back: blanks around it gone, a
  // number's leading zeros too.
  bool shows_as_spreadsheets_write(const std::string& cell, int window) {
    // A window showing 007 matches a cell of 7, because editor_spelling puts the zeros back before
    // the comparison.
    return !texts().empty() && editor_spelling(window, cell) == without_blanks(texts()[static_cast<size_t>(window)]);
  }
};

// The columns the header names: the File column, and the window of each
// column (-1 for the others).
struct table_columns {
  int file_column = -1;
  std::vector<int> windows;
};

bool read_header(const csv_record& header, const std::string& the_table, table_columns& columns, std::string& refusal) {
  // Columns left at -1, such as File, Title and nameless ones, are passed over when the records
  // are read.
  columns.windows.assign(header.size(), -1);
  std::map<int, size_t> column_of_window;
  std::string why;
  for (size_t c = 0; c < header.size(); ++c) {
    std::string where = the_table + ", column " + std::to_string(c + 1) + " (\"" + header[c] + "\")";
    if (is_word(header[c], "File")) {
      if (columns.file_column >= 0) return refuse(refusal, where + ": a second File column.");
      columns.file_column = static_cast<int>(c);
      continue;
    }
    if (is_word(header[c], "Title") || without_blanks(header[c]).empty()) continue;
    int window = columns.windows[c] = find_window(header[c], why);
    if (window < 0) return refuse(refusal, where + ": " + why + ".");
    // Duplicates are caught by window, not by header text, since a number and a name can mean the
    // same window. emplace keeps the first column, so the refusal can point to it.
    auto [earlier, first] = column_of_window.emplace(window, c);
    if (!first)
      return refuse(refusal, where + ": column " + std::to_string(earlier->second + 1) + " names " +
                                 bare_window_name(window) + " too.");
  }
  if (columns.file_column < 0)
    return refuse(refusal, the_table + " has no File column: its first record names the columns.");
  return true;
}

}  // namespace

csv_record value_table_header() {
  csv_record header{"File", "Title"};
  for (int w = 0; w < window_count; ++w) header.push_back(bare_window_name(w));
  return header;
}

csv_record value_table_row(const std::string& file, const uint8_t* image) {
  std::string title = shown_title(image);
  // Drops the first and last characters, the quotes. shown_title has to return both, as the length
  // less 2 would wrap around for a shorter text.
  csv_record row{file, title.substr(1, title.size() - 2)};
  for (std::string& text : shown_window_texts(image, mode_size)) row.push_back(std::move(text));
  return row;
}

// The kind stays the same throughout the loop, so the result has one text for each window, in
// window order, or none at all.
std::vector<std::string> shown_window_texts(const uint8_t* bytes, size_t size) {
  std::vector<std::string> windows;
  file_kind kind = kind_of_size(size);
  for (int w = 0; w < window_count; ++w) {
    if (kind == file_kind::mode)
      windows.push_back(glyphs_in_utf8(shown_value(w, bytes)));
    else if (is_template_kind(kind))
      windows.push_back(shown_template_window(bytes, flag_words_of(kind), w).text);
  }
  return windows;
}

bool read_value_table(const std::string& text, const std::string& table, const shown_now_of& shown_now,
                      std::vector<file_settings>& files, std::string& refusal) {
  files.clear();
  // Capitalised for sentences that begin with the table's name; table itself keeps its spelling
  // for use inside a sentence.
  std::string the_table = table;
  if (!the_table.empty() && the_table[0] >= 'a' && the_table[0] <= 'z')
    the_table[0] = static_cast<char>(the_table[0] - 'a' + 'A');
  // Tested before the CSV is split, because the NUL bytes of UTF-16 would otherwise be reported as
  // a fault of a single cell.
  if (utf16_text(text)) return refuse(refusal, the_table + " is UTF-16 text: save it as CSV UTF-8.");
  char separator = csv_separator(text);
  std::vector<csv_record> records;
  std::string why;
  if (!read_csv(text, separator, records, why)) return refuse(refusal, "Cannot read " + table + ": " + why + ".");
  if (records.empty()) return refuse(refusal, the_table + " is empty: its first record names the columns.");
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t c = 0; c < records[r].size(); ++c)
      if (records[r][c].find('\0') != std::string::npos)
        return refuse(refusal, the_table + ", row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                                   ": the cell holds a NUL byte.");
  const csv_record& header = records[0];
  table_columns columns;
  if (!read_header(header, the_table, columns, refusal)) return false;

  // Row numbers count the header as row 1, so records[1] is reported as row 2. Skipped blank lines
  // still count.
  for (size_t r = 1; r < records.size(); ++r) {
    const csv_record& record = records[r];
    std::string row = the_table + ", row " + std::to_string(r + 1);
    if (record.size() == 1 && record[0].empty()) continue;  // a blank line
    // A longer record would index past columns.windows. A shorter one is accepted, and its missing
    // cells set nothing.
    if (record.size() > header.size())
      return refuse(refusal, row + ": " + std::to_string(record.size()) + " cells, more than the " +
                                 std::to_string(header.size()) + " columns.");
    size_t file_cell = static_cast<size_t>(columns.file_column);
    if (file_cell >= record.size() || record[file_cell].empty())
      return refuse(refusal, row + ": no file in the File column.");
    file_settings entry{record[file_cell], {}};
    shown_file shown{shown_now, entry.name, std::nullopt};
    for (size_t c = 0; c < record.size(); ++c) {
      int window = columns.windows[c];
      if (window < 0 || without_blanks(record[c]).empty()) continue;
      // What the file shows now is its value, before any blank is trimmed.
      if (shown.shows(record[c], window)) continue;
      std::string cell = with_decimal_points(record[c], window, separator);
      window_setting setting;
      // A value the window takes becomes a setting here, even if it matches what the file shows
      // once respelled.
      if (read_window_setting(window, cell, setting, why)) {
        entry.settings.push_back(setting);
        continue;
      }
      // Reached only after the value was refused, so a byte the value keys cannot reach survives a
      // spreadsheet's rewriting. why still holds the reader's words for the refusal below.
      if (shown.shows_as_spreadsheets_write(cell, window)) continue;
      return refuse(refusal, row + ", column " + std::to_string(c + 1) + " (" + bare_window_name(window) + "), \"" +
                                 record[c] + "\": " + why + ".");
    }
    // Added even without settings, so a table whose cells all match still counts as having rows.
    // Earlier records stay in files when a later one is refused, so the list is complete only on
    // true.
    files.push_back(entry);
  }
  if (files.empty())
    return refuse(refusal, the_table + " has no rows: its first record names the columns, and no record follows it.");
  return true;
}
