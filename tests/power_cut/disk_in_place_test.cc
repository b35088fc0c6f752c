// The cut disk laid in place: every file the run left keeps its identity
// in each cut that holds it, wherever the cut puts it, whatever the undo
// before did to it (written over, replaced by rename with the keeper in
// it, removed); a file that no longer stood after the run is made afresh
// and said to be; the journal's subtree is made afresh. Without the keeper
// a file replaced is a loss the cut disk reports.
#include "disk_in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "operation_log.h"
#include "program_runner.h"

namespace {

disk_bytes text(const std::string& s) { return disk_bytes(s.begin(), s.end()); }

struct scratch_root {
  std::string top, root;
  scratch_root() {
    char name[] = "/tmp/korvalen-in-place-XXXXXX";
    top = mkdtemp(name) ? name : "";
    root = top + "/root";
  }
  ~scratch_root() {
    std::string problem;
    empty_directory(top, problem);
    rmdir(top.c_str());
  }
  std::string at(const std::string& path) const { return root + "/" + path; }
};

file_key key(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

program_run shell(const scratch_root& s, const std::string& script, bool keeper, const disk_in_place& place) {
  run_options options{.null_input = true, .dir = s.root};
  if (keeper)
    options.environment = {"LD_PRELOAD=" KORVALEN_POWER_CUT_KEEPER, "POWERCUT_ROOT=" + s.root,
                           "POWERCUT_SKIP=" + s.at("state"), "POWERCUT_KEEP=" + place.taken_directory()};
  return run_program("/bin/sh", {"-c", script}, options);
}

// A run, done on the disk and told to the model alike: a written in
// place, b saved over by a rename of t, d/n made, the journal's entry
// made; nothing flushed but t, its making, and the entry.
struct recorded {
  disk_tree before, after;
  disk_model model;
  disk_files files;
  std::map<int, file_key> identity;  // of each file the run left, by the model's file
  // Each file the run left, held open so that its number never goes to a
  // file made afresh (as the file system would give it at once).
  std::vector<int> held;
  ~recorded() {
    for (int fd : held) close(fd);
  }
  explicit recorded(const scratch_root& s) : model(s.root, {}) {
    before.directories = {"d", "state"};
    before.files = {{"a", text("old-a")}, {"b", text("old-b")}, {"d/c", text("c")}};
    std::string problem;
    EXPECT_TRUE(write_tree(s.root, before, problem)) << problem;
    model = disk_model(s.root, before);
    program_run ran = run_program(
        "/bin/sh", {"-c", "printf NEW 1<> a && printf T > t && mv t b && printf n > d/n && printf j > state/j"},
        run_options{.null_input = true, .dir = s.root});
    EXPECT_EQ(ran.status, 0) << ran.errors;
    auto op = [&](logged_kind kind, int fd, const std::string& path, int64_t offset = 0, const std::string& data = "",
                  uint32_t flags = 0, const std::string& second = "") {
      logged_operation each{static_cast<uint32_t>(kind),
                            fd,
                            offset,
                            flags,
                            path.empty() ? "" : path == "." ? s.root : s.at(path),
                            second.empty() ? "" : s.at(second),
                            text(data)};
      EXPECT_TRUE(model.apply(each, problem)) << problem;
    };
    op(logged_kind::open, 3, "a");
    op(logged_kind::write, 3, "", 0, "NEW");
    op(logged_kind::open, 4, "t", 0, "", logged_created);
    op(logged_kind::write, 4, "", 0, "T");
    op(logged_kind::flush, 4, "");
    op(logged_kind::open, 7, ".");
    op(logged_kind::flush, 7, "");
    op(logged_kind::rename, -1, "t", 0, "", 0, "b");
    op(logged_kind::open, 5, "d/n", 0, "", logged_created);
    op(logged_kind::write, 5, "", 0, "n");
    op(logged_kind::open, 6, "state/j", 0, "", logged_created);
    op(logged_kind::write, 6, "", 0, "j");
    op(logged_kind::flush, 6, "");
    EXPECT_TRUE(read_tree(s.root, after, problem)) << problem;
    EXPECT_EQ(model.seen(&files), after);
    for (const auto& [path, file] : files) {
      identity[file] = key(s.at(path));
      held.push_back(open(s.at(path).c_str(), O_RDONLY | O_CLOEXEC));
    }
  }
};

TEST(disk_in_place, EveryFileTheRunLeftKeepsItsIdentityInEachCut) {
  scratch_root s;
  recorded run(s);
  disk_in_place place(s.root, "state", s.top + "/aside");
  std::string problem;
  ASSERT_TRUE(place.start(run.files, problem)) << problem;
  struct step {
    const char* what;
    const char* undo;  // what the undo before the cut did, with the keeper in it
    tear_pattern tear;
    std::set<std::string> afresh;
  };
  const step steps[] = {
      {"all lost: t back under its own name, b as before the run", "", {tear_kind::lose_all, 0}, {"b"}},
      {"after an undo that wrote over a, replaced t by rename and made x: all kept",
       "printf junk > a && printf U > u && mv u t && printf x > x",
       {tear_kind::keep_all, 0},
       {}},
      {"after one that removed d/n and b: all lost", "rm d/n b", {tear_kind::lose_all, 0}, {"b"}},
      {"and all kept again", "", {tear_kind::keep_all, 0}, {}},
  };
  for (const step& each : steps) {
    if (*each.undo) {
      program_run undo = shell(s, each.undo, true, place);
      ASSERT_EQ(undo.status, 0) << each.what << ": " << undo.errors;
    }
    disk_files files;
    disk_tree cut = run.model.cut(each.tear, &files);
    std::set<std::string> afresh;
    ASSERT_TRUE(place.lay(cut, files, afresh, problem)) << each.what << ": " << problem;
    disk_tree now;
    ASSERT_TRUE(read_tree(s.root, now, problem)) << problem;
    EXPECT_EQ(now, cut) << each.what;
    EXPECT_EQ(afresh, each.afresh) << each.what;
    for (const auto& [path, file] : files)
      if (run.identity.count(file) && path.rfind("state/", 0) != 0) {
        EXPECT_EQ(key(s.at(path)), run.identity[file]) << each.what << ": " << path;
      }
  }
}

TEST(disk_in_place, AFileReplacedWithoutTheKeeperIsALossItTells) {
  scratch_root s;
  recorded run(s);
  disk_in_place place(s.root, "state", s.top + "/aside");
  std::string problem;
  ASSERT_TRUE(place.start(run.files, problem)) << problem;
  ASSERT_EQ(shell(s, "printf U > u && mv u a", false, place).status, 0);
  disk_files files;
  disk_tree cut = run.model.cut({tear_kind::keep_all, 0}, &files);
  std::set<std::string> afresh;
  EXPECT_FALSE(place.lay(cut, files, afresh, problem));
  EXPECT_NE(problem.find("a is not the file the run left"), std::string::npos) << problem;
}

}  // namespace
