// The platform's part of the directory search: the ordinary files of one
// directory whose names match a pattern (wildcard_match), with no hidden dot
// files, links or directories, in the order the platform lists them, told
// by the directory entry's own kind where the platform gives one; a size
// only where the listing learnt it on the way. The search itself (the
// directory part, the order, found_file) is the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t unknown_size = UINT64_MAX;

// The names of one listing, packed: each name and its string end in one
// text, so that a listing of many files costs little more than its names.
struct file_listing {
  std::string names;
  std::vector<size_t> starts;   // where each name begins in names
  std::vector<uint64_t> sizes;  // each file's size, or unknown_size

  size_t count() const { return starts.size(); }
  const char* name(size_t k) const { return names.data() + starts[k]; }
  void add(const char* name, uint64_t size) {
    starts.push_back(names.size());
    names.append(name);
    names.push_back('\0');
    sizes.push_back(size);
  }
  void clear() {
    names.clear();
    starts.clear();
    sizes.clear();
  }
};

// Fills into (cleared first) with the matching files of dir; empty when
// the directory cannot be read.
void list_matching_files(const char* dir, const char* bare_pattern, file_listing& into);

// What tells whether a directory is unchanged since it was last looked at.
// usable is false where the platform cannot say, or where the directory
// changed so lately that a change made at once would go unseen (its clock
// steps coarsely): a listing is then never reused.
struct directory_stamp {
  bool usable;
  uint64_t parts[4];
  bool operator==(const directory_stamp&) const = default;
};
directory_stamp stamp_of_directory(const char* dir);

// The size of the ordinary file at path, judged by itself (a link is not
// one); false when path names no ordinary file.
bool ordinary_file_size(const char* path, uint64_t* size);

// True when anything stands at path itself: a file, a directory, a link
// (also one that leads nowhere), a FIFO or a device.
bool anything_at(const char* path);
