// The file layer over POSIX descriptors: name resolution that ignores case
// the way the simulator's file system does, opening for update without ever
// following a link, and positioned reads and writes. The replacement of a
// whole file has a file of its own.
#include "core/files/file_paths_posix.h"
#include "core/files/file_platform.h"

#include <fcntl.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/search/case_variants_posix.h"
#include "core/search/directory_part.h"
#include "core/state/slot_text.h"

long platform_positioned_write(file_ref f, const void* buf, size_t n, long offset) {
  ssize_t w;
  // pwrite takes the offset itself and leaves the descriptor's file position alone. Only an
  // interrupted call is repeated; a short count goes back to the caller as it is.
  do w = ::pwrite(f, buf, n, static_cast<off_t>(offset));
  while (w < 0 && errno == EINTR);
  return static_cast<long>(w);
}

namespace {

bool is_directory(const char* path) {
  struct stat st;
  // stat, unlike lstat, follows a link, so a link to a directory counts as one.
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool lacked_a_handle = false;  // the last open failed for want of a descriptor

// open(2), noting whether a failure was for want of a free descriptor.
int open_noting(const char* path, int flags) {
  int fd = open(path, flags);
  // errno is tested only after a failed open, so a successful one clears the flag. EMFILE is the
  // process's limit, ENFILE the system's.
  lacked_a_handle = fd < 0 && (errno == EMFILE || errno == ENFILE);
  return fd;
}

// Opens the regular file name reaches with flags; for writing only when it
// has a write permission bit.
file_ref open_regular(const char* name, int flags, bool for_writing) {
  char path[path_size];
  struct stat st;
  bool exists;
  // The refusals below return before open_noting runs, and would otherwise leave an earlier open's
  // answer standing.
  lacked_a_handle = false;
  if (!resolve_with_status(name, path, sizeof path, &st, &exists) || !exists) return -1;
  if (!S_ISREG(st.st_mode) || (for_writing && !has_write_bit(st.st_mode))) return -1;
  // The path may have changed since its lstat: O_NOFOLLOW refuses a link put there meanwhile, and
  // O_NONBLOCK keeps a FIFO from stalling the open.
  int fd = open_noting(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened;
  // The kind is asked again of the descriptor, since the earlier status belongs to the path and
  // not to what was opened.
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool directory_name_on_disk(const char* path, size_t at, size_t n, char* found, size_t found_size) {
  // Leaves room for the terminating zero in both typed and found.
  if (at + n >= path_size || n >= found_size) return false;
  char typed[path_size];
  std::memcpy(typed, path, at + n);
  typed[at + n] = '\0';
  if (is_directory(typed)) {
    std::memcpy(found, path + at, n);
    found[n] = '\0';
    return true;
  }
  char parent[path_size];
  // For path "songs/Night/a.mod" with at 6 and n 5, typed is "songs/Night" and the search for
  // variants of "Night" runs in "songs/".
  if (at == 0) {
    std::strcpy(parent, ".");
  } else {
    std::memcpy(parent, path, at);
    parent[at] = '\0';
  }
  return first_case_variant(parent, path + at, n, true, found, found_size);
}

bool separates_directories(char c) { return c == '/'; }

bool names_a_device(const char*) { return false; }

size_t directory_part_length(const char* name) {
  const char* slash = std::strrchr(name, '/');
  // The slash is counted: "songs/a.mod" gives 6, "/a.mod" gives 1.
  return slash ? static_cast<size_t>(slash - name) + 1 : 0;
}

void split_name(const char* name, char* dir, char* prefix, const char** bare) {
  size_t n = directory_part_length(name);
  std::memcpy(prefix, name, n);
  prefix[n] = '\0';
  // dir keeps the trailing slash, so "/a.mod" yields "/" and not an empty name. Nothing here
  // checks lengths: name must be shorter than path_size.
  std::strcpy(dir, n ? prefix : ".");
  *bare = name + n;
}

bool resolve_with_status(const char* name, char* out, size_t out_size, struct stat* st, bool* exists) {
  *exists = lstat(name, st) == 0;
  // An exact ordinary file wins without any directory being searched. A name too long for the path
  // buffers below also leaves here, unresolved.
  if ((*exists && S_ISREG(st->st_mode)) || std::strlen(name) >= path_size) return copy_to_slot(out, out_size, name);
  char resolved[path_size];
  copy_to_slot(resolved, name);
  // Directories are settled before the bare name, because the variant search needs a directory
  // that can be opened; the new path then needs its own lstat.
  resolve_directory_part(resolved);
  name = resolved;
  *exists = lstat(name, st) == 0;
  if (*exists && S_ISREG(st->st_mode)) return copy_to_slot(out, out_size, name);
  char dir[path_size], prefix[path_size], found[NAME_MAX + 1];
  const char* bare;
  split_name(name, dir, prefix, &bare);
  // An empty bare name comes from a path ending in a slash. On this return st and exists still
  // describe name itself.
  if (bare[0] == '\0' || !first_case_variant(dir, bare, std::strlen(bare), false, found, sizeof found))
    return copy_to_slot(out, out_size, name);
  char joined[path_size];
  if (!copy_to_slot(joined, prefix) || !append_to_slot(joined, found)) return false;
  *exists = lstat(joined, st) == 0;
  // The lstat just above makes st describe the variant found; exists turns false if that file has
  // vanished since the search.
  return copy_to_slot(out, out_size, joined);
}

// Any one of the owner, group and other bits is enough: 0644 & 0222 is 0200, so true; 0444 gives
// 0.
bool has_write_bit(mode_t mode) { return (mode & 0222) != 0; }

bool resolve_name(const char* name, char* out, size_t out_size) {
  struct stat st;
  bool exists;
  return resolve_with_status(name, out, out_size, &st, &exists);
}

file_ref open_for_update(const char* name) { return open_regular(name, O_RDWR, true); }

file_ref open_for_reading(const char* name) { return open_regular(name, O_RDONLY, false); }

listed_open open_listed_for_update(const char* path) {
  listed_open opened{-1, -1, {false, 0, 0}};
  int fd = open_noting(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return opened;
  struct stat st;
  // The mode bits are tested explicitly because a privileged user can open even a 0444 file for
  // writing.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !has_write_bit(st.st_mode)) {
    ::close(fd);
    return opened;
  }
  // Length and identity come from the one fstat, so both describe the same open file.
  opened = {
      fd, static_cast<long>(st.st_size), {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
  return opened;
}

bool open_lacked_a_handle() { return lacked_a_handle; }

long platform_positioned_read(file_ref f, void* buf, size_t n, long offset) {
  ssize_t r;
  do r = pread(f, buf, n, static_cast<off_t>(offset));
  while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

long file_length(file_ref f) {
  struct stat st;
  if (f < 0 || fstat(f, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bool close_file(file_ref f) { return f >= 0 && ::close(f) == 0; }

file_identity identify_file(file_ref f) {
  struct stat st;
  if (f < 0 || fstat(f, &st) != 0) return {false, 0, 0};
  return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool remove_file(const char* name) {
  char path[path_size];
  struct stat st;
  bool exists;
  // unlink is governed by the directory's permissions, so without the write-bit test a read-only
  // file could be removed.
  if (!resolve_with_status(name, path, sizeof path, &st, &exists) || !exists || !S_ISREG(st.st_mode) ||
      !has_write_bit(st.st_mode))
    return false;
  return unlink(path) == 0;
}
