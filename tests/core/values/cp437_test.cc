#include <gtest/gtest.h>

#include <set>

#include "core/values/cp437.h"

namespace {

TEST(CodePage437, GlyphsOfTheCodesTheScreensUse) {
  const std::pair<int, char32_t> table[] = {
      {0, U' '},   {1, U'☺'},   {16, U'►'},  {27, U'←'},  {'A', U'A'}, {127, U'⌂'}, {128, U'Ç'},      {179, U'│'},
      {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {191, U'┐'}, {192, U'└'}, {196, U'─'}, {200, U'╚'},      {201, U'╔'},
      {205, U'═'}, {217, U'┘'}, {218, U'┌'}, {219, U'█'}, {224, U'α'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (auto [code, glyph] : table) EXPECT_EQ(cp437_glyph(code), glyph) << code;
}

TEST(CodePage437, EveryCodeShowsAsSomethingPrintable) {
  std::set<char32_t> seen;
  // Code 0 is left out: it shows as a space, as 32 does, and would count as a glyph given twice.
  for (int code = 1; code < 256; ++code) {
    char32_t g = cp437_glyph(code);
    EXPECT_TRUE(g >= 0x20 && g != 0x7F && !(g >= 0x80 && g < 0xA0)) << code;
    EXPECT_TRUE(seen.insert(g).second) << "glyph of " << code << " given twice";
    char a = cp437_ascii(code);
    EXPECT_TRUE(a >= 32 && a <= 126) << code;
  }
}

TEST(CodePage437, AsciiStandInsForFramesAndTheMark) {
  const std::pair<int, char> table[] = {{201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {205, '='},
                                        {186, '|'}, {179, '|'}, {196, '-'}, {218, '+'}, {16, '>'},
                                        {'x', 'x'}, {130, 'e'}, {0, ' '}};
  for (auto [code, ascii] : table) EXPECT_EQ(cp437_ascii(code), ascii) << code;
}

TEST(CodePage437, PlainStreamText) {
  EXPECT_EQ(utf8_of(U'A'), "A");
  EXPECT_EQ(utf8_of(U'é'), "\xC3\xA9");
  EXPECT_EQ(utf8_of(U'╔'), "\xE2\x95\x94");
  EXPECT_EQ(plain_stream_text(201, true), "\xE2\x95\x94");
  for (int code : {1, 9, 12, 27, 127, 155, 201, 255}) EXPECT_EQ(plain_stream_text(code, false), "?") << code;
  for (int code : {7, 8, 10, 13, 32, 126})
    for (bool utf8 : {false, true}) EXPECT_EQ(plain_stream_text(code, utf8), std::string(1, char(code)));
}

}  // namespace
