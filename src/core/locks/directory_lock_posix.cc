// The directory lock on POSIX: flock on a descriptor of the directory
// itself, which every file system that takes flock allows and which leaves
// the directory's listing as it was.
#include "core/locks/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/locks/lock_holders_posix.h"
#include "core/locks/lock_waits.h"

namespace {

const char* named(const char* dir) { return dir[0] ? dir : "."; }

std::string system_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool directory_key_of(const char* dir, directory_key& key, std::string& reason) {
  struct stat st;
  if (stat(named(dir), &st) != 0) {
    reason = system_reason(std::string("cannot read ") + named(dir));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    reason = std::string(named(dir)) + " is not a directory";
    return false;
  }
  key = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

directory_lock_handle lock_directory(const char* dir, const directory_key& key, std::string& reason) {
  int fd = open(named(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    reason = system_reason(std::string("cannot open ") + named(dir));
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (static_cast<uint64_t>(st.st_dev) != key.volume || static_cast<uint64_t>(st.st_ino) != key.index) {
    reason = std::string(named(dir)) + " was replaced by another directory";
    ::close(fd);
    return -1;
  }
  bool told = false;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      reason = system_reason(std::string("cannot lock ") + named(dir));
      ::close(fd);
      return -1;
    }
    if (stop_requested()) {
      reason = "stopped";
      ::close(fd);
      return -1;
    }
    if (!told) {
      long holder = flock_holder(st.st_dev, st.st_ino);
      // Reading the holders can take longer than a short run holds the
      // lock: one gone meanwhile leaves no wait to tell, nor anyone to name.
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      report_lock_wait(lock_wait_kind::directory, named(dir), holder);
      told = true;
    }
    struct timespec wait = {0, 50 * 1000 * 1000};
    nanosleep(&wait, nullptr);
  }
  return fd;
}

void unlock_directory(directory_lock_handle h) {
  if (h >= 0) ::close(static_cast<int>(h));
}
