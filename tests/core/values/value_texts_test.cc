// The values of the template windows in a mode image: their texts as the
// editor and --show give them, and the steps of the value keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/program_state.h"
#include "core/values/value_texts.h"

namespace {

// The digit bytes of each digit field, in offset order.
std::vector<int> digit_offsets(int window) {
  switch (window) {
    case 24: return {349, 350, 351, 353, 354};
    case 25: return {357, 358, 359, 361, 362};
    case 26: return {363, 364, 365};
    case 27: return {373, 374, 375};
    case 28: return {341, 342, 343, 345, 346};
    case 29: return {389, 390, 391};
    case 30: return {383, 384, 385, 386};
  }
  return {};
}

uint8_t image[mode_size];

// Every byte of the image different, so a stray write shows.
void fill_pattern() {
  for (int i = 0; i < mode_size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
}

// Field text as shown, the frequencies with their point ("117.95").
void put_field(int window, const std::string& shown) {
  std::string digits;
  for (char c : shown)
    if (c != '.') digits += c;
  std::vector<int> at = digit_offsets(window);
  ASSERT_EQ(digits.size(), at.size()) << shown;
  for (size_t i = 0; i < at.size(); ++i) image[at[i]] = static_cast<uint8_t>(digits[i]);
}

std::string field_text(int window) {
  std::string text;
  for (int at : digit_offsets(window)) text += static_cast<char>(image[at]);
  return text;
}

// The editor's binding of the value keys.
value_step step_of_key(char key) {
  switch (key) {
    case '=': return value_step::up;
    case '-': return value_step::down;
    case '+': return value_step::up_coarse;
    case '_': return value_step::down_coarse;
  }
  return value_step::next_setting;
}

void press_value_key(int window, char key) { step_window_value(static_cast<int16_t>(window), step_of_key(key), image); }

// Checks that no byte but the listed ones differs from the pattern.
void expect_only_changed(const std::vector<int>& allowed) {
  for (int i = 0; i < mode_size; ++i) {
    bool in_field = false;
    for (int a : allowed) in_field |= a == i;
    if (!in_field) {
      ASSERT_EQ(image[i], static_cast<uint8_t>(i * 7 + 3)) << "byte " << i;
    }
  }
}

struct digit_case {
  int window;
  const char* before;
  char key;
  const char* after;
};

TEST(ValueSteps, DigitFieldsStepWithTheirConstants) {
  const digit_case cases[] = {
      // NAV fine and coarse, wrapping at both ends and keeping the trailing digits
      {24, "117.95", '=', "108.00"},
      {24, "108.00", '-', "117.95"},
      {24, "110.50", '=', "110.55"},
      {24, "117.50", '+', "108.50"},
      {24, "108.50", '_', "117.50"},
      {24, "116.95", '+', "117.95"},
      {25, "112.30", '-', "112.25"},
      // a NAV above its range: no step up, steps down by 0.05
      {24, "120.00", '=', "120.00"},
      {24, "120.00", '-', "119.95"},
      // COM
      {28, "135.95", '=', "118.00"},
      {28, "135.00", '+', "118.00"},
      {28, "118.50", '_', "135.50"},
      // ADF
      {29, "999", '=', "000"},
      {29, "950", '+', "050"},
      {29, "050", '_', "950"},
      {29, "000", '-', "999"},
      // transponder, octal
      {30, "7777", '=', "0000"},
      {30, "0007", '=', "0010"},
      {30, "1234", '+', "1334"},
      {30, "7700", '+', "0000"},
      {30, "0000", '_', "7700"},
      {30, "0000", '-', "7777"},
      // radials
      {26, "358", '=', "000"},
      {26, "000", '-', "358"},
      {26, "300", '+', "040"},
      {26, "040", '_', "300"},
      {26, "260", '+', "000"},
      {26, "258", '+', "358"},
      {27, "180", '-', "178"},
      // an odd radial keeps stepping by 2 and wraps below 000 round the compass
      {26, "001", '-', "359"},
      {27, "357", '=', "359"},
      {26, "003", '-', "001"},
      {26, "001", '_', "261"},
      // the blank key changes only the form
      {29, "5  ", ' ', "005"},
      {24, "110.50", ' ', "110.50"},
      {29, " 42", ' ', "042"},
      {29, "7x9", ' ', "007"},
      {29, "abc", '=', "001"},
  };
  for (const digit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window << " " << c.before << " key '" << c.key << "'");
    fill_pattern();
    put_field(c.window, c.before);
    press_value_key(c.window, c.key);
    std::string expected;
    for (const char* p = c.after; *p; ++p)
      if (*p != '.') expected += *p;
    EXPECT_EQ(field_text(c.window), expected);
    expect_only_changed(digit_offsets(c.window));
  }
}

// Characters that read as a negative number, or as more than the field
// holds, come back as digits of the field's own range in its own bytes.
TEST(ValueSteps, DigitFieldsOutOfCodingAreWrittenBackWithinTheirBytes) {
  const digit_case cases[] = {
      {29, "-05", '=', nullptr},    {29, "-99", '_', nullptr},    {29, " -1", ' ', nullptr},
      {24, "-01.00", '-', nullptr}, {28, "-99.99", '+', nullptr}, {26, "-01", ' ', "359"},
      {27, "-10", '-', "350"},      {26, "-99", '=', nullptr},    {30, "7778", '=', nullptr},
      {30, "   7", '=', nullptr},   {30, "9999", '_', nullptr},
  };
  for (const digit_case& c : cases) {
    for (char key : std::string("=-+_ ")) {
      SCOPED_TRACE(testing::Message() << "window " << c.window << " " << c.before << " key '" << key << "'");
      fill_pattern();
      put_field(c.window, c.before);
      press_value_key(c.window, key);
      std::string after = field_text(c.window);
      for (char d : after) EXPECT_TRUE(d >= '0' && d <= (c.window == 30 ? '7' : '9')) << after;
      if (c.window == 26 || c.window == 27) {
        EXPECT_LE(std::stoi(after), 359);
      }
      if (c.after && key == c.key) {
        EXPECT_EQ(after, c.after);
      }
      expect_only_changed(digit_offsets(c.window));
    }
  }
}

struct byte_case {
  int window;
  int offset;
  int before;
  const char* keys;
  int after;  // after each of the keys, from the same start
};

TEST(ValueSteps, SwitchesChoicesAndPercentages) {
  const byte_case cases[] = {
      // percentages move by 1 within 0..100, coarse or not; blank does nothing
      {15, 299, 100, "=+", 100},
      {15, 299, 0, "-_", 0},
      {15, 299, 57, "+=", 58},
      {16, 297, 57, "-_", 56},
      {16, 297, 57, " ", 57},
      {16, 297, -5, "=", -4},
      // choices advance on every key, the last one to 0
      {32, 514, 5, "=-+_ ", 0},
      {32, 514, 2, "-", 3},
      {9, 189, 2, "=-+_ ", 0},
      {1, 193, 3, "-", 0},
      {8, 188, 1, " ", 2},
      {32, 514, 6, "=-+_ ", 6},
      // on/off switches toggle on every key; other values stay
      {10, 190, 1, "=-+_ ", 0},
      {31, 513, 0, "=-+_ ", 1},
      {21, 198, 0, " ", 1},
      {14, 178, 1, "_", 0},
      {2, 180, 2, "=-+_ ", 2},
      {13, 196, 255, "=", 255},
  };
  for (const byte_case& c : cases) {
    for (const char* k = c.keys; *k; ++k) {
      SCOPED_TRACE(testing::Message() << "window " << c.window << " from " << c.before << " key '" << *k << "'");
      fill_pattern();
      image[c.offset] = static_cast<uint8_t>(c.before);
      press_value_key(c.window, *k);
      EXPECT_EQ(image[c.offset], static_cast<uint8_t>(c.after));
      expect_only_changed({c.offset});
    }
  }
}

TEST(ValueSteps, WindowsWithoutValueAndOtherNumbersChangeNothing) {
  for (int window : {0, 6, 7, 17, 18, 19, 20, 22, 23, -1, 33, 32767}) {
    for (char key : std::string("=-+_ ")) {
      SCOPED_TRACE(testing::Message() << "window " << window << " key '" << key << "'");
      fill_pattern();
      press_value_key(window, key);
      expect_only_changed({});
    }
  }
}

struct text_case {
  int window;
  std::vector<std::pair<int, int>> bytes;  // offset, value
  bool has_text;
  const char* text;
};

TEST(ValueTexts, EachKindAsTheEditorShowsIt) {
  const text_case cases[] = {
      {10, {{190, 1}}, true, "On"},
      {10, {{190, 0}}, true, "Off"},
      {32, {{514, 5}}, true, "Lean"},
      {1, {{193, 2}}, true, "4 Dots"},
      {9, {{189, 2}}, true, "Det & Anl"},
      {15, {{299, 7}}, true, "  7%"},
      {16, {{297, 0x80}}, true, "-128%"},
      {24, {{349, '1'}, {350, '1'}, {351, '0'}, {352, 'Z'}, {353, '5'}, {354, '0'}}, true, "110.50"},
      {30, {{383, '7'}, {384, '7'}, {385, '0'}, {386, '0'}}, true, "7700"},
      // a 0 byte in a digit field is shown as the blank that is its glyph;
      // other bytes as they are stored
      {29, {{389, 0}, {390, '4'}, {391, 0xDB}}, true, " 4\xDB"},
      // a byte outside a switch's or choice's list, and windows without a value
      {10, {{190, 2}}, false, ""},
      {8, {{188, 4}}, false, ""},
      {0, {}, false, ""},
      {23, {}, false, ""},
      {-1, {}, false, ""},
      {33, {}, false, ""},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window);
    uint8_t shown[mode_size] = {};
    for (auto [offset, value] : c.bytes) shown[offset] = static_cast<uint8_t>(value);
    char text[value_text_size] = "junk";
    EXPECT_EQ(window_value_text(static_cast<int16_t>(c.window), shown, text), c.has_text);
    EXPECT_EQ(std::string(text), c.text);
  }
}

}  // namespace
