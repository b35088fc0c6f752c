// The platform's part of the directory search: the ordinary files of one
// directory whose names match a pattern (wildcard_match), with no hidden dot
// files, links or directories, in the order the platform lists them. The
// search itself (the directory part, the order, found_file) is the same on
// every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct listed_file {
  std::string name;  // the bare name as it stands on disk
  uint64_t size;
};

// Empty when the directory cannot be read.
std::vector<listed_file> list_matching_files(const char* dir, const char* bare_pattern);

// The size of the ordinary file at path, judged by itself (a link is not
// one); false when path names no ordinary file.
bool ordinary_file_size(const char* path, uint64_t* size);

// True when anything stands at path itself: a file, a directory, a link
// (also one that leads nowhere), a FIFO or a device.
bool anything_at(const char* path);
