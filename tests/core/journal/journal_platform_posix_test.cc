// The journal's platform on POSIX: a state directory and entries trusted
// only when they are the user's alone, a listing that says when it fails,
// entries written at offsets and read in pieces, flushes that fail
// honestly, the journal's lock told after a second of waiting, the
// directory lock between two processes, and a running entry told held.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/journal/journal_platform.h"
#include "core/locks/directory_lock.h"
#include "core/locks/lock_waits.h"
#include "test_support.h"

namespace {

constexpr uid_t other_uid = 4242;

std::vector<std::string> waits_told;

class JournalPlatform : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    journal = state_dir + "/korvalen";
    waits_told.clear();
    set_lock_wait_report([](const char* text) { waits_told.push_back(text); });
  }
  void TearDown() override {
    set_lock_wait_report(nullptr);
    set_stop_check(nullptr);
    ScratchDir::TearDown();
  }
  std::string journal;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A child process that holds path (a file, or a directory) with
// flock(LOCK_EX) for hold_ms and then ends; returns once it holds it.
pid_t hold_in_child(const std::string& path, int hold_ms) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(2);
    if (write(ready[1], "x", 1) != 1) _exit(3);
    usleep(static_cast<useconds_t>(hold_ms) * 1000);
    _exit(0);
  }
  close(ready[1]);
  char byte;
  bool held = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  return held ? child : -1;
}

int wait_for(pid_t child) {
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a call reports when it runs as another user (nobody) in a child.
template <typename Call>
int as_nobody(Call call) {
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(call() ? 0 : 1);
  }
  return wait_for(child);
}

struct untrusted_directory {
  const char* what;
  void (*make)(const std::string& journal);
  const char* reason_after_path;
};

TEST_F(JournalPlatform, AStateDirectoryOthersCouldWriteIsRefusedWithTheReason) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's directory";
  const untrusted_directory cases[] = {
      {"open to all", [](const std::string& j) { chmod(j.c_str(), 0777); }, " is writable by others"},
      {"group-writable", [](const std::string& j) { chmod(j.c_str(), 0770); }, " is writable by its group"},
      {"another user's", [](const std::string& j) { (void)!chown(j.c_str(), other_uid, other_uid); },
       " belongs to another user"},
      {"a link to a good directory",
       [](const std::string& j) {
         std::filesystem::rename(j, j + ".real");
         std::filesystem::create_directory_symlink(j + ".real", j);
       },
       " is a link, not a directory"},
      {"a file",
       [](const std::string& j) {
         std::filesystem::remove(j);
         write_file(j, bytes(3, 0));
       },
       ": Not a directory"},
  };
  for (const untrusted_directory& c : cases) {
    std::filesystem::remove_all(journal);
    std::filesystem::remove_all(journal + ".real");
    ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
    c.make(journal);
    for (bool create : {false, true}) {
      std::string dir, reason;
      EXPECT_FALSE(journal_directory(dir, create, reason)) << c.what << (create ? ", made" : ", named");
      EXPECT_EQ(dir, journal) << c.what;
      EXPECT_NE(reason.find(journal), std::string::npos) << c.what << ": " << reason;
      EXPECT_NE(reason.find(c.reason_after_path), std::string::npos) << c.what << ": " << reason;
    }
    std::filesystem::remove(journal);
  }
}

