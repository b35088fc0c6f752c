// The recorder: a library put into the real program with LD_PRELOAD. Every
// call that changes the disk (opens, writes, flushes, renames, removals,
// directories made, truncations, closes) is passed on to the C library
// unchanged and, where it succeeded on a path under $POWERCUT_ROOT, logged
// in order with its data into $POWERCUT_LOG (operation_log.h). A descriptor
// the recorder did not see opened (a dup, a directory stream's) is named
// from /proc when first used. Paths are logged whole, their directory part
// resolved as the system resolved it.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "operation_log.h"

namespace {

// RTLD_NEXT starts the search after this library, so a wrapper finds the C library's function
// rather than itself. F has to match that function's true signature, since the cast is unchecked.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using write_fn = ssize_t (*)(int, const void*, size_t);
using open_fn = int (*)(const char*, int, ...);
using close_fn = int (*)(int);

// put() writes the log through this. A plain write() would reach the wrapper below, which would
// then try to record the log's own bytes.
write_fn real_write() {
  static write_fn f = real<write_fn>("write");
  return f;
}
// start() needs this as well: the wrapped close() calls recording(), which would enter
// pthread_once again while start() is still running in it.
close_fn real_close() {
  static close_fn f = real<close_fn>("close");
  return f;
}

// Held across each real call and its log entry, so that the log's order is the order in which the
// calls took effect. Recursive, so that a thread meeting a second wrapper while it holds the lock
// does not block itself.
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
pthread_once_t once = PTHREAD_ONCE_INIT;
int log_fd = -1;
// Absolute and with links resolved, the same form in which /proc and whole_path() give the paths
// compared with it.
char root[PATH_MAX];
size_t root_size = 0;

// Each descriptor below this: 0 not yet looked at, 1 logged as a file under
// the root, 2 elsewhere. Those above are looked at every time.
constexpr int tracked_fds = 65536;
// Guarded by lock. close() sets an entry back to 0, because the system soon hands the same number
// out for another file.
unsigned char fd_state[tracked_fds];

// Run once, by recording(). Every early return leaves log_fd at -1, and the wrappers then pass
// their calls on without locking or logging.
void start() {
  const char* wanted_root = getenv("POWERCUT_ROOT");
  const char* log = getenv("POWERCUT_LOG");
  // realpath needs the directory to exist, so the root has to be made before the program's first
  // recorded call.
  if (!wanted_root || !log || !realpath(wanted_root, root)) return;
  root_size = strlen(root);
  // O_APPEND lets a later run add to the log instead of writing over it, and O_CLOEXEC keeps this
  // descriptor out of programs started by exec.
  int fd = real<open_fn>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // The log's descriptor stands as high as it may, out of the way of the
  // numbers the program is given.
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur > 16) {
    // With a limit of 1024 this asks for 1023; with 1048576 it stops at 4095. F_DUPFD_CLOEXEC
    // gives the lowest free number from there up, and if it fails the first descriptor stays in
    // use.
    rlim_t top = limit.rlim_cur - 1 > 4095 ? 4095 : limit.rlim_cur - 1;
    int high = fcntl(fd, F_DUPFD_CLOEXEC, static_cast<int>(top));
    if (high >= 0) {
      real_close()(fd);
      fd = high;
    }
  }
  log_fd = fd;
}

// Each wrapper asks this before taking the lock. pthread_once makes other threads wait until
// start() has finished, so none sees a half-filled root.
bool recording() {
  pthread_once(&once, start);
  return log_fd >= 0;
}

bool under_root(const char* path) {
  // The byte after the prefix decides: with root "/t/db", both "/t/db" and "/t/db/a" match, but
  // "/t/dbx" does not, as an x follows the prefix.
  return strncmp(path, root, root_size) == 0 && (path[root_size] == '\0' || path[root_size] == '/');
}

