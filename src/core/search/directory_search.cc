// The directory search: the pattern split into its directory part (resolved
// without regard to case) and its bare pattern, the matches sorted by name
// in byte order, then handed out one at a time through found_file; and the
// search for the one file a plain name opens. One listing is kept, the last
// one, and used again for the same directory and pattern while the
// directory's stamp says it is unchanged.
#include "core/search/directory_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/search/directory_listing.h"
#include "core/search/directory_part.h"
#include "core/files/file_platform.h"
#include "core/state/slot_text.h"

found_file_record found_file;

namespace {

struct kept_listing {
  file_listing files;
  std::vector<uint32_t> order;  // the listed names in byte order, too long ones left out
  std::string dir, pattern;
  directory_stamp stamp{false, {}};
  bool reused = false;  // a size learnt by the listing may be out of date
};

kept_listing kept;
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

// Sorts n keys by head in place, from byte down to the last (7 the first
// byte of the name): each key is swapped into its bucket of that byte, and
// each bucket sorted by the bytes after it; few keys are sorted whole.
void sort_by_head(name_key* keys, size_t n, int byte) {
  auto digit = [&byte](const name_key& key) { return static_cast<size_t>(key.head >> (8 * byte) & 0xFF); };
  while (byte >= 0 && n > 32) {
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[digit(keys[i])];
    if (std::find(count, count + 256, n) != count + 256) {
      --byte;  // every key has the same byte here
      continue;
    }
    size_t next[256], end[256], at = 0;
    for (size_t d = 0; d < 256; ++d) {
      next[d] = at;
      end[d] = at += count[d];
    }
    for (size_t d = 0; d < 256; ++d)
      while (next[d] < end[d]) {
        size_t e = digit(keys[next[d]]);
        if (e == d)
          ++next[d];
        else
          std::swap(keys[next[d]], keys[next[e]++]);
      }
    for (size_t d = 0, start = 0; d < 256; start = end[d++])
      if (end[d] - start > 1) sort_by_head(keys + start, end[d] - start, byte - 1);
    return;
  }
  std::sort(keys, keys + n, [](const name_key& a, const name_key& b) { return a.head < b.head; });
}

// The byte order: by head without a comparison per pair, then each run of
// equal heads by the whole name. In place, so that the listing's order
// costs no second copy of its keys.
void sort_by_name(std::vector<name_key>& keys) {
  sort_by_head(keys.data(), keys.size(), 7);
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    while (j < keys.size() && keys[j].head == keys[i].head) ++j;
    if (j - i > 1)
      std::sort(keys.begin() + static_cast<long>(i), keys.begin() + static_cast<long>(j),
                [](const name_key& a, const name_key& b) {
                  return std::strcmp(kept.files.name(a.k), kept.files.name(b.k)) < 0;
                });
    i = j;
  }
}

void list_in_order(const char* dir, const char* bare) {
  directory_stamp stamp = stamp_of_directory(dir);
  kept.reused = stamp.usable && stamp == kept.stamp && kept.dir == dir && kept.pattern == bare;
  if (kept.reused) return;
  kept.stamp = stamp;
  kept.dir = dir;
  kept.pattern = bare;
  list_matching_files(dir, bare, kept.files);
  std::vector<name_key> keys;
  keys.reserve(kept.files.count());
  for (size_t k = 0; k < kept.files.count(); ++k) {
    const char* name = kept.files.name(k);
    size_t n = std::strlen(name);
    if (n >= found_name_slot) continue;
    uint64_t head = 0;
    for (size_t i = 0; i < 8; ++i) head = head << 8 | (i < n ? static_cast<uint8_t>(name[i]) : 0);
    keys.push_back({head, static_cast<uint32_t>(k)});
  }
  sort_by_name(keys);
  kept.order.clear();
  kept.order.reserve(keys.size());
  for (const name_key& key : keys) kept.order.push_back(key.k);
}

// The size of the match at path, from the listing or looked up.
bool size_of_match(uint32_t k, const char* path, uint64_t* size) {
  *size = kept.reused ? unknown_size : kept.files.sizes[k];
  return *size != unknown_size || ordinary_file_size(path, size);
}

void end_search() { next_match = kept.order.size(); }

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
  list_in_order(prefix_length ? search_prefix : ".", bare);
  next_match = 0;
  return find_next_file();
}

bool find_next_file() {
  while (next_match < kept.order.size()) {
    uint32_t k = kept.order[next_match++];
    const char* name = kept.files.name(k);
    size_t prefix_length = std::strlen(search_prefix), name_length = std::strlen(name);
    if (prefix_length + name_length >= found_path_slot) continue;
    char path[found_path_slot];
    std::memcpy(path, search_prefix, prefix_length);
    std::memcpy(path + prefix_length, name, name_length + 1);
    uint64_t size = 0;
    if (sizes_asked == file_sizes::wanted && !size_of_match(k, path, &size)) continue;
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
