// Batch runs that are stopped or lose their reader: the built program over
// a directory of many targets, its output on a pipe that is closed early or
// kept full, or on a log file, and a signal sent mid-run. Afterwards every
// target must be wholly old or wholly new, and the log must name the new ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "startup_fixture.h"

namespace {

constexpr const char* target_pattern = "T*.mod";

class BatchInterrupt : public StartupRun {
 protected:
  bytes source = patterned(518, 1);
  bytes mask = bytes(518, 0);
  std::vector<std::string> names;
  std::vector<bytes> old_images;

  // count targets T0000.MOD and on, each with its own bytes, and a mask of
  // three separate runs, so that a target cut short between them shows.
  void put_targets(int count) {
    for (int k : {0, 1, 200, 400, 517}) mask[k] = 1;
    put("korvalen.mct", current_template(mask));
    put("mode1.mod", source);
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "T%04d.MOD", i);
      names.push_back(name);
      old_images.push_back(patterned(518, static_cast<uint8_t>(i % 200 + 2)));
      put(name, old_images.back());
    }
  }

  // Starts korvalen -d with these arguments before the targets, standard
  // output on out_fd and standard input the given bytes from a pipe, its
  // signals as a shell leaves them, and files it writes limited to
  // file_limit bytes.
  pid_t start(int out_fd, rlim_t file_limit = RLIM_INFINITY, const std::vector<std::string>& before = {},
              const std::string& input = "") {
    int in[2];
    if (pipe(in) != 0) return -1;
    if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
    close(in[1]);
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGPIPE, SIG_DFL);
      signal(SIGXFSZ, SIG_DFL);
      struct rlimit limit = {file_limit, file_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
      dup2(in[0], 0);
      dup2(out_fd, 1);
      for (int fd = 3; fd < 1024; ++fd) close(fd);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<const char*> args = {KORVALEN_BINARY, "-d"};
      for (const std::string& a : before) args.push_back(a.c_str());
      args.push_back(target_pattern);
      args.push_back(nullptr);
      execv(KORVALEN_BINARY, const_cast<char* const*>(args.data()));
      _exit(127);
    }
    close(in[0]);
    return pid;
  }

  static int exit_status(pid_t pid) {
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }

  // The targets that are new; a target that is neither old nor new fails.
  std::set<std::string> new_targets() {
    std::set<std::string> written;
    for (size_t i = 0; i < names.size(); ++i) {
      bytes now = read_file(dir + "/" + names[i]);
      if (now == cloned(old_images[i], source, mask)) {
        written.insert(names[i]);
      } else {
        EXPECT_EQ(now, old_images[i]) << names[i] << " is part old, part new";
      }
    }
    return written;
  }

  // The names that the log's "Done!" lines carry, in order.
  static std::vector<std::string> done_names(const std::string& log) {
    std::vector<std::string> out;
    const std::string done = " Done!\n";
    for (size_t at = log.find("Mode File "); at != std::string::npos; at = log.find("Mode File ", at)) {
      at += 10;
      size_t end = log.find(done, at);
      if (end == std::string::npos) break;
      out.push_back(log.substr(at, end - at));
    }
    return out;
  }
};

}  // namespace

// korvalen -d 'T*.mod' | head -1: the reader goes after the first line, and
// the run still writes every target and ends with status 0. So too when the
// reader is gone before start-up has said which of many names it cannot
// find, more than one buffer of output before the first target.
TEST_F(BatchInterrupt, AReaderThatGoesAwayDoesNotStopTheRun) {
  put_targets(2000);
  std::vector<std::string> missing;
  for (int i = 0; i < 300; ++i) missing.push_back("missing_mode_" + std::to_string(i));
  struct reader_case {
    const char* what;
    std::vector<std::string> before;
    bool reads_first_line;
  } cases[] = {{"after the first line", {}, true}, {"before start-up's messages", missing, false}};
  for (const reader_case& c : cases) {
    for (size_t i = 0; i < names.size(); ++i) put(names[i], old_images[i]);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = start(out[1], RLIM_INFINITY, c.before);
    close(out[1]);
    char byte;
    while (c.reads_first_line && read(out[0], &byte, 1) == 1 && byte != '\n') {
    }
    close(out[0]);
    EXPECT_EQ(exit_status(pid), 0) << c.what;
    EXPECT_EQ(new_targets().size(), names.size()) << c.what;
  }
}

