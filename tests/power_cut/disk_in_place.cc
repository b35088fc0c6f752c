/*
 * Lays one cut after another over the same root while the files the run left keep their inodes.
 * start must come first: it makes the directories aside and notes each file's device and inode.
 * lay then works from those notes, clearing what is foreign, fetching back what an undo displaced,
 * parking aside what the cut puts elsewhere, and only then fitting the directories and writing the
 * bytes. Each note of where a file stands changes right after its rename, so the next lay can
 * start from it. A failure returns false with the reason and may leave the root half laid.
 */
#include "disk_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool key_of(const std::string& path, file_key& key) {
  struct stat st;
  // lstat doesn't follow a symbolic link, so a link counts as no ordinary file, even when it
  // points to one.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  key = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool write_all(int fd, const disk_bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    // A short write goes on from where it stopped; a result of 0 counts as failure, as the loop
    // would otherwise never end.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

disk_in_place::disk_in_place(const std::string& root, const std::string& fresh, const std::string& aside)
    : root_(root), fresh_(fresh), aside_(aside) {}

bool disk_in_place::in_fresh(const std::string& path) const {
  // The slash in the comparison keeps neighbours out: with fresh_ "state", "state/j" is inside but
  // "stateful" is not.
  return path == fresh_ || path.compare(0, fresh_.size() + 1, fresh_ + "/") == 0;
}

std::string disk_in_place::aside_path(int file) const { return aside_ + "/" + std::to_string(file); }

bool disk_in_place::start(const disk_files& after, std::string& problem) {
  // The order counts, as the second directory lies inside the first.
  for (const std::string& dir : {aside_, taken_directory()})
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = system_reason("cannot make " + dir);
      return false;
    }
  kept_.clear();
  for (const auto& [path, file] : after) {
    if (in_fresh(path)) continue;
    file_key key;
    if (!key_of(root_ + "/" + path, key)) {
      problem = "the run left no ordinary file at " + path;
      return false;
    }
    // Filed under the model's number and not the path, because the path changes from cut to cut
    // while the number stays.
    kept_[file] = {key, path};
  }
  return true;
}

std::map<std::string, file_key> disk_in_place::kept() const {
  std::map<std::string, file_key> keys;
  // Files aside all fall on the one key "", which does clear no harm: the paths it looks up are
  // never empty.
  for (const auto& [file, kept] : kept_) keys[kept.at] = kept.key;
  return keys;
}

// Removes under relative (outside the fresh subtree) every file that is
// not a kept one where it was put, and lists the directories met.
bool disk_in_place::clear(const std::string& relative, const std::map<std::string, file_key>& keep,
                          std::set<std::string>& directories, std::string& problem) {
  std::string here = relative.empty() ? root_ : root_ + "/" + relative;
  std::vector<std::string> names;
  if (!names_in_directory(here, names, problem)) return false;
  for (const std::string& name : names) {
    std::string inner = joined_path(relative, name), path = root_ + "/" + inner;
    if (in_fresh(inner)) continue;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      problem = system_reason("cannot look at " + path);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      directories.insert(inner);
      if (!clear(inner, keep, directories, problem)) return false;
      continue;
    }
    auto kept = keep.find(inner);
    // The right name is not enough: a file renamed over a kept one has another inode and is
    // removed, which frees the name for the kept file's return.
    bool same = kept != keep.end() && S_ISREG(st.st_mode) &&
                kept->second == file_key{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (!same && unlink(path.c_str()) != 0) {
      problem = system_reason("cannot remove " + path);
      return false;
    }
  }
  return true;
}

