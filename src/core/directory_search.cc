// The directory search: the pattern split into its directory part (resolved
// without regard to case) and its bare pattern, the matches sorted by name
// in byte order, then handed out one at a time through found_file; and the
// search for the one file a plain name opens.
#include "core/directory_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/directory_listing.h"
#include "core/directory_part.h"
#include "core/file_platform.h"
#include "core/slot_text.h"

found_file_record found_file;

namespace {

std::vector<listed_file> matches;
size_t next_match = 0;
char search_prefix[found_path_slot];  // the pattern's directory part: "", "sub/", "C:"

uint32_t size_32(uint64_t size) { return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size); }

}  // namespace

bool find_first_file(const char* pattern) {
  matches.clear();
  next_match = 0;
  search_prefix[0] = '\0';
  size_t prefix_length = directory_part_length(pattern);
  const char* bare = pattern + prefix_length;
  if (prefix_length >= sizeof search_prefix) return false;
  std::memcpy(search_prefix, pattern, prefix_length);
  search_prefix[prefix_length] = '\0';
  resolve_directory_part(search_prefix);
  matches = list_matching_files(prefix_length ? search_prefix : ".", bare);
  std::erase_if(matches, [](const listed_file& f) { return f.name.size() >= found_name_slot; });
  std::sort(matches.begin(), matches.end(),
            [](const listed_file& a, const listed_file& b) { return a.name < b.name; });
  return find_next_file();
}

bool find_next_file() {
  while (next_match < matches.size()) {
    const listed_file& m = matches[next_match++];
    char path[found_path_slot];
    if (!copy_to_slot(path, search_prefix) || !append_to_slot(path, m.name.c_str())) continue;
    std::memcpy(found_file.path, path, sizeof path);
    copy_to_slot(found_file.name, m.name.c_str());
    found_file.size = size_32(m.size);
    return true;
  }
  return false;
}

bool find_named_file(const char* name) {
  if (std::strpbrk(name, "?*")) return find_first_file(name);
  matches.clear();
  next_match = 0;
  char opened[found_path_slot];
  uint64_t size;
  if (!resolve_name(name, opened, sizeof opened) || !ordinary_file_size(opened, &size)) return false;
  if (!copy_to_slot(found_file.name, opened + directory_part_length(opened))) return false;
  std::memcpy(found_file.path, opened, sizeof opened);
  found_file.size = size_32(size);
  return true;
}
