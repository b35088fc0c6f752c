#include "cli/csv_text.h"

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

bool read_csv(const std::string& text, std::vector<csv_record>& records, std::string& why) {
  records.clear();
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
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
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        why = "record " + std::to_string(records.size() + 1) + ": text after a quoted cell's closing quote";
        return false;
      }
      continue;
    }
    if (c == '"') {
      why = "record " + std::to_string(records.size() + 1) + ": a double quote inside a cell that is not quoted";
      return false;
    }
    if (c == ',') {
      record.push_back(cell);
      cell.clear();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      end_record();
    } else {
      cell += c;
    }
    ++i;
  }
  if (!cell.empty() || !record.empty()) end_record();
  return true;
}
