// The file layer: case-insensitive name resolution, what opens for update,
// one positioned write per write_at, and the whole-file replacement that
// never leaves a half-written file.
#include "core/files/file_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"

namespace {

class FileSystem : public ScratchDir {
 protected:
  void TearDown() override {
    positioned_write = platform_positioned_write;
    positioned_read = platform_positioned_read;
    ScratchDir::TearDown();
  }
};

std::set<std::string> directory_names(const std::string& dir = ".") {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

int write_calls = 0;
long counting_write(file_ref fd, const void* buf, size_t n, long offset) {
  ++write_calls;
  return platform_positioned_write(fd, buf, n, offset);
}
long short_write(file_ref fd, const void* buf, size_t n, long offset) {
  return platform_positioned_write(fd, buf, n > 1 ? n - 1 : n, offset);
}
long failing_write(file_ref, const void*, size_t, long) {
  errno = ENOSPC;
  return -1;
}

long failing_read(file_ref, void*, size_t, long) {
  errno = EIO;
  return -1;
}

}  // namespace

TEST_F(FileSystem, ReadWholeTakesTheFileWhenItFitsAndRefusesOneLargerOrUnread) {
  struct whole_case {
    size_t length, capacity;
    bool reads_fail;
    long read;  // what read_whole returns
  };
  const whole_case cases[] = {
      {518, 618, false, 518}, {618, 618, false, 618}, {0, 618, false, 0},
      {619, 618, false, -1},  {518, 618, true, -1},   {0, 0, true, 0},  // nothing to read, no read
  };
  for (const whole_case& c : cases) {
    bytes data(c.length);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * 7);
    write_file("whole.bin", data);
    file_ref f = open_for_reading("whole.bin");
    ASSERT_GE(f, 0);
    positioned_read = c.reads_fail ? failing_read : platform_positioned_read;
    bytes into(c.capacity + 1, 0xEE);
    long n = read_whole(f, into.data(), c.capacity);
    std::vector<uint8_t> grown;
    std::string text;
    bool grown_read = read_whole(f, grown, c.capacity), text_read = read_whole(f, text, c.capacity);
    positioned_read = platform_positioned_read;
    close_file(f);
    SCOPED_TRACE(std::to_string(c.length) + " bytes into " + std::to_string(c.capacity));
    EXPECT_EQ(n, c.read);
    EXPECT_EQ(grown_read, c.read >= 0);
    EXPECT_EQ(text_read, c.read >= 0);
    if (c.read < 0) continue;
    EXPECT_EQ(bytes(into.begin(), into.begin() + n), data);
    EXPECT_EQ(into[static_cast<size_t>(n)], 0xEE);  // nothing past the file's bytes
    EXPECT_EQ(grown, data);
    EXPECT_EQ(bytes(text.begin(), text.end()), data);
  }
}

TEST_F(FileSystem, ResolvesExactNameFirstThenFirstCaseVariantInByteOrder) {
  write_file("MODE1.MOD", {1});
  write_file("Mode1.mod", {2});
  write_file("mode2.mod", {3});
  std::filesystem::create_directory("sub");
  write_file("sub/MODE3.MOD", {4});
  // Under a name that is not an ordinary file: the ordinary case variant.
  write_file("Hide.mod", {5});
  std::filesystem::create_directory("HIDE.MOD");
  ASSERT_EQ(symlink("MODE1.MOD", "hide.mod"), 0);
  std::filesystem::create_directory("onlydir.mod");
  struct {
    const char* asked;
    const char* on_disk;
  } cases[] = {
      {"Mode1.mod", "Mode1.mod"},  // exact name wins over the earlier variant
      {"mode1.mod", "MODE1.MOD"},  // "MODE1.MOD" sorts before "Mode1.mod"
      {"MODE2.MOD", "mode2.mod"},
      {"sub/mode3.mod", "sub/MODE3.MOD"},
      {"missing.mod", "missing.mod"},
      {"SUB/mode3.mod", "sub/MODE3.MOD"},  // directories resolve as file names do
      {"SUB/missing.mod", "sub/missing.mod"},
      {"SUB/nowhere/x.mod", "sub/nowhere/x.mod"},
      {"MODE1.MOD/x.mod", "MODE1.MOD/x.mod"},  // a file is never taken for a directory
      {"HIDE.MOD", "Hide.mod"},                // a directory does not hide it
      {"hide.mod", "Hide.mod"},                // nor does a link
      {"ONLYDIR.MOD", "ONLYDIR.MOD"},          // no ordinary file: the name as typed
  };
  for (const auto& c : cases) {
    char out[64];
    ASSERT_TRUE(resolve_name(c.asked, out, sizeof out)) << c.asked;
    EXPECT_STREQ(out, c.on_disk) << c.asked;
  }
  char tiny[5];
  EXPECT_FALSE(resolve_name("mode1.mod", tiny, sizeof tiny));
}

