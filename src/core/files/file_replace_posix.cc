// The replacement of a whole file. The new content goes into a hidden
// temporary file beside the old one, which is then renamed over it, so that
// the file is never seen half-written; but only where the new file keeps
// everything the user set on the old one: its owner, group and permissions,
// its other names (hard links), and no extended attributes on either (an
// access control list, a label, a note of the user's own). Otherwise, and
// where no new file can be made beside it (a directory without write
// permission, a full disk), the old file is written in place. Each temporary
// file is locked while its save runs, and each save in a directory removes
// the unlocked ones that saves killed before their end left there.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/file_paths_posix.h"
#include "core/files/file_platform.h"
#include "core/files/temporary_names.h"

namespace {

bool directory_writable(const char* dir) {
  struct stat st;
  if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return has_write_bit(st.st_mode) && access(dir, W_OK) == 0;
}

// Removes the temporary files in dir that no running save holds locked.
void remove_leftovers(const char* dir) {
  DIR* d = opendir(dir);
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!is_temporary_name(e->d_name)) continue;
    int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dirfd(d), e->d_name, 0);
    ::close(fd);
  }
  closedir(d);
}

// Creates a new hidden temporary file in dir for the content of bare and
// locks it for as long as it is open; the directory search never lists it,
// so a leftover can never be taken for a mode file.
int create_temp_beside(const char* prefix, const char* bare, char* temp, size_t temp_size) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!make_temporary_name(temp, temp_size, prefix, bare, static_cast<long>(getpid()), counter++)) return -1;
    int fd = open(temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // A save in another process may have taken the new file for a leftover
    // before the lock: then the name no longer leads to it. Where the file
    // system has no locks, no save can take it for one.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat mine, named;
    if (fstat(fd, &mine) == 0 && lstat(temp, &named) == 0 && mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
      return fd;
    ::close(fd);
  }
  return -1;
}

void sync_directory(const char* dir) {
  int dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  ::close(dfd);
}

// Whether a file carries extended attributes: an access control list, a
// security label or any other. A file system without them carries none.
bool carries_extended_attributes(ssize_t listed) { return listed > 0 || (listed < 0 && errno != ENOTSUP); }

// Gives the open temporary file the owner, group and permissions of old;
// true when it then has them all, and, as old has none, no extended
// attributes (a directory's default access list would give it one).
bool take_on_old_attributes(int fd, const struct stat& old) {
  struct stat now;
  if (carries_extended_attributes(flistxattr(fd, nullptr, 0)) || fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  if (fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &now) != 0) return false;
  return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Writes data into a new temporary file and renames it to path; old is the
// status of the file it replaces, or nullptr for a new file. False, with no
// temporary file left and path untouched, when any step fails or the new
// file could not be given old's owner, group and permissions.
bool write_beside_and_rename(const char* path, const char* dir, const char* prefix, const char* bare,
                             const struct stat* old, const void* data, size_t n) {
  if (!directory_writable(dir)) return false;
  remove_leftovers(dir);
  char temp[path_size];
  int fd = create_temp_beside(prefix, bare, temp, sizeof temp);
  if (fd < 0) return false;
  bool ok = (!old || take_on_old_attributes(fd, *old)) && write_whole(fd, data, n) && fsync(fd) == 0;
  if (ok) ok = rename(temp, path) == 0;
  if (!ok) unlink(temp);
  ::close(fd);  // the lock goes with it, after the rename
  if (ok) sync_directory(dir);
  return ok;
}

// Writes data over the file old describes at path, from offset 0, and cuts
// what lies past its end.
bool write_in_place(const char* path, const struct stat& old, const void* data, size_t n) {
  int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && st.st_ino == old.st_ino && st.st_dev == old.st_dev && write_whole(fd, data, n) &&
            (st.st_size <= static_cast<off_t>(n) || ftruncate(fd, static_cast<off_t>(n)) == 0);
  ok = fsync(fd) == 0 && ok;
  return (::close(fd) == 0) && ok;
}

}  // namespace

bool replace_file(const char* name, const void* data, size_t n) {
  char path[path_size];
  struct stat st;
  bool exists;
  if (!resolve_with_status(name, path, sizeof path, &st, &exists)) return false;
  if (exists && (!S_ISREG(st.st_mode) || !has_write_bit(st.st_mode) || access(path, W_OK) != 0)) return false;
  char dir[path_size], prefix[path_size];
  const char* bare;
  split_name(path, dir, prefix, &bare);
  if (bare[0] == '\0') return false;
  if (!exists) return write_beside_and_rename(path, dir, prefix, bare, nullptr, data, n);
  if (st.st_nlink == 1 && !carries_extended_attributes(llistxattr(path, nullptr, 0)) &&
      write_beside_and_rename(path, dir, prefix, bare, &st, data, n))
    return true;
  return write_in_place(path, st, data, n);
}
