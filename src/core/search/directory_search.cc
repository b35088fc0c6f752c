// The directory search: the pattern split into its directory part (resolved
// without regard to case) and its bare pattern, the matches sorted by name
// in byte order, then handed out one at a time through found_file; and the
// search for the one file a plain name opens. The listing is the kept one
// of its directory (kept_listings.h), and so are its matches in order for
// the last pattern searched there.
#include "core/search/directory_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/files/file_platform.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_part.h"
#include "core/search/kept_listings.h"
#include "core/state/slot_text.h"

found_file_record found_file;

namespace {

// The running search: its listing, held while it runs, and its place there.
std::shared_ptr<kept_listing> listing;
bool sizes_reused = false;  // a size learnt by the listing may be out of date
size_t next_match = 0;
file_sizes sizes_asked = file_sizes::wanted;
char search_prefix[found_path_slot];  // the pattern's directory part: "", "sub/", "C:"

uint32_t size_32(uint64_t size) { return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size); }

// A listed name's place in the byte order: its first eight bytes as one
// number, then the whole name where those are the same.
struct name_key {
  uint64_t head;
  uint32_t k;
};

// The listing's ordinary files (or those of a kind not yet known) whose
// names match bare, no hidden dot file among them, in byte order; names
// too long for found_file are left out.
void list_matches(const char* bare) {
  if (listing->matches_made && listing->pattern == bare) return;
  const file_listing& files = listing->entries;
  std::vector<name_key> keys;
  keys.reserve(files.count());
  for (size_t k = 0; k < files.count(); ++k) {
    const char* name = files.name(k);
    entry_kind kind = files.kinds[k];
    if ((kind != entry_kind::ordinary && kind != entry_kind::unknown) || name[0] == '.' || !wildcard_match(bare, name))
      continue;
    size_t n = std::strlen(name);
    if (n >= found_name_slot) continue;
    uint64_t head = 0;
    for (size_t i = 0; i < 8; ++i) head = head << 8 | (i < n ? static_cast<uint8_t>(name[i]) : 0);
    keys.push_back({head, static_cast<uint32_t>(k)});
  }
  std::sort(keys.begin(), keys.end(), [&files](const name_key& a, const name_key& b) {
    return a.head != b.head ? a.head < b.head : std::strcmp(files.name(a.k), files.name(b.k)) < 0;
  });
  listing->matches.clear();
  listing->matches.reserve(keys.size());
  for (const name_key& key : keys) listing->matches.push_back(key.k);
  listing->pattern = bare;
  listing->matches_made = true;
}

// The size of the match at path, from the listing or looked up (0 when
// none is asked for); false when it is no ordinary file.
bool size_of_match(uint32_t k, const char* path, uint64_t* size) {
  bool ordinary = listing->entries.kinds[k] == entry_kind::ordinary;
  if (sizes_asked == file_sizes::not_wanted) {
    uint64_t looked_up;
    *size = 0;
    return ordinary || ordinary_file_size(path, &looked_up);
  }
  *size = ordinary && !sizes_reused ? listing->entries.sizes[k] : unknown_size;
  return *size != unknown_size || ordinary_file_size(path, size);
}

void end_search() {
  listing.reset();
  next_match = 0;
}

}  // namespace

bool find_first_file(const char* pattern, file_sizes sizes) {
  end_search();
  sizes_asked = sizes;
  search_prefix[0] = '\0';
  size_t prefix_length = directory_part_length(pattern);
  const char* bare = pattern + prefix_length;
  if (prefix_length >= sizeof search_prefix) return false;
  std::memcpy(search_prefix, pattern, prefix_length);
  search_prefix[prefix_length] = '\0';
  resolve_directory_part(search_prefix);
  listing = listing_of(prefix_length ? search_prefix : ".", sizes_reused);
  list_matches(bare);
  return find_next_file();
}

bool find_next_file() {
  while (listing && next_match < listing->matches.size()) {
    uint32_t k = listing->matches[next_match++];
    const char* name = listing->entries.name(k);
    size_t prefix_length = std::strlen(search_prefix), name_length = std::strlen(name);
    if (prefix_length + name_length >= found_path_slot) continue;
    char path[found_path_slot];
    std::memcpy(path, search_prefix, prefix_length);
    std::memcpy(path + prefix_length, name, name_length + 1);
    uint64_t size = 0;
    if (!size_of_match(k, path, &size)) continue;
    std::memcpy(found_file.path, path, prefix_length + name_length + 1);
    std::memcpy(found_file.name, name, name_length + 1);
    found_file.size = size_32(size);
    return true;
  }
  return false;
}

bool find_named_file(const char* name) {
  if (std::strpbrk(name, "?*")) return find_first_file(name);
  end_search();
  char opened[found_path_slot];
  uint64_t size;
  if (!resolve_name(name, opened, sizeof opened) || !ordinary_file_size(opened, &size)) return false;
  if (!copy_to_slot(found_file.name, opened + directory_part_length(opened))) return false;
  std::memcpy(found_file.path, opened, sizeof opened);
  found_file.size = size_32(size);
  return true;
}