TEST_F(FileSystem, OpensRegularWritableFilesOnly) {
  write_file("plain.mod", mode_image("", 7));
  write_file("locked.mod", mode_image());
  chmod("locked.mod", 0444);
  ASSERT_EQ(symlink("plain.mod", "link.mod"), 0);
  std::filesystem::create_directory("folder.mod");
  ASSERT_EQ(mkfifo("pipe.mod", 0666), 0);

  file_ref f = open_for_update("PLAIN.MOD");
  ASSERT_GE(f, 0);
  EXPECT_EQ(file_length(f), 518);
  uint8_t buf[600];
  EXPECT_EQ(read_at(f, 510, buf, sizeof buf), 8u);
  EXPECT_EQ(buf[0], 7);
  EXPECT_TRUE(close_file(f));

  for (const char* name : {"locked.mod", "link.mod", "folder.mod", "pipe.mod", "missing.mod"})
    EXPECT_EQ(open_for_update(name), -1) << name;
}

TEST_F(FileSystem, WriteAtMakesOnePositionedWriteAndFailsOnAShortOne) {
  write_file("t.mod", mode_image());
  file_ref f = open_for_update("t.mod");
  ASSERT_GE(f, 0);
  const uint8_t run[4] = {9, 9, 9, 9};
  write_calls = 0;
  positioned_write = counting_write;
  EXPECT_TRUE(write_at(f, 100, run, sizeof run));
  EXPECT_EQ(write_calls, 1);
  positioned_write = short_write;
  EXPECT_FALSE(write_at(f, 200, run, sizeof run));
  positioned_write = platform_positioned_write;
  EXPECT_TRUE(close_file(f));
  bytes after = read_file("t.mod");
  EXPECT_EQ(after[100], 9);
  EXPECT_EQ(after[103], 9);
  EXPECT_EQ(after[104], 0);
}

TEST_F(FileSystem, ReplaceRewritesTheCaseVariantKeepingItsPermissions) {
  write_file("KORVALEN.MCT", bytes(700, 5));
  chmod("KORVALEN.MCT", 0640);
  const bytes content(618, 1);
  ASSERT_TRUE(replace_file("korvalen.mct", content.data(), content.size()));
  EXPECT_EQ(directory_names(), std::set<std::string>{"KORVALEN.MCT"});
  EXPECT_EQ(read_file("KORVALEN.MCT"), content);
  EXPECT_EQ(mode_of("KORVALEN.MCT"), 0640u);
}

TEST_F(FileSystem, OpenAndReplaceReachTheFileThroughACaseVariantOfItsDirectory) {
  std::filesystem::create_directory("MODES");
  write_file("MODES/KORVALEN.MCT", {1, 2});
  write_file("MODES/MODE1.MOD", mode_image("", 7));
  file_ref f = open_for_update("modes/mode1.mod");
  ASSERT_GE(f, 0);
  EXPECT_EQ(file_length(f), 518);
  close_file(f);
  ASSERT_TRUE(replace_file("modes/korvalen.mct", "abc", 3));
  EXPECT_EQ(read_file("MODES/KORVALEN.MCT"), (bytes{'a', 'b', 'c'}));
  EXPECT_EQ(directory_names("."), (std::set<std::string>{"MODES"}));
  EXPECT_EQ(directory_names("MODES"), (std::set<std::string>{"KORVALEN.MCT", "MODE1.MOD"}));
}

TEST_F(FileSystem, ReplaceCreatesAMissingFileWithTheUmask) {
  mode_t old_mask = umask(022);
  const bytes content(618, 2);
  bool ok = replace_file("new.mct", content.data(), content.size());
  umask(old_mask);
  ASSERT_TRUE(ok);
  EXPECT_EQ(read_file("new.mct"), content);
  EXPECT_EQ(mode_of("new.mct"), 0644u);
}

TEST_F(FileSystem, ReplaceRefusesAndLeavesEverythingAsItWas) {
  const bytes old_content(568, 3), content(618, 4);
  std::filesystem::create_directory("ro");
  chmod("ro", 0555);
  write_file("locked.mct", old_content);
  chmod("locked.mct", 0444);
  write_file("real.mct", old_content);
  ASSERT_EQ(symlink("real.mct", "link.mct"), 0);
  std::filesystem::create_directory("folder.mct");

  for (const char* name : {"ro/new.mct", "locked.mct", "link.mct", "folder.mct"})
    EXPECT_FALSE(replace_file(name, content.data(), content.size())) << name;
  EXPECT_EQ(read_file("locked.mct"), old_content);
  EXPECT_EQ(read_file("real.mct"), old_content);
  EXPECT_TRUE(directory_names("ro").empty());
}

