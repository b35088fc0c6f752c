// Turns the bytes a terminal sends into the console's key codes: the
// cursor, editing and function keys in their CSI and SS3 forms become
// key_extended | scan code, Backspace (127 or 8) becomes 8, Enter (13 or 10)
// becomes 13, a lone ESC becomes 27, and a sequence that names no key is
// dropped whole. Pure: no terminal, no clock.
#pragma once

#include <cstddef>
#include <cstdint>

// How long a back end waits for the rest of a sequence after an ESC before
// it takes the ESC as the ESC key.
constexpr int lone_escape_ms = 25;

struct decoded_key {
  int key;      // a code 0..255, key_extended | scan, or key_none
  size_t used;  // bytes taken from the front; 0: more bytes are needed
};

// Decodes the key at the front of bytes. With input_paused the terminal has
// sent nothing more for a while, so an ESC alone is the ESC key and an
// unfinished sequence is dropped (the caller also passes it when its buffer
// is full). key_none with used > 0: bytes dropped.
decoded_key decode_key(const uint8_t* bytes, size_t count, bool input_paused);
