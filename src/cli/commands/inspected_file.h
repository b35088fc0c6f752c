// Reading the file a directory search found, whole, for the commands that
// only look: opened for reading alone, so a read-only file is read too, and
// only when it still has the size the search reported; and why a name
// reached no file.
#pragma once

#include <cstdint>

#include "core/state/program_state.h"

// Big enough for a template, the largest file the commands read.
struct file_bytes {
  uint8_t data[template_size];
};

// Why the search found no file for name: "no such file", "not an ordinary
// file" where a directory, link, FIFO or device stands under it, that it
// is a Windows device's name (names_a_device) or a name whose end Windows
// would drop (system_drops_name_end), or "name too long" for a
// path longer than any the system opens (found_path_slot).
const char* why_not_found(const char* name);

// Reads found_file whole into bytes; false when it cannot be opened or no
// longer holds exactly found_file.size bytes (at most template_size).
bool read_found_file(file_bytes& bytes);