TEST_F(JournalPlatform, TheUsersOwnStateDirectoryIsTrustedAndMadeWithItsParents) {
  for (mode_t mode : {0700, 0755}) {
    std::filesystem::remove_all(journal);
    ASSERT_EQ(mkdir(journal.c_str(), mode), 0);
    std::string dir, reason;
    EXPECT_TRUE(journal_directory(dir, false, reason)) << std::oct << mode << ": " << reason;
  }
  std::string deep = state_dir + "/a/b";
  setenv("XDG_STATE_HOME", deep.c_str(), 1);
  std::string dir, reason;
  EXPECT_TRUE(journal_directory(dir, false, reason)) << "a journal not made yet is only named: " << reason;
  EXPECT_FALSE(std::filesystem::exists(deep));
  ASSERT_TRUE(journal_directory(dir, true, reason)) << reason;
  EXPECT_EQ(dir, deep + "/korvalen");
  struct stat st;
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A relative XDG_STATE_HOME is not where the journal goes; the notice that
// says so comes once in the process, with the place it goes instead.
TEST_F(JournalPlatform, ARelativeStateHomeIsIgnoredAndToldOnce) {
  const char* own_home = std::getenv("HOME");
  std::string kept_home = own_home ? own_home : "";
  std::string home = dir + "/home";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_STATE_HOME", "relative/state", 1);
  std::vector<std::string> notices;
  for (int run = 0; run < 2; ++run) {
    std::string where, reason, notice;
    ASSERT_TRUE(journal_directory(where, true, reason, &notice)) << reason;
    EXPECT_EQ(where, home + "/.local/state/korvalen");
    notices.push_back(notice);
  }
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "XDG_STATE_HOME is not an absolute path and is ignored, as the XDG rules say; the journal "
                         "is kept in " +
                             home + "/.local/state/korvalen",
                         ""}));
  EXPECT_FALSE(std::filesystem::exists(dir + "/relative"));
  if (own_home)
    setenv("HOME", kept_home.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(JournalPlatform, AListingThatFailsIsAFailureAndAMissingDirectoryIsEmpty) {
  std::vector<journal_listed_file> files{{"stale", 1}};
  std::string reason;
  EXPECT_TRUE(list_journal_files(journal, files, reason)) << "not made yet: " << reason;
  EXPECT_TRUE(files.empty());

  write_file(journal, bytes(3, 0));
  files = {{"stale", 1}};
  EXPECT_FALSE(list_journal_files(journal, files, reason));
  EXPECT_EQ(reason, "cannot read " + journal + ": Not a directory");
  EXPECT_TRUE(files.empty());
  std::filesystem::remove(journal);

  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  write_file(journal + "/run-00000001", bytes(5, 1));
  ASSERT_EQ(mkdir((journal + "/sub").c_str(), 0700), 0);
  ASSERT_TRUE(list_journal_files(journal, files, reason)) << reason;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "run-00000001");
  EXPECT_EQ(files[0].size, 5u);

  if (geteuid() != 0) GTEST_SKIP() << "the unreadable directory is read as another user, which needs root";
  std::string j = journal;
  EXPECT_EQ(as_nobody([&] {
              std::vector<journal_listed_file> listed;
              std::string why;
              return !list_journal_files(j, listed, why) && why == "cannot read " + j + ": Permission denied";
            }),
            0);
}

struct untrusted_entry {
  const char* what;
  mode_t mode;
  uid_t owner;
  const char* reason_after_path;
};

