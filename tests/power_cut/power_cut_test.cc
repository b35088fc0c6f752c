// The undo journal through a power cut, with the real program. Each run of
// a scenario is recorded once beneath the system's own calls (the recorder,
// put in with LD_PRELOAD); then for every cut point of it, and several tear
// patterns each, the disk as the cut would leave it is made and the real
// undo run over it. The undo must leave every file the run wrote holding
// its image from before, or name it; must put back a file that holds only
// the run's own bytes, whole or torn at sectors; must touch no other file;
// and must end by itself with a status of 0, 1 or 2.
//
// The program writes whole paths and the files' identities into its
// journal, so each worker thread records the same run in a root of its own
// and lays the disk of each of its share of the cut points in place there
// (disk_in_place.h): every file the run left keeps its identity, as through
// a power cut, and the undo's keeper (keeper.cc) keeps what the undo takes
// away for the next cut. Violations are printed, cut point by cut point,
// and fail the test, as does a recorder or model that does not match the
// disk the run left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "core/files/temporary_names.h"
#include "core/formats/template_windows.h"
#include "disk_in_place.h"
#include "disk_model.h"
#include "operation_log.h"
#include "program_runner.h"

namespace {

constexpr size_t mode_bytes = 518;
constexpr size_t sector = 512;

disk_bytes seeded_bytes(std::mt19937& random, size_t n) {
  disk_bytes data(n);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random() & 0xff);
  return data;
}

// A template that clones the given windows: its mask, then 50 flags (25 for
// a legacy one) as little-endian words.
disk_bytes template_image(const std::vector<int>& windows, int flag_count) {
  disk_bytes image(mode_bytes + 2 * static_cast<size_t>(flag_count), 0);
  for (int w : windows) {
    window_bytes set = window_byte_set(w);
    for (int i = 0; i < set.count; ++i) image[set.offsets[i]] = 1;
    if (w < flag_count) image[mode_bytes + 2 * static_cast<size_t>(w)] = 1;
  }
  return image;
}

const std::vector<int> cloned_windows = {0, 22, 28, 32};  // both sectors of a mode

// The files a scenario starts from, by path under the root: the mode files
// in work/, the state directory state/ (the journal's parent), and files
// that no run names (work/other/, O*.mod) to see that they stay.
disk_tree starting_files(int targets, const std::string& prefix, bool legacy_template) {
  std::mt19937 random(20240611u + static_cast<unsigned>(targets));
  disk_tree tree;
  tree.directories = {"state", "work", "work/other"};
  tree.files["work/MODE1.mod"] = seeded_bytes(random, mode_bytes);
  tree.files["work/T.mct"] = template_image(cloned_windows, 50);
  if (legacy_template) tree.files["work/OLD.mct"] = template_image(cloned_windows, 25);
  for (int i = 0; i < targets; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "work/%s%03d.mod", prefix.c_str(), i);
    tree.files[name] = seeded_bytes(random, mode_bytes);
  }
  for (int i = 0; i < 8; ++i) {
    tree.files["work/P" + std::to_string(i) + ".mod"] = seeded_bytes(random, mode_bytes);
    tree.files["work/O" + std::to_string(i) + ".mod"] = seeded_bytes(random, mode_bytes);
    tree.files["work/other/O" + std::to_string(i) + ".mod"] = seeded_bytes(random, mode_bytes);
  }
  return tree;
}

struct scenario {
  std::string name;
  disk_tree files;
  std::vector<std::vector<std::string>> setup;  // runs before the recorded one
  std::vector<std::string> run;                 // the run that the power cut stops
  std::vector<std::string> undo;                // run over each cut disk
  bool back_to_the_start;  // the undo is to bring back the starting files, not those before the run
  int seeded_patterns;     // per cut point, besides "all kept" and "all lost"
};

enum violation_kind { silently_changed, own_write_not_put_back, called_replaced, outside_touched, bad_ending, kinds };
const char* const kind_names[kinds] = {"left holding something else, not named", "its own write not put back",
                                       "called replaced, though the cut kept the file",
                                       "a file outside the run touched", "the undo did not end well"};

struct violation {
  violation_kind kind;
  size_t cut;
  std::string text;
  bool torn;  // the cut left the file torn between its two images
};

bool under_state(const std::string& path) { return path == "state" || path.rfind("state/", 0) == 0; }