// A log that may grow no further (a file size limit) is output gone, as a
// reader gone is: the lines that do not fit are dropped and every target is
// still written.
TEST_F(BatchInterrupt, ALogThatCannotGrowDoesNotStopTheRun) {
  put_targets(2000);
  std::string log_path = dir + ".log";
  int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(log_fd, 0);
  pid_t pid = start(log_fd, 4096);
  close(log_fd);
  EXPECT_EQ(exit_status(pid), 0);
  EXPECT_EQ(file_size(log_path), 4096);
  std::remove(log_path.c_str());
  EXPECT_EQ(new_targets().size(), names.size());
}

// A signal that ends a run takes effect between targets: the run ends with
// status 0, and the lines that reached the reader name exactly the targets
// written. The output pipe is kept full, so the signal arrives mid-run.
TEST_F(BatchInterrupt, EndingSignalsTakeEffectBetweenTargets) {
  put_targets(300);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,
                  SIGIO, SIGRTMIN, SIGRTMAX}) {
    for (size_t i = 0; i < names.size(); ++i) put(names[i], old_images[i]);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETPIPE_SZ, 4096);  // 300 lines cannot fit in it
    pid_t pid = start(out[1]);
    close(out[1]);
    std::string log = read_until(out[0], "Done!");
    ASSERT_NE(log.find("Done!"), std::string::npos) << strsignal(sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the pipe fills
    kill(pid, sig);
    log += read_all(out[0]);
    close(out[0]);
    EXPECT_EQ(exit_status(pid), 0) << strsignal(sig);
    std::vector<std::string> logged = done_names(log);
    std::set<std::string> written = new_targets();
    EXPECT_LT(written.size(), names.size()) << strsignal(sig) << ": the run was not stopped";
    EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()), written) << strsignal(sig);
    EXPECT_EQ(log.back(), '\n') << strsignal(sig);
  }
}

// Started under nohup, a run goes on when its terminal closes: a signal
// that it was started with ignored stays ignored, and every target is
// written and named.
TEST_F(BatchInterrupt, ASignalIgnoredAtTheStartStaysIgnored) {
  put_targets(300);
  struct sigaction ignoring = {}, before = {};
  ignoring.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignoring, &before);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  pid_t pid = start(out[1]);
  sigaction(SIGHUP, &before, nullptr);
  close(out[1]);
  std::string log = read_until(out[0], "Done!");
  ASSERT_NE(log.find("Done!"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGHUP);
  log += read_all(out[0]);
  close(out[0]);
  EXPECT_EQ(exit_status(pid), 0);
  EXPECT_EQ(new_targets().size(), names.size());
  EXPECT_EQ(done_names(log), names);
}

