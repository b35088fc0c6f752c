// Shared pieces of the fuzz targets: a reader that takes bytes from the front
// of an input (so that seed files are easy to write by hand), a work
// directory below a parent that holds sentinel files, a directory of random
// mode files and templates laid out from the input, and snapshots of a
// directory tree that tell which files a run touched. A broken check prints
// what it found and aborts, which libFuzzer records as a crash.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct input_reader {
  const uint8_t* data;
  size_t left;
};

// The next byte, or 0 once the input is used up.
uint8_t take_byte(input_reader& in);
// Bytes up to a 0 byte (consumed, not stored) or max bytes.
std::string take_text(input_reader& in, size_t max);

[[noreturn]] void fuzz_failure(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes, once per process, a parent directory with the sentinel files
// sentinel.mod, SENTINEL.MOD and sentinel.mct and an empty work directory
// in it, points
// standard input at /dev/null and makes end_program throw program_ended;
// the undo journal goes into a state directory beside the parent.

void prepare_fuzz_area();
// Empties the work directory and makes it the current directory; empties
// the state directory and forgets the journal's entry of the last input.
void reset_work_dir();
// Goes back to the directory the fuzzer started in (libFuzzer opens corpus
// files by the names it was given, relative ones too).
void leave_work_dir();
// Aborts when anything in the parent directory (other than the work
// directory itself) differs from how prepare_fuzz_area left it.
void check_parent_untouched();

// A pseudo-random byte string of n bytes from a one-byte seed.
std::string noise(size_t n, uint8_t seed);

// Lays out up to 11 files, directories and links in the work directory as
// the input says: names with random bases, extensions in any case, sizes of
// 518, 568, 618 and others, some read-only, some in the subdirectory "sub",
// a directory named like a mode file, links to the sentinels. Returns the
// names of the regular files made, relative to the work directory.
std::vector<std::string> lay_out_files(input_reader& in);

struct file_record {
  char kind;  // 'f' regular, 'd' directory, 'l' link, '?' other
  mode_t mode;
  long size;
  int64_t mtime_ns;
  std::string bytes;  // content of a regular file, target of a link
};
using tree_snapshot = std::map<std::string, file_record>;

// Every entry below root, recursively, by path relative to root; links are
// recorded, not followed.
tree_snapshot snapshot_tree(const std::string& root);

// True when name matches pattern ("?" one character, "*" any run), case
// ignored; written here so that the targets do not check the program with
// its own matcher.
bool name_matches(const char* pattern, const char* name);
// True when path ("sub/A.MOD") is what the target entry names: the entry's
// directory part equal to the path's without regard to case (as the program
// resolves directories), its last part matching the name.
bool entry_matches_path(const char* entry, const std::string& path);
bool contains_ignoring_case(const std::string& text, const char* part);
bool equal_ignoring_case(const std::string& a, const std::string& b);

// Aborts unless every path of before is still in after, of the same kind and
// permissions, and links still point where they pointed.
void check_nothing_removed(const tree_snapshot& before, const tree_snapshot& after);
bool content_changed(const file_record& before, const file_record& after);

// Runs korvalen in-process from a zeroed program state: args with the
// program's name first, keys for the captured stream the console becomes.
// Returns the status it ended with (-1 when the keys ran out first) after
// checking that what it printed is plain text.
int run_korvalen_captured(const std::vector<std::string>& args, const std::vector<int>& keys);

// Aborts when text holds ESC or a control character other than the bell,
// backspace, tab, line break and carriage return.
void check_plain_text(const std::string& text);
