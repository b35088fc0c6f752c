// The entries of a directory over opendir/readdir, each of the kind its
// own type tells (unknown where the file system leaves it so), and the size
// of one named ordinary file; a link is judged by itself, never by what it
// points to.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "core/search/directory_listing.h"

namespace {

// The coarsest step of a file system's clock that a directory's times may
// take (a FAT volume keeps two seconds).
constexpr int64_t clock_step_ns = 2'000'000'000;

int64_t ns_of(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

void list_directory(const char* dir, file_listing& into) {
  DIR* d = opendir(dir);
  if (!d) return;
  while (dirent* e = readdir(d)) {
    entry_kind kind = e->d_type == DT_REG       ? entry_kind::ordinary
                      : e->d_type == DT_DIR     ? entry_kind::directory
                      : e->d_type == DT_UNKNOWN ? entry_kind::unknown
                                                : entry_kind::other;
    into.add(e->d_name, kind, unknown_size);
  }
  closedir(d);
}

directory_stamp stamp_of_directory(const char* dir) {
  struct stat st;
  timespec now;
  if (stat(dir, &st) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0) return {false, {}};
  int64_t changed = ns_of(st.st_mtim) > ns_of(st.st_ctim) ? ns_of(st.st_mtim) : ns_of(st.st_ctim);
  bool settled = changed < ns_of(now) - clock_step_ns;
  return {settled,
          {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(ns_of(st.st_mtim)),
           static_cast<uint64_t>(ns_of(st.st_ctim))}};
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