// kill -9 mid-run with the log in a file: every target is wholly old or
// wholly new, and the log names every new one, except at most the one whose
// line was still to come when the run was killed.
TEST_F(BatchInterrupt, KillNineLeavesNoTornTargetAndTheLogNamesTheWrittenOnes) {
  put_targets(4000);
  std::string log_path = dir + ".log";
  int log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(log_fd, 0);
  pid_t pid = start(log_fd);
  close(log_fd);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (file_size(log_path) < 200 * 50 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  EXPECT_EQ(exit_status(pid), 128 + SIGKILL);
  bytes log_bytes = read_file(log_path);
  std::remove(log_path.c_str());
  std::vector<std::string> logged = done_names(std::string(log_bytes.begin(), log_bytes.end()));
  std::set<std::string> written = new_targets();
  ASSERT_LT(written.size(), names.size()) << "the run ended before the kill";
  // Targets are written in name order; the logged ones are the first of them.
  ASSERT_LE(logged.size(), written.size());
  EXPECT_LE(written.size() - logged.size(), 1u);
  EXPECT_EQ(logged, std::vector<std::string>(names.begin(), names.begin() + logged.size()));
  for (const std::string& name : logged) EXPECT_TRUE(written.count(name)) << name;
}

// kill -9 at a random point of a run over 20,000 targets, twenty times: an
// undo then puts every target back as it was, whatever had been written
// (the journal's record of each file reaches the disk before the file).
// On a memory file system where there is one, to keep it short.
TEST_F(BatchInterrupt, ARunCutByKillNineAnywhereIsUndoneWhole) {
  if (testing_windows_build()) GTEST_SKIP() << "kill -9 of the Linux build";
  std::string disk_dir = dir;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
    dir = "/dev/shm/korvalen-kill-" + std::to_string(getpid());
    std::filesystem::create_directory(dir, ec);
    use_own_journal_directory(dir + ".state");
  }
  struct back_to_disk {
    std::string& dir;
    std::string disk_dir;
    ~back_to_disk() {
      std::error_code ec;
      if (dir == disk_dir) return;
      std::filesystem::remove_all(dir, ec);
      std::filesystem::remove_all(dir + ".state", ec);
      dir = disk_dir;
    }
  } restore{dir, disk_dir};
  put_targets(20000);
  int null_fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  std::vector<bytes> new_images;
  for (const bytes& old : old_images) new_images.push_back(cloned(old, source, mask));
  // How many targets are new; each must be wholly old or wholly new.
  auto count_new = [&] {
    size_t written = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      uint8_t now[519];
      int fd = open((dir + "/" + names[i]).c_str(), O_RDONLY);
      ssize_t n = fd < 0 ? -1 : read(fd, now, sizeof now);
      if (fd >= 0) close(fd);
      bool is_new = n == 518 && std::memcmp(now, new_images[i].data(), 518) == 0;
      EXPECT_TRUE(is_new || (n == 518 && std::memcmp(now, old_images[i].data(), 518) == 0))
          << names[i] << " is neither old nor new";
      written += is_new;
    }
    return written;
  };
  auto undo_all = [&](int expected_status) {
    program_run undo = korvalen({"--undo"});
    EXPECT_EQ(undo.status, expected_status) << undo.output.substr(0, 300);
    EXPECT_EQ(count_new(), 0u) << "not every target was put back";
    std::filesystem::remove_all(journal_entries_dir());
  };
  // A whole run first, for its length.
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(exit_status(start(null_fd)), 0);
  auto whole = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(count_new(), names.size());
  undo_all(0);

  std::mt19937 pick(std::random_device{}());
  int cut_midway = 0;
  // Twenty rounds, and more on a machine so loaded that fewer than five of
  // them cut a run while it writes (a hundred at the most).
  for (int round = 0; round < 100 && (round < 20 || cut_midway < 5); ++round) {
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(whole) *
                std::uniform_int_distribution<int>(0, 1000)(pick) / 1000;
    pid_t pid = start(null_fd);
    std::this_thread::sleep_for(wait);
    kill(pid, SIGKILL);
    exit_status(pid);
    size_t written = count_new();
    cut_midway += written > 0 && written < names.size();
    // A run cut between making its entry and writing its first block leaves
    // the entry empty: it holds no run, and no file of it may be written.
    std::error_code ec;
    bool entry = std::filesystem::file_size(journal_entries_dir() + "/run-00000001", ec) > 0 && !ec;
    ASSERT_TRUE(entry || written == 0) << "round " << round << ": " << written << " written without a recorded block";
    undo_all(entry ? 0 : 2);
  }
  close(null_fd);
  EXPECT_GE(cut_midway, 5) << "too few runs were cut while writing";
}