ino_t inode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Where a new file could not keep what the user set on the old one (its
// other names, as here a hard link) or could not be made beside it (a
// directory without write permission), the file is written in place: same
// inode, every name sees the new content, nothing else is left.
TEST_F(FileSystem, ReplaceWritesInPlaceWhereARenameWouldLoseTheFile) {
  const bytes old_content(700, 3), content(618, 4);
  write_file("t.mct", old_content);
  ASSERT_EQ(link("t.mct", "other.mct"), 0);
  std::filesystem::create_directory("ro");
  write_file("ro/t.mct", old_content);
  chmod("ro/t.mct", 0640);
  chmod("ro", 0555);
  for (const char* name : {"t.mct", "ro/t.mct"}) {
    ino_t before = inode_of(name);
    ASSERT_TRUE(replace_file(name, content.data(), content.size())) << name;
    EXPECT_EQ(read_file(name), content) << name;
    EXPECT_EQ(inode_of(name), before) << name;
  }
  EXPECT_EQ(read_file("other.mct"), content);
  EXPECT_EQ(mode_of("ro/t.mct"), 0640u);
  EXPECT_EQ(directory_names(), (std::set<std::string>{"other.mct", "ro", "t.mct"}));
  EXPECT_EQ(directory_names("ro"), std::set<std::string>{"t.mct"});
}

// A POSIX access control list as the kernel stores it in an extended
// attribute: the owner, the group and others read-write, and one more user.
std::string access_control_list(uint32_t other_user) {
  auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
    std::string e(8, '\0');
    std::memcpy(&e[0], &tag, 2);
    std::memcpy(&e[2], &perm, 2);
    std::memcpy(&e[4], &id, 4);
    return e;
  };
  const uint32_t version = 2, none = 0xFFFFFFFF;
  std::string acl(reinterpret_cast<const char*>(&version), 4);
  acl += entry(0x01, 6, none) + entry(0x02, 6, other_user) + entry(0x04, 6, none) + entry(0x10, 6, none) +
         entry(0x20, 6, none);
  return acl;
}

std::set<std::string> attribute_names(const std::string& path) {
  char list[4096];
  ssize_t n = llistxattr(path.c_str(), list, sizeof list);
  std::set<std::string> names;
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(list + at)) + 1) names.insert(list + at);
  return names;
}

// What a user set on a template beyond its mode bits, an access control
// list granting another user or an attribute of their own, stays with it:
// the template is written in place, since a new file beside it would not
// carry them. A new file that would get a list the old one lacks (from the
// directory's default list) is not used either.
TEST_F(FileSystem, ReplaceKeepsTheExtendedAttributesAndAccessListsOfTheFile) {
  const bytes old_content(568, 3), content(618, 4);
  const std::string acl = access_control_list(4242);
  std::filesystem::create_directory("inherits");
  struct attribute_case {
    const char* path;
    const char* set_on;  // the file or the directory
    const char* attribute;
    std::string value;
  } cases[] = {
      {"noted.mct", "noted.mct", "user.note", "keep me"},
      {"listed.mct", "listed.mct", "system.posix_acl_access", acl},
      {"inherits/t.mct", "inherits", "system.posix_acl_default", acl},
  };
  for (const attribute_case& c : cases) {
    write_file(c.path, old_content);
    if (setxattr(c.set_on, c.attribute, c.value.data(), c.value.size(), 0) != 0)
      GTEST_SKIP() << "this file system takes no " << c.attribute;
  }
  for (const attribute_case& c : cases) {
    std::set<std::string> names = attribute_names(c.path);
    mode_t mode = mode_of(c.path);
    ino_t before = inode_of(c.path);
    ASSERT_TRUE(replace_file(c.path, content.data(), content.size())) << c.path;
    EXPECT_EQ(read_file(c.path), content) << c.path;
    EXPECT_EQ(inode_of(c.path), before) << c.path;
    EXPECT_EQ(attribute_names(c.path), names) << c.path;
    EXPECT_EQ(mode_of(c.path), mode) << c.path;
  }
  EXPECT_EQ(directory_names(), (std::set<std::string>{"inherits", "listed.mct", "noted.mct"}));
  EXPECT_EQ(directory_names("inherits"), std::set<std::string>{"t.mct"});
}

struct owner {
  uid_t uid;
  gid_t gid;
  bool operator==(const owner&) const = default;
};
owner owner_of(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_uid, st.st_gid};
}