std::string shown_image(const disk_bytes* held, const disk_bytes* before, const disk_bytes* after) {
  if (!held) return "nothing (no file)";
  if (before && *held == *before) return "its image from before the run";
  if (after && *held == *after) return "its image after the run";
  if (before && after && held->size() == before->size() && before->size() == after->size()) {
    std::string text = "sectors";
    for (size_t s = 0; s * sector < held->size(); ++s) {
      size_t from = s * sector, to = std::min(held->size(), from + sector);
      bool old = std::equal(held->begin() + long(from), held->begin() + long(to), before->begin() + long(from));
      bool fresh = std::equal(held->begin() + long(from), held->begin() + long(to), after->begin() + long(from));
      text += " " + std::to_string(s) + (old ? " old" : fresh ? " new" : " neither");
    }
    return text;
  }
  return std::to_string(held->size()) + " bytes of neither image";
}

// Whether every sector of held is the run's before or after image there
// (the file as the run's own writes could leave it, torn or whole), or held
// is absent where one of the two is.
bool own_bytes(const disk_bytes* held, const disk_bytes* before, const disk_bytes* after) {
  if (!held) return !before || !after;
  if ((before && *held == *before) || (after && *held == *after)) return true;
  if (!before || !after || held->size() != before->size() || before->size() != after->size()) return false;
  for (size_t from = 0; from < held->size(); from += sector) {
    size_t to = std::min(held->size(), from + sector);
    if (!std::equal(held->begin() + long(from), held->begin() + long(to), before->begin() + long(from)) &&
        !std::equal(held->begin() + long(from), held->begin() + long(to), after->begin() + long(from)))
      return false;
  }
  return true;
}

// The undo's line that names name (a path under work/) without saying it
// was put back; "" when none.
std::string admitting_line(const std::string& output, const std::string& name) {
  for (size_t at = 0, end; at < output.size(); at = end + 1) {
    end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    size_t found = line.find(name);
    if (found == std::string::npos || (found > 0 && line[found - 1] != ' ' && line[found - 1] != '/')) continue;
    size_t after = found + name.size();
    if (after < line.size() && line[after] != ' ') continue;
    auto ends = [&](const std::string& tail) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    bool success = (ends(" put back") && !ends("not put back")) || ends(" already as before the run") ||
                   ends(" removed (the run made it)");
    if (!success) return line;
  }
  return "";
}

const disk_bytes* find(const disk_tree& tree, const std::string& path) {
  auto found = tree.files.find(path);
  return found == tree.files.end() ? nullptr : &found->second;
}

std::string journal_listing(const disk_tree& tree) {
  std::string text;
  for (const auto& [path, data] : tree.files)
    if (under_state(path))
      text += (text.empty() ? "" : ", ") + path.substr(6) + " (" + std::to_string(data.size()) + " bytes)";
  for (const std::string& dir : tree.directories)
    if (under_state(dir) && dir != "state") text += (text.empty() ? "" : ", ") + dir.substr(6) + "/";
  return text.empty() ? "nothing" : text;
}

struct recorded_run {
  std::string root;
  disk_tree start, before, after;
  disk_files after_files;  // which of the model's files is where after the run
  std::vector<logged_operation> log;
  std::set<std::string> run_files;  // under the root, outside the state directory
  size_t cut_points = 0;
};

std::vector<std::string> environment_for(const std::string& root) {
  return {"XDG_STATE_HOME=" + root + "/state", "LOCALAPPDATA=" + root + "/state"};
}

program_run korvalen_in(const std::string& root, const std::vector<std::string>& args,
                        std::vector<std::string> environment = {}) {
  for (const std::string& setting : environment_for(root)) environment.push_back(setting);
  run_options options{.null_input = true, .dir = root + "/work", .time_limit_seconds = 20};
  options.environment = environment;
  return run_program(KORVALEN_BINARY, args, options);
}