TEST_F(JournalPlatform, AnEntryOthersCouldWriteIsNotRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's entry";
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  const untrusted_entry cases[] = {
      {"another user's", 0600, other_uid, " belongs to another user"},
      {"group-writable", 0620, 0, " is writable by its group"},
      {"writable by all", 0602, 0, " is writable by others"},
  };
  for (const untrusted_entry& c : cases) {
    std::string path = journal + "/run-00000001";
    write_file(path, bytes(40, 7));
    ASSERT_EQ(chown(path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    std::string reason;
    EXPECT_EQ(open_journal_entry(path, reason), -1) << c.what;
    EXPECT_EQ(reason, path + c.reason_after_path) << c.what;
    std::filesystem::remove(path);
  }
}

TEST_F(JournalPlatform, AnEntryThatIsNoOrdinaryFileOfItsOwnIsNotRead) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  write_file(journal + "/elsewhere", bytes(40, 7));
  chmod((journal + "/elsewhere").c_str(), 0600);
  std::filesystem::create_symlink(journal + "/elsewhere", journal + "/run-00000001");
  ASSERT_EQ(mkdir((journal + "/run-00000002").c_str(), 0700), 0);
  std::string reason;
  EXPECT_EQ(open_journal_entry(journal + "/run-00000001", reason), -1);
  EXPECT_EQ(reason, "cannot read " + journal + "/run-00000001: Too many levels of symbolic links");
  EXPECT_EQ(open_journal_entry(journal + "/run-00000002", reason), -1);
  EXPECT_EQ(reason, journal + "/run-00000002 is not an ordinary file");
  journal_handle h = open_journal_entry(journal + "/elsewhere", reason);
  EXPECT_NE(h, -1) << reason;
  close_journal_file(h);
}

// An entry is written where it is told, not appended, and read back in
// pieces, the last one short at the end of the file.
TEST_F(JournalPlatform, AnEntryIsWrittenAtOffsetsAndReadInPieces) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  std::string path = journal + "/run-00000001";
  std::string reason;
  journal_handle h = create_journal_file(path, reason);
  ASSERT_NE(h, -1) << reason;
  EXPECT_EQ(fcntl(static_cast<int>(h), F_GETFL) & O_APPEND, 0);
  const bytes head(10, 'h'), tail(6, 't'), again(4, 'a');
  ASSERT_TRUE(write_journal_at(h, 10, tail.data(), tail.size(), reason)) << reason;
  ASSERT_TRUE(write_journal_at(h, 0, head.data(), head.size(), reason)) << reason;
  ASSERT_TRUE(write_journal_at(h, 3, again.data(), again.size(), reason)) << reason;
  ASSERT_TRUE(flush_journal(h, reason)) << reason;
  EXPECT_EQ(journal_file_size(h), 16u);
  close_journal_file(h);
  EXPECT_EQ(read_file(path), bytes({'h', 'h', 'h', 'a', 'a', 'a', 'a', 'h', 'h', 'h', 't', 't', 't', 't', 't', 't'}));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string other;
  EXPECT_EQ(create_journal_file(path, other), -1) << "an entry is made only where none stands";

  h = open_journal_entry(path, reason);
  ASSERT_NE(h, -1) << reason;
  EXPECT_EQ(journal_file_size(h), 16u);
  struct piece {
    uint64_t offset;
    size_t asked, got;
  } pieces[] = {{0, 7, 7}, {7, 7, 7}, {14, 7, 2}, {16, 7, 0}, {40, 7, 0}};
  bytes all;
  for (const piece& p : pieces) {
    bytes data(p.asked, 0);
    size_t got = 99;
    EXPECT_TRUE(read_journal_at(h, p.offset, data.data(), p.asked, got, reason)) << p.offset << ": " << reason;
    EXPECT_EQ(got, p.got) << p.offset;
    all.insert(all.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(got, p.asked)));
  }
  EXPECT_EQ(all, read_file(path));
  close_journal_file(h);
}

// A read that fails (here of a directory's descriptor, EISDIR) is an error
// with the reason, never taken for the end of the entry.
TEST_F(JournalPlatform, AReadThatFailsIsAnErrorNotAShortRead) {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  bytes data(8, 0);
  size_t got = 99;
  std::string reason;
  EXPECT_FALSE(read_journal_at(fd, 0, data.data(), data.size(), got, reason));
  EXPECT_EQ(reason, "cannot read the journal: Is a directory");
  close(fd);
}

// A flush the file system refuses (EINVAL: here a pipe's) is a failure
// that says so; a directory's flush reaches its directory or fails.
TEST_F(JournalPlatform, AFlushThatIsRefusedIsAFailure) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string reason;
  EXPECT_FALSE(flush_journal(ends[1], reason));
  EXPECT_EQ(reason, "the file system of the journal cannot flush files to the disk");
  close(ends[0]);
  close(ends[1]);

  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  reason.clear();
  EXPECT_TRUE(flush_journal_directory(journal, reason)) << reason;
  EXPECT_FALSE(flush_journal_directory(journal + "/missing", reason));
  EXPECT_EQ(reason, "cannot open " + journal + "/missing: No such file or directory");
}

