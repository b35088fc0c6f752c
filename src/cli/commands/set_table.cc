// --set-from: the table that --show --csv writes, read back, from a file
// or ("-") from standard input. Its separator is the header line's (a
// comma, a semicolon or a tab, as spreadsheets save a table; a semicolon
// table's digit fields may have decimal commas). The header names the
// columns: File (required), Title and columns without a name (ignored) and
// any template windows, in any order, by the names --set takes; each
// record sets, in its file, the windows whose cells are not empty. A cell
// that holds what the window shows in that file now, exactly, leaves it as
// it is, even where it is no value the editor's keys reach (a byte outside
// a switch's list), so that a table read back unchanged changes no byte. A
// cell holding a NUL, a UTF-16 table and a table without rows are refused.
#include <cstdio>
#include <map>

#include "cli/startup/command_refusal.h"
#include "core/values/csv_text.h"
#include "cli/commands/inspected_file.h"
#include "cli/commands/set_command.h"
#include "cli/documents/shown_text.h"
#include "cli/commands/shown_values.h"
#include "cli/commands/value_reading.h"
#include "core/values/window_lookup.h"
#include "core/state/ascii_case.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"
#include "core/files/file_platform.h"
#include "core/state/program_state.h"
#include "core/formats/template_windows.h"
#include "core/values/window_value_table.h"

namespace {

constexpr long largest_table = 64L << 20;

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_word(const std::string& cell, const char* word) {
  std::string text = trimmed(cell);
  return text.size() == std::char_traits<char>::length(word) && same_text_ignoring_case(text.data(), word, text.size());
}

// "-": the table piped in, read to its end.
std::string read_standard_input(const std::string& name) {
  std::string text;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, stdin)) > 0) {
    text.append(block, n);
    if (text.size() > static_cast<size_t>(largest_table)) refuse_command("Cannot read " + name + ": larger than 64 MB.");
  }
  if (std::ferror(stdin)) refuse_command("Cannot read " + name + ": it cannot be read.");
  return text;
}

std::string read_table(const std::string& name, const std::string& shown) {
  if (name == "-") return read_standard_input(shown);
  if (!find_named_file(name.c_str())) refuse_command("Cannot read " + shown + ": " + why_not_found(name.c_str()) + ".");
  file_ref f = open_for_reading(found_file.path);
  long length = f < 0 ? -1 : file_length(f);
  if (length > largest_table) {
    close_file(f);
    refuse_command("Cannot read " + shown + ": larger than 64 MB.");
  }
  std::string text(length < 0 ? 0 : static_cast<size_t>(length), '\0');
  bool whole = length >= 0 && read_at(f, 0, text.data(), text.size()) == text.size();
  if (f >= 0) close_file(f);
  if (!whole) refuse_command("Cannot read " + shown + ": it cannot be read.");
  return text;
}

// UTF-16 text (as Notepad saves "Unicode"): its byte order mark, or a NUL
// beside the first character.
bool utf16_text(const std::string& text) {
  if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) return true;
  return text.size() >= 2 && (text[0] == '\0' || text[1] == '\0');
}

// A semicolon table comes from a spreadsheet that writes decimal commas:
// a digit field's "121,50" is 121.50.
std::string with_decimal_points(const std::string& cell, int window, char separator) {
  if (separator != ';' || window_value_of(window).kind != value_kind::digit_field) return cell;
  std::string text = cell;
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

// What a row's file shows now, read once for the row: each window's text
// as --show --csv writes it, none when the file cannot be read as a mode
// file or template.
struct shown_file {
  bool read = false;
  std::vector<std::string> windows;
};

void read_shown_file(const std::string& name, shown_file& shown) {
  if (shown.read) return;
  shown.read = true;
  file_bytes bytes;
  if (!find_named_file(name.c_str()) || !read_found_file(bytes)) return;
  for (int w = 0; w < window_count; ++w) {
    if (found_file.size == mode_size)
      shown.windows.push_back(glyphs_in_utf8(shown_value(w, bytes.data)));
    else if (found_file.size == template_size || found_file.size == legacy_template_size)
      shown.windows.push_back(
          shown_template_window(bytes.data, found_file.size == template_size ? flag_count : legacy_flag_count, w)
              .text);
  }
}

// Whether the cell holds exactly what the window shows in the file now,
// blanks and all.
bool shows_now(const std::string& cell, int window, const std::string& name, shown_file& shown) {
  read_shown_file(name, shown);
  return !shown.windows.empty() && cell == shown.windows[static_cast<size_t>(window)];
}

// The same as a spreadsheet writes it back: blanks around it gone, a
// number's leading zeros too.
bool shows_now_as_spreadsheets_write(const std::string& cell, int window, const std::string& name, shown_file& shown) {
  read_shown_file(name, shown);
  return !shown.windows.empty() && editor_spelling(window, cell) == trimmed(shown.windows[static_cast<size_t>(window)]);
}

}  // namespace

