// A journal that someone else could have written, met by the real program:
// the state directory's korvalen/ open to all or another user's, with an
// entry planted there by that user; the lock file another user's; an entry
// of another user's, or open to all, among the user's own. --history and
// --undo name what fails the check and write nothing from it; a writing run
// does what was asked, and says once why it keeps no undo when the journal
// itself is not trusted. Root makes the other user's files (nobody, 65534).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "startup_fixture.h"

namespace {

constexpr uid_t other_user = 65534;

enum class refused { journal, entry };

struct untrusted_case {
  const char* name;
  const char* file;  // in the journal: "" the directory itself
  mode_t mode;       // 0: left as it is
  bool another_users;
  const char* reason_after_path;
  refused what;
};

const untrusted_case cases[] = {
    {"DirectoryOpenToAll", "", 0777, false, " is writable by others", refused::journal},
    {"DirectoryOfAnotherUser", "", 0, true, " belongs to another user", refused::journal},
    {"LockFileOfAnotherUser", "lock", 0, true, " belongs to another user", refused::journal},
    {"EntryOfAnotherUser", "run-00000001", 0, true, " belongs to another user", refused::entry},
    {"EntryOpenToAll", "run-00000001", 0666, false, " is writable by others", refused::entry},
};

class JournalTrust : public StartupRun, public ::testing::WithParamInterface<untrusted_case> {
 protected:
  bytes mask = bytes(518, 0);
  bytes source = patterned(518, 1), other_source = patterned(518, 2);
  std::vector<bytes> old_images;

  void SetUp() override {
    StartupRun::SetUp();
    for (int k : {0, 23, 349, 517}) mask[k] = 1;
    put("korvalen.mct", current_template(mask));
    put("mode1.mod", source);
    put("other.mod", other_source);
    for (int i = 0; i < 3; ++i) {
      old_images.push_back(patterned(518, static_cast<uint8_t>(10 + i)));
      put(target(i), old_images.back());
    }
  }
  static std::string target(int i) { return "T00" + std::to_string(i) + ".MOD"; }
  // Each target holds the old image with these source bytes cloned in.
  void expect_targets_cloned_from(const bytes& from, const char* after) {
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(read_file(dir + "/" + target(i)), cloned(old_images[static_cast<size_t>(i)], from, mask))
          << target(i) << " after " << after;
  }
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(journal_entries_dir()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(JournalTrust, WhatFailsTheCheckIsNamedAndNothingIsWrittenFromIt) {
  if (testing_windows_build()) GTEST_SKIP() << "owners and permission bits of POSIX";
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's files";
  const untrusted_case& c = GetParam();
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  expect_targets_cloned_from(source, "the first run");
  const std::string journal = journal_entries_dir();
  if (c.what == refused::journal) {
    // Another user's entry, a copy of the user's own, planted beside it:
    // its undo would put the targets back.
    std::filesystem::copy_file(journal + "/run-00000001", journal + "/run-00000002");
    ASSERT_EQ(chown((journal + "/run-00000002").c_str(), other_user, other_user), 0);
  }
  const std::string path = c.file[0] ? journal + "/" + c.file : journal;
  if (c.mode) {
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
  }
  if (c.another_users) {
    ASSERT_EQ(chown(path.c_str(), other_user, other_user), 0);
  }
  const std::vector<std::string> before = entries();
  const std::string named = path + c.reason_after_path;

  program_run history = korvalen({"--history"});
  program_run undo = korvalen({"--undo"});
  program_run undo_first = korvalen({"--undo", "1"});
  expect_targets_cloned_from(source, "the undo");
  EXPECT_EQ(entries(), before);
  if (c.what == refused::journal) {
    EXPECT_EQ(history.status, 2) << history.output;
    EXPECT_NE(history.errors.find(named), std::string::npos) << history.errors;
  } else {
    // The entry is named and skipped, as one that does not check out.
    EXPECT_EQ(history.status, 0) << history.output;
    EXPECT_EQ(history.output, "   1  does not check out (" + named + "); skipped\n");
  }
  for (const program_run* run : {&undo, &undo_first}) {
    // What went wrong is on standard error.
    EXPECT_EQ(run->status, 2) << run->output;
    EXPECT_NE(run->errors.find(named), std::string::npos) << run->errors;
    EXPECT_EQ(run->output.find("put back"), std::string::npos) << run->output;
  }

  // A writing run clones all the same; it keeps no entry in a journal it
  // does not trust, and says so once.
  program_run clone = korvalen({"-d", "-s", "other", "T*.mod"});
  EXPECT_EQ(clone.status, 0) << clone.errors;
  expect_targets_cloned_from(other_source, "the second run");
  if (c.what == refused::journal) {
    EXPECT_EQ(clone.errors.rfind("korvalen: no undo for this run: ", 0), 0u) << clone.errors;
    EXPECT_NE(clone.errors.find(named + "\n"), std::string::npos) << clone.errors;
    EXPECT_EQ(clone.errors.find('\n'), clone.errors.size() - 1) << clone.errors;
    EXPECT_EQ(entries(), before);
  } else {
    EXPECT_EQ(clone.errors, "");
    EXPECT_EQ(entries().size(), before.size() + 1);
  }
  // The tree is given back to its owner to be removed.
  (void)!chown(path.c_str(), 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, JournalTrust, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