TEST_F(JournalPlatform, ALockFileOthersCouldWriteGivesNoLock) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  std::string lock = journal + "/lock";
  journal_handle h = lock_journal(journal);
  EXPECT_NE(h, -1) << "the user's own lock file";
  unlock_journal(h);
  ASSERT_EQ(chmod(lock.c_str(), 0620), 0);
  EXPECT_EQ(lock_journal(journal), -1) << "group-writable";
  ASSERT_EQ(chmod(lock.c_str(), 0600), 0);
  std::filesystem::rename(lock, journal + "/elsewhere");
  std::filesystem::create_symlink(journal + "/elsewhere", lock);
  EXPECT_EQ(lock_journal(journal), -1) << "a link";
  std::filesystem::remove(lock);
  if (geteuid() != 0) return;
  write_file(lock, {});
  ASSERT_EQ(chown(lock.c_str(), other_uid, other_uid), 0);
  EXPECT_EQ(lock_journal(journal), -1) << "another user's";
}

// Another process holds the journal's lock for 2 s: the wait says so once,
// after a second, naming that process, and the lock is had once it goes.
TEST_F(JournalPlatform, AWaitForTheJournalsLockIsToldOnceWithItsHolder) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  write_file(journal + "/lock", {});
  chmod((journal + "/lock").c_str(), 0600);
  auto start = std::chrono::steady_clock::now();
  pid_t holder = hold_in_child(journal + "/lock", 2000);
  ASSERT_GT(holder, 0);
  journal_handle h = lock_journal(journal);
  double waited = seconds_since(start);
  EXPECT_NE(h, -1);
  EXPECT_GE(waited, 1.9);
  EXPECT_LT(waited, 3.0);
  EXPECT_EQ(waits_told,
            (std::vector<std::string>{"Waiting for another Korvalen run (process " + std::to_string(holder) +
                                      ") holding the journal in " + journal + " ... Ctrl-C to give up"}));
  unlock_journal(h);
  EXPECT_EQ(wait_for(holder), 0);
}

std::chrono::steady_clock::time_point stop_from;
bool stop_after_300_ms() { return seconds_since(stop_from) > 0.3; }

// An ending signal (the stop check) ends a wait for either lock: no lock,
// and the wait ends within a try or two of it.
TEST_F(JournalPlatform, TheStopCheckEndsAWaitForALock) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  write_file(journal + "/lock", {});
  chmod((journal + "/lock").c_str(), 0600);
  for (const std::string& held : {journal + "/lock", journal}) {
    pid_t holder = hold_in_child(held, 3000);
    ASSERT_GT(holder, 0);
    auto start = stop_from = std::chrono::steady_clock::now();
    set_stop_check(stop_after_300_ms);
    std::string reason;
    if (held == journal) {
      directory_key key;
      ASSERT_TRUE(directory_key_of(journal.c_str(), key, reason)) << reason;
      EXPECT_EQ(lock_directory(journal.c_str(), key, reason), -1);
      EXPECT_EQ(reason, "stopped");
    } else {
      EXPECT_EQ(lock_journal(journal), -1);
    }
    double waited = seconds_since(start);
    EXPECT_GE(waited, 0.25) << held;
    EXPECT_LT(waited, 0.6) << held;
    set_stop_check(nullptr);
    kill(holder, SIGKILL);
    wait_for(holder);
  }
  EXPECT_EQ(waits_told.size(), 1u) << "the directory's wait is told at once, the journal's only past a second";
}

// Two processes and one directory: the second says at once who writes
// there, and has the lock when the first lets it go. No file is made.
TEST_F(JournalPlatform, TheDirectoryLockKeepsOneWriterAcrossProcesses) {
  ASSERT_EQ(mkdir("modes", 0755), 0);
  std::string modes = dir + "/modes";
  directory_key key;
  std::string reason;
  ASSERT_TRUE(directory_key_of(modes.c_str(), key, reason)) << reason;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    std::string why;
    directory_lock_handle h = lock_directory(modes.c_str(), key, why);
    if (h == -1 || write(ready[1], "x", 1) != 1) _exit(2);
    usleep(600 * 1000);
    unlock_directory(h);
    _exit(0);
  }
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  directory_lock_handle h = lock_directory(modes.c_str(), key, reason);
  double waited = seconds_since(start);
  EXPECT_NE(h, -1) << reason;
  EXPECT_GE(waited, 0.55);
  EXPECT_EQ(waits_told, (std::vector<std::string>{"Waiting for another Korvalen run (process " + std::to_string(child) +
                                                  ") writing in " + modes + " ... Ctrl-C to give up"}));
  EXPECT_EQ(wait_for(child), 0);
  unlock_directory(h);
  EXPECT_TRUE(std::filesystem::is_empty(modes));
}

