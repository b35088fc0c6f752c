// What a file is by its size, and a legacy template's image made a
// template's.
#include "core/formats/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

TEST(FileKind, EachSizeIsOneKindWithItsNameAndFlagWords) {
  struct size_case {
    // Needs 64 bits: the last row's 4294967814, cut to 32, would be 518 and pass for a mode file.
    uint64_t size;
    file_kind kind;
    std::string name;
    bool is_template;
    // Two bytes a word beyond the 518 of a mode file: (618 - 518) / 2 = 50 and (568 - 518) / 2 =
    // 25.
    int flag_words;
  };
  const size_case cases[] = {
      {518, file_kind::mode, "mode", false, 0},
      {618, file_kind::template_file, "template", true, 50},
      {568, file_kind::legacy_template, "legacy template", true, 25},
      {0, file_kind::none, "", false, 0},
      {517, file_kind::none, "", false, 0},
      {619, file_kind::none, "", false, 0},
      {0x100000000ull + 518, file_kind::none, "", false, 0},  // no wrap to 32 bits
  };
  for (const size_case& c : cases) {
    file_kind kind = kind_of_size(c.size);
    EXPECT_EQ(kind, c.kind) << c.size;
    EXPECT_EQ(kind_name(kind), c.name) << c.size;
    EXPECT_EQ(is_template_kind(kind), c.is_template) << c.size;
    EXPECT_EQ(flag_words_of(kind), c.flag_words) << c.size;
  }
  EXPECT_EQ(not_a_kind_reason(5), "5 bytes, neither a mode file (518) nor a template (618, legacy 568)");
}

TEST(FileKind, TheLegacyUpgradeClearsTheNewFlagWordsAndKeepsTheRest) {
  // The upgrade is given no length, so the buffer must already hold all 618 bytes. The nonzero
  // fill exposes both a tail byte left uncleared and a change before offset 568.
  bytes image(618, 0xA5);
  upgrade_legacy_image(image.data());
  EXPECT_EQ(bytes(image.begin(), image.begin() + 568), bytes(568, 0xA5));
  EXPECT_EQ(bytes(image.begin() + 568, image.end()), bytes(50, 0));
}
