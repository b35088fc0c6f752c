// --set's reading of a setting, as the command line and the browser call
// it: every value the editor's keys reach read back to the bytes that show
// it, the window names, and the refusals in the words --set prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/digit_fields.h"
#include "core/values/value_texts.h"
#include "core/values/window_lookup.h"
#include "core/values/window_setting.h"

namespace {

const value_step every_step[] = {value_step::next_setting, value_step::up, value_step::down, value_step::up_coarse,
                                 value_step::down_coarse};

// From the start of each window's range, a thousand presses of the value
// keys in a fixed random order: each text shown on the way, typed into an
// image whose window bytes are spoiled, shows again.
TEST(ValueReading, EveryTextTheKeysReachReadsBackToItsBytes) {
  for (int w = 0; w < window_count; ++w) {
    if (window_value_of(w).kind == value_kind::none) continue;
    SCOPED_TRACE(testing::Message() << "window " << w);
    uint8_t image[mode_size] = {};
    const window_value& value = window_value_of(w);
    if (value.kind == value_kind::digit_field) write_digit_field(image, *value.field, value.field->bottom);
    std::minstd_rand presses(static_cast<unsigned>(w) + 1);
    std::set<std::string> texts;
    window_setting setting;
    std::string why;
    for (int press = 0; press < 1000; ++press) {
      step_window_value(static_cast<int16_t>(w), every_step[presses() % 5], image);
      char text[value_text_size];
      ASSERT_TRUE(window_value_text(static_cast<int16_t>(w), image, text));
      texts.insert(text);
      ASSERT_TRUE(read_window_setting(w, text, setting, why)) << text << ": " << why;
      uint8_t typed[mode_size];
      std::copy(image, image + mode_size, typed);
      window_bytes set = window_byte_set(w);
      for (int i = 0; i < set.count; ++i) typed[set.offsets[i]] ^= 0x5A;
      ASSERT_TRUE(set_mode_image(typed, {setting}));
      char typed_text[value_text_size];
      ASSERT_TRUE(window_value_text(static_cast<int16_t>(w), typed, typed_text)) << text;
      EXPECT_EQ(std::string(typed_text), text);
    }
    // the walk went beyond a few neighbours of its start
    EXPECT_GE(texts.size(), value.word_count > 0 ? static_cast<size_t>(value.word_count) : 20u);
  }
}

struct reading_case {
  const char* setting;
  int window;
  const char* refusal;  // nullptr: taken
};

TEST(ValueReading, SettingsNameTheirWindowAndRefuseInWords) {
  const std::string in_template = " (or, in a template, CLONE or NOCLONE)";
  const reading_case cases[] = {
      {"COM Radio Frequency=121.50", 28, nullptr},
      {" 28 =135.95", 28, nullptr},
      {"trans=0017", 30, nullptr},
      {"magnetos=clone", 32, nullptr},
      {"com", -1, "a setting is WINDOW=VALUE"},
      {"nav=110.50", -1, "it could be NAV 1 Frequency, NAV 2 Frequency and Nav / Inst Lights; give more of the name"},
      {"33=On", -1, "no template window is named so (the names are those of korvalen --show, the numbers 0 to 32)"},
      {"sound=yes", 10, "Sound takes Off or On"},
      {"realism=101", 15, "Realism (& effects) takes a percentage from 0 to 100, with or without %"},
      {"adf=1000", 29, "ADF Frequency Code takes three digits from 000 to 999"},
      {"elevator=AABB", 22, "Elevator Trim takes its 2 bytes in hexadecimal as --show prints them, two digits a byte"},
  };
  for (const reading_case& c : cases) {
    SCOPED_TRACE(c.setting);
    window_setting setting;
    std::string why;
    bool taken = read_setting(c.setting, setting, why);
    EXPECT_EQ(taken, c.refusal == nullptr) << why;
    if (taken) {
      EXPECT_EQ(setting.window, c.window);
    }
    if (c.refusal) {
      std::string expected = c.refusal;
      if (c.window >= 0) expected += in_template;
      EXPECT_EQ(why, expected);
    }
  }
}

TEST(WindowLookup, NamesAsShowPrintsThemAndTheirStarts) {
  const std::pair<const char*, int> cases[] = {
      {"Sound", 10}, {"sOUND", 10}, {"  Transponder Code  ", 30},
      {"0", 0},      {"32", 32},    {"magn", 32},
      {"33", -1},    {"", -1},      {"nav", -1},
      {"zzz", -1},
  };
  for (auto [text, window] : cases) {
    std::string why;
    EXPECT_EQ(find_window(text, why), window) << text;
    EXPECT_EQ(why.empty(), window >= 0) << text << ": " << why;
  }
  for (int w = 0; w < window_count; ++w) {
    std::string name = bare_window_name(w), why;
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name.back(), ' ');
    EXPECT_EQ(find_window(name, why), w) << name;
  }
}

}  // namespace