// Lays out the scenario in root, runs its setup, and records its run.
bool record(const scenario& s, const std::string& root, recorded_run& run, std::string& problem) {
  run.root = root;
  if (mkdir(root.c_str(), 0700) != 0 || !write_tree(root, s.files, problem)) return false;
  run.start = s.files;
  for (const auto& args : s.setup) {
    program_run setup = korvalen_in(root, args);
    if (setup.status != 0) {
      problem = "a setup run ended with " + std::to_string(setup.status) + ": " + setup.output + setup.errors;
      return false;
    }
  }
  if (!read_tree(root, run.before, problem)) return false;
  std::string log = root + ".log";
  std::remove(log.c_str());
  program_run recorded = korvalen_in(
      root, s.run, {"LD_PRELOAD=" KORVALEN_POWER_CUT_RECORDER, "POWERCUT_ROOT=" + root, "POWERCUT_LOG=" + log});
  if (recorded.status != 0) {
    problem =
        "the recorded run ended with " + std::to_string(recorded.status) + ": " + recorded.output + recorded.errors;
    return false;
  }
  if (!read_tree(root, run.after, problem) || !read_operation_log(log, run.log, problem)) return false;
  // The log replayed must give the disk the run left, or the recorder
  // missed something.
  disk_model model(root, run.before);
  std::map<int, std::string> fds;
  auto relative = [&](const std::string& path) { return path.substr(root.size() + 1); };
  for (const logged_operation& op : run.log) {
    if (!model.apply(op, problem)) {
      problem = "the log does not replay: " + problem;
      return false;
    }
    std::vector<std::string> touched;
    switch (static_cast<logged_kind>(op.kind)) {
      case logged_kind::open:
        fds[op.fd] = op.path;
        if (op.flags & logged_created) touched.push_back(op.path);
        break;
      case logged_kind::write:
      case logged_kind::truncate: touched.push_back(fds[op.fd]); break;
      case logged_kind::rename: touched = {op.path, op.second}; break;
      case logged_kind::remove:
      case logged_kind::make_directory: touched.push_back(op.path); break;
      default: break;
    }
    for (const std::string& path : touched)
      if (path.size() > root.size() && !under_state(relative(path))) run.run_files.insert(relative(path));
    run.cut_points += changes_the_disk(op);
  }
  ++run.cut_points;  // the cut before the first change too
  if (!(model.seen(&run.after_files) == run.after)) {
    problem = "the log replayed does not give the disk the run left";
    return false;
  }
  return true;
}

struct tally {
  std::mutex lock;
  size_t patterns = 0, leftovers = 0, failed_disks = 0, made_anew = 0;
  std::vector<violation> found;
  std::vector<std::string> problems;
};

bool says_replaced(const std::string& line) { return line.find(" replaced since run ") != std::string::npos; }