std::vector<file_settings> read_set_table(const std::string& table_name) {
  std::string table = table_name == "-" ? "the table from standard input" : "the table " + table_name;
  std::string the_table = table;
  the_table[0] = 'T';
  std::string text = read_table(table_name, table);
  if (utf16_text(text)) refuse_command(the_table + " is UTF-16 text: save it as CSV UTF-8.");
  char separator = csv_separator(text);
  std::vector<csv_record> records;
  std::string why;
  if (!read_csv(text, separator, records, why)) refuse_command("Cannot read " + table + ": " + why + ".");
  if (records.empty()) refuse_command(the_table + " is empty: its first record names the columns.");
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t c = 0; c < records[r].size(); ++c)
      if (records[r][c].find('\0') != std::string::npos)
        refuse_command(the_table + ", row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                       ": the cell holds a NUL byte.");
  const csv_record& header = records[0];
  int file_column = -1;
  std::vector<int> windows(header.size(), -1);
  std::map<int, size_t> column_of_window;
  for (size_t c = 0; c < header.size(); ++c) {
    std::string where = the_table + ", column " + std::to_string(c + 1) + " (\"" + header[c] + "\")";
    if (is_word(header[c], "File")) {
      if (file_column >= 0) refuse_command(where + ": a second File column.");
      file_column = static_cast<int>(c);
      continue;
    }
    if (is_word(header[c], "Title") || trimmed(header[c]).empty()) continue;
    windows[c] = find_window(header[c], why);
    if (windows[c] < 0) refuse_command(where + ": " + why + ".");
    auto [earlier, first] = column_of_window.emplace(windows[c], c);
    if (!first)
      refuse_command(where + ": column " + std::to_string(earlier->second + 1) + " names " +
                     bare_window_name(windows[c]) + " too.");
  }
  if (file_column < 0) refuse_command(the_table + " has no File column: its first record names the columns.");

  std::vector<file_settings> files;
  for (size_t r = 1; r < records.size(); ++r) {
    const csv_record& record = records[r];
    std::string row = the_table + ", row " + std::to_string(r + 1);
    if (record.size() == 1 && record[0].empty()) continue;  // a blank line
    if (record.size() > header.size())
      refuse_command(row + ": " + std::to_string(record.size()) + " cells, more than the " +
                     std::to_string(header.size()) + " columns.");
    size_t file_cell = static_cast<size_t>(file_column);
    if (file_cell >= record.size() || record[file_cell].empty()) refuse_command(row + ": no file in the File column.");
    file_settings entry{record[file_cell], {}};
    shown_file shown;
    for (size_t c = 0; c < record.size(); ++c) {
      if (windows[c] < 0 || trimmed(record[c]).empty()) continue;
      // What the file shows now is its value, before any blank is trimmed.
      if (shows_now(record[c], windows[c], entry.name, shown)) continue;
      std::string cell = with_decimal_points(record[c], windows[c], separator);
      window_setting setting;
      if (read_window_setting(windows[c], cell, setting, why)) {
        entry.settings.push_back(setting);
        continue;
      }
      if (shows_now_as_spreadsheets_write(cell, windows[c], entry.name, shown)) continue;
      refuse_command(row + ", column " + std::to_string(c + 1) + " (" + bare_window_name(windows[c]) + "), \"" +
                     record[c] + "\": " + why + ".");
    }
    files.push_back(entry);
  }
  if (files.empty())
    refuse_command(the_table + " has no rows: its first record names the columns, and no record follows it.");
  return files;
}