// Signals that end a run, sent during start-up, before the first target.
const int start_up_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGRTMIN};

// An ending signal during the option scan (many names, each sought through
// a large directory) ends the run with status 0 between two names: no
// target is written, and the log holds whole lines only.
TEST_F(BatchInterrupt, EndingSignalsDuringTheScanEndTheRunBeforeTheFirstTarget) {
  put_targets(1000);
  std::vector<std::string> missing;
  for (int i = 0; i < 600; ++i) missing.push_back("missing_mode_" + std::to_string(i));
  for (int sig : start_up_signals) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = start(out[1], RLIM_INFINITY, missing);
    close(out[1]);
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);  // the first buffer of names not found
    ASSERT_GT(n, 0) << strsignal(sig);
    kill(pid, sig);
    std::string log(buf, static_cast<size_t>(n));
    log += read_all(out[0]);
    close(out[0]);
    EXPECT_EQ(exit_status(pid), 0) << strsignal(sig);
    EXPECT_EQ(log.find("Filename ="), std::string::npos) << strsignal(sig);
    EXPECT_EQ(log.find("Cannot find missing_mode_599.mod"), std::string::npos)
        << strsignal(sig) << ": the scan went on to its end";
    EXPECT_EQ(log.back(), '\n') << strsignal(sig);
    EXPECT_TRUE(new_targets().empty()) << strsignal(sig);
  }
}

// An ending signal while start-up saves a template (the legacy upgrade of
// -t, the new template after "y") lets the save finish: the template is
// whole and new, no temporary file is left beside it, the run ends with
// status 0 and no target is written. The signal is sent as soon as the
// save's temporary file appears; the directory is large and names to seek
// in it follow the upgrade, so start-up is still under way then.
TEST_F(BatchInterrupt, EndingSignalsDuringAStartUpSaveLetItFinish) {
  put_targets(2000);
  std::vector<int16_t> flags(25, 0x0101);
  bytes legacy = encode_template(mask, flags);
  flags.resize(50, 0);
  std::vector<std::string> upgrade = {"-t", "old"};
  for (int i = 0; i < 300; ++i) upgrade.push_back("missing_mode_" + std::to_string(i));
  struct save_case {
    const char* what;
    std::vector<std::string> args;
    const char* input;
    const char* name;
    bytes before, after;
  } cases[] = {
      {"the legacy upgrade", upgrade, "", "old.mct", legacy, encode_template(mask, flags)},
      {"the new template", {"-t", "new"}, "y", "new.mct", {}, bytes(618, 0)},
  };
  for (const save_case& c : cases) {
    for (int sig : start_up_signals) {
      std::string path = dir + "/" + c.name;
      std::remove(path.c_str());
      if (!c.before.empty()) put(c.name, c.before);
      int watch = inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
      int out[2];
      ASSERT_EQ(pipe(out), 0);
      pid_t pid = start(out[1], RLIM_INFINITY, c.args, c.input);
      close(out[1]);
      bool temporary_seen = false;
      alignas(inotify_event) char events[4096];
      pollfd ready{watch, POLLIN, 0};
      while (!temporary_seen && poll(&ready, 1, 10000) > 0) {
        ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          if (e->len > 0 && e->name[0] == '.') temporary_seen = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      kill(pid, sig);
      close(watch);
      std::string log = read_all(out[0]);
      close(out[0]);
      std::string what = std::string(c.what) + ", " + strsignal(sig);
      EXPECT_TRUE(temporary_seen) << what;
      EXPECT_EQ(exit_status(pid), 0) << what;
      EXPECT_EQ(read_file(path), c.after) << what;
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << what << ": " << entry.path() << " left";
      EXPECT_EQ(log.find("Filename ="), std::string::npos) << what;
      EXPECT_TRUE(new_targets().empty()) << what;
    }
  }
}