// Runs the undo over one cut disk, laid in place over the run's root, and
// judges what it left.
void judge_cut(const scenario& s, const recorded_run& run, size_t cut, const std::string& after_what,
               const tear_pattern& pattern, const disk_tree& disk, const disk_files& files, disk_in_place& place,
               tally& out) {
  std::string problem;
  std::set<std::string> made_afresh;
  if (!place.lay(disk, files, made_afresh, problem)) {
    std::lock_guard<std::mutex> hold(out.lock);
    out.problems.push_back(problem);
    return;
  }
  program_run undo = korvalen_in(run.root, s.undo,
                                 {"LD_PRELOAD=" KORVALEN_POWER_CUT_KEEPER, "POWERCUT_ROOT=" + run.root,
                                  "POWERCUT_SKIP=" + run.root + "/state", "POWERCUT_KEEP=" + place.taken_directory()});
  disk_tree left;
  if (!read_tree(run.root, left, problem)) {
    std::lock_guard<std::mutex> hold(out.lock);
    out.problems.push_back(problem);
    return;
  }
  const disk_tree& goal = s.back_to_the_start ? run.start : run.before;
  std::string output = undo.output + undo.errors;
  std::string first_line =
      output.substr(output.find_first_not_of('\n') == std::string::npos ? 0 : output.find_first_not_of('\n'));
  first_line = first_line.substr(0, first_line.find('\n'));
  std::string where = "cut " + std::to_string(cut) + " of " + std::to_string(run.cut_points - 1) + " (" + after_what +
                      "), tear " +
                      (pattern.kind == tear_kind::keep_all   ? std::string("all kept")
                       : pattern.kind == tear_kind::lose_all ? std::string("all lost")
                                                             : "seed " + std::to_string(pattern.seed));
  std::string said = "; the undo (status " + std::to_string(undo.status) + ") said \"" + first_line +
                     "\"; the journal held: " + journal_listing(disk);
  std::vector<violation> found;
  size_t leftovers = 0, made_anew = 0;
  for (const std::string& path : run.run_files) {
    const disk_bytes* now = find(left, path);
    const disk_bytes* wanted = find(goal, path);
    if ((!now && !wanted) || (now && wanted && *now == *wanted)) continue;
    std::string bare = path.substr(path.rfind('/') + 1);
    if (!wanted && is_temporary_name(bare.c_str())) {
      ++leftovers;  // a save's leftover, removed by the next save there
      continue;
    }
    const disk_bytes* cut_held = find(disk, path);
    const disk_bytes *before = find(run.before, path), *after = find(run.after, path);
    std::string named = admitting_line(output, path.substr(path.find('/') + 1));
    std::string held = path + ": the cut left " + shown_image(cut_held, before, after) + ", the undo " +
                       shown_image(now, before, after);
    bool torn = cut_held && (!before || *cut_held != *before) && (!after || *cut_held != *after);
    // A file the cut disk had to make afresh (one that no longer stood
    // after the run) has a new identity where a power cut would keep its
    // old one, so the undo may rightly call it replaced: only such a file
    // may be named so, and it is not held to be put back.
    if (made_afresh.count(path)) {
      if (named.empty()) found.push_back({silently_changed, cut, where + ": " + held + said, torn});
      made_anew += says_replaced(named);
    } else if (own_bytes(cut_held, before, after))
      found.push_back({own_write_not_put_back, cut,
                       where + ": " + held + (named.empty() ? "" : ", named \"" + named + "\"") + said, torn});
    else if (named.empty())
      found.push_back({silently_changed, cut, where + ": " + held + said, torn});
    else if (says_replaced(named))
      found.push_back({called_replaced, cut, where + ": " + held + ", named \"" + named + "\"" + said, torn});
  }
  std::set<std::string> paths;
  for (const auto& [path, data] : run.before.files) paths.insert(path);
  for (const auto& [path, data] : left.files) paths.insert(path);
  for (const std::string& path : paths) {
    if (under_state(path) || run.run_files.count(path)) continue;
    const disk_bytes *was = find(run.before, path), *now = find(left, path);
    if ((was == nullptr) != (now == nullptr) || (was && *was != *now))
      found.push_back({outside_touched, cut, where + ": " + path + (now ? " changed" : " gone") + said, false});
  }
  std::set<std::string> directories = run.before.directories;
  directories.insert(left.directories.begin(), left.directories.end());
  for (const std::string& dir : directories)
    if (!under_state(dir) && run.before.directories.count(dir) != left.directories.count(dir))
      found.push_back({outside_touched, cut,
                       where + ": directory " + dir + (left.directories.count(dir) ? " made" : " gone") + said, false});
  if (undo.timed_out || undo.status < 0 || undo.status > 2)
    found.push_back(
        {bad_ending, cut,
         where + (undo.timed_out ? ": the undo did not end" : ": the undo ended with " + std::to_string(undo.status)) +
             said,
         false});
  std::lock_guard<std::mutex> hold(out.lock);
  ++out.patterns;
  out.leftovers += leftovers;
  out.made_anew += made_anew;
  out.failed_disks += !found.empty();
  for (violation& v : found) out.found.push_back(std::move(v));
}

// One worker: records the run in its own root and judges every cut point
// whose number leaves worker when divided by workers.
void work_on(const scenario& s, size_t index, const std::string& root, size_t worker, size_t workers,
             std::vector<size_t>& cut_points, tally& out) {
  recorded_run run;
  std::string problem;
  if (!record(s, root, run, problem)) {
    std::lock_guard<std::mutex> hold(out.lock);
    out.problems.push_back(problem);
    return;
  }
  cut_points[worker] = run.cut_points;
  disk_in_place place(root, "state", root + ".aside");
  if (!place.start(run.after_files, problem)) {
    std::lock_guard<std::mutex> hold(out.lock);
    out.problems.push_back(problem);
    return;
  }
  disk_model model(root, run.before);
  size_t cut = 0;
  std::string after_what = "before the first change";
  auto cut_here = [&] {
    if (cut % workers != worker) return;
    std::vector<tear_pattern> patterns{{tear_kind::keep_all, 0}};
    if (model.unflushed() > 0) {  // otherwise every pattern leaves the same disk
      patterns.push_back({tear_kind::lose_all, 0});
      for (int i = 0; i < s.seeded_patterns; ++i)
        patterns.push_back({tear_kind::seeded, (index + 1) * 1000003u + cut * 101u + static_cast<size_t>(i)});
    }
    for (const tear_pattern& p : patterns) {
      disk_files files;
      disk_tree disk = model.cut(p, &files);
      judge_cut(s, run, cut, after_what, p, disk, files, place, out);
    }
  };
  cut_here();
  for (const logged_operation& op : run.log) {
    model.apply(op, problem);
    if (!changes_the_disk(op)) continue;
    ++cut;
    after_what = "after the " + describe(op, root);
    cut_here();
  }
}