bool disk_in_place::lay(const disk_tree& cut, const disk_files& files, std::set<std::string>& made_afresh,
                        std::string& problem) {
  made_afresh.clear();
  // What the last undo left goes, but for the kept files, each of which
  // is still the file it was or was kept as the undo took it away.
  std::set<std::string> directories;
  if (!clear("", kept(), directories, problem)) return false;
  for (auto& [file, kept] : kept_) {
    file_key now;
    std::string at = kept.at.empty() ? aside_path(file) : root_ + "/" + kept.at;
    if (key_of(at, now) && now == kept.key) continue;
    // The name sought among the taken files is device, point, inode, such as "2049.131", so it is
    // found whatever path it had.
    std::string taken =
        taken_directory() + "/" + std::to_string(kept.key.device) + "." + std::to_string(kept.key.inode);
    if (rename(taken.c_str(), at.c_str()) != 0) {
      problem = (kept.at.empty() ? "a file set aside" : kept.at) +
                " is not the file the run left any more, and the keeper did not keep it";
      return false;
    }
  }
  // Emptied only now that every kept file has been fetched out; any earlier and the last link to
  // one could be lost.
  if (!empty_directory(taken_directory(), problem)) return false;
  std::string fresh = root_ + "/" + fresh_;
  if (access(fresh.c_str(), F_OK) == 0 && !empty_directory(fresh, problem)) return false;

  // Each kept file that is to stand elsewhere, or nowhere, waits aside.
  std::map<int, std::string> placed;  // the model's file to its path in the cut
  for (const auto& [path, file] : files)
    if (!in_fresh(path)) placed[file] = path;
  // All moves aside come before any file is put in place, since rename silently replaces its
  // target: two files that trade names would otherwise destroy one another.
  for (auto& [file, kept] : kept_) {
    auto to = placed.find(file);
    if (kept.at.empty() || (to != placed.end() && to->second == kept.at)) continue;
    if (rename((root_ + "/" + kept.at).c_str(), aside_path(file).c_str()) != 0) {
      problem = system_reason("cannot set aside " + kept.at);
      return false;
    }
    kept.at.clear();
  }
  // Going backwards, "d/e" is removed before "d". rmdir takes only empty directories, so the kept
  // files must have been moved out by now.
  for (auto dir = directories.rbegin(); dir != directories.rend(); ++dir)  // a child sorts after its parent
    if (!cut.directories.count(*dir) && rmdir((root_ + "/" + *dir).c_str()) != 0) {
      problem = system_reason("cannot remove " + root_ + "/" + *dir);
      return false;
    }
  // clear never enters or lists the fresh subtree, so its top directory needs its own removal.
  if (!cut.directories.count(fresh_) && access(fresh.c_str(), F_OK) == 0 && rmdir(fresh.c_str()) != 0) {
    problem = system_reason("cannot remove " + fresh);
    return false;
  }
  // mkdir makes no missing parents, so this relies on a parent being listed before its children.
  for (const std::string& dir : cut.directories) {
    std::string path = root_ + "/" + dir;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = system_reason("cannot make " + path);
      return false;
    }
  }

  for (const auto& [path, data] : cut.files) {
    std::string full = root_ + "/" + path;
    auto file = files.find(path);
    // The end iterator stands for every file to be made afresh: one in the fresh subtree, one
    // without a number, or one that start did not note.
    auto kept = file == files.end() || in_fresh(path) ? kept_.end() : kept_.find(file->second);
    if (kept != kept_.end() && kept->second.at.empty()) {
      if (rename(aside_path(kept->first).c_str(), full.c_str()) != 0) {
        problem = system_reason("cannot bring back " + path);
        return false;
      }
      kept->second.at = path;
    }
    if (kept == kept_.end() && !in_fresh(path)) made_afresh.insert(path);
    // A kept file is opened without O_CREAT, so a missing one is an error and not a new inode; a
    // file made afresh has O_EXCL, so it fails if anything already has that name.
    int fd = kept != kept_.end() ? open(full.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)
                                 : open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Writing over leaves the old tail, which ftruncate then cuts: "NEW" over "old-a" first gives
    // "NEW-a", then "NEW" at length 3.
    bool ok = fd >= 0 && write_all(fd, data) && ftruncate(fd, static_cast<off_t>(data.size())) == 0;
    // close stands first in the condition so that it runs even after a failed write, and its own
    // failure counts too.
    if (fd >= 0) ok = close(fd) == 0 && ok;
    if (!ok) {
      problem = system_reason("cannot write " + full);
      return false;
    }
  }
  return true;
}
