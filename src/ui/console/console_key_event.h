// Turns the key events of a Windows console (virtual key code, scan code,
// character, key-down flag) into the console's key codes: the cursor,
// editing and function keys become key_extended | scan code, ESC is 27
// whatever the character field holds, Backspace 8 and Enter 13, and any other
// key its character: ASCII as it is, any other character as its UTF-8 bytes,
// one key each, as a UTF-8 terminal sends them. A character beyond U+FFFF
// comes as two key events, the halves of a surrogate pair: the first is
// held until the second, which gives the character's four bytes. Key-up
// events, modifier keys alone, keys that type nothing and a half without
// its other give no key. Pure: no console; the held half is the caller's.
#pragma once

#include <cstdint>

struct console_key_event {
  uint16_t virtual_key;
  uint16_t scan_code;
  uint16_t character;  // the UTF-16 character the key types, 0 for none
  bool key_down;
};

struct console_keys {
  int keys[4];  // codes 0..255 or key_extended | scan
  int count;
};

// high_half: the first half of a pair held from the events before (0 for
// none), updated.
console_keys decode_console_key_event(const console_key_event& event, char16_t& high_half);
