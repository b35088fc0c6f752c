// Times the clone engine against the least work its job takes.
//
// Build and run (Release recommended):
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_BENCH=ON
//   ninja -C build-bench korvalen_clone_bench
//   build-bench/bench/korvalen_clone_bench [targets] [rounds]
//
// It makes a scratch directory of target mode files (5,000 by default) and,
// round after round, times (a) clone_into_pattern("*.mod") with every
// template window marked CLONE, its lines going to the captured stream, and
// (b) the floor: one opendir/readdir pass, then per target one open, one
// pread of the whole mode, the mask applied in memory, one pwrite of the
// whole mode and one close. It prints the best and the
// median of each and the ratio of the engine to the floor.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clone_engine.h"
#include "core/program_state.h"
#include "core/template_windows.h"
#include "headless_console.h"
#include "ui/clone_lines.h"

namespace {

void least_work() {
  uint8_t image[mode_size];
  DIR* d = opendir(".");
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    int fd = open(e->d_name, O_RDWR);
    if (fd < 0) continue;
    if (pread(fd, image, mode_size, 0) != mode_size) std::abort();
    for (int k = 0; k < mode_size; ++k)
      if (program.clone_mask[k] == 1) image[k] = program.source_image[k];
    if (pwrite(fd, image, mode_size, 0) != mode_size) std::abort();
    close(fd);
  }
  closedir(d);
}

void engine() {
  clone_into_pattern("*.mod", print_clone_outcome);
  take_captured_output();
}

template <typename F>
double seconds_of(F work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int targets = argc > 1 ? std::atoi(argv[1]) : 5000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  if (argc > 3 || targets < 1 || rounds < 1) {
    std::fprintf(stderr, "usage: %s [targets >= 1] [rounds >= 1]\n", argv[0]);
    return 2;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvalen-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) return 1;

  reset_program_state();
  for (int k = 0; k < mode_size; ++k) program.source_image[k] = static_cast<uint8_t>(k);
  for (int16_t w = 0; w < window_count; ++w) {
    program.window_flags[w] = 1;
    apply_window_to_mask(w);
  }
  const std::vector<char> blank(mode_size, 0);
  for (int i = 0; i < targets; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "T%05d.MOD", i);
    FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(blank.data(), 1, blank.size(), f) != blank.size()) return 1;
    std::fclose(f);
  }
  use_captured_stream();

  engine();  // warm the caches for both
  std::vector<double> engine_times, floor_times;
  for (int r = 0; r < rounds; ++r) {
    engine_times.push_back(seconds_of(engine));
    floor_times.push_back(seconds_of(least_work));
  }

  double engine_best = *std::min_element(engine_times.begin(), engine_times.end());
  double floor_best = *std::min_element(floor_times.begin(), floor_times.end());
  std::printf("targets %d, rounds %d\n", targets, rounds);
  std::printf("clone_into_pattern: best %.1f ms, median %.1f ms\n", engine_best * 1e3,
              median(engine_times) * 1e3);
  std::printf("least work:         best %.1f ms, median %.1f ms\n", floor_best * 1e3,
              median(floor_times) * 1e3);
  std::printf("ratio (best): %.2f, ratio (median): %.2f\n", engine_best / floor_best,
              median(engine_times) / median(floor_times));

  std::filesystem::remove_all(tmpl);
  return 0;
}