// Another user's template in a shared directory keeps its owner and group
// whoever saves it: the superuser by giving the new file the old owner, any
// other user by writing in place.
TEST_F(FileSystem, ReplaceKeepsTheOwnerAndGroupOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  const bytes old_content(568, 3), content(618, 4);
  const owner theirs{4242, 4343};
  chmod(".", 0777);
  for (const char* name : {"by_root.mct", "by_other.mct"}) {
    write_file(name, old_content);
    ASSERT_EQ(chown(name, theirs.uid, theirs.gid), 0);
    chmod(name, 0666);
  }
  ASSERT_TRUE(replace_file("by_root.mct", content.data(), content.size()));
  ino_t before = inode_of("by_other.mct");
  pid_t child = fork();
  if (child == 0) {
    if (setgid(5151) != 0 || setuid(5252) != 0) _exit(2);
    _exit(replace_file("by_other.mct", content.data(), content.size()) ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused; 2: could not act as another user";
  for (const char* name : {"by_root.mct", "by_other.mct"}) {
    EXPECT_EQ(read_file(name), content) << name;
    EXPECT_EQ(owner_of(name), theirs) << name;
    EXPECT_EQ(mode_of(name), 0666u) << name;
  }
  EXPECT_EQ(inode_of("by_other.mct"), before);
  EXPECT_EQ(directory_names(), (std::set<std::string>{"by_other.mct", "by_root.mct"}));
}

int failures_left = 0;
long failing_first_writes(file_ref fd, const void* buf, size_t n, long offset) {
  if (failures_left > 0) {
    --failures_left;
    errno = ENOSPC;
    return -1;
  }
  return platform_positioned_write(fd, buf, n, offset);
}

// A full disk refuses the new file beside the template; the template's own
// blocks still take the new content.
TEST_F(FileSystem, ReplaceOnAFullDiskWritesInPlace) {
  const bytes old_content(618, 3), content(618, 4);
  write_file("t.mct", old_content);
  failures_left = 1;
  positioned_write = failing_first_writes;
  EXPECT_TRUE(replace_file("t.mct", content.data(), content.size()));
  EXPECT_EQ(failures_left, 0);
  EXPECT_EQ(read_file("t.mct"), content);
  EXPECT_EQ(directory_names(), std::set<std::string>{"t.mct"});
}

// What an interrupted save leaves beside a template (its hidden temporary
// file) is removed by the next save in that directory, unless the save that
// made it is still running (it holds a lock on it). Files of other names
// and other directories stay.
TEST_F(FileSystem, ReplaceRemovesLeftoversOfInterruptedSaves) {
  const bytes content(618, 4);
  std::filesystem::create_directory("sub");
  const char* leftovers[] = {".t.mct.123.0.tmp", ".KORVALEN.MCT.99999.7.tmp", ".a b.mct.1.22.tmp",
                             ".x.Mct.bak.4.4.tmp"};
  // Another program's temporary files may take the same form for names
  // that are not templates' names.
  const char* kept[] = {".notes.tmp",         ".t.mct.x.0.tmp",       ".t.mct.1.tmp", "t.mct.1.2.tmp",
                        ".t.mct.1.2.tmp.bak", ".notes.txt.123.0.tmp", ".mct.5.5.tmp", ".a.mc.6.6.tmp"};
  for (const char* name : leftovers) write_file(name, {1});
  for (const char* name : kept) write_file(name, {2});
  write_file(".busy.mct.7.7.tmp", {3});
  write_file("sub/.t.mct.5.5.tmp", {4});
  int busy = open(".busy.mct.7.7.tmp", O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX | LOCK_NB), 0);
  bool saved = replace_file("new.mct", content.data(), content.size());
  close(busy);
  ASSERT_TRUE(saved);
  std::set<std::string> want(std::begin(kept), std::end(kept));
  want.insert({".busy.mct.7.7.tmp", "new.mct", "sub"});
  EXPECT_EQ(directory_names(), want);
  EXPECT_EQ(directory_names("sub"), std::set<std::string>{".t.mct.5.5.tmp"});
}

// Another user's file that this user may not write stays as it was, even in
// a directory where this user may create files.
TEST_F(FileSystem, ReplaceRefusesAFileThisUserMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const bytes old_content(568, 3), content(618, 4);
  write_file("theirs.mct", old_content);
  chmod("theirs.mct", 0644);
  chmod(".", 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setuid(65534) != 0) _exit(2);
    _exit(replace_file("theirs.mct", content.data(), content.size()) ? 1 : 0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced; 2: could not act as another user";
  EXPECT_EQ(read_file("theirs.mct"), old_content);
  EXPECT_EQ(directory_names(), std::set<std::string>{"theirs.mct"});
}

TEST_F(FileSystem, ReplaceThatFailsToWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const bytes old_content(568, 3), content(618, 4);
  write_file("t.mct", old_content);
  positioned_write = failing_write;
  EXPECT_FALSE(replace_file("t.mct", content.data(), content.size()));
  EXPECT_FALSE(replace_file("other.mct", content.data(), content.size()));
  positioned_write = platform_positioned_write;
  EXPECT_EQ(read_file("t.mct"), old_content);
  EXPECT_EQ(directory_names(), std::set<std::string>{"t.mct"});
}