// A holder that lets go while the second process looks for it (reading
// /proc/locks can take tens of milliseconds) is no longer there to be
// named: the second has the lock without a word, or tells the wait with
// the holder's process, never a wait for a run it cannot name while nobody
// holds the lock. The holder ends after a pause of up to 2 ms that varies,
// so that many of the tries meet it as it goes.
TEST_F(JournalPlatform, AHolderThatLetsGoAsTheWaitBeginsIsNotToldUnnamed) {
  ASSERT_EQ(mkdir("modes", 0755), 0);
  std::string modes = dir + "/modes";
  directory_key key;
  std::string reason;
  ASSERT_TRUE(directory_key_of(modes.c_str(), key, reason)) << reason;
  int unnamed = 0, named = 0;
  for (int trial = 0; trial < 120; ++trial) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      int fd = open(modes.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(2);
      usleep(static_cast<useconds_t>(trial % 40) * 50);
      _exit(0);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    waits_told.clear();
    directory_lock_handle h = lock_directory(modes.c_str(), key, reason);
    ASSERT_NE(h, -1) << reason;
    unlock_directory(h);
    wait_for(child);
    for (const std::string& told : waits_told) {
      bool names_holder = told.find("(process " + std::to_string(child) + ")") != std::string::npos;
      named += names_holder;
      unnamed += !names_holder;
    }
  }
  EXPECT_EQ(unnamed, 0) << "waits told without the holder, of " << unnamed + named << " told in 120 tries";
}

// A directory's key is the directory's, whatever the spelling: through a
// link, as "" and "."; a directory put in another's place is not locked by
// the old one's key.
TEST_F(JournalPlatform, ADirectorysKeyIsItsIdentityNotItsName) {
  ASSERT_EQ(mkdir("modes", 0755), 0);
  ASSERT_EQ(mkdir("other", 0755), 0);
  std::filesystem::create_directory_symlink("modes", "link");
  directory_key modes, link, other, here, dot;
  std::string reason;
  ASSERT_TRUE(directory_key_of("modes", modes, reason));
  ASSERT_TRUE(directory_key_of("link", link, reason));
  ASSERT_TRUE(directory_key_of("other", other, reason));
  ASSERT_TRUE(directory_key_of("", here, reason));
  ASSERT_TRUE(directory_key_of(".", dot, reason));
  EXPECT_TRUE(modes == link);
  EXPECT_FALSE(modes == other);
  EXPECT_TRUE(here == dot);
  EXPECT_TRUE(modes < other || other < modes);
  write_file("file", {});
  EXPECT_FALSE(directory_key_of("file", other, reason));
  EXPECT_EQ(reason, "file is not a directory");
  EXPECT_FALSE(directory_key_of("missing", other, reason));
  EXPECT_EQ(reason, "cannot read missing: No such file or directory");

  std::filesystem::rename("modes", "modes.old");
  std::filesystem::rename("other", "modes");
  EXPECT_EQ(lock_directory("modes", modes, reason), -1);
  EXPECT_EQ(reason, "modes was replaced by another directory");
}

// An entry a running process holds open is told held; once it ends, or for
// an entry no run holds, it is not.
TEST_F(JournalPlatform, AnEntryHeldByARunningProcessIsToldHeld) {
  ASSERT_EQ(mkdir(journal.c_str(), 0700), 0);
  std::string path = journal + "/run-00000001";
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    close(done[1]);
    std::string why;
    journal_handle h = create_journal_file(path, why);
    char byte;
    if (h == -1 || write(ready[1], "x", 1) != 1 || read(done[0], &byte, 1) < 0) _exit(2);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(journal_file_held(path));
  close(done[1]);
  EXPECT_EQ(wait_for(child), 0);
  close(ready[0]);
  EXPECT_FALSE(journal_file_held(path));
  EXPECT_FALSE(journal_file_held(journal + "/missing"));
}

}  // namespace
