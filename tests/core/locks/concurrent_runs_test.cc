// Two batch runs at once over the same targets, started together again and
// again: A's template and B's select windows apart, or windows that share
// one. Each file is classified afterwards (both changes, A's alone, B's
// alone, neither, torn); the runs must end as if one had run after the
// other, and each run's undo, the newer first, must put back exactly what
// that run wrote. The Windows build under wine (scripts/test-windows) runs
// the same case on fewer files and trials, its processes being slow to
// start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "core/formats/template_windows.h"
#include "startup_fixture.h"

namespace {

struct window_choice {
  const char* name;
  std::vector<int> a_windows, b_windows;
};

// Window numbers: 0 the first, 6 Clouds, 7 Winds, 17 Control Panel.
const window_choice choices[] = {
    {"DisjointWindows", {0, 6}, {7, 17}},
    {"OverlappingWindows", {0, 6, 7}, {7, 17}},
};

enum class kind { both, only_a, only_b, neither, torn };
const char* const kind_names[] = {"both changes", "only A's", "only B's", "neither", "torn"};

bytes mask_of(const std::vector<int>& windows) {
  bytes mask(518, 0);
  for (int w : windows) {
    window_bytes set = window_byte_set(w);
    for (int k = 0; k < set.count; ++k) mask[set.offsets[k]] = 1;
  }
  return mask;
}

bytes template_of(const std::vector<int>& windows) {
  std::vector<int16_t> flags(50, 0);
  for (int w : windows) flags[static_cast<size_t>(w)] = 1;
  return current_template(mask_of(windows), flags);
}

// A target's old bytes lie in 0..127, A's source in 128..191, B's in
// 192..255: every byte tells whose it is.
bytes target_image(int i) {
  bytes image(518);
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>((k * 7 + static_cast<size_t>(i)) % 128);
  return image;
}
bytes source_image(uint8_t base) {
  bytes image(518);
  for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(base | (k % 64));
  return image;
}

class ConcurrentRuns : public StartupRun, public ::testing::WithParamInterface<window_choice> {
 protected:
  const bytes source_a = source_image(0x80), source_b = source_image(0xC0);
  bytes mask_a, mask_b;
  int targets = testing_windows_build() ? 300 : 5000;
  int trials = testing_windows_build() ? 3 : 20;

  void SetUp() override {
    StartupRun::SetUp();
    mask_a = mask_of(GetParam().a_windows);
    mask_b = mask_of(GetParam().b_windows);
    put("A.mct", template_of(GetParam().a_windows));
    put("B.mct", template_of(GetParam().b_windows));
    put("SA.mod", source_a);
    put("SB.mod", source_b);
  }

  std::string target(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, "/T%05d.MOD", i);
    return dir + name;
  }

  // One file against its old image: which run's bytes it holds, and on the
  // bytes both select, whose ('A', 'B', 'o' the old ones, '-' none shared).
  kind classify(const bytes& image, const bytes& old, char& overlap_holder) const {
    enum { old_bytes = 1, a_bytes = 2, b_bytes = 4, other = 8 };
    int a_only = 0, b_only = 0, shared = 0;
    for (size_t k = 0; k < 518; ++k) {
      int held = image[k] == old[k]        ? old_bytes
                 : image[k] == source_a[k] ? a_bytes
                 : image[k] == source_b[k] ? b_bytes
                                           : other;
      if (mask_a[k] && mask_b[k])
        shared |= held;
      else if (mask_a[k])
        a_only |= held;
      else if (mask_b[k])
        b_only |= held;
      else if (held != old_bytes)
        return kind::torn;
    }
    overlap_holder = shared == 0           ? '-'
                     : shared == old_bytes ? 'o'
                     : shared == a_bytes   ? 'A'
                     : shared == b_bytes   ? 'B'
                                           : '?';
    if ((a_only != old_bytes && a_only != a_bytes) || (b_only != old_bytes && b_only != b_bytes)) return kind::torn;
    bool a = a_only == a_bytes, b = b_only == b_bytes;
    auto shared_is = [&](const char* allowed) {
      return std::string(allowed).find(overlap_holder) != std::string::npos;
    };
    if (a && b && shared_is("-AB")) return kind::both;
    if (a && !b && shared_is("-A")) return kind::only_a;
    if (!a && b && shared_is("-B")) return kind::only_b;
    if (!a && !b && shared_is("-o")) return kind::neither;
    return kind::torn;
  }

  // The number of the run of the history whose command line names the
  // template.
  static int run_of(const std::string& history, const std::string& template_name) {
    std::istringstream lines(history);
    for (std::string line; std::getline(lines, line);)
      if (line.find(": korvalen -d -t " + template_name + " ") != std::string::npos) return std::stoi(line);
    return 0;
  }
};

std::string first_lines(const std::string& text) { return text.substr(0, 600); }

int done_lines(const std::string& output) {
  int n = 0;
  for (size_t at = output.find(" Done!\n"); at != std::string::npos; at = output.find(" Done!\n", at + 1)) ++n;
  return n;
}

