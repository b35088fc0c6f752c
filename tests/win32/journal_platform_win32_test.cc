// The journal's platform on Windows: a file in the folder's place refused,
// the missing parents of LOCALAPPDATA made, entries written at offsets and
// read in pieces, a running entry told held, the journal's lock waited for
// and told, and the directory lock by the folder's identity.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/journal/journal_platform.h"
#include "core/locks/directory_lock.h"
#include "core/locks/lock_waits.h"
#include "test_support.h"

namespace {

std::vector<std::string> waits_told;

class JournalPlatformWin32 : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    journal = state_dir + "\\Korvalen";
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

TEST_F(JournalPlatformWin32, AFileInTheFoldersPlaceIsRefusedWithTheReason) {
  write_file(journal, bytes(3, 0));
  for (bool create : {false, true}) {
    std::string dir, reason;
    EXPECT_FALSE(journal_directory(dir, create, reason)) << create;
    EXPECT_EQ(dir, journal);
    EXPECT_EQ(reason, "cannot read " + journal + ": not a folder") << create;
  }
  std::vector<journal_listed_file> files;
  std::string reason;
  EXPECT_FALSE(list_journal_files(journal, files, reason));
  EXPECT_EQ(reason, "cannot read " + journal + ": not a folder");
  std::filesystem::remove(journal);
  EXPECT_TRUE(list_journal_files(journal, files, reason)) << "a folder not made yet holds no entry: " << reason;
  EXPECT_TRUE(files.empty());
}

TEST_F(JournalPlatformWin32, TheMissingParentsOfLocalAppDataAreMade) {
  std::string deep = state_dir + "\\not\\yet";
  _putenv_s("LOCALAPPDATA", deep.c_str());
  std::string dir, reason;
  EXPECT_TRUE(journal_directory(dir, false, reason)) << reason;
  EXPECT_FALSE(std::filesystem::exists(deep));
  ASSERT_TRUE(journal_directory(dir, true, reason)) << reason;
  EXPECT_EQ(dir, deep + "\\Korvalen");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(journal_directory(dir, false, reason)) << "the folder made is the user's: " << reason;
}

TEST_F(JournalPlatformWin32, AnEntryIsWrittenAtOffsetsReadInPiecesAndHeldWhileOpen) {
  std::string dir, reason;
  ASSERT_TRUE(journal_directory(dir, true, reason)) << reason;
  std::string path = journal_path(dir, "run-00000001");
  journal_handle h = create_journal_file(path, reason);
  ASSERT_NE(h, -1) << reason;
  const bytes head(10, 'h'), tail(6, 't'), again(4, 'a');
  ASSERT_TRUE(write_journal_at(h, 10, tail.data(), tail.size(), reason)) << reason;
  ASSERT_TRUE(write_journal_at(h, 0, head.data(), head.size(), reason)) << reason;
  ASSERT_TRUE(write_journal_at(h, 3, again.data(), again.size(), reason)) << reason;
  ASSERT_TRUE(flush_journal(h, reason)) << reason;
  EXPECT_TRUE(flush_journal_directory(dir, reason)) << reason;
  EXPECT_EQ(journal_file_size(h), 16u);
  EXPECT_TRUE(journal_file_held(path));
  EXPECT_FALSE(remove_journal_file(path)) << "a running entry stays";

  journal_handle r = open_journal_entry(path, reason);
  ASSERT_NE(r, -1) << reason;
  bytes data(12, 0);
  size_t got = 0;
  ASSERT_TRUE(read_journal_at(r, 0, data.data(), 8, got, reason)) << reason;
  EXPECT_EQ(got, 8u);
  bytes rest(12, 0);
  ASSERT_TRUE(read_journal_at(r, 8, rest.data(), rest.size(), got, reason)) << reason;
  EXPECT_EQ(got, 8u) << "short only at the end";
  ASSERT_TRUE(read_journal_at(r, 40, rest.data(), rest.size(), got, reason)) << reason;
  EXPECT_EQ(got, 0u);
  close_journal_file(r);
  close_journal_file(h);
  EXPECT_EQ(read_file(path), bytes({'h', 'h', 'h', 'a', 'a', 'a', 'a', 'h', 'h', 'h', 't', 't', 't', 't', 't', 't'}));
  EXPECT_FALSE(journal_file_held(path));
  EXPECT_TRUE(remove_journal_file(path));
}

std::chrono::steady_clock::time_point stop_from;
bool stop_after_300_ms() { return seconds_since(stop_from) > 0.3; }

// The lock file held by another handle: the stop check ends the wait
// before a second, untold; a wait past a second is told once, and the lock
// is had once the other lets it go.
TEST_F(JournalPlatformWin32, TheJournalsLockIsWaitedForToldAndStopped) {
  std::string dir, reason;
  ASSERT_TRUE(journal_directory(dir, true, reason)) << reason;
  journal_handle other = lock_journal(dir);
  ASSERT_NE(other, -1);
  auto start = stop_from = std::chrono::steady_clock::now();
  set_stop_check(stop_after_300_ms);
  EXPECT_EQ(lock_journal(dir), -1);
  EXPECT_LT(seconds_since(start), 0.9);
  EXPECT_TRUE(waits_told.empty());
  set_stop_check(nullptr);

  start = std::chrono::steady_clock::now();
  std::thread letting_go([&] {
    Sleep(1500);
    unlock_journal(other);
  });
  journal_handle h = lock_journal(dir);
  letting_go.join();
  EXPECT_NE(h, -1);
  EXPECT_GE(seconds_since(start), 1.4);
  EXPECT_EQ(waits_told, (std::vector<std::string>{"Waiting for another Korvalen run holding the journal in " + dir +
                                                  " ... Ctrl-C to give up"}));
  unlock_journal(h);
}

// One folder by two spellings is one key; its lock is told at once to a
// writer that meets it held, and had when it is let go.
TEST_F(JournalPlatformWin32, TheDirectoryLockIsTheFoldersWhateverItsSpelling) {
  std::filesystem::create_directory("modes");
  std::filesystem::create_directory("other");
  std::string full = dir + "/modes";
  directory_key a, b, c;
  std::string reason;
  ASSERT_TRUE(directory_key_of("modes", a, reason)) << reason;
  ASSERT_TRUE(directory_key_of(full.c_str(), b, reason)) << reason;
  ASSERT_TRUE(directory_key_of("other", c, reason)) << reason;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);

  directory_lock_handle held = lock_directory("modes", a, reason);
  ASSERT_NE(held, -1) << reason;
  bool had = false;
  double waited = 0;
  std::string other_reason;
  auto start = std::chrono::steady_clock::now();
  // A mutex is let go by the thread that holds it.
  std::thread writer([&] {
    directory_lock_handle h = lock_directory(full.c_str(), b, other_reason);
    waited = seconds_since(start);
    had = h != -1;
    unlock_directory(h);
  });
  Sleep(500);
  EXPECT_EQ(waits_told, (std::vector<std::string>{"Waiting for another Korvalen run writing in " + full +
                                                  " ... Ctrl-C to give up"}));
  unlock_directory(held);
  writer.join();
  EXPECT_TRUE(had) << other_reason;
  EXPECT_GE(waited, 0.45);
  EXPECT_TRUE(std::filesystem::is_empty("modes"));
}

}  // namespace
