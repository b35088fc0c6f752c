#include "ui/list_scan.h"

#include <cstdlib>
#include <cstring>

#include "core/directory_search.h"
#include "core/slot_text.h"
#include "ui/name_text.h"

list_allocate_fn list_allocate = std::malloc;

constexpr int title_position = 18;
// The longest titled text: a whole name slot's name, every blank up to the
// title, the title and its string end.
static_assert(title_position + name_slot - 1 + mode_title_length + 1 <= titled_text_width);
constexpr int16_t most_entries = INT16_MAX - 1;

namespace {

int text_width(const picker_list& list) { return list.slot_width - name_slot; }

bool listable(const list_scan& scan, const char* name) {
  return listable_name(name, scan.name_cells) && !(scan.wildcards_unlisted && std::strpbrk(name, "?*"));
}

}  // namespace

bool listable_name(const char* name, int cells) {
  size_t n = strnlen(name, name_slot);
  return n > 0 && n < name_slot && name_width(name) <= cells;
}

char* list_entry(picker_list& list, int k) {
  return list.entries + static_cast<size_t>(k) * list.slot_width;
}

const char* listed_file_name(picker_list& list, int k) { return list_entry(list, k) + text_width(list); }

namespace {

int16_t count_files(const list_scan& scan) {
  int16_t count = 0;
  for (bool found = find_first_file(scan.pattern); found; found = find_next_file()) {
    if (!listable(scan, found_file.name)) continue;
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

// Whether the file found_file names opens for update with size and, when
// slot is given, gets its entry there.
bool opens_with_size(uint32_t size, const list_scan& scan, char* slot, int text_bytes) {
  if (found_file.size != size) return false;
  file_ref file = open_for_update(found_file.path);
  if (file < 0) return false;
  bool opens = file_length(file) == static_cast<long>(size);
  if (opens && slot) {
    opens = scan.build_entry(file, slot);
    copy_to_slot(slot + text_bytes, name_slot, found_file.name);
  }
  close_file(file);
  return opens;
}

// A file whose name cannot be listed, counted when the picker would offer
// it otherwise.
bool offered_but_unlisted(const list_scan& scan) {
  if (opens_with_size(scan.listed_size, scan, nullptr, 0)) return true;
  return scan.upgraded_size != 0 && opens_with_size(scan.upgraded_size, scan, nullptr, 0);
}

// Second pass: fills the slots in search order and counts the files left
// out for their names; count becomes the number of files actually listed.
void fill_entries(picker_list& list, const list_scan& scan) {
  int16_t filled = 0;
  for (bool found = find_first_file(scan.pattern); found; found = find_next_file()) {
    if (!listable(scan, found_file.name)) {
      if (list.unlisted < most_entries && offered_but_unlisted(scan)) ++list.unlisted;
    } else if (filled < list.count &&
               opens_with_size(scan.listed_size, scan, list_entry(list, filled), text_width(list))) {
      ++filled;
    }
  }
  list.count = filled;
}

}  // namespace

void scan_into_list(picker_list& list, const list_scan& scan) {
  list.unlisted = 0;
  list.count = count_files(scan);
  allocate_entries(list);
  if (list.entries) fill_entries(list, scan);
}

bool build_titled_entry(file_ref file, char* text, int name_position) {
  char title[mode_title_length];
  if (read_at(file, mode_title_offset, title, mode_title_length) != mode_title_length) return false;
  for (char& c : title) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b > 127) c = ' ';
  }
  size_t name_bytes = strnlen(found_file.name, name_slot);
  int blanks = title_position - name_position - name_width(found_file.name);
  if (name_bytes == name_slot || blanks < 0) return false;
  char* at = text;
  std::memset(at, ' ', name_position);
  at += name_position;
  std::memcpy(at, found_file.name, name_bytes);
  at += name_bytes;
  std::memset(at, ' ', blanks);
  at += blanks;
  std::memcpy(at, title, mode_title_length);
  at[mode_title_length] = '\0';
  return true;
}

void forget_list(picker_list& list) {
  std::free(list.entries);
  list = picker_list{};
}