void run_scenario(const scenario& s, size_t index) {
  char scratch_name[] = "/tmp/korvalen-power-cut-XXXXXX";
  ASSERT_NE(mkdtemp(scratch_name), nullptr);
  std::string scratch = scratch_name;
  size_t workers = std::max(2u, std::min(15u, std::thread::hardware_concurrency()));
  std::vector<size_t> cut_points(workers, 0);
  tally out;
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w) {
    std::string root = scratch + "/w" + std::to_string(w);
    threads.emplace_back(work_on, std::cref(s), index, root, w, workers, std::ref(cut_points), std::ref(out));
  }
  for (std::thread& t : threads) t.join();
  std::string problem;
  empty_directory(scratch, problem);
  rmdir(scratch.c_str());

  for (const std::string& p : out.problems) ADD_FAILURE() << s.name << ": " << p;
  ASSERT_TRUE(out.problems.empty());
  for (size_t w = 1; w < workers; ++w)
    ASSERT_EQ(cut_points[w], cut_points[0]) << "the run recorded in two roots made different changes";

  std::sort(out.found.begin(), out.found.end(),
            [](const violation& a, const violation& b) { return a.cut != b.cut ? a.cut < b.cut : a.text < b.text; });
  size_t count[kinds] = {}, torn = 0;
  for (const violation& v : out.found) {
    ++count[v.kind];
    torn += v.torn;
  }
  std::printf("power cut, %s: %zu cut points, %zu tear patterns, %zu violations on %zu cut disks", s.name.c_str(),
              cut_points[0], out.patterns, out.found.size(), out.failed_disks);
  for (int k = 0; k < kinds; ++k) std::printf("%s%s %zu", k ? ", " : " (", kind_names[k], count[k]);
  std::printf(
      "; %zu of the files torn between two images); %zu leftover temporary files; %zu files made anew by the "
      "simulator and named replaced (accepted)\n",
      torn, out.leftovers, out.made_anew);
  // The first of each kind and the first torn file, then the first few
  // cut points at all.
  std::set<const violation*> shown;
  for (int k = 0; k <= kinds; ++k)
    for (const violation& v : out.found)
      if (k < kinds ? v.kind == k : v.torn) {
        shown.insert(&v);
        break;
      }
  for (size_t i = 0; i < out.found.size() && shown.size() < 8; ++i) shown.insert(&out.found[i]);
  for (const violation& v : out.found)
    if (shown.count(&v)) std::printf("  %s: %s\n", kind_names[v.kind], v.text.c_str());
  std::fflush(stdout);

  EXPECT_GE(out.patterns, cut_points[0]);
  for (int k = 0; k < kinds; ++k) EXPECT_EQ(count[k], 0u) << s.name << ": " << kind_names[k];
}

const std::vector<std::string> batch_clone = {"-d", "-t", "T", "-s", "MODE1", "T*.mod"};

TEST(power_cut, batch_clone_of_300_targets) {
  run_scenario(
      {"a batch clone of 300 targets", starting_files(300, "T", false), {}, batch_clone, {"--undo", "1"}, false, 3}, 0);
}

TEST(power_cut, set_over_50_files) {
  run_scenario({"--set over 50 files",
                starting_files(50, "S", false),
                {{"-d", "-t", "T", "-s", "MODE1", "P*.mod"}},
                {"--set", "COM Radio Frequency=121.50", "S*.mod"},
                {"--undo", "2"},
                false,
                6},
               1);
}

TEST(power_cut, template_saves) {
  run_scenario({"a template saved by --set",
                starting_files(0, "T", false),
                {{"-d", "-t", "T", "-s", "MODE1", "P*.mod"}},
                {"--set", "Clouds=CLONE", "T.mct"},
                {"--undo", "2"},
                false,
                40},
               2);
  run_scenario({"a legacy template upgraded at start-up",
                starting_files(4, "U", true),
                {},
                {"-t", "OLD", "-d", "-s", "MODE1", "U*.mod"},
                {"--undo", "1"},
                false,
                25},
               3);
}

TEST(power_cut, undo_of_a_batch_clone) {
  run_scenario({"an undo of a batch clone of 300 targets",
                starting_files(300, "T", false),
                {batch_clone},
                {"--undo"},
                {"--undo", "1"},
                true,
                3},
               4);
}

}  // namespace
