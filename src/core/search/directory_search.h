// The program's single directory search: ordinary files only (no
// directories, links or hidden dot files), names matched against a pattern
// with "?" (one character) and "*" (any run) without regard to case, one
// match after the other in directory order (names in byte order, so that a
// listing is the same every time). A pattern may carry a directory part
// ("sub/*.mod"), whose directories resolve without regard to case as file
// names do; the match's path then names the file as it stands on disk.
#pragma once

#include <cstdint>

constexpr int found_name_slot = 256;
constexpr int found_path_slot = 4096;  // any path the system opens

struct found_file_record {
  char name[found_name_slot];  // the bare name as it stands on disk
  char path[found_path_slot];  // the pattern's directory part joined to name
  uint32_t size;               // 32-bit size; larger files read as 0xFFFFFFFF
};

// Whether a search looks up the size of each match it hands out: a caller
// that opens each match and takes its length from the open asks for none,
// and found_file.size is then 0.
enum class file_sizes { wanted, not_wanted };

// The one search's current match: a new search (find_first_file,
// find_named_file, any operation that looks a name up) replaces it, so a
// caller that calls anything else between two matches copies out first
// what it needs, as the template picker copies the path before it upgrades
// a legacy template.
extern found_file_record found_file;

// Starts a search; true and found_file filled when a file matches. A match
// that is no ordinary file by the time its size is looked up is passed
// over. The listing of the last search is used again while its directory
// is unchanged.
bool find_first_file(const char* pattern, file_sizes sizes = file_sizes::wanted);

// The next match of the running search; false when none is left.
bool find_next_file();

// Searches for the one file that opening name would reach (the exact name
// when it is an ordinary file, else the first ordinary case variant), so
// that its size is tested and not a case variant's beside it; false when no
// ordinary file answers. A name the user typed is found whether or not it
// begins with a dot. A name with "?" or "*" is searched as a pattern: its
// first match.
bool find_named_file(const char* name);

// True when name matches pattern ("?" and "*", case ignored). Pure.
bool wildcard_match(const char* pattern, const char* name);
