/*
 * Decodes one key event into at most four key codes. Key-ups and lone modifiers are dropped first,
 * then keys known by their virtual code are matched, and only what remains is read as a UTF-16
 * character. The caller's held half is the only state between calls.
 */
#include "ui/console/console_key_event.h"

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_backend.h"

namespace {

// The virtual key codes the decoder looks at.
enum : uint16_t {
  vk_back = 0x08,
  vk_return = 0x0D,
  vk_shift = 0x10,
  vk_control = 0x11,
  vk_menu = 0x12,
  vk_capital = 0x14,
  vk_escape = 0x1B,
  vk_prior = 0x21,
  vk_next = 0x22,
  vk_end = 0x23,
  vk_home = 0x24,
  vk_left = 0x25,
  vk_up = 0x26,
  vk_right = 0x27,
  vk_down = 0x28,
  vk_insert = 0x2D,
  vk_delete = 0x2E,
  vk_lwin = 0x5B,
  vk_apps = 0x5D,
  vk_f1 = 0x70,
  vk_f10 = 0x79,
  vk_numlock = 0x90,
  vk_scroll = 0x91,
  vk_lshift = 0xA0,
  vk_rmenu = 0xA5,
};

// The two ranges also take in the codes between their named ends, such as 0x5C.
bool modifier_only(uint16_t vk) {
  return vk == vk_shift || vk == vk_control || vk == vk_menu || vk == vk_capital || (vk >= vk_lwin && vk <= vk_apps) ||
         vk == vk_numlock || vk == vk_scroll || (vk >= vk_lshift && vk <= vk_rmenu);
}

// The scan code of an extended key, 0 for any other key.
int extended_scan(uint16_t vk) {
  switch (vk) {
    case vk_home: return scan_home;
    case vk_up: return scan_up;
    case vk_prior: return scan_pgup;
    case vk_left: return scan_left;
    case vk_right: return scan_right;
    case vk_end: return scan_end;
    case vk_down: return scan_down;
    case vk_next: return scan_pgdn;
    case vk_insert: return scan_insert;
    case vk_delete: return scan_delete;
  }
  // F1 to F10 are consecutive in both codings: F3, 0x72, gives scan_f1 + 2.
  if (vk >= vk_f1 && vk <= vk_f10) return scan_f1 + (vk - vk_f1);
  return 0;
}

bool is_high_half(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_half(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

console_keys decode_console_key_event(const console_key_event& event, char16_t& high_half) {
  console_keys out{{}, 0};
  auto one = [&out](int key) {
    out.keys[out.count++] = key;
    return out;
  };
  // Returns before the held half is touched, so a key-up between the two halves doesn't lose the
  // first.
  if (!event.key_down || modifier_only(event.virtual_key)) return out;
  char16_t high = high_half;
  high_half = 0;
  if (event.virtual_key == vk_escape) return one(key_escape);
  if (event.virtual_key == vk_back) return one(key_backspace);
  if (event.virtual_key == vk_return) return one(key_enter);
  if (int scan = extended_scan(event.virtual_key)) return one(extended_key(scan));
  char16_t c = event.character;
  char32_t character = c;
  if (is_high_half(c)) {
    high_half = c;
    return out;
  }
  if (is_low_half(c)) {
    if (!high) return out;
    // For example, 0xD83D then 0xDE00: 0x10000 + 0xF400 + 0x200 = 0x1F600.
    character = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (c - 0xDC00);
  }
  if (character == 0) return out;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char byte : utf8_of(character)) out.keys[out.count++] = static_cast<uint8_t>(byte);
  return out;
}
