// chdir to enter a directory; a directory's identity is its device and
// inode.
#include "core/files/working_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

bool enter_directory(const char* path, std::string& reason) {
  if (chdir(path) == 0) return true;
  // Read straight after the failed chdir, before another call can change errno.
  reason = std::strerror(errno);
  return false;
}

bool same_directory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // stat follows links, so a link and the directory it reaches give the same identity.
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  // Inode numbers are unique only within one file system, so the device must match too.
  return S_ISDIR(sa.st_mode) && S_ISDIR(sb.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool current_directory(std::string& dir) {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return false;
  dir = buf;
  return true;
}

bool path_is_whole(const char* path) { return path[0] == '/'; }
