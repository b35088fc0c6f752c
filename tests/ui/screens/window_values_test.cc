// The source values of the template windows in the editor's lines, and the
// value keys on source_image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/state/program_state.h"
#include "test_support.h"
#include "ui/screens/screens_record.h"
#include "ui/screens/window_values.h"

namespace {

class WindowValues : public ScratchDir {};

// The value keys step source_image, the image the editor's lines show;
// every step itself is tested with the value texts in core.
TEST_F(WindowValues, ValueKeysStepTheSourceImage) {
  const struct {
    int window, offset, before;
    value_step step;
    int after;
  } cases[] = {
      {10, 190, 1, value_step::up, 0},
      {32, 514, 5, value_step::next_setting, 0},
      {15, 299, 57, value_step::down_coarse, 56},
      {29, 391, '9', value_step::up, '0'},  // ADF 999 wraps to 000
      {30, 386, '7', value_step::up, '0'},  // transponder 7777 wraps to 0000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window);
    std::memset(program.source_image, '9', sizeof program.source_image);
    std::memset(program.source_image + 383, '7', 4);
    program.source_image[c.offset] = static_cast<uint8_t>(c.before);
    adjust_window_value(static_cast<int16_t>(c.window), c.step);
    EXPECT_EQ(program.source_image[c.offset], static_cast<uint8_t>(c.after));
  }
}

// The line as the editor prepares it: a name padded to 55 characters.
void prepare_line(int window) {
  std::memset(screens.window_lines[window], 'x', window_line_size);
  std::string name = std::string("Name of ") + std::to_string(window);
  name.resize(55, ' ');
  std::memcpy(screens.window_lines[window], name.c_str(), 56);
}

std::string padded_name(int window, size_t width) {
  std::string name = std::string("Name of ") + std::to_string(window);
  name.resize(width, ' ');
  return name;
}

struct line_case {
  int window;
  std::vector<std::pair<int, int>> bytes;  // offset, value
  int16_t flag;
  std::string tail;  // the line from column 32 to its string end
};

TEST_F(WindowValues, LinesShowValueAndStatus) {
  const std::string clone = "CLONE            ";
  const std::string noclone = "          NOCLONE";
  const line_case cases[] = {
      {10, {{190, 1}}, 1, "On          " + clone},
      {10, {{190, 0}}, 0, "Off         " + noclone},
      {10, {{190, 2}}, 0, std::string(12, ' ') + noclone},
      {32, {{514, 2}}, 1, "Right       " + clone},
      {9, {{189, 2}}, 0, "Det & Anl   " + noclone},
      {32, {{514, 6}}, 0, std::string(12, ' ') + noclone},
      {15, {{299, 57}}, 0, " 57%        " + noclone},
      {15, {{299, 100}}, 1, "100%        " + clone},
      {16, {{297, 0xFB}}, 0, " -5%        " + noclone},
      {16, {{297, 0x80}}, 0, "-128%       " + noclone},
      {24, {{349, '1'}, {350, '1'}, {351, '0'}, {352, 'Z'}, {353, '5'}, {354, '0'}}, 1, "110.50      " + clone},
      {30, {{383, '1'}, {384, '2'}, {385, '3'}, {386, '4'}}, 0, "1234        " + noclone},
      {29, {{389, '5'}, {390, ' '}, {391, ' '}}, 0, "5           " + noclone},
      {26, {{363, '0'}, {364, '4'}, {365, '9'}}, 1, "049         " + clone},
      {0, {}, 1, std::string(12, ' ') + clone},
      // a flag other than 0 and 1 writes no status: the value text's tail stays
      {10, {{190, 1}}, 2, "On" + std::string(20, ' ')},
      {28, {{341, '1'}, {342, '2'}, {343, '0'}, {345, '0'}, {346, '5'}}, -1, "120.05" + std::string(16, ' ')},
      {7, {}, 2, std::string(23, ' ')},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window << " flag " << c.flag);
    for (auto [offset, value] : c.bytes) program.source_image[offset] = static_cast<uint8_t>(value);
    program.window_flags[c.window] = c.flag;
    prepare_line(c.window);
    format_window_value(c.window);
    EXPECT_EQ(std::string(screens.window_lines[c.window]), padded_name(c.window, 32) + c.tail);
  }
}

TEST_F(WindowValues, FormattingOutsideTheWindowsTouchesNoLine) {
  std::memset(screens.window_lines, '#', sizeof screens.window_lines);
  format_window_value(-1);
  format_window_value(33);
  for (int w = 0; w < window_count; ++w)
    EXPECT_EQ(std::string(screens.window_lines[w], window_line_size), std::string(window_line_size, '#'));
}

}  // namespace
