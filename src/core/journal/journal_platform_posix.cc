// The undo journal's files on POSIX: the XDG state directory, trusted only
// when it and its files are this user's alone; flock for the lock and for
// each running entry; pwrite, pread, fdatasync, and fsync of the directory.
#include "core/journal/journal_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/locks/lock_holders_posix.h"
#include "core/locks/lock_waits.h"

namespace {

// Puts errno into words, so it has to run before any other call that can change errno. That is why
// the failure paths here build the reason first and close the descriptor afterwards.
std::string system_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The path of each entry made or opened here, for the words of a read or
// a flush that fails.
struct open_entry {
  int fd;
  std::string path;
};
// Filled by create_journal_file and open_journal_entry, emptied by close_journal_file. The lock's
// descriptor is not put here.
std::vector<open_entry> open_entries;

std::string path_of_entry(int fd) {
  for (const open_entry& e : open_entries)
    if (e.fd == fd) return e.path;
  return "the journal";
}

std::string directory_of_entry(int fd) {
  std::string path = path_of_entry(fd);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

// Makes each missing directory of path, for this user alone.
// A directory made reaches the disk in its parent: flushed there, or a
// power cut could take the whole journal while the writes it protects
// stayed.
bool make_directories(const std::string& path, std::string& reason) {
  // Starts at 1 to pass over the leading slash. For /home/u/.local it tries /home, /home/u and
  // then /home/u/.local, the last one because the end of the path counts as a separator.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) == 0) {
      size_t slash = part.rfind('/');
      // For a directory directly under the root the slash is at 0, and cutting there would leave
      // an empty name, so the parent is given as "/".
      std::string parent = slash == 0 ? "/" : part.substr(0, slash);
      if (!flush_journal_directory(parent, reason)) return false;
      continue;
    }
    // EEXIST also comes back for something that is no directory. In the middle of the path the
    // next mkdir then fails; at the end trusted_directory judges it.
    if (errno == EEXIST) continue;
    reason = system_reason("cannot make " + part);
    return false;
  }
  return true;
}

// Whether what stands at path, of status st, is this user's alone.
bool owned_alone(const struct stat& st, const std::string& path, std::string& reason) {
  // The effective user is compared, since that is the one new files are made for.
  if (st.st_uid != geteuid()) {
    reason = path + " belongs to another user";
    return false;
  }
  // Either write bit is enough to refuse. Mode 0775 is reported as writable by the group; 0777 has
  // both bits and is reported as writable by others.
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    reason = path + (st.st_mode & S_IWOTH ? " is writable by others" : " is writable by its group");
    return false;
  }
  return true;
}

// The journal's directory where it stands: a directory, not a link, of
// this user's alone; missing is fine unless it was to be made.
bool trusted_directory(const std::string& dir, bool must_stand, std::string& reason) {
  struct stat st;
  // lstat looks at the name itself, so a link is seen as a link and not as the directory it points
  // to.
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT && !must_stand) return true;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    reason = dir + " is a link, not a directory";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    // lstat succeeded and left no error to word, so the fitting one is set by hand for
    // system_reason.
    errno = ENOTDIR;
    reason = system_reason("cannot read " + dir);
    return false;
  }
  return owned_alone(st, dir, reason);
}

void pause_briefly() {
  // 50 ms. A signal may cut the sleep short, which only makes the caller's loop try again sooner.
  struct timespec wait = {0, 50 * 1000 * 1000};
  nanosleep(&wait, nullptr);
}

