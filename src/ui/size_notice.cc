#include "ui/size_notice.h"

std::string size_notice_line(int line, int columns, int rows) {
  switch (line) {
    case 0: return "Korvalen needs a terminal of 80 columns and 25 rows.";
    case 1: return "This one has " + std::to_string(columns) + " columns and " + std::to_string(rows) + " rows.";
    default: return "Enlarge it to go on, or press Ctrl-C to quit.";
  }
}
