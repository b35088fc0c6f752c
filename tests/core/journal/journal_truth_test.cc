// What the journal says of a run against what is on disk, with the real
// program: a run stopped by a signal or by a journal that fills, an undo
// cut short and finished, an undo with few open files, a file replaced or
// reached through a directory swapped for a link since the run, a run that
// is still going on, a journal that cannot be listed, and a run numbered
// past eight digits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/journal/journal_format.h"
#include "startup_fixture.h"

namespace {

struct JournalTruth : StartupRun {
  bytes source = patterned(518, 1);
  bytes mask = bytes(518, 0);
  std::vector<std::string> names;
  std::vector<bytes> old_images;

  void SetUp() override {
    StartupRun::SetUp();
    if (testing_windows_build()) GTEST_SKIP() << "POSIX processes and signals";
    for (int k : {0, 1, 200, 400, 517}) mask[k] = 1;
    put("korvalen.mct", current_template(mask));
    put("mode1.mod", source);
  }
  void put_targets(int count) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%04d.MOD", i);
      names.push_back(name);
      old_images.push_back(patterned(518, static_cast<uint8_t>(i % 200 + 2)));
      put(name, old_images.back());
    }
  }
  // The targets that hold their new bytes; one that is neither fails.
  std::set<std::string> new_targets() {
    std::set<std::string> written;
    for (size_t i = 0; i < names.size(); ++i) {
      bytes now = read_file(dir + "/" + names[i]);
      if (now == cloned(old_images[i], source, mask))
        written.insert(names[i]);
      else
        EXPECT_EQ(now, old_images[i]) << names[i] << " is part old, part new";
    }
    return written;
  }
  // korvalen with args in the scratch directory, standard output on a pipe
  // of one page that is read until the first line holding wait_for, then
  // signalled; what it printed in all and its status.
  program_run stopped_run(const std::vector<std::string>& args, const std::string& wait_for, int sig) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETPIPE_SZ, 4096);
    pid_t pid = fork();
    std::string errors_file = state_dir + ".errors";
    if (pid == 0) {
      dup2(out[1], 1);
      int err = open(errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, 2);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("XDG_STATE_HOME", state_dir.c_str(), 1);
      std::vector<const char*> argv = {KORVALEN_BINARY};
      for (const std::string& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      execv(KORVALEN_BINARY, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(out[1]);
    program_run run;
    run.output = read_until(out[0], wait_for);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the pipe fills
    kill(pid, sig);
    run.output += read_all(out[0]);
    close(out[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    bytes errors = read_file(errors_file);
    run.errors.assign(errors.begin(), errors.end());
    return run;
  }
  static size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The files column of the history's line for run number.
  static long history_files(const std::string& history, unsigned number) {
    std::smatch m;
    std::regex line("(^|\n) *" + std::to_string(number) + "  [-0-9]+ [:0-9]+ +([0-9]+) file");
    return std::regex_search(history, m, line) ? std::stol(m[2]) : -1;
  }
};

// A batch run stopped by SIGTERM: the history counts the files it wrote,
// says it stopped, and the undo names those alone, each put back.
TEST_F(JournalTruth, ARunStoppedBySignalCountsAndUndoesWhatItWrote) {
  put_targets(3000);
  program_run run = stopped_run({"-d", "T*.mod"}, "Done!", SIGTERM);
  std::set<std::string> written = new_targets();
  ASSERT_GT(written.size(), 0u);
  ASSERT_LT(written.size(), names.size()) << "the run was not stopped";
  size_t left = names.size() - written.size();
  std::string count = left >= 1000 ? std::to_string(left / 1000) + "," + std::to_string(left % 1000 + 1000).substr(1)
                                   : std::to_string(left);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "korvalen: stopped by a signal: " + count + " targets were left unwritten\n");
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history_files(history.output, 1), static_cast<long>(written.size())) << history.output;
  EXPECT_NE(history.output.find("partial: stopped by a signal"), std::string::npos) << history.output;
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output.substr(0, 400);
  EXPECT_EQ(count_of(undo.output, " put back\n"), written.size());
  EXPECT_EQ(count_of(undo.output, "already as before"), 0u);
  EXPECT_TRUE(new_targets().empty());
}

// A file that two target entries name is written twice and counted once,
// in a block of its own each time (the blocks grow 1, 2, 4 ...), and the
// undo puts its first old bytes back.
TEST_F(JournalTruth, AFileNamedTwiceCountsOnceAndComesBackAsItWas) {
  put_targets(6);
  program_run run = korvalen({"-d", "T*.mod", "t0005.mod", "t0000.mod"});
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(count_of(run.output, "Done!"), 8u) << run.output;
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history_files(history.output, 1), 6) << history.output;
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 0) << undo.output;
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_file(dir + "/" + names[i]), old_images[i]) << names[i];
}

