// The keeper: a library put into the undo run over a cut disk with
// LD_PRELOAD. Just before a rename over, or a removal of, an ordinary file
// under $POWERCUT_ROOT (but not under $POWERCUT_SKIP), it links that file
// into $POWERCUT_KEEP as DEVICE.INODE, then passes the call on unchanged.
// The program has already looked at the file by then, and never sees the
// link; the file it took away lives on, so the next cut disk can give it
// back with its identity, as the disk a power cut leaves would hold it.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool under(const char* path, const char* top) {
  size_t n = strlen(top);
  return n > 0 && strncmp(path, top, n) == 0 && (path[n] == '\0' || path[n] == '/');
}

// Whether path (from dirfd) lies in a directory under the root and not
// under the skipped subtree.
bool watched(int dirfd, const char* path) {
  const char* root = getenv("POWERCUT_ROOT");
  const char* skip = getenv("POWERCUT_SKIP");
  if (!root || !getenv("POWERCUT_KEEP")) return false;
  char joined[2 * PATH_MAX], base[PATH_MAX], dir[PATH_MAX];
  if (path[0] == '/') {
    snprintf(joined, sizeof joined, "%s", path);
  } else {
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return false;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, base, sizeof base - 1);
      if (n <= 0) return false;
      base[n] = '\0';
    }
    snprintf(joined, sizeof joined, "%s/%s", base, path);
  }
  char* slash = strrchr(joined, '/');
  if (slash == joined) return false;
  *slash = '\0';
  if (!realpath(joined, dir)) return false;
  return under(dir, root) && !(skip && under(dir, skip));
}

void keep(int dirfd, const char* path) {
  int saved = errno;
  struct stat st;
  if (fstatat(dirfd, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && watched(dirfd, path)) {
    char name[PATH_MAX];
    snprintf(name, sizeof name, "%s/%llu.%llu", getenv("POWERCUT_KEEP"), static_cast<unsigned long long>(st.st_dev),
             static_cast<unsigned long long>(st.st_ino));
    if (linkat(dirfd, path, AT_FDCWD, name, 0) != 0 && errno != EEXIST) abort();  // a file lost proves nothing
  }
  errno = saved;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  static auto f = real<int (*)(const char*, const char*)>("rename");
  keep(AT_FDCWD, to);
  return f(from, to);
}
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
  keep(to_dir, to);
  return f(from_dir, from, to_dir, to);
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  static auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  keep(to_dir, to);
  return f(from_dir, from, to_dir, to, flags);
}
int unlink(const char* path) {
  static auto f = real<int (*)(const char*)>("unlink");
  keep(AT_FDCWD, path);
  return f(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("unlinkat");
  if (!(flags & AT_REMOVEDIR)) keep(dirfd, path);
  return f(dirfd, path, flags);
}

}  // extern "C"
