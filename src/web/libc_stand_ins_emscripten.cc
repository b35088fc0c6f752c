// What emscripten's C library declares and does not define, linked into
// the page alone: the memory file system has no extended attributes, and
// says so as a file system without them does (ENOTSUP), which the file
// layer reads as "none".
#include <sys/types.h>
#include <cerrno>

extern "C" ssize_t flistxattr(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}

extern "C" ssize_t llistxattr(const char*, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}
