// The undo journal's files on POSIX: the XDG state directory, flock for the
// lock and for each running entry, fdatasync for the flush.
#include "core/journal_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string system_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Makes each missing directory of path, for this user alone.
bool make_directories(const std::string& path, std::string& reason) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
    reason = system_reason("cannot make " + part);
    return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    reason = path + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace

bool journal_directory(std::string& dir, bool create, std::string& reason) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') {
    dir = std::string(state) + "/korvalen";
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      reason = "no home directory (HOME is not set)";
      return false;
    }
    dir = std::string(home) + "/.local/state/korvalen";
  }
  return !create || make_directories(dir, reason);
}

std::string journal_path(const std::string& dir, const char* name) { return dir + "/" + name; }

journal_handle lock_journal(const std::string& dir) {
  int fd = open(journal_path(dir, "lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

void unlock_journal(journal_handle lock) {
  if (lock >= 0) ::close(static_cast<int>(lock));
}

journal_handle create_journal_file(const std::string& path, std::string& reason) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = system_reason("cannot make " + path);
    return -1;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
  return fd;
}

bool write_journal_at(journal_handle h, uint64_t offset, const void* data, size_t n, std::string& reason) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::pwrite(static_cast<int>(h), p, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      reason = system_reason("cannot write the journal");
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    offset += static_cast<uint64_t>(w);
  }
  return true;
}

bool truncate_journal(journal_handle h, uint64_t size) {
  int r;
  do r = ftruncate(static_cast<int>(h), static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool flush_journal(journal_handle h, std::string& reason) {
  if (fdatasync(static_cast<int>(h)) == 0) return true;
  reason = errno == EINVAL ? std::string("its file system cannot flush files to the disk")
                           : system_reason("cannot flush the journal");
  return false;
}

bool flush_journal_directory(const std::string& dir, std::string& reason) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = system_reason("cannot open " + dir);
    return false;
  }
  bool flushed = fsync(fd) == 0;
  if (!flushed)
    reason = errno == EINVAL ? "the file system of " + dir + " cannot flush files to the disk"
                             : system_reason("cannot flush " + dir);
  ::close(fd);
  return flushed;
}

void close_journal_file(journal_handle h) {
  if (h >= 0) ::close(static_cast<int>(h));
}

bool list_journal_files(const std::string& dir, std::vector<journal_listed_file>& files, std::string& reason) {
  files.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) {
    if (errno == ENOENT) return true;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  errno = 0;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({e->d_name, static_cast<uint64_t>(st.st_size)});
    errno = 0;
  }
  bool read = errno == 0;
  if (!read) reason = system_reason("cannot read " + dir);
  closedir(d);
  return read;
}

journal_handle open_journal_entry(const std::string& path, std::string& reason) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = system_reason("cannot read " + path);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

bool read_journal_at(journal_handle h, uint64_t offset, void* data, size_t n, size_t& got, std::string& reason) {
  got = 0;
  char* p = static_cast<char*>(data);
  while (got < n) {
    ssize_t r = ::pread(static_cast<int>(h), p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      reason = system_reason("cannot read the journal");
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

uint64_t journal_file_size(journal_handle h) {
  struct stat st;
  return fstat(static_cast<int>(h), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool journal_file_held(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

uint32_t journal_process_id() { return static_cast<uint32_t>(getpid()); }

bool remove_journal_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  bool removed = free && unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

bool current_directory(std::string& dir) {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return false;
  dir = buf;
  return true;
}

bool path_is_whole(const char* path) { return path[0] == '/'; }
