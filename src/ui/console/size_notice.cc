#include "ui/console/size_notice.h"

namespace {

// One sentence wrapped at its blanks into rows of at most width bytes.
void wrap_into(const std::string& sentence, size_t width, std::vector<std::string>& shown) {
  std::string row;
  for (size_t at = 0; at < sentence.size();) {
    size_t end = sentence.find(' ', at);
    if (end == std::string::npos) end = sentence.size();
    std::string word = sentence.substr(at, end - at);
    at = end + 1;
    if (row.empty() || row.size() + 1 + word.size() > width) {
      if (!row.empty()) shown.push_back(row);
      while (word.size() > width) {
        shown.push_back(word.substr(0, width));
        word.erase(0, width);
      }
      row = word;
    } else {
      row += " " + word;
    }
  }
  if (!row.empty()) shown.push_back(row);
}

}  // namespace

std::vector<std::string> size_notice_rows(int columns, int rows) {
  const std::string sentences[] = {
      "Korvalen needs a terminal of 80 columns and 25 rows.",
      "This one has " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows.",
      "Enlarge it to go on, or press Ctrl-C to quit.",
  };
  std::vector<std::string> shown;
  for (const std::string& sentence : sentences)
    wrap_into(sentence, columns > 0 ? static_cast<size_t>(columns) : 1, shown);
  if (rows > 0 && shown.size() > static_cast<size_t>(rows)) shown.resize(static_cast<size_t>(rows));
  return shown;
}
