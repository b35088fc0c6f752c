#include "ui/list_scan.h"

#include <cstdlib>
#include <cstring>

#include "core/directory_search.h"
#include "core/program_state.h"

list_allocate_fn list_allocate = std::malloc;

constexpr int entry_width = 48;  // a titled entry: mark or name field, title
static_assert(entry_width < titled_slot_width);
constexpr int title_position = 18;
constexpr int16_t most_entries = INT16_MAX - 1;

bool listable_name(const char* name) {
  size_t n = strnlen(name, longest_listed_name + 1);
  if (n == 0 || n > longest_listed_name) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 33 || c > 126) return false;
  }
  return true;
}

char* list_entry(picker_list& list, int k) {
  return list.entries + static_cast<size_t>(k) * list.slot_width;
}

namespace {

int16_t count_files(const list_scan& scan) {
  int16_t count = 0;
  for (bool found = find_first_file(scan.pattern); found; found = find_next_file()) {
    if (!listable_name(found_file.name)) continue;
    bool counts = scan.counts ? scan.counts() : found_file.size == scan.listed_size;
    if (counts && count < most_entries) ++count;
  }
  return count;
}

void allocate_entries(picker_list& list) {
  std::free(list.entries);
  list.entries = nullptr;
  for (;;) {
    size_t bytes = static_cast<size_t>(list.count + 1) * list.slot_width;
    list.entries = static_cast<char*>(list_allocate(bytes));
    if (list.entries) {
      std::memset(list.entries, 0, bytes);
      return;
    }
    if (list.count == 0) return;
    --list.count;
  }
}

bool list_found_file(const list_scan& scan, char* slot) {
  if (found_file.size != scan.listed_size) return false;
  file_ref file = open_for_update(found_file.path);
  if (file < 0) return false;
  bool listed = file_length(file) == static_cast<long>(scan.listed_size) && scan.build_entry(file, slot);
  close_file(file);
  return listed;
}

// Second pass: fills the slots in search order; count becomes the number
// of files actually listed.
void fill_entries(picker_list& list, const list_scan& scan) {
  int16_t filled = 0;
  for (bool found = find_first_file(scan.pattern); found && filled < list.count; found = find_next_file()) {
    if (!listable_name(found_file.name)) continue;
    if (list_found_file(scan, list_entry(list, filled))) ++filled;
  }
  list.count = filled;
}

}  // namespace

void scan_into_list(picker_list& list, const list_scan& scan) {
  list.count = count_files(scan);
  allocate_entries(list);
  if (list.entries) fill_entries(list, scan);
}

bool build_titled_entry(file_ref file, char* slot, int name_position) {
  char entry[titled_slot_width];
  std::memset(entry, ' ', sizeof entry);
  std::memcpy(entry + name_position, found_file.name, std::strlen(found_file.name) + 1);
  if (read_at(file, mode_title_offset, entry + title_position, mode_title_length) != mode_title_length) return false;
  for (char& c : entry) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b > 127) c = ' ';
  }
  entry[entry_width] = '\0';
  std::memcpy(slot, entry, entry_width + 1);
  return true;
}

void entry_file_name(const char* field, char* out) {
  int n = 0;
  while (n < longest_listed_name && field[n] != ' ' && field[n] != '\0') {
    out[n] = field[n];
    ++n;
  }
  out[n] = '\0';
}

void forget_list(picker_list& list) {
  std::free(list.entries);
  list = picker_list{};
}