double seconds_now() {
  struct timespec now;
  // The monotonic clock, so that setting the system's time neither hastens nor delays the report
  // of a wait.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The holder of the lock file fd of status st: as /proc/locks names it,
// else the pid the holder wrote into the file once it had the lock.
long journal_lock_holder(int fd, const struct stat& st) {
  if (long pid = flock_holder(st.st_dev, st.st_ino)) return pid;
  char text[24] = {};
  // At most 23 of the 24 zeroed bytes are filled, so the text always ends in a zero for strtol. An
  // empty file or a failed read gives 0, for no known holder.
  ssize_t r = pread(fd, text, sizeof text - 1, 0);
  if (r <= 0) return 0;
  long pid = std::strtol(text, nullptr, 10);
  return pid > 0 ? pid : 0;
}

// This process's pid in the lock file it holds, for a waiting run to name
// it where /proc/locks cannot; the lock holds without it.
void write_holder(int fd) {
  char pid[24];
  int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
  // Emptied first, so that nothing of an earlier holder's number stays behind. A waiting run that
  // reads between the two calls finds no bytes and gets 0. Failure is passed over, as the number
  // serves only the message about waiting.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid, static_cast<size_t>(n), 0) != n) return;
}

}  // namespace

bool journal_directory(std::string& dir, bool create, std::string& reason, std::string* notice) {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Only an absolute path is taken. One that is unset, empty or relative falls through to HOME,
  // and only the relative one gives rise to the notice.
  if (state && state[0] == '/') {
    dir = std::string(state) + "/korvalen";
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      reason = "no home directory (HOME is not set)";
      return false;
    }
    dir = std::string(home) + "/.local/state/korvalen";
    static bool told = false;
    // told is set only when a notice was really handed over, so a call without a notice string
    // does not use up the one telling.
    if (state && state[0] && notice && !told) {
      *notice =
          "XDG_STATE_HOME is not an absolute path and is ignored, as the XDG rules say; the journal is kept in " + dir;
      told = true;
    }
  }
  // Making comes before judging, and create is passed on as must_stand: after a successful make, a
  // directory that is missing is an error, while without create it is fine.
  if (create && !make_directories(dir, reason)) return false;
  return trusted_directory(dir, create, reason);
}

std::string journal_path(const std::string& dir, const char* name) { return dir + "/" + name; }

bool journal_lock_trusted(const std::string& dir, std::string& reason) {
  std::string path = journal_path(dir, "lock");
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) {
    reason = path + " is not an ordinary file";
    return false;
  }
  return owned_alone(st, path, reason);
}

journal_handle lock_journal(const std::string& dir) {
  // No O_EXCL, as the lock file stays in place between runs and is opened again by each. O_CLOEXEC
  // keeps a program started from here from inheriting the descriptor, which would hold the flock
  // on after unlock_journal closed it.
  int fd = open(journal_path(dir, "lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  std::string untrusted;
  // Checked on the open descriptor, so what is judged is the very file that will be locked.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !owned_alone(st, dir, untrusted)) {
    ::close(fd);
    return -1;
  }
  double started = seconds_now();
  bool told = false;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another run has the lock and EINTR that a signal came in; both lead to
    // another try. Any other error, or a request to stop, gives up.
    if ((errno != EWOULDBLOCK && errno != EINTR) || stop_requested()) {
      ::close(fd);
      return -1;
    }
    if (!told && seconds_now() - started > 1.0) {
      report_lock_wait(lock_wait_kind::journal, dir.c_str(), journal_lock_holder(fd, st));
      told = true;
    }
    pause_briefly();
  }
  // Written only once the lock is held, so a waiting run cannot overwrite the holder's number.
  write_holder(fd);
  return fd;
}

void unlock_journal(journal_handle lock) {
  // Closing the descriptor gives up the flock. The file is left where it is, with the old number
  // in it.
  if (lock >= 0) ::close(static_cast<int>(lock));
}

journal_handle create_journal_file(const std::string& path, std::string& reason) {
  // O_EXCL makes an existing name an error, so an earlier entry is never opened and overwritten
  // here.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = system_reason("cannot make " + path);
    return -1;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
  }
  open_entries.push_back({fd, path});
  return fd;
}

