// The matching ordinary files of a directory over opendir/readdir, and the
// size of one named ordinary file; only names that match are looked at, and
// a link is judged by itself, never by what it points to.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/directory_listing.h"
#include "core/directory_search.h"

std::vector<listed_file> list_matching_files(const char* dir, const char* bare_pattern) {
  std::vector<listed_file> files;
  DIR* d = opendir(dir);
  if (!d) return files;
  int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || !wildcard_match(bare_pattern, e->d_name)) continue;
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({e->d_name, static_cast<uint64_t>(st.st_size)});
  }
  closedir(d);
  return files;
}

bool anything_at(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

bool ordinary_file_size(const char* path, uint64_t* size) {
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}