// A short write goes on from where it stopped, so an entry is either complete or the program ends.
void put(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = real_write()(log_fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) abort();  // a log with a hole would prove nothing
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// An entry is the head, then the path, the second path and the data, without terminating zeros;
// the sizes in the head tell them apart. Call it with the lock held, since an entry takes up to
// four writes and another thread's could fall between them.
void log_operation(logged_kind kind, int fd, int64_t offset, uint32_t flags, const char* path, const char* second,
                   const void* data, size_t n) {
  // The program must find errno as the real call left it, whatever the log's writes do to it.
  int saved = errno;
  logged_head head{kind,
                   fd,
                   offset,
                   flags,
                   path ? static_cast<uint32_t>(strlen(path)) : 0u,
                   second ? static_cast<uint32_t>(strlen(second)) : 0u,
                   0,
                   n};
  put(&head, sizeof head);
  if (path) put(path, head.path_size);
  if (second) put(second, head.second_size);
  if (n) put(data, n);
  errno = saved;
}

// out must hold PATH_MAX bytes; readlink adds no terminating zero, so one byte is kept for it. A
// pipe or socket reads as something like "pipe:[123]", without a leading slash, and is refused.
bool fd_path(int fd, char* out) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, out, PATH_MAX - 1);
  if (n <= 0) return false;
  out[n] = '\0';
  return out[0] == '/';
}

// Whether fd is a file under the root, logging its open the first time
// it is met.
bool tracked(int fd) {
  if (fd < 0) return false;
  // The answer is remembered until close() or a new open. Callers ask before they log their own
  // operation, so the open entry comes first in the log.
  if (fd < tracked_fds && fd_state[fd]) return fd_state[fd] == 1;
  char path[PATH_MAX];
  bool mine = fd_path(fd, path) && under_root(path);
  if (mine) log_operation(logged_kind::open, fd, 0, 0, path, nullptr, nullptr, 0);
  if (fd < tracked_fds) fd_state[fd] = mine ? 1 : 2;
  return mine;
}

// path (from dirfd) whole, with its directory part resolved on disk; the
// last part is kept as written. False where it cannot be told.
bool whole_path(int dirfd, const char* path, char* out) {
  // Room for a base directory, a slash and a path, each of the first and last under PATH_MAX.
  char joined[2 * PATH_MAX];
  if (path[0] == '/') {
    snprintf(joined, sizeof joined, "%s", path);
  } else {
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD ? !getcwd(base, sizeof base) : !fd_path(dirfd, base)) return false;
    snprintf(joined, sizeof joined, "%s/%s", base, path);
  }
  // "/t/db/a/" becomes "/t/db/a", so that the last part is a name and not empty. A lone "/" is
  // kept.
  size_t n = strlen(joined);
  while (n > 1 && joined[n - 1] == '/') joined[--n] = '\0';
  // Never null: joined starts with a slash in both cases above.
  char* slash = strrchr(joined, '/');
  const char* name = slash + 1;
  // These are not names of their own entry, so the whole path is resolved. Any other last part
  // stays as written, because rename and unlink act on a symbolic link itself and not on what it
  // points to.
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return realpath(joined, out) != nullptr;
  char parent[PATH_MAX];
  // The name lies directly in "/", and cutting at the slash would leave an empty parent.
  if (slash == joined) {
    strcpy(parent, "/");
  } else {
    *slash = '\0';
    if (!realpath(joined, parent)) return false;
  }
  int written = snprintf(out, PATH_MAX, "%s%s%s", parent, strcmp(parent, "/") == 0 ? "" : "/", name);
  return written > 0 && written < PATH_MAX;
}

struct held {
  held() { pthread_mutex_lock(&lock); }
  ~held() { pthread_mutex_unlock(&lock); }
};

