// Times the batch run against the least work its job takes, as whole
// processes, side by side.
//
// Build and run (Release recommended):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_BENCH=ON -DKORVALEN_TESTS=OFF
//   ninja -C build-bench korvalen korvalen_clone_bench
//   build-bench/bench/korvalen_clone_bench [rounds (21)] [targets...]
//
// For each number of targets (1,000, 5,000, 20,000 and 100,000 by default)
// it makes a directory of target mode files, a source mode and a template
// with every window CLONE on a memory file system (/dev/shm where there is
// one, else the temporary directory), lets the directory settle as a
// directory of mode files kept from one flight to the next has, and then,
// round after round, runs in turn (a) `korvalen -d '*.mod'` with its output
// in a file, and (b) the least-work program: this program again, which
// reads the source and the mask, lists the directory once and for each
// target makes one open, one read of the whole mode, applies the mask, one
// write of the whole mode at offset 0, one close, and writes the target's
// line with one write; and (c) that least work with the check the batch
// run makes of each target before it reads it: one fstat of the open file
// (an ordinary file, writable, 518 bytes long). It prints the median of
// each and the medians of the per-round ratios of (a) to (b) and to (c).
// Where korvalen keeps an undo journal, the batch run is timed with it
// (its own state directory on the same file system) and again with
// --no-undo.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int mode_size = 518;
constexpr int template_size = 618;

// The least work: what any program doing this job must do. With checked,
// also what the batch run promises on top of it: each target's kind, write
// bit and length told by one fstat of the open file, so that nothing but a
// writable mode file is ever read or written.
int least_work(bool checked) {
  uint8_t source[mode_size], mask[mode_size], image[mode_size];
  int s = open("mode1.mod", O_RDONLY), t = open("korvalen.mct", O_RDONLY);
  if (s < 0 || t < 0 || pread(s, source, mode_size, 0) != mode_size || pread(t, mask, mode_size, 0) != mode_size)
    return 1;
  close(s);
  close(t);
  static const char heading[] = "\nFilename = *.mod\n";
  if (write(1, heading, sizeof heading - 1) < 0) return 1;
  DIR* d = opendir(".");
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != 'T') continue;
    int fd = open(e->d_name, O_RDWR);
    if (fd < 0) continue;
    struct stat st;
    if (checked && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || st.st_size != mode_size))
      return 1;
    if (pread(fd, image, mode_size, 0) != mode_size) return 1;
    for (int k = 0; k < mode_size; ++k)
      if (mask[k] == 1) image[k] = source[k];
    if (pwrite(fd, image, mode_size, 0) != mode_size) return 1;
    close(fd);
    char line[320];
    int n = std::snprintf(line, sizeof line, "                             Mode File %s Done!\n", e->d_name);
    if (write(1, line, static_cast<size_t>(n)) < 0) return 1;
  }
  closedir(d);
  return 0;
}

// Runs argv with its output in out_path; the seconds it took.
double run_seconds(const std::vector<std::string>& argv, const std::string& out_path) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(127);
    dup2(out, 1);
    dup2(in, 0);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void write_bytes(const char* name, const std::vector<uint8_t>& data) {
  FILE* f = std::fopen(name, "wb");
  if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::exit(1);
  std::fclose(f);
}

// The source mode, a template with every window CLONE and the targets.
void make_directory(int targets) {
  std::vector<uint8_t> source(mode_size), templ(template_size, 0), blank(mode_size, 0);
  for (int k = 0; k < mode_size; ++k) source[k] = static_cast<uint8_t>(k);
  for (int k = 0; k < mode_size; ++k) templ[k] = 1;
  for (int w = 0; w < 50; ++w) templ[mode_size + 2 * w] = 1;
  write_bytes("mode1.mod", source);
  write_bytes("korvalen.mct", templ);
  for (int i = 0; i < targets; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "T%06d.MOD", i);
    write_bytes(name, blank);
  }
}

bool keeps_journal(const std::string& program, const std::string& out) {
  run_seconds({program, "--help"}, out);
  FILE* f = std::fopen(out.c_str(), "rb");
  std::string help;
  char buf[4096];
  for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) help.append(buf, n);
  if (f) std::fclose(f);
  return help.find("--no-undo") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--least-work") == 0) return least_work(false);
  if (argc == 2 && std::strcmp(argv[1], "--least-checked-work") == 0) return least_work(true);
  int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 5000, 20000, 100000};
  if (rounds < 1 || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 1 || n > 999999; })) {
    std::fprintf(stderr, "usage: %s [rounds >= 1] [targets...]\n", argv[0]);
    return 2;
  }
  std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::string program = std::filesystem::absolute(KORVALEN_PROGRAM).string();
  std::filesystem::path memory =
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string scratch = (memory / "korvalen-bench-XXXXXX").string();
  if (!mkdtemp(scratch.data())) return 1;
  std::string out = scratch + "/out.txt", state = scratch + "/state";
  std::filesystem::create_directory(state);
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  bool journal = keeps_journal(program, out);

  std::printf("rounds %d; the batch run's time over the least work's, median of the rounds' ratios\n", rounds);
  for (int targets : sizes) {
    std::string dir = scratch + "/t" + std::to_string(targets);
    std::filesystem::create_directory(dir);
    if (chdir(dir.c_str()) != 0) return 1;
    make_directory(targets);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the directory settles
    std::vector<std::vector<std::string>> runs = {{program, "-d", "*.mod"}};
    if (journal) runs.push_back({program, "-d", "--no-undo", "*.mod"});
    for (const auto& run : runs) {
      run_seconds(run, out);  // warms the caches
      run_seconds({self, "--least-work"}, out);
      run_seconds({self, "--least-checked-work"}, out);
      std::vector<double> batch, least, checked, ratio, checked_ratio;
      // The three take turns in an order that moves on each round, so that
      // none gains from its place (a warmer cache, a quieter machine).
      for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 3; ++turn) {
          switch ((r + turn) % 3) {
            case 0: batch.push_back(run_seconds(run, out)); break;
            case 1: least.push_back(run_seconds({self, "--least-work"}, out)); break;
            default: checked.push_back(run_seconds({self, "--least-checked-work"}, out)); break;
          }
        }
        ratio.push_back(batch.back() / least.back());
        checked_ratio.push_back(batch.back() / checked.back());
        std::filesystem::remove_all(state);
        std::filesystem::create_directory(state);
      }
      std::printf(
          "%7d targets%s: batch run %.1f ms, least work %.1f ms, ratio %.2f; least work with the kind "
          "and length checked %.1f ms, ratio %.2f\n",
          targets,
          !journal          ? ""
          : run.size() == 3 ? ", journal on "
                            : ", journal off",
          median(batch) * 1e3, median(least) * 1e3, median(ratio), median(checked) * 1e3, median(checked_ratio));
      std::fflush(stdout);
    }
    if (chdir(scratch.c_str()) != 0) return 1;
    std::filesystem::remove_all(dir);
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
