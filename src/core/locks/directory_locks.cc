#include "core/locks/directory_locks.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/files/file_platform.h"
#include "core/files/working_directory.h"
#include "core/journal/journal_platform.h"
#include "core/locks/directory_lock.h"
#include "core/locks/lock_waits.h"
#include "core/search/directory_part.h"
#include "core/search/directory_search.h"

namespace {

struct held_lock {
  directory_key key;
  directory_lock_handle h;
};

std::vector<held_lock> held;

bool holds(const directory_key& key) {
  return std::any_of(held.begin(), held.end(), [&](const held_lock& l) { return l.key == key; });
}

// The directory of path as it stands on disk, whole where it can be, so
// that a wait names it plainly.
std::string directory_of(const std::string& path) {
  size_t n = directory_part_length(path.c_str());
  if (n == 0 || n >= found_path_slot) {
    std::string here;
    return n == 0 && current_directory(here) ? here : ".";
  }
  char part[found_path_slot];
  path.copy(part, n);
  part[n] = '\0';
  resolve_directory_part(part);
  std::string dir(part);
  std::string here;
  if (!path_is_whole(dir.c_str()) && current_directory(here)) dir = journal_path(here, dir.c_str());
  return dir;
}

}  // namespace

size_t hold_directories_of(const std::vector<std::string>& paths, bool& stopped) {
  stopped = false;
  std::map<directory_key, std::string> wanted;
  // Many paths share a directory part: each is looked at once.
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    if (!seen.insert(path.substr(0, directory_part_length(path.c_str()))).second) continue;
    std::string dir = directory_of(path);
    directory_key key;
    std::string reason;
    if (directory_key_of(dir.c_str(), key, reason) && !holds(key)) wanted.emplace(key, dir);
  }
  size_t taken = 0;
  for (const auto& [key, dir] : wanted) {
    std::string reason;
    directory_lock_handle h = lock_directory(dir.c_str(), key, reason);
    if (h == -1 && stop_requested()) {
      release_directories(taken);
      stopped = true;
      return 0;
    }
    // A directory that was replaced meanwhile, or a lock the system does
    // not give: the run goes on as it would without locks.
    if (h == -1) continue;
    held.push_back({key, h});
    ++taken;
  }
  return taken;
}

void release_directories(size_t count) {
  for (; count > 0 && !held.empty(); --count) {
    unlock_directory(held.back().h);
    held.pop_back();
  }
}
