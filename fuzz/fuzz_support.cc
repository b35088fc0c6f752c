#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/startup/startup.h"
#include "core/journal/journal.h"
#include "core/state/program_state.h"
#include "headless_console.h"
#include "ui/ending/program_exit.h"

namespace {

std::string start_dir;
std::string parent_dir;
std::string work_dir;
std::string state_dir;
tree_snapshot parent_at_start;

// Far in the past, so that any write by a run shows in the mtime.
constexpr time_t old_time = 946684800;

void set_old_time(const std::string& path) {
  timespec times[2] = {{old_time, 0}, {old_time, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// False when path exists already: a name laid out twice keeps its first file.
bool write_whole(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fuzz_failure("cannot lay out %s", path.c_str());
  close(fd);
  return true;
}

void snapshot_into(const std::string& root, const std::string& prefix, tree_snapshot& out) {
  DIR* dir = opendir(root.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = root + "/" + name;
    std::string rel = prefix + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    file_record r{'?', st.st_mode & 07777, static_cast<long>(st.st_size),
                  static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, ""};
    if (S_ISREG(st.st_mode)) {
      r.kind = 'f';
      r.bytes.resize(static_cast<size_t>(st.st_size));
      int fd = open(path.c_str(), O_RDONLY);
      if (fd >= 0) {
        ssize_t got = pread(fd, r.bytes.data(), r.bytes.size(), 0);
        r.bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
        close(fd);
      }
    } else if (S_ISLNK(st.st_mode)) {
      r.kind = 'l';
      char target[4096];
      ssize_t n = readlink(path.c_str(), target, sizeof target);
      if (n > 0) r.bytes.assign(target, static_cast<size_t>(n));
    } else if (S_ISDIR(st.st_mode)) {
      r.kind = 'd';
      snapshot_into(path, rel + "/", out);
    }
    out[rel] = r;
  }
  closedir(dir);
}

std::string file_base(input_reader& in) {
  std::string base = take_text(in, 12);
  for (char& c : base)
    if (c == '/') c = '_';
  if (base.empty()) base = "m";
  return base;
}

}  // namespace

uint8_t take_byte(input_reader& in) {
  if (in.left == 0) return 0;
  --in.left;
  return *in.data++;
}

std::string take_text(input_reader& in, size_t max) {
  std::string text;
  while (in.left > 0 && text.size() < max) {
    uint8_t c = take_byte(in);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

void fuzz_failure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("\nFUZZ CHECK FAILED: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputs("\n", stderr);
  va_end(args);
  std::abort();
}

void prepare_fuzz_area() {
  if (!parent_dir.empty()) return;
  char cwd[4096];
  start_dir = getcwd(cwd, sizeof cwd) ? cwd : "/";
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    close(null_fd);
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvalen-fuzz-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) fuzz_failure("cannot make %s", tmpl.c_str());
  parent_dir = buf.data();
  work_dir = parent_dir + "/work";
  // The undo journal of the runs goes into a directory of its own beside the
  // parent, emptied before every input.
  state_dir = parent_dir + ".state";
  setenv("XDG_STATE_HOME", state_dir.c_str(), 1);
  mkdir(work_dir.c_str(), 0755);
  write_whole(parent_dir + "/sentinel.mod", noise(518, 1));
  write_whole(parent_dir + "/sentinel.mct", noise(618, 2));
  write_whole(parent_dir + "/SENTINEL.MOD", noise(518, 3));
  set_old_time(parent_dir + "/sentinel.mod");
  set_old_time(parent_dir + "/sentinel.mct");
  set_old_time(parent_dir + "/SENTINEL.MOD");
  tree_snapshot all;
  snapshot_into(parent_dir, "", all);
  for (auto& [path, record] : all)
    if (path != "work" && path.rfind("work/", 0) != 0) parent_at_start[path] = record;
  set_program_end_hook([](int status) { throw program_ended{status}; });
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(parent_dir, ec);
    std::filesystem::remove_all(state_dir, ec);
  });
}

void reset_work_dir() {
  if (chdir(parent_dir.c_str()) != 0) fuzz_failure("cannot enter %s", parent_dir.c_str());
  std::error_code ec;
  std::filesystem::remove_all(work_dir, ec);
  std::filesystem::remove_all(state_dir, ec);
  reset_journal();
  if (mkdir(work_dir.c_str(), 0755) != 0 || chdir(work_dir.c_str()) != 0)
    fuzz_failure("cannot make %s", work_dir.c_str());
}

void leave_work_dir() {
  if (chdir(start_dir.c_str()) != 0) fuzz_failure("cannot go back to %s", start_dir.c_str());
}

void check_parent_untouched() {
  tree_snapshot now;
  snapshot_into(parent_dir, "", now);
  for (auto& [path, record] : now) {
    if (path == "work" || path.rfind("work/", 0) == 0) continue;
    auto was = parent_at_start.find(path);
    if (was == parent_at_start.end()) fuzz_failure("file made outside the work directory: %s", path.c_str());
  }
  for (auto& [path, record] : parent_at_start) {
    auto is = now.find(path);
    if (is == now.end()) fuzz_failure("file outside the work directory removed: %s", path.c_str());
    if (is->second.bytes != record.bytes || is->second.mtime_ns != record.mtime_ns || is->second.mode != record.mode)
      fuzz_failure("file outside the work directory touched: %s", path.c_str());
  }
}

std::string noise(size_t n, uint8_t seed) {
  std::string out(n, '\0');
  uint32_t x = 2463534242u ^ (seed * 2654435761u);
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

std::vector<std::string> lay_out_files(input_reader& in) {
  static const char* const extensions[] = {".mod", ".MOD", ".mct", ".MCT", ".Mod", "", ".mod.mct", ".txt"};
  static const long sizes[] = {518, 518, 568, 618, 0, 517, 519, 1000};
  std::vector<std::string> made;
  mkdir("sub", 0755);
  set_old_time("sub");
  int count = take_byte(in) % 12;
  for (int i = 0; i < count; ++i) {
    uint8_t how = take_byte(in);
    uint8_t size_and_seed = take_byte(in);
    std::string name = file_base(in) + extensions[how & 7];
    if (how & 0x80) name = "sub/" + name;
    switch ((how >> 3) & 7) {
      case 5: mkdir(name.c_str(), 0755); break;
      case 6: symlink((how & 0x80) ? "../../sentinel.mod" : "../sentinel.mod", name.c_str()); break;
      case 7: symlink((how & 0x80) ? "../../sentinel.mct" : "../sentinel.mct", name.c_str()); break;
      default: {
        long size = sizes[size_and_seed & 7];
        std::string bytes = noise(static_cast<size_t>(size), size_and_seed);
        // Templates with masks of mostly 0 and 1, as the editor makes them.
        if (size == 568 || size == 618)
          for (int k = 0; k < 518; ++k)
            bytes[k] = static_cast<char>(static_cast<uint8_t>(bytes[k]) < 200 ? bytes[k] & 1 : 2);
        if (!write_whole(name, bytes)) break;
        if (how & 0x40) chmod(name.c_str(), 0444);
        made.push_back(name);
      }
    }
    set_old_time(name);
  }
  set_old_time("sub");
  return made;
}

tree_snapshot snapshot_tree(const std::string& root) {
  tree_snapshot out;
  snapshot_into(root, "", out);
  return out;
}

bool name_matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return name_matches(pattern + 1, name) || (*name && name_matches(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' &&
      std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
    return false;
  return name_matches(pattern + 1, name + 1);
}

bool entry_matches_path(const char* entry, const std::string& path) {
  std::string e = entry;
  size_t e_slash = e.rfind('/');
  size_t p_slash = path.rfind('/');
  std::string e_dir = e_slash == std::string::npos ? "" : e.substr(0, e_slash);
  std::string p_dir = p_slash == std::string::npos ? "" : path.substr(0, p_slash);
  if (!equal_ignoring_case(e_dir, p_dir)) return false;
  std::string e_name = e_slash == std::string::npos ? e : e.substr(e_slash + 1);
  std::string p_name = p_slash == std::string::npos ? path : path.substr(p_slash + 1);
  return name_matches(e_name.c_str(), p_name.c_str());
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool contains_ignoring_case(const std::string& text, const char* part) {
  size_t n = std::strlen(part);
  for (size_t at = 0; at + n <= text.size(); ++at)
    if (equal_ignoring_case(text.substr(at, n), part)) return true;
  return false;
}

void check_nothing_removed(const tree_snapshot& before, const tree_snapshot& after) {
  for (auto& [path, was] : before) {
    auto is = after.find(path);
    if (is == after.end()) fuzz_failure("%s removed", path.c_str());
    if (is->second.kind != was.kind) fuzz_failure("%s changed its kind", path.c_str());
    if (is->second.mode != was.mode) fuzz_failure("%s changed its permissions", path.c_str());
    if (was.kind == 'l' && is->second.bytes != was.bytes) fuzz_failure("link %s changed", path.c_str());
  }
}

bool content_changed(const file_record& before, const file_record& after) {
  return before.bytes != after.bytes || before.size != after.size || before.mtime_ns != after.mtime_ns;
}

void check_plain_text(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 && c != 7 && c != 8 && c != 9 && c != 10 && c != 13)
      fuzz_failure("control character %d in the output", c);
}

int run_korvalen_captured(const std::vector<std::string>& args, const std::vector<int>& keys) {
  std::vector<std::vector<char>> storage;
  std::vector<char*> argv;
  for (const std::string& a : args) {
    storage.emplace_back(a.begin(), a.end());
    storage.back().push_back('\0');
  }
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  reset_program_state();
  use_captured_stream(keys);
  int status = -1;
  try {
    run_korvalen(static_cast<int>(args.size()), argv.data());
  } catch (const program_ended& ended) {
    status = ended.status;
  } catch (const script_exhausted&) {
  }
  check_plain_text(take_captured_output());
  return status;
}