bool write_journal_at(journal_handle h, uint64_t offset, const void* data, size_t n, std::string& reason) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    // A write may take fewer bytes than asked. With 100 bytes at offset 0 and 60 taken, the next
    // round writes the other 40 at offset 60.
    ssize_t w = ::pwrite(static_cast<int>(h), p, n, static_cast<off_t>(offset));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes sets no errno, so it is given that of a full disk; going on instead
      // could loop for ever.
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

uint32_t journal_process_id() { return static_cast<uint32_t>(getpid()); }

bool flush_journal(journal_handle h, std::string& reason) {
  int fd = static_cast<int>(h);
  // A signal only repeats the flush. EINVAL is told apart because it means the file system cannot
  // do this at all, and so the directory is named.
  while (fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL)
      reason = "the file system of " + directory_of_entry(fd) + " cannot flush files to the disk";
    else
      reason = system_reason("cannot flush the journal");
    return false;
  }
  return true;
}

bool flush_journal_directory(const std::string& dir, std::string& reason) {
  // A directory can be opened only for reading, and that is enough for fsync.
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = system_reason("cannot open " + dir);
    return false;
  }
  bool flushed = true;
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    reason = errno == EINVAL ? "the file system of " + dir + " cannot flush files to the disk"
                             : system_reason("cannot flush " + dir);
    flushed = false;
    break;
  }
  ::close(fd);
  return flushed;
}

void close_journal_file(journal_handle h) {
  if (h < 0) return;
  // The entry is forgotten before its descriptor is closed, as the system may give the same number
  // to the next file opened, whose errors would then name the old path.
  for (size_t i = 0; i < open_entries.size(); ++i)
    if (open_entries[i].fd == static_cast<int>(h)) {
      open_entries.erase(open_entries.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  ::close(static_cast<int>(h));
}

journal_handle open_journal_entry(const std::string& path, std::string& reason) {
  // O_NONBLOCK keeps the open from hanging on a pipe put in the entry's place; the check for an
  // ordinary file then turns it away. No flock is taken, so an entry that is merely being read
  // does not count as held.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = system_reason("cannot read " + path);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    reason = system_reason("cannot read " + path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = path + " is not an ordinary file";
    ::close(fd);
    return -1;
  }
  if (!owned_alone(st, path, reason)) {
    ::close(fd);
    return -1;
  }
  open_entries.push_back({fd, path});
  return fd;
}

bool read_journal_at(journal_handle h, uint64_t offset, void* data, size_t n, size_t& got, std::string& reason) {
  char* p = static_cast<char*>(data);
  got = 0;
  while (got < n) {
    // Goes on after a short read, so got stays below n only when pread reports the end of the file
    // with 0. Asking for 100 bytes at offset 40 of a file of 100 gives got = 60.
    ssize_t r = ::pread(static_cast<int>(h), p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      reason = system_reason("cannot read " + path_of_entry(static_cast<int>(h)));
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

uint64_t journal_file_size(journal_handle h) {
  struct stat st;
  // A failed fstat gives 0, which a caller cannot tell from an empty entry.
  if (fstat(static_cast<int>(h), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool journal_file_held(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int locked;
  // Tries the lock a running entry holds. A flock belongs to one opening of the file, so this new
  // descriptor also conflicts with an entry this same process has open. If the lock is won, the
  // close below gives it straight back.
  while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  bool held = locked != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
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
    // The entry itself is examined, not what a link points to, so links and directories, "." and
    // ".." among them, are left out. One that vanished since it was read is skipped without an
    // error.
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      files.push_back({e->d_name, static_cast<uint64_t>(st.st_size)});
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because fstatat may have set it.
    errno = 0;
  }
  bool listed = errno == 0;
  if (!listed) reason = system_reason("cannot read " + dir);
  closedir(d);
  return listed;
}

bool remove_journal_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Any failure to take the lock leaves the file in place. The lock is still held during the
  // unlink and goes with the close.
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  bool removed = free && unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}
