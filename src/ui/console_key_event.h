// Turns the key events of a Windows console (virtual key code, scan code,
// character, key-down flag) into the console's key codes: the cursor,
// editing and function keys become key_extended | scan code, ESC is 27
// whatever the character field holds, Backspace 8 and Enter 13, and any other
// key its ASCII character. Key-up events, modifier keys alone and keys that
// type nothing ASCII give key_none. Pure: no console.
#pragma once

#include <cstdint>

struct console_key_event {
  uint16_t virtual_key;
  uint16_t scan_code;
  uint16_t character;  // the UTF-16 character the key types, 0 for none
  bool key_down;
};

int decode_console_key_event(const console_key_event& event);
