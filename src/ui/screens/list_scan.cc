#include "ui/screens/list_scan.h"

#include <cstdlib>
#include <cstring>

#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "ui/console/name_text.h"

list_allocate_fn list_allocate = std::malloc;

constexpr int title_position = 18;
// The longest titled text: a whole name slot's name, every blank up to the
// title, the title and its string end.
static_assert(title_position + name_slot - 1 + mode_title_length + 1 <= titled_text_width);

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

char* list_entry(picker_list& list, int k) { return list.entries + static_cast<size_t>(k) * list.slot_width; }

const char* listed_file_name(picker_list& list, int k) { return list_entry(list, k) + text_width(list); }

namespace {

// An upper bound of the files to list: without a count of its own, every
// listable name, each file's length being known only once it is open.
int16_t count_files(const list_scan& scan) {
  int16_t count = 0;
  file_sizes sizes = scan.counts ? file_sizes::wanted : file_sizes::not_wanted;
  for (bool found = find_first_file(scan.pattern, sizes); found; found = find_next_file()) {
    if (!listable(scan, found_file.name)) continue;
    bool counts = scan.counts ? scan.counts() : true;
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

// The file found_file names, opened once for update; its length from that
// open.
listed_open open_found_file() { return open_listed_for_update(found_file.path); }

// Whether the open file gets its entry in slot.
bool fill_slot(const listed_open& file, const list_scan& scan, char* slot, int text_bytes) {
  if (file.length != static_cast<long>(scan.listed_size) || !scan.build_entry(file.f, slot)) return false;
  copy_to_slot(slot + text_bytes, name_slot, found_file.name);
  return true;
}

// Whether the open file is one the picker would offer: the listed length,
// or the length an upgrade turns into it.
bool offered(const listed_open& file, const list_scan& scan) {
  return file.length == static_cast<long>(scan.listed_size) ||
         (scan.upgraded_size != 0 && file.length == static_cast<long>(scan.upgraded_size));
}

void count_left_out(int16_t& count) {
  if (count < most_entries) ++count;
}

// Second pass: each listed name opened once, the slots filled in search
// order; the files left out for their names or for want of a slot are
// counted, and count becomes the number of files actually listed.
void fill_entries(picker_list& list, const list_scan& scan) {
  int16_t filled = 0;
  for (bool found = find_first_file(scan.pattern, file_sizes::not_wanted); found; found = find_next_file()) {
    listed_open file = open_found_file();
    if (file.f < 0) continue;
    if (!listable(scan, found_file.name)) {
      if (offered(file, scan)) count_left_out(list.unlisted);
    } else if (filled < list.count) {
      if (fill_slot(file, scan, list_entry(list, filled), text_width(list))) ++filled;
    } else if (file.length == static_cast<long>(scan.listed_size)) {
      count_left_out(list.crowded);
    }
    close_file(file.f);
  }
  list.count = filled;
}

}  // namespace

void scan_into_list(picker_list& list, const list_scan& scan) {
  list.unlisted = list.crowded = 0;
  list.count = count_files(scan);
  allocate_entries(list);
  if (list.entries) fill_entries(list, scan);
}

const char* left_out_note(const picker_list& list, const list_scan& scan, int* number) {
  *number = list.unlisted + list.crowded;
  if (list.crowded > 0) return scan.crowded_note;
  return list.unlisted > 0 ? scan.unlisted_note : nullptr;
}

bool build_titled_entry(file_ref file, char* text, int name_position) {
  uint8_t read_title[mode_title_length];
  if (read_at(file, mode_title_offset, read_title, mode_title_length) != mode_title_length) return false;
  char title[mode_title_length];
  shown_title_bytes(read_title, title);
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
