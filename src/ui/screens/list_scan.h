// The pickers' lists: the two-pass scan of a pattern into one heap block of
// fixed-width slots, which files may be listed, and how an entry is made
// and read back. A slot holds the entry's text as its row shows it, then
// the file's name exactly as it stands on disk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/files/file_platform.h"
#include "core/state/program_state.h"

struct picker_list {
  char* entries;  // count + 1 slots of the picker's slot width
  int16_t count;
  int16_t current;
  int16_t visible_rows;
  int16_t cursor_row;
  int16_t slot_width;  // set at each opening from the picker's list_scan
  int16_t unlisted;    // files the picker would offer but for their names
  int16_t crowded;     // files it would offer but for want of room in the list
};

// What one picker lists and how its entries are made.
struct list_scan {
  const char* pattern;
  int16_t slot_width;
  // The widest name the picker's name column shows whole, in cells.
  int16_t name_cells;
  // The entries become target entries, which read "?" and "*" as
  // wildcards: a name holding either would reach other files too, so it is
  // not listed, only counted.
  bool wildcards_unlisted;
  // First pass: whether the file found_file names (with its size) counts;
  // it may act on the file first (the template picker upgrades legacy
  // templates here). nullptr: every listed name counts, unopened, and
  // found_file has no size.
  bool (*counts)();
  // Second pass: the length a file must have once open (each listed name
  // is opened once, and its length taken from that open).
  uint32_t listed_size;
  // A size the first pass turns into listed_size (a legacy template's), or
  // 0; such a file whose name cannot be listed is counted as unlisted.
  uint32_t upgraded_size;
  // Fills the entry's text (slot_width - name_slot bytes) for the open file
  // found_file names; false leaves it out.
  bool (*build_entry)(file_ref file, char* text);
  // Said below the list when files are left out for their names: a format
  // taking their number.
  const char* unlisted_note;
  // Said instead when files are left out for want of room in the list
  // (most_entries, or memory running short), with every file left out.
  const char* crowded_note;
};

// The slot widths of the lists: a mode file's entry with its title (the
// name's bytes, the padding and the 30 title bytes) and a template's bare
// name, each followed by the exact name.
constexpr int16_t titled_text_width = 96;
constexpr int16_t titled_slot_width = titled_text_width + name_slot;
constexpr int16_t template_slot_width = name_slot + name_slot;

// The name columns: a target's name stands at 2 and a source's at 0, each
// with one blank before the title at 18; a template's bare name may take a
// whole name slot.
constexpr int16_t target_name_cells = 15;
constexpr int16_t source_name_cells = 17;
constexpr int16_t template_name_cells = name_slot - 1;

// The block allocation the scan uses; tests replace it to make it fail.
using list_allocate_fn = void* (*)(size_t n);
extern list_allocate_fn list_allocate;

// True when name fits a name slot and takes at most cells columns on the
// screen (name_width). Other files are never listed, only counted.
bool listable_name(const char* name, int cells);

// The most entries a list holds.
constexpr int16_t most_entries = INT16_MAX - 1;

// Counts the files of the scan, takes one block of count + 1 slots (fewer
// when memory runs short) and fills it; count becomes the files listed,
// unlisted the files that open with listed_size (or would once upgraded)
// but whose names cannot be listed, and crowded the files that would be
// listed but found no slot left.
void scan_into_list(picker_list& list, const list_scan& scan);

// The note below the list, with its number, or nullptr when no file was
// left out.
const char* left_out_note(const picker_list& list, const list_scan& scan, int* number);

// Entry k's text.
char* list_entry(picker_list& list, int k);

// Entry k's file name, exactly as the directory search returned it.
const char* listed_file_name(picker_list& list, int k);

// Builds a mode file's entry text: blanks up to name_position, the name as
// it stands, blanks up to position 18 on the screen, then the 30 title bytes
// after one positioned read, every title byte outside 32..127 a blank.
bool build_titled_entry(file_ref file, char* text, int name_position);

// Gives the block back and zeroes the list, as at program start.
void forget_list(picker_list& list);
