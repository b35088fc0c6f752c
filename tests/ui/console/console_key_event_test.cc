#include <gtest/gtest.h>

#include <vector>

#include "headless_console.h"
#include "ui/console/console_backend.h"
#include "ui/console/console_key_event.h"

namespace {

TEST(ConsoleKeyEvent, EventsToKeys) {
  struct row {
    console_key_event event;
    std::vector<int> want;
  };
  // virtual key, scan code, character, key down
  const std::vector<row> table = {
      {{'A', 0x1E, 'a', true}, {'a'}},
      {{'A', 0x1E, 'A', true}, {'A'}},
      {{'A', 0x1E, 1, true}, {1}},  // Ctrl-A
      {{'1', 0x02, '!', true}, {'!'}},
      {{0x20, 0x39, ' ', true}, {' '}},
      {{0x0D, 0x1C, 13, true}, {13}},
      {{0x0D, 0x1C, 10, true}, {13}},  // Ctrl-Enter
      {{0x08, 0x0E, 8, true}, {8}},
      {{0x08, 0x0E, 127, true}, {8}},  // Ctrl-Backspace
      // ESC is 27 whatever the character field holds (wine gives 0).
      {{0x1B, 0x01, 27, true}, {27}},
      {{0x1B, 0x01, 0, true}, {27}},
      {{0x1B, 0x00, 'x', true}, {27}},
      // Extended keys by virtual key, whatever the scan code and character say.
      {{0x24, 0x47, 0, true}, {ext(71)}},
      {{0x26, 0x48, 0, true}, {ext(72)}},
      {{0x21, 0x49, 0, true}, {ext(73)}},
      {{0x25, 0x4B, 0, true}, {ext(75)}},
      {{0x27, 0x4D, 0, true}, {ext(77)}},
      {{0x23, 0x4F, 0, true}, {ext(79)}},
      {{0x28, 0x50, 0, true}, {ext(80)}},
      {{0x22, 0x51, 0, true}, {ext(81)}},
      {{0x2D, 0x52, 0, true}, {ext(82)}},
      {{0x2E, 0x53, 0, true}, {ext(83)}},
      {{0x26, 0x00, '8', true}, {ext(72)}},
      {{0x70, 0x3B, 0, true}, {ext(59)}},
      {{0x79, 0x44, 0, true}, {ext(68)}},
      // Key-up events, modifiers alone and keys that type nothing.
      {{'A', 0x1E, 'a', false}, {}},
      {{0x1B, 0x01, 27, false}, {}},
      {{0x26, 0x48, 0, false}, {}},
      {{0x10, 0x2A, 0, true}, {}},
      {{0x11, 0x1D, 0, true}, {}},
      {{0x12, 0x38, 0, true}, {}},
      {{0x14, 0x3A, 0, true}, {}},
      {{0xA0, 0x2A, 0, true}, {}},
      {{0xA5, 0x38, 0, true}, {}},
      {{0x5B, 0x5B, 0, true}, {}},
      {{0x90, 0x45, 0, true}, {}},
      {{0x7A, 0x57, 0, true}, {}},  // F11
      {{0x00, 0x00, 0, true}, {}},  // wine: tmux's ESC [1~
      // Other characters as their UTF-8 bytes; a surrogate half types nothing.
      {{0xDE, 0x28, 0xE9, true}, {0xC3, 0xA9}},
      {{0x41, 0x1E, 0x416, true}, {0xD0, 0x96}},
      {{0x45, 0x12, 0x20AC, true}, {0xE2, 0x82, 0xAC}},
      {{0x00, 0x00, 0xD83D, true}, {}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(testing::Message() << "vk " << r.event.virtual_key << " char " << r.event.character << " down "
                                    << r.event.key_down);
    char16_t high_half = 0;
    console_keys got = decode_console_key_event(r.event, high_half);
    EXPECT_EQ(std::vector<int>(got.keys, got.keys + got.count), r.want);
  }
}

// A character beyond U+FFFF arrives as two events, the halves of a
// surrogate pair (key-up events between them); together they give its
// UTF-8 bytes. A half without its other gives nothing, and does not eat
// the key that follows it.
TEST(ConsoleKeyEvent, SurrogatePairsJoin) {
  const console_key_event high{0, 0, 0xD83D, true}, low{0, 0, 0xDE00, true};  // U+1F600
  const console_key_event high_up{0, 0, 0xD83D, false}, low_up{0, 0, 0xDE00, false};
  const console_key_event b{'B', 0x30, 'b', true}, esc{0x1B, 0x01, 27, true};
  struct {
    const char* what;
    std::vector<console_key_event> events;
    std::vector<int> want;
  } cases[] = {
      {"a pair", {high, low}, {0xF0, 0x9F, 0x98, 0x80}},
      {"a pair with its key-up events", {high, high_up, low, low_up}, {0xF0, 0x9F, 0x98, 0x80}},
      {"a low half alone", {low, b}, {'b'}},
      {"a high half, then another key", {high, b, low}, {'b'}},
      {"a high half, then ESC", {high, esc, low}, {27}},
      {"two high halves, then the low", {high, high, low}, {0xF0, 0x9F, 0x98, 0x80}},
      {"the largest character", {{0, 0, 0xDBFF, true}, {0, 0, 0xDFFF, true}}, {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  for (const auto& c : cases) {
    char16_t high_half = 0;
    std::vector<int> got;
    for (const console_key_event& e : c.events) {
      console_keys keys = decode_console_key_event(e, high_half);
      got.insert(got.end(), keys.keys, keys.keys + keys.count);
    }
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