// An undo cut short by Ctrl-C leaves the run partly undone, as the history
// says with the files left; --undo of the run again finishes it, and both
// undos are listed.
TEST_F(JournalTruth, AnUndoCutShortIsToldAndFinished) {
  put_targets(3000);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  program_run undo = stopped_run({"--undo"}, " put back\n", SIGINT);
  EXPECT_EQ(undo.status, 1);
  size_t left = new_targets().size();
  ASSERT_GT(left, 0u) << "the undo was not stopped";
  program_run history = korvalen({"--history"});
  std::string partly = "partly undone by 2 (" + std::to_string(left) + " files left)";
  if (left >= 1000)
    partly = "partly undone by 2 (" + std::to_string(left / 1000) + "," +
             std::string(3 - std::to_string(left % 1000).size(), '0') + std::to_string(left % 1000) + " files left)";
  EXPECT_NE(history.output.find(partly), std::string::npos) << history.output;
  program_run again = korvalen({"--undo", "1"});
  EXPECT_EQ(again.status, 0) << again.output.substr(0, 400);
  EXPECT_EQ(count_of(again.output, " put back\n"), left);
  EXPECT_TRUE(new_targets().empty());
  history = korvalen({"--history"});
  EXPECT_NE(history.output.find(partly + ", undone by 3"), std::string::npos) << history.output;
}

