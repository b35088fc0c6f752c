/*
 * Reads the file the directory search last found into a fixed buffer, and words the reason when a
 * name reached none. read_found_file relies on found_file still being that search's result.
 */
#include "cli/commands/inspected_file.h"

#include <cstring>

#include "core/files/file_platform.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"
#include "core/search/name_ends.h"

bool read_found_file(file_bytes& bytes) {
  size_t size = found_file.size;
  if (size > sizeof bytes.data) return false;
  file_ref f = open_for_reading(found_file.path);
  if (f < 0) return false;
  // Asking for the full buffer, not just size bytes, also catches a file that has grown within it
  // since the search.
  bool whole = read_whole(f, bytes.data, sizeof bytes.data) == static_cast<long>(size);
  close_file(f);
  return whole;
}

const char* why_not_found(const char* name) {
  if (names_a_device(name)) return "the name of a Windows device, never of a file";
  if (system_drops_name_end(name)) return dropped_name_end_reason;
  if (std::strlen(name) >= found_path_slot) return "name too long";
  return anything_at(name) ? "not an ordinary file" : "no such file";
}
