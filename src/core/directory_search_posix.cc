// The directory search over opendir/readdir: the matching ordinary files of
// the pattern's directory, collected and sorted by name in byte order, then
// handed out one at a time through found_file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/directory_search.h"
#include "core/file_system.h"
#include "core/slot_text.h"

found_file_record found_file;

namespace {

struct search_match {
  std::string name;
  uint32_t size;
};

std::vector<search_match> matches;
size_t next_match = 0;
char search_prefix[found_path_slot];  // the pattern's directory part, "" or "sub/"

uint32_t size_32(off_t size) {
  return size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

void collect_matches(const char* dir, const char* bare_pattern) {
  DIR* d = opendir(dir);
  if (!d) return;
  int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (name[0] == '.' || std::strlen(name) >= found_name_slot) continue;
    if (!wildcard_match(bare_pattern, name)) continue;
    struct stat st;
    if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    matches.push_back({name, size_32(st.st_size)});
  }
  closedir(d);
  std::sort(matches.begin(), matches.end(),
            [](const search_match& a, const search_match& b) { return a.name < b.name; });
}

}  // namespace

bool find_first_file(const char* pattern) {
  matches.clear();
  next_match = 0;
  search_prefix[0] = '\0';
  const char* slash = std::strrchr(pattern, '/');
  const char* bare = slash ? slash + 1 : pattern;
  size_t prefix_length = slash ? static_cast<size_t>(slash - pattern) + 1 : 0;
  if (prefix_length >= sizeof search_prefix) return false;
  std::memcpy(search_prefix, pattern, prefix_length);
  search_prefix[prefix_length] = '\0';
  resolve_directory_part(search_prefix);
  collect_matches(prefix_length ? search_prefix : ".", bare);
  return find_next_file();
}

bool find_next_file() {
  while (next_match < matches.size()) {
    const search_match& m = matches[next_match++];
    char path[found_path_slot];
    if (!copy_to_slot(path, search_prefix) || !append_to_slot(path, m.name.c_str())) continue;
    std::memcpy(found_file.path, path, sizeof path);
    copy_to_slot(found_file.name, m.name.c_str());
    found_file.size = m.size;
    return true;
  }
  return false;
}
