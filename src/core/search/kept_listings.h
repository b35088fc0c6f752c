// The one cache of directory listings: each directory listed once
// (list_directory) and kept while its stamp says it is unchanged, with the
// orders its readers make of it kept beside it, so that the search of a
// batch run after its option scan, and the case variants of many names
// looked up in one directory, take one listing of it. A few directories are
// kept; a program that reaches more starts afresh. A reader keeps its
// listing as long as it holds it, whatever is listed meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search/directory_listing.h"

struct kept_listing {
  file_listing entries;
  directory_stamp stamp{false, {}};
  // The directory search's: the ordinary files that match pattern, in
  // byte order of their names.
  bool matches_made = false;
  std::string pattern;
  std::vector<uint32_t> matches;
  // The case variants': every entry, in the order of its name with letters
  // folded, then of its bytes.
  bool folded_made = false;
  std::vector<uint32_t> folded;
};

// The listing of dir: the kept one while dir is unchanged since it was
// listed (reused true: a size it learnt may be out of date), else a new one.
std::shared_ptr<kept_listing> listing_of(const char* dir, bool& reused);
