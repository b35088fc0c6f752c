// The cut disk itself: what a flush keeps, what a cut takes from writes and
// entry changes that were not flushed, sector by sector; a log that does
// not fit the tree refused; and the recorder, put into ordinary commands,
// logging what they did so that the replay gives the disk they left.
#include "disk_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "operation_log.h"
#include "program_runner.h"

namespace {

// Only a prefix for the hand-made logs; the models built on it never touch the real disk.
const std::string root = "/r";

// Builds one log record with paths given relative to root. An empty path stays empty, for
// operations that go by descriptor alone, and "." stands for root itself, which is how a test
// flushes the top directory.
logged_operation op(logged_kind kind, int fd, const std::string& path = "", int64_t offset = 0,
                    const std::string& data = "", uint32_t flags = 0, const std::string& second = "") {
  // The values follow the field order of logged_operation, which differs from the order of the
  // parameters.
  return {static_cast<uint32_t>(kind),
          fd,
          offset,
          flags,
          path.empty()  ? ""
          : path == "." ? root
                        : root + "/" + path,
          second.empty() ? "" : root + "/" + second,
          disk_bytes(data.begin(), data.end())};
}
// Carries no logged_created flag, so the model demands that the path is there already; created
// below demands the opposite.
logged_operation opened(int fd, const std::string& path) { return op(logged_kind::open, fd, path); }
logged_operation created(int fd, const std::string& path) {
  return op(logged_kind::open, fd, path, 0, "", logged_created);
}
logged_operation wrote(int fd, int64_t offset, const std::string& data) {
  return op(logged_kind::write, fd, "", offset, data);
}
logged_operation flushed(int fd) { return op(logged_kind::flush, fd); }

disk_bytes text(const std::string& s) { return disk_bytes(s.begin(), s.end()); }

// Builds a fresh model for every call, so cases and seeds cannot affect one another. The check is
// an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
disk_tree replayed(const disk_tree& before, const std::vector<logged_operation>& log, const tear_pattern& pattern) {
  disk_model model(root, before);
  std::string problem;
  for (const logged_operation& each : log) EXPECT_TRUE(model.apply(each, problem)) << problem;
  return model.cut(pattern);
}

struct cut_case {
  const char* what;
  std::vector<logged_operation> log;
  tear_kind tear;
  // Must name every file in the tree, untouched ones too, as the whole map is compared.
  // Directories are not part of the comparison.
  std::map<std::string, std::string> files;  // what the cut leaves
};

TEST(disk_model, ACutKeepsWhatWasFlushedAndTakesTheRest) {
  disk_tree before;
  before.directories = {"d"};
  before.files = {{"a", text("old-a")}, {"d/b", text("old-b")}};
  // Most cases lose all, which leaves just what the flushes guarantee. In the case that writes
  // past the end, "old-a" has five bytes and the write lands at 7, so the file grows to 8 with two
  // zeros between; the length is passed to std::string because a plain literal would end at the
  // first zero.
  const cut_case cases[] = {
      {"a write flushed stays",
       {opened(3, "a"), wrote(3, 0, "NEW"), flushed(3)},
       tear_kind::lose_all,
       {{"a", "NEW-a"}, {"d/b", "old-b"}}},
      {"a write not flushed is lost",
       {opened(3, "a"), wrote(3, 0, "NEW")},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"or kept", {opened(3, "a"), wrote(3, 0, "NEW")}, tear_kind::keep_all, {{"a", "NEW-a"}, {"d/b", "old-b"}}},
      {"a file made and flushed, its directory not, is gone",
       {created(3, "d/c"), wrote(3, 0, "c"), flushed(3)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"with its directory flushed it stays",
       {created(3, "d/c"), wrote(3, 0, "c"), flushed(3), opened(4, "d"), flushed(4)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}, {"d/c", "c"}}},
      {"another directory's flush keeps nothing of it",
       {created(3, "d/c"), wrote(3, 0, "c"), flushed(3), opened(4, "."), flushed(4)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"a rename not flushed is not done",
       {created(3, "d/t"), wrote(3, 0, "T"), flushed(3), op(logged_kind::rename, -1, "d/t", 0, "", 0, "d/b")},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"flushed, it is, with the file's making",
       {created(3, "d/t"), wrote(3, 0, "T"), flushed(3), op(logged_kind::rename, -1, "d/t", 0, "", 0, "d/b"),
        opened(4, "d"), flushed(4)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "T"}}},
      {"a removal not flushed is undone",
       {op(logged_kind::remove, -1, "d/b")},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"a directory made, not flushed in its parent, is gone with its flushed files",
       {op(logged_kind::make_directory, -1, "e"), created(3, "e/f"), wrote(3, 0, "f"), flushed(3), opened(4, "e"),
        flushed(4)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"a truncation not flushed is lost",
       {opened(3, "a"), op(logged_kind::truncate, 3, "", 2)},
       tear_kind::lose_all,
       {{"a", "old-a"}, {"d/b", "old-b"}}},
      {"a write past the end, kept, grows the file",
       {opened(3, "a"), wrote(3, 7, "z")},
       tear_kind::keep_all,
       {{"a", std::string("old-a\0\0z", 8)}, {"d/b", "old-b"}}},
      {"a flush of everything keeps everything",
       {op(logged_kind::remove, -1, "a"), created(3, "g"), wrote(3, 0, "g"), op(logged_kind::flush_all, -1)},
       tear_kind::lose_all,
       {{"d/b", "old-b"}, {"g", "g"}}},
  };
  for (const cut_case& c : cases) {
    // The seed plays no part here, since losing all and keeping all draw nothing from the source.
    disk_tree cut = replayed(before, c.log, {c.tear, 0});
    std::map<std::string, std::string> files;
    for (const auto& [path, data] : cut.files) files[path] = std::string(data.begin(), data.end());
    EXPECT_EQ(files, c.files) << c.what;
  }
}

// Over many seeds, an unflushed write of three sectors is kept, lost and
// torn, each sector whole from one write or the other, every mixture met.
TEST(disk_model, SeededCutsTearWritesAtSectors) {
  disk_tree before;
  // 1300 bytes make two full sectors and one of 276, so the short last piece is tested too.
  before.files = {{"m", disk_bytes(1300, 'o')}};
  std::vector<logged_operation> log{opened(3, "m"), wrote(3, 0, std::string(1300, 'n'))};
  std::set<std::string> mixtures;
  for (uint64_t seed = 0; seed < 200; ++seed) {
    disk_bytes got = replayed(before, log, {tear_kind::seeded, seed}).files["m"];
    // The write covers exactly the old length, so no choice of sectors can change the size.
    ASSERT_EQ(got.size(), 1300u);
    std::string mixture;
    for (size_t from = 0; from < got.size(); from += 512) {
      size_t to = std::min(got.size(), from + 512);
      size_t news = static_cast<size_t>(std::count(got.begin() + long(from), got.begin() + long(to), 'n'));
      // Counting the new bytes of a sector must give none or all of them; anything between would
      // mean a tear inside the sector.
      ASSERT_TRUE(news == 0 || news == to - from) << "sector " << from / 512 << " torn inside, seed " << seed;
      mixture += news ? 'n' : 'o';
    }
    mixtures.insert(mixture);
  }
  // Three sectors, each old or new, give 2 * 2 * 2 = 8 mixtures. The seeds are fixed, so this
  // result is the same on every run and does not depend on luck.
  EXPECT_EQ(mixtures.size(), 8u);
  // Two separate models with the same log and seed must agree on the whole tree.
  EXPECT_EQ(replayed(before, log, {tear_kind::seeded, 7}), replayed(before, log, {tear_kind::seeded, 7}));
}

TEST(disk_model, ALogThatDoesNotFitTheTreeIsRefused) {
  disk_tree before;
  before.files = {{"a", text("a")}};
  // Each log fails at its single operation: a file absent or standing already, a descriptor never
  // opened, a name missing for a removal or rename, and a directory made where a file stands.
  const std::vector<logged_operation> misfits[] = {
      {opened(3, "missing")},
      {created(3, "a")},
      {wrote(9, 0, "x")},
      {op(logged_kind::remove, -1, "missing")},
      {op(logged_kind::rename, -1, "missing", 0, "", 0, "b")},
      {op(logged_kind::make_directory, -1, "a")},
  };
  for (const auto& log : misfits) {
    disk_model model(root, before);
    std::string problem;
    bool fits = true;
    // The && stops the replay at the first refusal, so problem still holds the reason for that
    // one.
    for (const logged_operation& each : log) fits = fits && model.apply(each, problem);
    EXPECT_FALSE(fits) << describe(log.back(), root);
    EXPECT_NE(problem, "");
  }
}

// The recorder in commands of the system's own: the shell's writes (one
// appending), a directory made, a rename, a removal, a truncation and the
// flushes of sync, file and directory alike. The replayed log gives the
// tree the commands left, and a cut that loses all shows which flushes
// the log held.
TEST(recorder, LogsWhatCommandsDidToTheDisk) {
  // mkdtemp replaces the X's in place, so the name has to be a writable array.
  char scratch_name[] = "/tmp/korvalen-recorder-XXXXXX";
  ASSERT_NE(mkdtemp(scratch_name), nullptr);
  // The log lies beside the recorded root and not inside it, so read_tree does not find it among
  // the files the commands left.
  std::string scratch = scratch_name, top = scratch + "/root", log = scratch + "/log";
  disk_tree before;
  before.directories = {"kept"};
  before.files = {{"kept/old", text("old")}, {"gone", text("gone")}};
  std::string problem;
  ASSERT_TRUE(write_tree(top, before, problem)) << problem;
  // The && chain makes the first failing command the status of the script, which is checked below.
  // kept/new is synced along with its directory, while cut is synced without one, so the two fare
  // differently when all unflushed work is lost.
  std::string script = "cd " + top +
                       " && printf abc > kept/new && printf def >> kept/new && sync kept/new kept"
                       " && mkdir made && printf x > made/file && mv made/file made/moved && rm gone"
                       " && printf 1234567 > cut && truncate -s 3 cut && sync cut";
  run_options options{.null_input = true};
  // The variables are inherited by the programs the shell starts, so the library is loaded into
  // mv, rm, truncate and sync as well as into the shell.
  options.environment = {"LD_PRELOAD=" KORVALEN_POWER_CUT_RECORDER, "POWERCUT_ROOT=" + top, "POWERCUT_LOG=" + log};
  program_run ran = run_program("/bin/sh", {"-c", script}, options);
  ASSERT_EQ(ran.status, 0) << ran.errors;

  disk_tree after;
  std::vector<logged_operation> ops;
  ASSERT_TRUE(read_tree(top, after, problem)) << problem;
  ASSERT_TRUE(read_operation_log(log, ops, problem)) << problem;
  // The model takes top as its root because the logged paths have to begin with it to be located.
  disk_model model(top, before);
  for (const logged_operation& each : ops) ASSERT_TRUE(model.apply(each, problem)) << problem;
  // Compares directories as well as files, so an operation absent from the log shows up here even
  // if no single replay step was refused.
  EXPECT_EQ(model.seen(), after);
  disk_tree lost = model.cut({tear_kind::lose_all, 0});
  // The second printf appends, so its three bytes must have been logged at offset 3 to give this
  // text. A missing path would be inserted by [] as an empty file and fail the comparison.
  EXPECT_EQ(lost.files["kept/new"], text("abcdef"));  // flushed, and its directory
  // Neither made nor the top directory was ever flushed, so the directory itself is lost and no
  // name inside it can be reached.
  EXPECT_EQ(lost.files.count("made/moved") + lost.files.count("made/file"), 0u);
  EXPECT_EQ(lost.files["gone"], text("gone"));  // its removal never flushed
  EXPECT_EQ(lost.files.count("cut"), 0u);       // flushed, its directory not
  EXPECT_EQ(model.cut({tear_kind::keep_all, 0}), after);
  // Clears the root and the log; scratch itself is kept by empty_directory, so it needs its own
  // rmdir.
  empty_directory(scratch, problem);
  rmdir(scratch.c_str());
}

}  // namespace
