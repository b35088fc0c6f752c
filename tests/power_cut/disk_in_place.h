// A cut disk laid over the root the run was recorded in, in place, as a
// power cut leaves it: every file that stands after the run keeps its
// identity (device and inode) in every cut that holds it, wherever the cut
// puts it (a template saved through a temporary file stands under the
// temporary's name where the cut undoes the rename). Its bytes are written
// over in place and it is cut to the cut's length, never removed and made
// again; where a cut does not hold it, it waits aside, on the same file
// system, for the next cut that does, and where the undo over a cut took
// it away (a template put back by rename), the keeper (keeper.cc) kept it
// for the next cut. Only a file that no longer stood after the run (one
// the run removed or renamed another over) is made afresh, with a new
// identity where a power cut would keep its old one. One subtree, the
// journal's, is made afresh each time.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "disk_model.h"

struct file_key {
  uint64_t device, inode;
  bool operator==(const file_key&) const = default;
};

class disk_in_place {
 public:
  // root holds the tree the run left; fresh is the subtree made afresh
  // (relative to root); aside a directory beside root, not under it.
  disk_in_place(const std::string& root, const std::string& fresh, const std::string& aside);

  // Takes the identity of each file the run left outside the fresh subtree
  // (after: which of the model's files is where once the run is done).
  bool start(const disk_files& after, std::string& problem);
  // Makes root hold the cut (files: which is where), whatever the last
  // undo left there, and says which of its files outside the fresh subtree
  // had to be made afresh; false with the reason (a kept file's identity
  // lost among them).
  bool lay(const disk_tree& cut, const disk_files& files, std::set<std::string>& made_afresh, std::string& problem);
  // The identity of each kept file, by where it stands now ("" aside).
  std::map<std::string, file_key> kept() const;
  // Where the keeper in the undo is to keep what it takes away.
  std::string taken_directory() const { return aside_ + "/taken"; }

 private:
  struct kept_file {
    file_key key;
    std::string at;  // its path under root, "" while aside
  };
  bool in_fresh(const std::string& path) const;
  std::string aside_path(int file) const;
  bool clear(const std::string& relative, const std::map<std::string, file_key>& keep,
             std::set<std::string>& directories, std::string& problem);

  std::string root_, fresh_, aside_;
  std::map<int, kept_file> kept_;  // by the model's file
};
