// The platform's part of the directory search: every entry of one
// directory in the order the platform lists it, each with its kind as the
// directory entry itself tells it (never what a link points to) and a size
// only where the listing learnt it on the way. What is kept of a listing
// (kept_listings.h), the search (the pattern, the order, found_file) and
// the case variants of a name are the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint64_t unknown_size = UINT64_MAX;

// What a directory entry is: an ordinary file; a directory (on POSIX a
// link counts as other, whatever it points to); anything else, which the
// search never hands out (a link, a FIFO, a device, and on Windows a
// hidden or system file or a device's name); or, where the file system
// does not say, unknown until it is looked at.
enum class entry_kind : uint8_t { ordinary, directory, other, unknown };

// The names of one listing, packed: each name and its string end in one
// text, so that a listing of many files costs little more than its names.
struct file_listing {
  std::string names;
  std::vector<size_t> starts;   // where each name begins in names
  std::vector<uint64_t> sizes;  // each file's size, or unknown_size
  std::vector<entry_kind> kinds;

  size_t count() const { return starts.size(); }
  const char* name(size_t k) const { return names.data() + starts[k]; }
  void add(const char* name, entry_kind kind, uint64_t size) {
    starts.push_back(names.size());
    names.append(name);
    names.push_back('\0');
    sizes.push_back(size);
    kinds.push_back(kind);
  }
  void clear() {  // keeps what was reserved, for the next listing
    names.clear();
    starts.clear();
    sizes.clear();
    kinds.clear();
  }
};

// Fills into (empty before) with every entry of dir; empty when the
// directory cannot be read.
void list_directory(const char* dir, file_listing& into);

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
