// The disk as a power cut leaves it. A tree of directories and ordinary
// files is taken as it stands before a run, the run's logged operations
// (operation_log.h) are replayed over it, and at any point the model gives
// both what the running program saw and what a cut there would leave: each
// file its data as of its last flush, then each unflushed write kept, lost
// or torn at 512-byte sectors; each directory its entries as of its last
// flush, then each unflushed entry change (a file made, renamed or removed)
// done or undone. The choices come from a seeded source, so a cut and a
// seed always give the same disk. Nothing here knows what the files mean.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

using disk_bytes = std::vector<uint8_t>;

// Every directory and ordinary file under a root, by path relative to it
// ("" is the root itself, never listed).
struct disk_tree {
  std::map<std::string, disk_bytes> files;
  std::set<std::string> directories;
  bool operator==(const disk_tree&) const = default;
};

// The tree under root; false with the reason where something cannot be read
// or is neither a directory nor an ordinary file.
bool read_tree(const std::string& root, disk_tree& tree, std::string& problem);
// Writes tree into root, which must be empty or missing; false with the reason.
bool write_tree(const std::string& root, const disk_tree& tree, std::string& problem);
// Removes everything under root, root itself kept.
bool empty_directory(const std::string& root, std::string& problem);

// The names in a directory, "." and ".." left out; false, with the reason,
// when it cannot be listed.
bool names_in_directory(const std::string& directory, std::vector<std::string>& names, std::string& problem);

// what, then the system's words for the last error.
std::string system_reason(const std::string& what);

// A path below the tree's root: name alone at the top, else prefix/name.
std::string joined_path(const std::string& prefix, const std::string& name);

struct logged_operation {
  uint32_t kind;  // a logged_kind
  int32_t fd;
  int64_t offset;
  uint32_t flags;
  std::string path, second;
  disk_bytes data;
};

// The whole log; false with the reason where it does not read as one.
bool read_operation_log(const std::string& path, std::vector<logged_operation>& log, std::string& problem);

// Whether an operation can change what a cut leaves (opens that make no file
// and closes cannot): the cut points lie after these.
bool changes_the_disk(const logged_operation& op);

// One line saying what an operation did, its paths relative to root.
std::string describe(const logged_operation& op, const std::string& root);

// How a cut treats what was not flushed.
enum class tear_kind {
  keep_all,  // every unflushed write and entry change is kept (as after kill -9)
  lose_all,  // every one is lost
  seeded,    // each chosen by the seed: a write kept, lost or torn sector by sector, a change done or undone
};
struct tear_pattern {
  tear_kind kind;
  uint64_t seed;
};

// Which of the model's files stands at each path of a tree it gives: a
// number for each file the run met (every file of the tree before it, and
// every one it made), the same wherever a rename takes the file.
using disk_files = std::map<std::string, int>;

class disk_model {
 public:
  // root is the whole path the log's paths are under; before the tree there.
  disk_model(const std::string& root, const disk_tree& before);

  // Replays the next operation; false with the reason where it does not fit
  // the tree as the program must have seen it (a file opened that is not
  // there, a file said to be made that stood already): then the log missed
  // something.
  bool apply(const logged_operation& op, std::string& problem);

  // What the program saw after the operations applied so far; with files,
  // which file is where.
  disk_tree seen(disk_files* files = nullptr) const;
  // What a power cut after them leaves on the disk; with files, which file
  // is where.
  disk_tree cut(const tear_pattern& pattern, disk_files* files = nullptr) const;
  // How many writes and entry changes are not yet flushed.
  size_t unflushed() const;

 private:
  struct pending_data {
    bool truncate;
    uint64_t offset;  // a truncation's length
    disk_bytes data;
  };
  struct node {
    bool directory;
    disk_bytes durable, current;
    std::vector<pending_data> pending;
    std::map<std::string, int> durable_entries, entries;
  };
  enum class change_kind { add, remove, move };
  struct entry_change {
    change_kind kind;
    int dir;
    std::string name;
    int to_dir;
    std::string to_name;
    int node;
  };

  int add_node(bool directory);
  bool locate(const std::string& path, int& dir, std::string& name, std::string& problem) const;
  int entry(int dir, const std::string& name) const;
  void flush_directory(int dir);
  static void apply_change(std::vector<std::map<std::string, int>>& entries, const entry_change& change);
  void walk(const std::vector<std::map<std::string, int>>& entries, const std::vector<disk_bytes>& contents, int dir,
            const std::string& prefix, disk_tree& tree, std::set<int>& met, disk_files* files) const;

  std::string root_;
  std::vector<node> nodes_;
  std::vector<entry_change> changes_;  // unflushed, in order
  std::map<int, int> fds_;             // descriptor to node
};
