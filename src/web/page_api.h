// The C API the page's JavaScript calls (web/core.js wraps it).
// Bytes and texts cross in one transfer buffer in the module's memory: the
// page writes a file's bytes there before a call, and reads a call's bytes
// back from there. The program state is the one record of core; the page
// keeps every file's bytes itself and hands them in as it needs them, so
// that every byte it writes is one that core's own operations made.
#pragma once

#include <cstdint>

#include "web/page_export.h"

// The transfer buffer, at least size bytes; its start may move when a
// larger one is asked for.
PAGE_EXPORT uint8_t* page_buffer(int size);

// Sets the program state as at start, with the journal off (the page's own
// undo stands in for it). Called once before any other.
PAGE_EXPORT void page_start();

// A file's kind by its size, as the program tells it.
enum page_kind : int { page_mode = 0, page_template = 1, page_legacy_template = 2, page_other = -1 };
PAGE_EXPORT int page_file_kind(int size);

// Why a file of size bytes is not shown or set: "N bytes, neither a mode
// file (518) nor a template (618, legacy 568)".
PAGE_EXPORT const char* page_size_refusal(int size);

// The window's name as --show prints it; "" outside 0..32.
PAGE_EXPORT const char* page_window_name(int window);

// Reads the template of size bytes in the buffer into the clone mask and
// the window flags as the program reads a file of that size (a legacy
// template upgraded in memory); false, state unchanged, for other sizes.
PAGE_EXPORT bool page_load_template(int size);
// A template window's flag, and setting it CLONE (1) or NOCLONE (0) with
// its mask bytes, as the editor's Left and Right keys do.
PAGE_EXPORT int page_window_flag(int window);
PAGE_EXPORT void page_set_window(int window, int flag);
// Saves the template as the program saves one; its bytes are then in the
// buffer. Their number (618), or 0 when the save failed.
PAGE_EXPORT int page_template_bytes();

// Takes the 518 bytes in the buffer as the source mode.
PAGE_EXPORT void page_set_source();
// Clones by the template into count mode images laid end to end in the
// buffer, each replaced by what the clone leaves in that file; withheld:
// merged as a dry run does, nothing written. The number of files cloned,
// or -1 when they could not be put on the memory file system.
PAGE_EXPORT int page_clone(int count, bool withheld);

// The title and each window's value text as --show prints them (each byte
// as its glyph, in UTF-8) of the mode image in the buffer, one a line.
PAGE_EXPORT const char* page_shown_mode();
// Steps the window's value in the image in the buffer as one press of a
// value key: 0 the next setting (Space), 1 up (=), 2 down (-), 3 up coarse
// (+), 4 down coarse (_).
PAGE_EXPORT void page_step(int window, int step);
// Sets the window in the image in the buffer to the text (UTF-8, after the
// image's 518 bytes) by --set's rules: 1 when set, 0 when refused, the
// refusal then page_refusal's.
PAGE_EXPORT int page_set(int window);
PAGE_EXPORT const char* page_refusal();
// --diff's changes between the two images in the buffer, one a line:
// the label, the old text and the new, separated by tabs; "" when the same.
PAGE_EXPORT const char* page_changes();

// --show --csv's table of the count mode images in the buffer, each named
// by the names after them (UTF-8, each with its string end).
PAGE_EXPORT const char* page_csv_table(int count);
// The page's files a table is read against: cleared, then each given as
// its size bytes in the buffer followed by its name and a string end.
PAGE_EXPORT void page_table_files_clear();
PAGE_EXPORT void page_table_file(int size);
// Reads the table of length bytes in the buffer (followed by its file's
// name and a string end) by --set-from's rules: the number of files it
// sets, whose number among the files given and new bytes page_table_result
// gives (the bytes into the buffer) for each from 0; or -1 when the table
// is refused, the refusal then page_refusal's. page_refusal also holds,
// one a line, the records' files that were not set and why.
PAGE_EXPORT int page_read_table(int length);
PAGE_EXPORT int page_table_result(int k);

// --show --json's hexadecimal of the mode image in the buffer: the title's
// bytes, then each window's, one a line.
PAGE_EXPORT const char* page_mode_hex();
// --show's state of each window of the template of size bytes in the
// buffer, one a line: the flag, the mask bytes set, the window's bytes,
// whether they agree (1 or 0) and the text, separated by tabs; then the
// offsets outside every window whose mask byte is set, each followed by a
// blank.
PAGE_EXPORT const char* page_template_states(int size);