TEST_P(ConcurrentRuns, EndAsIfOneRanAfterTheOtherAndAreUndoneEachInTurn) {
  bool overlapping = false;
  for (size_t k = 0; k < 518; ++k) overlapping |= mask_a[k] && mask_b[k];
  std::vector<bytes> olds;
  for (int i = 0; i < targets; ++i) olds.push_back(target_image(i));
  long counts[5] = {};
  int trials_losing = 0, trials_torn = 0, trials_with_a_wait = 0, trials_undone = 0;
  // flock names its holder in /proc/locks; a named mutex (Windows) does not.
  const std::regex wait_line(std::string("korvalen: Waiting for another Korvalen run ") +
                             (testing_windows_build() ? "(\\(process [0-9]+\\) )?" : "\\(process [0-9]+\\) ") +
                             "writing in [^\n]+ \\.\\.\\. Ctrl-C to give up\n");

  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial + 1));
    std::string state = state_dir + "/trial" + std::to_string(trial);
    std::filesystem::create_directories(state);
    for (int i = 0; i < targets; ++i) write_file(target(i), olds[static_cast<size_t>(i)]);
    run_options options{.dir = dir, .time_limit_seconds = 60, .environment = {"XDG_STATE_HOME=" + state}};

    program_run a, b;
    std::thread run_a([&] { a = run_korvalen_binary({"-d", "-t", "A", "-s", "SA", "T*.mod"}, options); });
    std::thread run_b([&] { b = run_korvalen_binary({"-d", "-t", "B", "-s", "SB", "T*.mod"}, options); });
    run_a.join();
    run_b.join();
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    // Both say each file done.
    ASSERT_EQ(done_lines(a.output), targets) << first_lines(a.output);
    ASSERT_EQ(done_lines(b.output), targets) << first_lines(b.output);
    // At most one line on standard error: the wait for the other run.
    bool a_waited = std::regex_match(a.errors, wait_line), b_waited = std::regex_match(b.errors, wait_line);
    EXPECT_TRUE(a_waited || a.errors.empty()) << a.errors;
    EXPECT_TRUE(b_waited || b.errors.empty()) << b.errors;
    trials_with_a_wait += a_waited || b_waited;

    long in_trial[5] = {};
    std::string holders;
    for (int i = 0; i < targets; ++i) {
      char holder = '-';
      kind k = classify(read_file(target(i)), olds[static_cast<size_t>(i)], holder);
      ++in_trial[static_cast<int>(k)];
      if (k == kind::both && holders.find(holder) == std::string::npos) holders += holder;
    }
    for (int k = 0; k < 5; ++k) counts[k] += in_trial[k];
    bool lost = in_trial[static_cast<int>(kind::both)] != targets;
    trials_losing += lost;
    trials_torn += in_trial[static_cast<int>(kind::torn)] > 0;
    EXPECT_EQ(in_trial[static_cast<int>(kind::both)], targets)
        << "only A's " << in_trial[1] << ", only B's " << in_trial[2] << ", neither " << in_trial[3] << ", torn "
        << in_trial[4];
    // One run wrote after the other, so the shared window holds the same
    // run's bytes in every file.
    if (overlapping) {
      EXPECT_EQ(holders.size(), 1u) << "the shared window holds the bytes of runs " << holders;
    }
    if (lost || in_trial[static_cast<int>(kind::torn)] > 0) continue;

    program_run history = run_korvalen_binary({"--history"}, options);
    int run_a_number = run_of(history.output, "A"), run_b_number = run_of(history.output, "B");
    ASSERT_EQ(std::min(run_a_number, run_b_number), 1) << history.output;
    ASSERT_EQ(std::max(run_a_number, run_b_number), 2) << history.output;
    const bytes& older_mask = run_a_number == 1 ? mask_a : mask_b;
    const bytes& older_source = run_a_number == 1 ? source_a : source_b;
    // The newer run is the one that wrote last where both wrote.
    if (overlapping) {
      EXPECT_EQ(holders, run_a_number == 2 ? "A" : "B") << history.output;
    }

    program_run newer = run_korvalen_binary({"--undo", "2"}, options);
    EXPECT_EQ(newer.status, 0) << first_lines(newer.output);
    bool newer_undone = newer.status == 0;
    for (int i = 0; i < targets && newer_undone; ++i)
      newer_undone = read_file(target(i)) == cloned(olds[static_cast<size_t>(i)], older_source, older_mask);
    EXPECT_TRUE(newer_undone) << "--undo 2 did not leave every file as run 1 alone left it: "
                              << first_lines(newer.output);
    program_run older = run_korvalen_binary({"--undo", "1"}, options);
    EXPECT_EQ(older.status, 0) << first_lines(older.output);
    bool older_undone = older.status == 0;
    for (int i = 0; i < targets && older_undone; ++i)
      older_undone = read_file(target(i)) == olds[static_cast<size_t>(i)];
    EXPECT_TRUE(older_undone) << "--undo 1 did not put every file back: " << first_lines(older.output);
    trials_undone += newer_undone && older_undone;
  }

  std::printf("%s, %d trials of %d files:", GetParam().name, trials, targets);
  for (int k = 0; k < 5; ++k) std::printf(" %s %ld%s", kind_names[k], counts[k], k < 4 ? "," : ";");
  std::printf(" trials with a lost update %d, with a torn file %d, with a wait told %d, undone in turn %d\n",
              trials_losing, trials_torn, trials_with_a_wait, trials_undone);
}

INSTANTIATE_TEST_SUITE_P(Table, ConcurrentRuns, ::testing::ValuesIn(choices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