// A journal that fills (a file size limit stands in for a full disk): the
// run writes every target, the history says how many were recorded, and
// the undo puts those back and says how many it cannot, with status 1.
TEST_F(JournalTruth, AJournalThatFillsIsPartialAndSaysWhatCannotComeBack) {
  put_targets(250);
  run_options in_dir;
  in_dir.dir = dir;
  program_run run = run_program(
      "/bin/bash", {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" \"$@\"", KORVALEN_BINARY, "-d", "T*.mod"}, in_dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(count_of(run.output, "Done!"), 250u);
  EXPECT_EQ(run.errors, "korvalen: no undo for the rest of this run: cannot write the journal: File too large\n");
  ASSERT_EQ(new_targets().size(), 250u);
  program_run history = korvalen({"--history"});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(history.output, m, std::regex("partial: 250 files written, ([0-9]+) recorded")))
      << history.output;
  size_t recorded = std::stoul(m[1]);
  EXPECT_GT(recorded, 0u);
  EXPECT_LT(recorded, 250u);
  EXPECT_EQ(history_files(history.output, 1), 250);
  program_run undo = korvalen({"--undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(count_of(undo.output, " put back\n"), recorded);
  EXPECT_EQ(undo.errors,
            std::to_string(250 - recorded) + " files of this run were not recorded and cannot be put back.\n");
  EXPECT_EQ(new_targets().size(), 250u - recorded);
}

// With 40 open files allowed, the undo of 200 targets puts back every one:
// its block is written early when no handle is free, and tried again.
TEST_F(JournalTruth, AnUndoWithFewOpenFilesPutsBackEveryFile) {
  put_targets(200);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  run_options in_dir;
  in_dir.dir = dir;
  program_run undo =
      run_program("/bin/bash", {"-c", "ulimit -n 40; exec \"$0\" \"$@\"", KORVALEN_BINARY, "--undo"}, in_dir);
  EXPECT_EQ(undo.status, 0) << undo.output.substr(0, 400) << undo.errors;
  EXPECT_EQ(undo.errors, "");
  EXPECT_EQ(count_of(undo.output, " put back\n"), 200u);
  EXPECT_TRUE(new_targets().empty());
  program_run redo = korvalen({"--undo"});
  EXPECT_EQ(redo.status, 0);
  EXPECT_EQ(new_targets().size(), 200u);
}

// A file replaced by another of the same bytes, and files reached through
// a directory swapped for a link to copies elsewhere, are not the files
// the run wrote: left alone and named, status 1, nothing written there.
TEST_F(JournalTruth, AFileReplacedOrReachedThroughASwappedDirectoryIsLeftAlone) {
  std::filesystem::create_directory(dir + "/sub");
  for (const char* name : {"sub/A.MOD", "sub/B.MOD", "C.MOD"}) put(name, patterned(518, 9));
  ASSERT_EQ(korvalen({"-d", "sub/*.mod", "C.mod"}).status, 0);
  bytes c_new = read_file(dir + "/C.MOD");
  // C.MOD: the same bytes, another file.
  put("C.NEW", c_new);
  std::filesystem::rename(dir + "/C.NEW", dir + "/C.MOD");
  // sub: moved aside, copied elsewhere, and a link in its place.
  std::filesystem::rename(dir + "/sub", dir + "/sub.real");
  std::filesystem::create_directory(dir + "/elsewhere");
  for (const char* name : {"A.MOD", "B.MOD"})
    std::filesystem::copy_file(dir + "/sub.real/" + name, dir + "/elsewhere/" + name);
  std::filesystem::create_directory_symlink("elsewhere", dir + "/sub");
  auto before = snapshot();
  for (bool dry : {true, false}) {
    program_run undo = dry ? korvalen({"--dry-run", "--undo"}) : korvalen({"--undo"});
    EXPECT_EQ(undo.status, 1) << undo.output;
    EXPECT_EQ(count_of(undo.output, "replaced since run 1; left alone"), 3u) << undo.output;
    EXPECT_EQ(count_of(undo.output, "put back"), 0u) << undo.output;
  }
  EXPECT_EQ(snapshot(), before);
}

// A template saved through a new file carries that file's identity: a copy
// of it renamed over it is another file, and is left alone; the saved one
// itself is put back.
TEST_F(JournalTruth, ATemplateReplacedSinceItsSaveIsLeftAlone) {
  bytes empty = current_template(bytes(518, 0));
  for (bool replaced : {true, false}) {
    put("T.mct", empty);
    ASSERT_EQ(korvalen({"--set", "clouds=CLONE", "T.mct"}).status, 0);
    if (replaced) {
      put("T.new", read_file(dir + "/T.mct"));
      std::filesystem::rename(dir + "/T.new", dir + "/T.mct");
    }
    program_run undo = korvalen({"--undo"});
    EXPECT_EQ(undo.status, replaced ? 1 : 0) << undo.output;
    EXPECT_NE(undo.output.find(replaced ? "Template File T.mct replaced since run" : "Template File T.mct put back"),
              std::string::npos)
        << undo.output;
    EXPECT_EQ(read_file(dir + "/T.mct") == empty, !replaced);
  }
}

// An entry whose run is still going on (its entry held) is not undone.
TEST_F(JournalTruth, ARunStillGoingOnIsNotUndone) {
  put_targets(3000);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("XDG_STATE_HOME", state_dir.c_str(), 1);
    execl(KORVALEN_BINARY, KORVALEN_BINARY, "-d", "T*.mod", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string log = read_until(out[0], "Done!");
  ASSERT_NE(log.find("Done!"), std::string::npos);
  // The run is held by its full pipe.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program_run undo = korvalen({"--undo", "1"});
  program_run history = korvalen({"--history"});
  kill(pid, SIGTERM);
  read_all(out[0]);
  close(out[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(undo.status, 2);
  EXPECT_EQ(undo.errors, "Run 1 is still running (process " + std::to_string(pid) + "); left alone.\n");
  EXPECT_NE(history.output.find("running (process " + std::to_string(pid) + ")"), std::string::npos) << history.output;
}

// A journal that cannot be listed (a directory its user may write but not
// read) gives a run no number of its own: the run says why it keeps no
// undo and does what was asked; the entry on disk is left as it was.
TEST_F(JournalTruth, AJournalThatCannotBeListedNumbersNoRun) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "runs as another user by setpriv";
  put_targets(2);
  std::filesystem::create_directories(state_dir);
  for (const std::string& path : {dir, state_dir}) {
    chmod(path.c_str(), 0755);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  for (const auto& f : std::filesystem::directory_iterator(dir)) ASSERT_EQ(chown(f.path().c_str(), 65534, 65534), 0);
  std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups", KORVALEN_BINARY, "-d",
                                        "T*.mod"};
  run_options in_dir;
  in_dir.dir = dir;
  ASSERT_EQ(run_program("/usr/bin/setpriv", as_nobody, in_dir).status, 0);
  std::string journal = state_dir + "/korvalen";
  bytes entry = read_file(journal + "/run-00000001");
  chmod(journal.c_str(), 0300);
  for (size_t i = 0; i < names.size(); ++i) put(names[i], old_images[i]);
  program_run run = run_program("/usr/bin/setpriv", as_nobody, in_dir);
  chmod(journal.c_str(), 0700);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "korvalen: no undo for this run: the journal cannot be listed: cannot read " + journal +
                            ": Permission denied\n");
  EXPECT_EQ(new_targets().size(), names.size());
  std::vector<std::string> entries;
  for (const auto& f : std::filesystem::directory_iterator(journal)) entries.push_back(f.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"lock", "run-00000001"}));
  EXPECT_EQ(read_file(journal + "/run-00000001"), entry);
}

// The history's columns stand where they stand for a run of 123,456 files.
TEST_F(JournalTruth, TheHistorysColumnsHoldLargeRuns) {
  put_targets(2);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  for (size_t i = 0; i < names.size(); ++i) put(names[i], old_images[i]);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  // Run 1's head says it wrote 123,456 files.
  std::string path = journal_entries_dir() + "/run-00000001";
  bytes entry = read_file(path);
  journal_entry read = read_journal_entry(entry.data(), entry.size(), true);
  ASSERT_TRUE(read.has_head);
  read.head.written = 123456;
  bytes head;
  encode_journal_head(read.head, head);
  std::copy(head.begin(), head.end(), entry.begin());
  write_file(path, entry);
  std::string history = korvalen({"--history"}).output;
  size_t second = history.find('\n');
  ASSERT_NE(second, std::string::npos);
  std::string newest = history.substr(0, second), oldest = history.substr(second + 1);
  EXPECT_NE(oldest.find("123456 files"), std::string::npos) << history;
  EXPECT_EQ(newest.find(" in /"), oldest.find(" in /")) << history;
}

// A run numbered past eight digits is found again, and the next one after
// it counts on.
TEST_F(JournalTruth, RunsPastEightDigitsAreFoundAndCountOn) {
  put_targets(2);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  std::filesystem::rename(journal_entries_dir() + "/run-00000001", journal_entries_dir() + "/run-99999999");
  for (size_t i = 0; i < names.size(); ++i) put(names[i], old_images[i]);
  ASSERT_EQ(korvalen({"-d", "T*.mod"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(journal_entries_dir() + "/run-~100000000"));
  program_run history = korvalen({"--history"});
  EXPECT_EQ(history_files(history.output, 100000000), 2) << history.output;
  EXPECT_EQ(korvalen({"--undo"}).status, 0);
  EXPECT_NE(korvalen({"--history"}).output.find("undone by 100000001"), std::string::npos);
}

}  // namespace
