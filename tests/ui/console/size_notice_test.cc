// The notice in place of a screen smaller than 80x25, wrapped to the
// console: whole sentences where they fit, broken at blanks where they do
// not, a word wider than the console in pieces, no more rows than it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/console/size_notice.h"

namespace {

struct notice_case {
  int columns, rows;
  std::vector<std::string> shown;
};

const notice_case notice_cases[] = {
    {79,
     25,
     {"Korvalen needs a terminal of 80 columns and 25 rows.", "This one has 79 columns and 25 rows.",
      "Enlarge it to go on, or press Ctrl-C to quit."}},
    {40,
     10,
     {"Korvalen needs a terminal of 80 columns", "and 25 rows.", "This one has 40 columns and 10 rows.",
      "Enlarge it to go on, or press Ctrl-C to", "quit."}},
    {8,
     30,
     {"Korvalen", "needs a", "terminal", "of 80", "columns", "and 25", "rows.", "This one", "has 8", "columns",
      "and 30", "rows.", "Enlarge", "it to go", "on, or", "press", "Ctrl-C", "to quit."}},
    {5, 3, {"Korva", "len", "needs"}},
};

TEST(SizeNotice, WrapsToTheConsoleWidthAndKeepsToItsRows) {
  for (const notice_case& c : notice_cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    EXPECT_EQ(size_notice_rows(c.columns, c.rows), c.shown);
  }
}

}  // namespace
