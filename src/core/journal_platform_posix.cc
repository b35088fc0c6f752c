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
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600);
  if (fd < 0) {
    reason = system_reason("cannot make " + path);
    return -1;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
  return fd;
}

bool append_to_journal(journal_handle h, const void* data, size_t n, std::string& reason) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(static_cast<int>(h), p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      reason = system_reason("cannot write the journal");
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool flush_journal(journal_handle h, std::string& reason) {
  if (fdatasync(static_cast<int>(h)) == 0 || errno == EINVAL) return true;
  reason = system_reason("cannot flush the journal");
  return false;
}

void close_journal_file(journal_handle h) {
  if (h >= 0) ::close(static_cast<int>(h));
}

std::vector<journal_listed_file> list_journal_files(const std::string& dir, std::string* unreadable) {
  std::vector<journal_listed_file> files;
  DIR* d = opendir(dir.c_str());
  if (!d) {
    if (unreadable && errno != ENOENT) *unreadable = system_reason("cannot read " + dir);
    return files;
  }
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({e->d_name, static_cast<uint64_t>(st.st_size)});
  }
  closedir(d);
  return files;
}

bool read_journal_file(const std::string& path, uint64_t limit, std::vector<uint8_t>& data, std::string& reason) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = system_reason("cannot read " + path);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    reason = path + " is too large";
    ::close(fd);
    return false;
  }
  data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    ssize_t r = ::read(fd, data.data() + done, data.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  data.resize(done);
  ::close(fd);
  return true;
}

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
