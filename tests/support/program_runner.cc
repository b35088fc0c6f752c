#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "test_support.h"

namespace {

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Moves what is readable on fd into out; closes fd at its end.
void drain(int& fd, std::string& out) {
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    out.append(buf, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    close_fd(fd);
  }
}

// Child side after fork: wire the three streams, enter dir, run path with
// argv (whose first word is argument 0 as the program sees it). Only calls
// that are safe after fork.
[[noreturn]] void start_child(const char* path, char* const* argv, char* const* envp, const char* dir, int in_fd,
                              int out_fd, int err_fd) {
  dup2(in_fd, 0);
  if (out_fd >= 0)
    dup2(out_fd, 1);
  else
    close(1);
  dup2(err_fd, 2);
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (dir[0] != '\0' && chdir(dir) != 0) _exit(126);
  execve(path, argv, envp);
  _exit(127);
}

// Feeds input to in_fd while collecting out_fd and err_fd, until both end
// or the deadline passes (then the child is killed).
void exchange(pid_t pid, const std::string& input, int in_fd, int out_fd, int err_fd, int time_limit_seconds,
              program_run& run) {
  if (input.empty()) close_fd(in_fd);
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_seconds);
  while (out_fd >= 0 || err_fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      run.timed_out = true;
      break;
    }
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (fds[0].revents) drain(out_fd, run.output);
    if (fds[1].revents) drain(err_fd, run.errors);
    if (fds[2].revents) {
      ssize_t n = write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) close_fd(in_fd);
    }
  }
  close_fd(in_fd);
  close_fd(out_fd);
  close_fd(err_fd);
}

}  // namespace

program_run run_program(const std::string& program, const std::vector<std::string>& args, const run_options& options) {
  program_run run;
  std::vector<std::string> words{options.argv0.empty() ? program : options.argv0};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The environment is made before the fork: the child may only exec.
  std::vector<std::string> settings = options.environment;
  for (char** e = environ; *e; ++e) {
    std::string setting = *e;
    std::string name = setting.substr(0, setting.find('=') + 1);
    bool replaced = false;
    for (const std::string& own : options.environment) replaced |= own.compare(0, name.size(), name) == 0;
    if (!replaced) settings.push_back(setting);
  }
  std::vector<char*> envp;
  for (auto& s : settings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0) return run;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return run;
  }
  if (pipe(err_pipe) != 0) {
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    return run;
  }
  int null_fd = options.null_input ? open("/dev/null", O_RDONLY) : -1;
  int file_fd = options.output_file.empty() ? -1 : open(options.output_file.c_str(), O_WRONLY);

  // A program that stops reading early must not end the tests with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);

  pid_t pid = fork();
  if (pid == 0) {
    start_child(program.c_str(), argv.data(), envp.data(), options.dir.c_str(),
                options.null_input ? null_fd : in_pipe[0],
                options.closed_output ? -1
                : file_fd >= 0        ? file_fd
                                      : out_pipe[1],
                err_pipe[1]);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (null_fd >= 0) close(null_fd);
  if (file_fd >= 0) close(file_fd);
  if (pid < 0) {
    for (int fd : {in_pipe[1], out_pipe[0], err_pipe[0]}) close(fd);
    return run;
  }

  exchange(pid, options.null_input ? std::string() : options.input, in_pipe[1], out_pipe[0], err_pipe[0],
           options.time_limit_seconds, run);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus))
    run.status = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    run.status = 128 + WTERMSIG(wstatus);
  return run;
}

program_run run_korvalen_binary(const std::vector<std::string>& args, const run_options& options) {
  if (!testing_windows_build()) return run_program(KORVALEN_BINARY, args, options);
  // A retried run's output is held in a file of its own, so output meant
  // for a file of the test's goes there directly.
  std::vector<std::string> wine_args{std::getenv("KORVALEN_WINE_PROGRAM")};
  if (options.output_file.empty()) wine_args.insert(wine_args.begin(), "--retry");
  wine_args.insert(wine_args.end(), args.begin(), args.end());
  return run_program(KORVALEN_SOURCE_DIR "/tests/wine/run", wine_args, options);
}

std::string read_until(int fd, const std::string& word) {
  std::string out;
  char buf[256];
  while (out.find(word) == std::string::npos) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}
