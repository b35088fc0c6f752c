// Turns the key events of a Windows console (virtual key code, scan code,
// character, key-down flag) into the console's key codes: the cursor,
// editing and function keys become key_extended | scan code, ESC is 27
// whatever the character field holds, Backspace 8 and Enter 13, and any other
// key its character: ASCII as it is, any other character as its UTF-8 bytes,
// one key each, as a UTF-8 terminal sends them. Key-up events, modifier keys
// alone, keys that type nothing and halves of a surrogate pair give no key.
// Pure: no console.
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

console_keys decode_console_key_event(const console_key_event& event);
