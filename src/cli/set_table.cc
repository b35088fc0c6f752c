// --set-from: the table that --show --csv writes, read back. The header
// names the columns: File (required), Title (ignored) and any template
// windows, in any order, by the names --set takes; each record sets, in its
// file, the windows whose cells are not empty. A cell that holds what the
// window shows in that file now leaves it as it is, even where it is no
// value the editor's keys reach (a byte outside a switch's list), so that
// a table read back unchanged changes no byte.
#include <map>

#include "cli/csv_text.h"
#include "cli/inspected_file.h"
#include "cli/set_command.h"
#include "cli/shown_text.h"
#include "cli/shown_values.h"
#include "cli/value_reading.h"
#include "cli/window_lookup.h"
#include "core/ascii_case.h"
#include "core/directory_listing.h"
#include "core/directory_search.h"
#include "core/file_platform.h"
#include "core/program_state.h"
#include "core/template_windows.h"
#include "ui/console.h"
#include "ui/program_exit.h"

namespace {

constexpr long largest_table = 64L << 20;

[[noreturn]] void refuse(const std::string& message) {
  print_at_cursor("\n%s\n", message.c_str());
  end_program(2);
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_word(const std::string& cell, const char* word) {
  std::string text = trimmed(cell);
  return text.size() == std::char_traits<char>::length(word) && same_text_ignoring_case(text.data(), word, text.size());
}

std::string read_table(const std::string& name) {
  if (!find_named_file(name.c_str()))
    refuse("Cannot read the table " + name + ": " + why_not_found(name.c_str()) + ".");
  file_ref f = open_for_reading(found_file.path);
  long length = f < 0 ? -1 : file_length(f);
  if (length > largest_table) {
    close_file(f);
    refuse("Cannot read the table " + name + ": larger than 64 MB.");
  }
  std::string text(length < 0 ? 0 : static_cast<size_t>(length), '\0');
  bool whole = length >= 0 && read_at(f, 0, text.data(), text.size()) == text.size();
  if (f >= 0) close_file(f);
  if (!whole) refuse("Cannot read the table " + name + ": it cannot be read.");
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
  std::vector<csv_record> records;
  std::string why;
  if (!read_csv(read_table(table_name), records, why)) refuse("Cannot read the table " + table_name + ": " + why + ".");
  if (records.empty()) refuse("The table " + table_name + " is empty: its first record names the columns.");
  const csv_record& header = records[0];
  int file_column = -1;
  std::vector<int> windows(header.size(), -1);
  std::map<int, size_t> column_of_window;
  for (size_t c = 0; c < header.size(); ++c) {
    std::string where = "The table " + table_name + ", column " + std::to_string(c + 1) + " (\"" + header[c] + "\")";
    if (is_word(header[c], "File")) {
      if (file_column >= 0) refuse(where + ": a second File column.");
      file_column = static_cast<int>(c);
      continue;
    }
    if (is_word(header[c], "Title")) continue;
    windows[c] = find_window(header[c], why);
    if (windows[c] < 0) refuse(where + ": " + why + ".");
    auto [earlier, first] = column_of_window.emplace(windows[c], c);
    if (!first)
      refuse(where + ": column " + std::to_string(earlier->second + 1) + " names " + bare_window_name(windows[c]) +
             " too.");
  }
  if (file_column < 0) refuse("The table " + table_name + " has no File column: its first record names the columns.");

  std::vector<file_settings> files;
  for (size_t r = 1; r < records.size(); ++r) {
    const csv_record& record = records[r];
    std::string row = "The table " + table_name + ", row " + std::to_string(r + 1);
    if (record.size() == 1 && record[0].empty()) continue;  // a blank line
    if (record.size() > header.size())
      refuse(row + ": " + std::to_string(record.size()) + " cells, more than the " + std::to_string(header.size()) +
             " columns.");
    size_t file_cell = static_cast<size_t>(file_column);
    if (file_cell >= record.size() || record[file_cell].empty()) refuse(row + ": no file in the File column.");
    file_settings entry{record[file_cell], {}};
    shown_file shown;
    for (size_t c = 0; c < record.size(); ++c) {
      if (windows[c] < 0 || trimmed(record[c]).empty()) continue;
      // What the file shows now is its value, before any blank is trimmed.
      if (shows_now(record[c], windows[c], entry.name, shown)) continue;
      window_setting setting;
      if (read_window_setting(windows[c], record[c], setting, why)) {
        entry.settings.push_back(setting);
        continue;
      }
      if (shows_now_as_spreadsheets_write(record[c], windows[c], entry.name, shown)) continue;
      refuse(row + ", column " + std::to_string(c + 1) + " (" + bare_window_name(windows[c]) + "), \"" + record[c] +
             "\": " + why + ".");
    }
    files.push_back(entry);
  }
  return files;
}
