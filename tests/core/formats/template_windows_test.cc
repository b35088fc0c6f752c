// The window table against an independent listing of its byte sets (the
// counts, the bytes in no window), and applying a flag to the clone mask.
#include "core/formats/template_windows.h"

#include <cstring>
#include <set>
#include <string>

#include "core/state/program_state.h"
#include "test_support.h"

namespace {

using TemplateWindows = ScratchDir;

// The offsets of no window, written out independently of the table.
std::set<int> offsets_of_no_window() {
  std::set<int> s;
  // Both ends of a range are included, so add(0, 53) puts in 54 offsets.
  auto add = [&](int first, int last) {
    for (int k = first; k <= last; ++k) s.insert(k);
  };
  add(0, 53), add(83, 109), add(119, 125), add(139, 165);
  for (int k : {181, 183, 185, 187, 195, 197}) s.insert(k);
  add(199, 214), add(218, 219), add(221, 232), add(237, 240);
  s.insert(298), s.insert(300);
  // Only the even offsets from 302 to 330 are free here; the odd ones between them belong to
  // windows.
  for (int k = 302; k <= 330; k += 2) s.insert(k);
  add(332, 334), s.insert(337), add(339, 340);
  for (int k : {344, 347, 352, 355, 360, 366, 371, 376, 381, 387}) s.insert(k);
  add(392, 409), add(411, 471), add(478, 479), add(482, 491), add(496, 512), add(515, 517);
  return s;
}

}  // namespace

TEST(WindowTable, MatchesAnIndependentListing) {
  const int counts[window_count] = {74, 1, 1, 1, 1, 1, 26, 32, 1, 1, 1, 1, 1, 1, 1, 2, 1,
                                    11, 4, 9, 3, 1, 2, 6,  5,  5, 6, 6, 5, 3, 4, 1, 1};
  std::set<int> covered;
  int total = 0;
  for (int w = 0; w < window_count; ++w) {
    window_bytes set = window_byte_set(w);
    EXPECT_EQ(set.count, counts[w]) << "window " << w;
    for (int i = 0; i < set.count; ++i) {
      if (i > 0) {
        // Offsets must rise strictly within a window, which also rules out a repeat inside it.
        EXPECT_LT(set.offsets[i - 1], set.offsets[i]) << "window " << w;
      }
      // The second member is false when the offset was already in the set, so this fails if two
      // windows share a byte.
      EXPECT_TRUE(covered.insert(set.offsets[i]).second) << "offset " << set.offsets[i] << " twice";
    }
    total += set.count;
  }
  // The 219 covered bytes and the 299 uncovered ones below add up to the 518 of a mode, so each
  // byte is accounted for once.
  EXPECT_EQ(total, 219);
  std::set<int> uncovered;
  for (int k = 0; k < mode_size; ++k) {
    if (!covered.count(k)) uncovered.insert(k);
  }
  EXPECT_EQ(uncovered.size(), 299u);
  EXPECT_EQ(uncovered, offsets_of_no_window());
}

TEST(WindowTable, EachOffsetKnowsItsWindow) {
  for (int w = 0; w < window_count; ++w) {
    window_bytes set = window_byte_set(w);
    for (int i = 0; i < set.count; ++i) EXPECT_EQ(window_of_offset(set.offsets[i]), w) << set.offsets[i];
  }
  for (int k : offsets_of_no_window()) EXPECT_EQ(window_of_offset(k), -1) << k;
  // These lie just before the first offset, just past the last (517), and far outside.
  for (int k : {-1, 518, 100000}) EXPECT_EQ(window_of_offset(k), -1) << k;
}

TEST(WindowTable, NamesArePaddedTo55AndOutsideNumbersAreEmpty) {
  struct {
    int window;
    std::string name;
  } cases[] = {{0, "Windows, Spot Planes, Quality"},
               {15, "Realism (& effects)"},
               {21, "Air Traffic Control Comm."},
               {31, "Nav / Inst Lights"},
               {32, "Magnetos"}};
  // The padding is spaces on the right: "Magnetos" has 8 characters and gets 47 more.
  for (const auto& c : cases) EXPECT_EQ(window_name(c.window), c.name + std::string(55 - c.name.size(), ' '));
  for (int w = 0; w < window_count; ++w) EXPECT_EQ(std::strlen(window_name(w)), 55u);
  // Windows run from 0 to 32, so 33 is the first number past the table. Callers get an empty name
  // and a count of 0, so a loop over the bytes does nothing.
  for (int w : {-1, 33, 1000}) {
    EXPECT_STREQ(window_name(w), "");
    EXPECT_EQ(window_byte_set(w).count, 0);
  }
}

TEST_F(TemplateWindows, ApplyingAFlagSetsExactlyTheWindowsBytes) {
  // The filler 7 is neither flag value used below, so a byte that was not written can be told from
  // one set to 0 or 1.
  std::memset(program.clone_mask, 7, sizeof program.clone_mask);
  bytes before = mask_in_memory();

  program.window_flags[24] = 1;
  apply_window_to_mask(24);
  bytes want = before;
  // Offset 352 is skipped because it belongs to no window; filling the whole span from 349 to 354
  // would fail here.
  for (int k : {349, 350, 351, 353, 354}) want[k] = 1;
  EXPECT_EQ(mask_in_memory(), want);

  program.window_flags[0] = 1;
  apply_window_to_mask(0);
  EXPECT_EQ(program.clone_mask[166], 1);
  EXPECT_EQ(program.clone_mask[179], 1);
  EXPECT_EQ(program.clone_mask[178], 7);  // window 14 sits between them

  program.window_flags[24] = 0;
  apply_window_to_mask(24);
  // Switching a window off writes zeros; it does not bring back the 7 that was there before.
  // Window 0, applied in between, must keep its ones.
  for (int k : {349, 350, 351, 353, 354}) want[k] = 0;
  window_bytes w0 = window_byte_set(0);
  for (int i = 0; i < w0.count; ++i) want[w0.offsets[i]] = 1;
  EXPECT_EQ(mask_in_memory(), want);
  EXPECT_EQ(program.window_flags[24], 0);
}

TEST_F(TemplateWindows, StoresTheLowEightBitsAndIgnoresOutsideNumbers) {
  // The word is wider than a mask byte: of 0x0102 only the low byte, 2, reaches the mask, and the
  // flag word itself stays whole.
  program.window_flags[6] = 0x0102;
  apply_window_to_mask(6);
  EXPECT_EQ(program.clone_mask[271], 2);
  EXPECT_EQ(program.clone_mask[296], 2);
  EXPECT_EQ(program.window_flags[6], 0x0102);

  // The flag array has 50 words but there are only 33 windows, so word 33 exists without a window
  // and applying it must change nothing.
  program.window_flags[33] = 1;
  bytes before = mask_in_memory();
  for (int16_t w : {-1, 33, 49, 32767, -32768}) apply_window_to_mask(w);
  EXPECT_EQ(mask_in_memory(), before);
}
