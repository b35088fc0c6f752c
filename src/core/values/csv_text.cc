/*
 * Writes records as comma-separated lines and splits such text back into records. Writing quotes a
 * cell only where a comma, a quote or a line end would otherwise break it. Reading takes the
 * separator as an argument, so a caller that does not know it asks csv_separator first; both step
 * over the same byte order mark.
 */
#include "core/values/csv_text.h"

std::string csv_cell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csv_line(const csv_record& record) {
  std::string line;
  for (size_t i = 0; i < record.size(); ++i) {
    if (i) line += ',';
    line += csv_cell(record[i]);
  }
  return line += "\r\n";
}

namespace {

// On a text shorter than three bytes, compare takes what there is and finds it unequal, so an
// empty text gives 0.
size_t after_byte_order_mark(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

}  // namespace

char csv_separator(const std::string& text) {
  bool quoted = false;
  for (size_t i = after_byte_order_mark(text); i < text.size(); ++i) {
    char c = text[i];
    // A doubled quote inside a quoted cell flips this twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    if (c == ',' || c == ';' || c == '\t') return c;
  }
  return ',';
}

// On failure, records still holds the records completed before the bad one; why is written only
// then.
bool read_csv(const std::string& text, char separator, std::vector<csv_record>& records, std::string& why) {
  records.clear();
  size_t i = after_byte_order_mark(text);
  csv_record record;
  std::string cell;
  auto end_record = [&] {
    record.push_back(cell);
    records.push_back(record);
    record.clear();
    cell.clear();
  };
  while (i < text.size()) {
    char c = text[i];
    // A quote opens a quoted cell only as its first character. The inner loop takes "a ""b""" as a
    // "b", and separators and line ends inside the quotes as plain text.
    if (c == '"' && cell.empty()) {
      size_t close = i + 1;
      for (;; ++close) {
        if (close >= text.size()) {
          why = "record " + std::to_string(records.size() + 1) + ": a quoted cell is not closed";
          return false;
        }
        if (text[close] != '"') {
          cell += text[close];
        } else if (close + 1 < text.size() && text[close + 1] == '"') {
          cell += '"';
          ++close;
        } else {
          break;
        }
      }
      i = close + 1;
      if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
        why = "record " + std::to_string(records.size() + 1) + ": text after a quoted cell's closing quote";
        return false;
      }
      // Here i is at a separator, a line end or the end of the text, so the next round closes the
      // cell in the usual way.
      continue;
    }
    if (c == '"') {
      why = "record " + std::to_string(records.size() + 1) + ": a double quote inside a cell that is not quoted";
      return false;
    }
    if (c == separator) {
      record.push_back(cell);
      cell.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; without this step the LF would add a record with one empty
      // cell.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      end_record();
    } else {
      cell += c;
    }
    ++i;
  }
  // Takes a last record without a line end: "a," gives two cells, the second empty, while a text
  // that ends in a line end adds nothing here.
  if (!cell.empty() || !record.empty()) end_record();
  return true;
}