template <class Call>
int opened(int dirfd, const char* path, int flags, Call call) {
  if (!recording()) return call();
  held h;
  // Stays true without O_CREAT, or where the name cannot be worked out, so only a file seen to be
  // absent is logged as created.
  bool existed = true;
  if (flags & O_CREAT) {
    char whole[PATH_MAX];
    struct stat st;
    // Asked before the call, since afterwards the name exists either way.
    existed = !whole_path(dirfd, path, whole) || fstatat(AT_FDCWD, whole, &st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  int fd = call();
  if (fd < 0) return fd;
  // The name comes from the descriptor, so a file opened through a link is logged under the path
  // it really has.
  char named[PATH_MAX];
  bool mine = fd_path(fd, named) && under_root(named);
  if (mine) log_operation(logged_kind::open, fd, 0, existed ? 0 : logged_created, named, nullptr, nullptr, 0);
  // Set on each open, replacing whatever an earlier owner of the number left here.
  if (fd < tracked_fds) fd_state[fd] = mine ? 1 : 2;
  return fd;
}

mode_t mode_argument(int flags, va_list args) {
  // The mode may be read only where the caller had to pass one. O_TMPFILE is made of several bits,
  // one shared with O_DIRECTORY, so all of them are compared.
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Joins the pieces so that the call becomes a single write entry. n is what was really written:
// with pieces of 4 and 6 bytes and n = 7, it takes 4 and then 3.
void log_gathered(int fd, int64_t offset, const struct iovec* iov, int count, size_t n) {
  char* data = static_cast<char*>(malloc(n ? n : 1));
  if (!data) abort();
  size_t at = 0;
  for (int i = 0; i < count && at < n; ++i) {
    size_t part = iov[i].iov_len < n - at ? iov[i].iov_len : n - at;
    memcpy(data + at, iov[i].iov_base, part);
    at += part;
  }
  log_operation(logged_kind::write, fd, offset, 0, nullptr, nullptr, data, n);
  free(data);
}

// Where a write of n bytes that has just ended began: before the file
// position it left, or for a positioned write on a file opened to append
// (which Linux appends all the same), before the file's end.
int64_t offset_of_write(int fd, ssize_t n, const off_t* asked) {
  if (asked && !(fcntl(fd, F_GETFL) & O_APPEND)) return *asked;
  struct stat st;
  // A write of 10 bytes that leaves the position at 110 began at 100. The lock keeps other
  // recorded writes from moving the position or the end in between.
  off_t end = asked ? (fstat(fd, &st) == 0 ? st.st_size : -1) : lseek(fd, 0, SEEK_CUR);
  return end < 0 ? -1 : end - n;
}

template <class Call>
ssize_t written(int fd, const void* buf, const off_t* asked, Call call) {
  if (!recording()) return call();
  held h;
  ssize_t n = call();
  // Only the n bytes the system accepted are logged, not the size asked for.
  if (n > 0 && tracked(fd))
    log_operation(logged_kind::write, fd, offset_of_write(fd, n, asked), 0, nullptr, nullptr, buf,
                  static_cast<size_t>(n));
  return n;
}

template <class Call>
ssize_t gathered(int fd, const struct iovec* iov, int count, const off_t* asked, Call call) {
  if (!recording()) return call();
  held h;
  ssize_t n = call();
  if (n > 0 && tracked(fd)) log_gathered(fd, offset_of_write(fd, n, asked), iov, count, static_cast<size_t>(n));
  return n;
}

template <class Call>
int flushed(int fd, Call call) {
  if (!recording()) return call();
  held h;
  int r = call();
  // Logged after success and under the lock, so a write entry standing before this one had ended
  // before the flush began.
  if (r == 0 && tracked(fd)) log_operation(logged_kind::flush, fd, 0, 0, nullptr, nullptr, nullptr, 0);
  return r;
}

// A call on one or two paths, logged as kind where it succeeded and either
// path lies under the root.
template <class Call>
int on_paths(logged_kind kind, uint32_t flags, int dirfd, const char* path, int second_dirfd, const char* second,
             Call call) {
  if (!recording()) return call();
  held h;
  char one[PATH_MAX], two[PATH_MAX];
  // Resolved before the call, while the names still lead where the system is about to find them.
  // It also keeps errno from a failed call untouched.
  bool known = whole_path(dirfd, path, one) && (!second || whole_path(second_dirfd, second, two));
  int r = call();
  if (r == 0 && known && (under_root(one) || (second && under_root(two))))
    log_operation(kind, -1, 0, flags, one, second ? two : nullptr, nullptr, 0);
  return r;
}

}  // namespace

extern "C" {

// #name makes the lookup use the very name being defined. Where the caller passed no mode, f is
// given 0, which it ignores.
#define KORVALEN_OPEN(name, type_of_real)                                       \
  int name(const char* path, int flags, ...) {                                  \
    va_list args;                                                               \
    va_start(args, flags);                                                      \
    mode_t mode = mode_argument(flags, args);                                   \
    va_end(args);                                                               \
    static auto f = real<type_of_real>(#name);                                  \
    return opened(AT_FDCWD, path, flags, [&] { return f(path, flags, mode); }); \
  }
#define KORVALEN_OPENAT(name)                                                       \
  int name(int dirfd, const char* path, int flags, ...) {                           \
    va_list args;                                                                   \
    va_start(args, flags);                                                          \
    mode_t mode = mode_argument(flags, args);                                       \
    va_end(args);                                                                   \
    static auto f = real<int (*)(int, const char*, int, ...)>(#name);               \
    return opened(dirfd, path, flags, [&] { return f(dirfd, path, flags, mode); }); \
  }

// Programs built for large files call the 64 names, so both sets are covered.
KORVALEN_OPEN(open, open_fn)
KORVALEN_OPEN(open64, open_fn)
KORVALEN_OPENAT(openat)
KORVALEN_OPENAT(openat64)

int __open_2(const char* path, int flags) {
  // The fortified C library headers turn an open without a mode into this call.
  static auto f = real<int (*)(const char*, int)>("__open_2");
  return opened(AT_FDCWD, path, flags, [&] { return f(path, flags); });
}
int __open64_2(const char* path, int flags) {
  static auto f = real<int (*)(const char*, int)>("__open64_2");
  return opened(AT_FDCWD, path, flags, [&] { return f(path, flags); });
}
int __openat_2(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("__openat_2");
  return opened(dirfd, path, flags, [&] { return f(dirfd, path, flags); });
}
int __openat64_2(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("__openat64_2");
  return opened(dirfd, path, flags, [&] { return f(dirfd, path, flags); });
}
int creat(const char* path, mode_t mode) {
  static auto f = real<int (*)(const char*, mode_t)>("creat");
  // creat has no flags argument; O_CREAT is given here only so that opened() checks whether the
  // file existed.
  return opened(AT_FDCWD, path, O_CREAT, [&] { return f(path, mode); });
}
int creat64(const char* path, mode_t mode) {
  static auto f = real<int (*)(const char*, mode_t)>("creat64");
  return opened(AT_FDCWD, path, O_CREAT, [&] { return f(path, mode); });
}

ssize_t write(int fd, const void* buf, size_t n) {
  // The null says that no offset was asked for, so it is worked out from the file position.
  return written(fd, buf, nullptr, [&] { return real_write()(fd, buf, n); });
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return written(fd, buf, &offset, [&] { return f(fd, buf, n, offset); });
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  static auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return written(fd, buf, &offset, [&] { return f(fd, buf, n, offset); });
}
ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto f = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  return gathered(fd, iov, count, nullptr, [&] { return f(fd, iov, count); });
}
ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  static auto f = real<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev");
  return gathered(fd, iov, count, &offset, [&] { return f(fd, iov, count, offset); });
}
ssize_t pwritev64(int fd, const struct iovec* iov, int count, off_t offset) {
  static auto f = real<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev64");
  return gathered(fd, iov, count, &offset, [&] { return f(fd, iov, count, offset); });
}

int fsync(int fd) {
  static auto f = real<int (*)(int)>("fsync");
  return flushed(fd, [&] { return f(fd); });
}
int fdatasync(int fd) {
  static auto f = real<int (*)(int)>("fdatasync");
  return flushed(fd, [&] { return f(fd); });
}
int syncfs(int fd) {
  static auto f = real<int (*)(int)>("syncfs");
  if (!recording()) return f(fd);
  held h;
  int r = f(fd);
  // Reaches a whole file system, so it is logged even where fd itself lies outside the root.
  if (r == 0) log_operation(logged_kind::flush_all, fd, 0, 0, nullptr, nullptr, nullptr, 0);
  return r;
}
void sync() {
  static auto f = real<void (*)()>("sync");
  if (!recording()) return f();
  held h;
  f();
  log_operation(logged_kind::flush_all, -1, 0, 0, nullptr, nullptr, nullptr, 0);
}

int rename(const char* from, const char* to) {
  static auto f = real<int (*)(const char*, const char*)>("rename");
  return on_paths(logged_kind::rename, 0, AT_FDCWD, from, AT_FDCWD, to, [&] { return f(from, to); });
}
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
  return on_paths(logged_kind::rename, 0, from_dir, from, to_dir, to, [&] { return f(from_dir, from, to_dir, to); });
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  static auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  // The flags go into the entry because they change the meaning: RENAME_EXCHANGE swaps the two
  // names instead of replacing one.
  return on_paths(logged_kind::rename, flags, from_dir, from, to_dir, to,
                  [&] { return f(from_dir, from, to_dir, to, flags); });
}

int unlink(const char* path) {
  static auto f = real<int (*)(const char*)>("unlink");
  return on_paths(logged_kind::remove, 0, AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return f(path); });
}
int unlinkat(int dirfd, const char* path, int flags) {
  static auto f = real<int (*)(int, const char*, int)>("unlinkat");
  // With AT_REMOVEDIR this call is an rmdir, and it is logged with the same mark.
  uint32_t kind = (flags & AT_REMOVEDIR) ? logged_directory : 0;
  return on_paths(logged_kind::remove, kind, dirfd, path, AT_FDCWD, nullptr, [&] { return f(dirfd, path, flags); });
}
int rmdir(const char* path) {
  static auto f = real<int (*)(const char*)>("rmdir");
  return on_paths(logged_kind::remove, logged_directory, AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return f(path); });
}
int mkdir(const char* path, mode_t mode) {
  static auto f = real<int (*)(const char*, mode_t)>("mkdir");
  return on_paths(logged_kind::make_directory, 0, AT_FDCWD, path, AT_FDCWD, nullptr, [&] { return f(path, mode); });
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
  static auto f = real<int (*)(int, const char*, mode_t)>("mkdirat");
  return on_paths(logged_kind::make_directory, 0, dirfd, path, AT_FDCWD, nullptr, [&] { return f(dirfd, path, mode); });
}

int ftruncate(int fd, off_t length) {
  static auto f = real<int (*)(int, off_t)>("ftruncate");
  if (!recording()) return f(fd, length);
  held h;
  int r = f(fd, length);
  // The new length travels in the entry's offset field.
  if (r == 0 && tracked(fd)) log_operation(logged_kind::truncate, fd, length, 0, nullptr, nullptr, nullptr, 0);
  return r;
}
// Goes through the wrapper above, which does the logging, so the call is recorded once.
int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int close(int fd) {
  if (!recording()) return real_close()(fd);
  held h;
  // Read before it is cleared below. A descriptor never looked at has no open entry, so its close
  // is not logged either.
  bool mine = fd >= 0 && fd < tracked_fds && fd_state[fd] == 1;
  if (fd >= 0 && fd < tracked_fds) fd_state[fd] = 0;
  int r = real_close()(fd);
  // Logged whatever r is, since Linux gives the number up even when close reports an error such as
  // EINTR.
  if (mine) log_operation(logged_kind::close, fd, 0, 0, nullptr, nullptr, nullptr, 0);
  return r;
}

}  // extern "C"
