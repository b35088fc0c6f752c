// The pickers' lists: the two-pass scan of a pattern into one heap block of
// fixed-width slots, which files may be listed, and how an entry is made
// and read back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_platform.h"

struct picker_list {
  char* entries;  // count + 1 slots of the picker's slot width
  int16_t count;
  int16_t current;
  int16_t visible_rows;
  int16_t cursor_row;
  int16_t slot_width;  // set at each opening from the picker's list_scan
};

// What one picker lists and how its entries are made.
struct list_scan {
  const char* pattern;
  int16_t slot_width;
  // First pass: whether the file found_file names counts; it may act on the
  // file first (the template picker upgrades legacy templates here).
  // nullptr: a file counts when it has listed_size.
  bool (*counts)();
  // Second pass: the size a file must have, both in the search and once
  // open; a file that changed size since the first pass is left out.
  uint32_t listed_size;
  // Fills slot for the open file found_file names; false leaves it out.
  bool (*build_entry)(file_ref file, char* slot);
};

// The slot widths of the lists: a mode file's entry with its title (48
// characters and the string end, rounded up) and a template's bare name.
constexpr int16_t titled_slot_width = 50;
constexpr int16_t template_slot_width = 20;

constexpr int longest_listed_name = 12;

// The block allocation the scan uses; tests replace it to make it fail.
using list_allocate_fn = void* (*)(size_t n);
extern list_allocate_fn list_allocate;

// True when the picker's columns can show name as it stands: at most 12
// characters, each a visible byte (33..126). Other files are never listed.
bool listable_name(const char* name);

// Counts the files of the scan, takes one block of count + 1 slots (fewer
// when memory runs short) and fills it; count becomes the files listed.
void scan_into_list(picker_list& list, const list_scan& scan);

// Entry k's text.
char* list_entry(picker_list& list, int k);

// Builds a mode file's entry in a slot of titled_slot_width: the name at
// name_position in a blank field, the 30 title bytes after one positioned
// read at position 18, every byte outside 32..127 a blank, the string end
// at 48.
bool build_titled_entry(file_ref file, char* slot, int name_position);

// Copies the file name that starts at field (ended by its first blank or
// its end, at most 12 characters) into out, which holds 13.
void entry_file_name(const char* field, char* out);

// Gives the block back and zeroes the list, as at program start.
void forget_list(picker_list& list);
