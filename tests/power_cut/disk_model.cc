/*
 * Replays logged file operations over an in-memory tree of nodes and works out what a power cut at
 * that point could leave. Each node holds two states side by side, the one the program sees and
 * the one surely on the disk, and the gap between them is kept as ordered lists of unflushed
 * writes and entry changes. Applying an operation moves the first state on and extends the gap, a
 * flush closes part of it, and a cut replays a chosen part of it over the durable state.
 * Operations must come in log order, since descriptors and node numbers rest on earlier ones. The
 * free functions carry trees to and from the real disk and decode the log.
 */
#include "disk_model.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "operation_log.h"

namespace {

// A torn write keeps or loses pieces of this size whole. cut counts them from the start of the
// file, not from the start of the write.
constexpr size_t sector = 512;

// Walks down from root, with relative as the key under which things are stored and here as the
// path the system is asked for. On failure tree keeps what was read before the problem.
bool read_into(const std::string& root, const std::string& relative, disk_tree& tree, std::string& problem) {
  std::string here = relative.empty() ? root : root + "/" + relative;
  std::vector<std::string> names;
  if (!names_in_directory(here, names, problem)) return false;
  for (const std::string& name : names) {
    std::string path = here + "/" + name, inner = joined_path(relative, name);
    struct stat st;
    // lstat does not follow a symbolic link, so a link is seen as itself and refused by the last
    // branch below.
    if (lstat(path.c_str(), &st) != 0) {
      problem = system_reason("cannot look at " + path);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      tree.directories.insert(inner);
      if (!read_into(root, inner, tree, problem)) return false;
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      disk_bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A file that could not be opened has neither good nor eof set, so its missing data is not
      // taken for an empty file.
      if (!in.good() && !in.eof()) {
        problem = "cannot read " + path;
        return false;
      }
      tree.files[inner] = std::move(data);
    } else {
      problem = path + " is neither a directory nor an ordinary file";
      return false;
    }
  }
  return true;
}

// A source of choices that gives the same sequence on every build.
struct choices {
  uint64_t state;
  // One step of SplitMix64. Unsigned 64-bit arithmetic wraps the same way everywhere, so the
  // sequence depends on the starting state alone.
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// Writes as a file does: bytes outside the range stay, and a gap past the old end is filled with
// zeros. One byte put at 7 in a five-byte file gives eight bytes, with zeros at 5 and 6.
void put_at(disk_bytes& content, uint64_t offset, const uint8_t* data, size_t n) {
  if (content.size() < offset + n) content.resize(offset + n, 0);
  std::memcpy(content.data() + offset, data, n);
}

}  // namespace

// Reads errno, so it has to be called straight after the call that failed, before another one can
// replace the value.
std::string system_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Names are appended to what the vector already holds, in whatever order the system gives them, so
// a caller that needs an order must sort.
bool names_in_directory(const std::string& directory, std::vector<std::string>& names, std::string& problem) {
  DIR* d = opendir(directory.c_str());
  if (!d) {
    problem = system_reason("cannot list " + directory);
    return false;
  }
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  return true;
}

// read_into and walk both build their keys here, so a tree read from the disk and one given by the
// model can be compared with ==.
std::string joined_path(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "/" + name;
}

bool read_tree(const std::string& root, disk_tree& tree, std::string& problem) {
  tree = {};
  return read_into(root, "", tree, problem);
}

bool write_tree(const std::string& root, const disk_tree& tree, std::string& problem) {
  // Only root itself may stand already. The directories and files below must be new, so leftovers
  // of an earlier tree make the call fail instead of mixing with this one.
  if (mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = system_reason("cannot make " + root);
    return false;
  }
  for (const std::string& dir : tree.directories) {  // a parent sorts before its children
    std::string path = root + "/" + dir;
    if (mkdir(path.c_str(), 0700) != 0) {
      problem = system_reason("cannot make " + path);
      return false;
    }
  }
  for (const auto& [name, data] : tree.files) {
    std::string path = root + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as a failure, and an empty file needs no write at all once open has
    // made it.
    bool ok = fd >= 0 && (data.empty() || write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()));
    // close stands first in the condition so that the descriptor is released even when the write
    // has failed.
    if (fd >= 0) ok = close(fd) == 0 && ok;
    if (!ok) {
      problem = system_reason("cannot write " + path);
      return false;
    }
  }
  return true;
}

// Works depth first, because rmdir takes only a directory that is already empty.
bool empty_directory(const std::string& root, std::string& problem) {
  std::vector<std::string> names;
  if (!names_in_directory(root, names, problem)) return false;
  for (const std::string& name : names) {
    std::string path = root + "/" + name;
    struct stat st;
    // With lstat, a link to a directory goes to unlink below and the directory it points to is
    // left alone.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      // A directory without owner permissions could not be listed or emptied. The result is not
      // looked at, as the steps that follow report any trouble that remains.
      chmod(path.c_str(), 0700);
      if (!empty_directory(path, problem)) return false;
      if (rmdir(path.c_str()) != 0) {
        problem = system_reason("cannot remove " + path);
        return false;
      }
    } else if (unlink(path.c_str()) != 0) {
      problem = system_reason("cannot remove " + path);
      return false;
    }
  }
  return true;
}

// A record is a logged_head followed directly by the path, the second path and the data, whose
// sizes the head gives. When a record is cut short, the whole ones before it are already in log,
// though the call returns false.
bool read_operation_log(const std::string& path, std::vector<logged_operation>& log, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot read the log " + path;
    return false;
  }
  disk_bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  log.clear();
  size_t at = 0;
  while (at < all.size()) {
    logged_head head;
    if (all.size() - at < sizeof head) {
      problem = "the log ends inside a record";
      return false;
    }
    // Copied out because a record can start at any byte, which need not be aligned for a
    // logged_head.
    std::memcpy(&head, all.data() + at, sizeof head);
    at += sizeof head;
    uint64_t rest = uint64_t{head.path_size} + head.second_size + head.data_size;
    // Compared with what is left, not by adding to at, so a huge size cannot wrap past the check.
    // The three slices taken below rely on it to stay inside all.
    if (rest > all.size() - at) {
      problem = "the log ends inside a record";
      return false;
    }
    logged_operation op{static_cast<uint32_t>(head.kind), head.fd, head.offset, head.flags, {}, {}, {}};
    op.path.assign(reinterpret_cast<const char*>(all.data() + at), head.path_size);
    at += head.path_size;
    op.second.assign(reinterpret_cast<const char*>(all.data() + at), head.second_size);
    at += head.second_size;
    op.data.assign(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + head.data_size));
    at += head.data_size;
    log.push_back(std::move(op));
  }
  return true;
}

bool changes_the_disk(const logged_operation& op) {
  switch (static_cast<logged_kind>(op.kind)) {
    case logged_kind::open: return op.flags & logged_created;
    case logged_kind::close: return false;
    // Flushes count as well: they alter no content, but they shrink what a cut may take away.
    default: return true;
  }
}

std::string describe(const logged_operation& op, const std::string& root) {
  // The slash is part of the comparison, so with root "/r" the path "/r/a" is shown as "a", while
  // "/r" and "/rx/a" are shown whole.
  auto shown = [&](const std::string& p) {
    return p.compare(0, root.size() + 1, root + "/") == 0 ? p.substr(root.size() + 1) : p;
  };
  std::string fd = "fd " + std::to_string(op.fd);
  switch (static_cast<logged_kind>(op.kind)) {
    case logged_kind::open: return (op.flags & logged_created ? "create " : "open ") + shown(op.path) + " as " + fd;
    case logged_kind::write:
      return "write of " + std::to_string(op.data.size()) + " bytes at " + std::to_string(op.offset) + " to " + fd;
    case logged_kind::flush: return "flush of " + fd;
    case logged_kind::flush_all: return "flush of everything";
    case logged_kind::rename: return "rename of " + shown(op.path) + " to " + shown(op.second);
    case logged_kind::remove: return "removal of " + shown(op.path);
    case logged_kind::make_directory: return "mkdir " + shown(op.path);
    // A truncation carries its new length in offset.
    case logged_kind::truncate: return "truncation of " + fd + " to " + std::to_string(op.offset);
    case logged_kind::close: return "close of " + fd;
  }
  return "operation " + std::to_string(op.kind);
}

// Node 0 is the root, which locate, walk and apply all count on. The tree starts as fully flushed,
// each entry and content being set in both states. Directories go in before files, and before must
// list the parent of every path, since locate finds parents only among nodes already entered.
disk_model::disk_model(const std::string& root, const disk_tree& before) : root_(root) {
  add_node(true);
  for (const std::string& dir : before.directories) {
    int parent;
    std::string name, problem;
    locate(root + "/" + dir, parent, name, problem);
    // The new node is made before nodes_[parent] is touched, because push_back may move the nodes
    // and leave an earlier reference dangling.
    int n = add_node(true);
    nodes_[parent].entries[name] = nodes_[parent].durable_entries[name] = n;
  }
  for (const auto& [file, data] : before.files) {
    int parent;
    std::string name, problem;
    locate(root + "/" + file, parent, name, problem);
    int n = add_node(false);
    nodes_[n].durable = nodes_[n].current = data;
    nodes_[parent].entries[name] = nodes_[parent].durable_entries[name] = n;
  }
}

// Nodes are never taken out, so a number stands for the same file throughout. A removed file can
// still be written through an open descriptor, or come back when a cut undoes its removal.
int disk_model::add_node(bool directory) {
  nodes_.push_back({directory, {}, {}, {}, {}, {}});
  return static_cast<int>(nodes_.size() - 1);
}

int disk_model::entry(int dir, const std::string& name) const {
  auto found = nodes_[dir].entries.find(name);
  return found == nodes_[dir].entries.end() ? -1 : found->second;
}

// The directory that holds path as the program sees it, and path's last part.
bool disk_model::locate(const std::string& path, int& dir, std::string& name, std::string& problem) const {
  // The root itself does not pass this test, having no slash after it, so apply deals with it
  // separately when it is opened.
  if (path.compare(0, root_.size() + 1, root_ + "/") != 0) {
    problem = path + " is not under the root";
    return false;
  }
  std::string rest = path.substr(root_.size() + 1);
  dir = 0;
  size_t at = 0, slash;
  // For "d/e/f" this steps into d, then e, and leaves "f" as the name. Whether that last part
  // exists is for the caller to check with entry.
  while ((slash = rest.find('/', at)) != std::string::npos) {
    int next = entry(dir, rest.substr(at, slash - at));
    if (next < 0 || !nodes_[next].directory) {
      problem = "no directory " + rest.substr(0, slash);
      return false;
    }
    dir = next;
    at = slash + 1;
  }
  name = rest.substr(at);
  return true;
}

// Each case makes its checks before its first change, so a refused operation leaves the model as
// it was.
bool disk_model::apply(const logged_operation& op, std::string& problem) {
  // Descriptors lead to node numbers and not to paths, so writes go on reaching a file after it is
  // renamed or removed.
  auto file_of = [&](int& n) {
    auto found = fds_.find(op.fd);
    if (found == fds_.end()) {
      problem = "fd " + std::to_string(op.fd) + " was never opened";
      return false;
    }
    n = found->second;
    return true;
  };
  int dir, n;
  std::string name;
  switch (static_cast<logged_kind>(op.kind)) {
    case logged_kind::open: {
      if (op.path == root_) {
        fds_[op.fd] = 0;
        return true;
      }
      if (!locate(op.path, dir, name, problem)) return false;
      n = entry(dir, name);
      bool created = op.flags & logged_created;
      // The two sides are equal in just the two bad cases: made while an entry exists (true,
      // true), or merely opened while none does (false, false).
      if (created == (n >= 0)) {
        problem = op.path + (created ? " was made but stood already" : " was opened but is not there");
        return false;
      }
      if (created) {
        n = add_node(false);
        nodes_[dir].entries[name] = n;
        // Only the entry is recorded as unflushed here. The -1 for to_dir matches no directory
        // when flush_directory looks for changes to take.
        changes_.push_back({change_kind::add, dir, name, -1, "", n});
      }
      fds_[op.fd] = n;
      return true;
    }
    // Closing does not flush: the file's pending writes stay open to loss.
    case logged_kind::close: fds_.erase(op.fd); return true;
    case logged_kind::write:
      if (!file_of(n)) return false;
      if (op.offset < 0 || nodes_[n].directory) {
        problem = "a write that cannot be placed";
        return false;
      }
      put_at(nodes_[n].current, static_cast<uint64_t>(op.offset), op.data.data(), op.data.size());
      // The write is kept whole and in order besides being put into current, because cut must
      // replay it over durable, where overlapping writes give different bytes in another order.
      nodes_[n].pending.push_back({false, static_cast<uint64_t>(op.offset), op.data});
      return true;
    case logged_kind::truncate:
      if (!file_of(n)) return false;
      nodes_[n].current.resize(static_cast<size_t>(op.offset), 0);
      nodes_[n].pending.push_back({true, static_cast<uint64_t>(op.offset), {}});
      return true;
    case logged_kind::flush:
      if (!file_of(n)) return false;
      if (nodes_[n].directory) {
        flush_directory(n);
      } else {
        // This settles the file's data but not its name. A file made and flushed is still gone
        // after a cut if the entry in its directory is lost.
        nodes_[n].durable = nodes_[n].current;
        nodes_[n].pending.clear();
      }
      return true;
    case logged_kind::flush_all:
      // Entries and changes_ have to be settled together; a change left in the list would be
      // replayed by cut on entries that already include it.
      for (node& each : nodes_) {
        each.durable = each.current;
        each.pending.clear();
        each.durable_entries = each.entries;
      }
      changes_.clear();
      return true;
    case logged_kind::make_directory:
      if (!locate(op.path, dir, name, problem)) return false;
      if (entry(dir, name) >= 0) {
        problem = op.path + " was made but stood already";
        return false;
      }
      n = add_node(true);
      nodes_[dir].entries[name] = n;
      changes_.push_back({change_kind::add, dir, name, -1, "", n});
      return true;
    case logged_kind::remove:
      if (!locate(op.path, dir, name, problem)) return false;
      n = entry(dir, name);
      if (n < 0) {
        problem = op.path + " was removed but is not there";
        return false;
      }
      nodes_[dir].entries.erase(name);
      changes_.push_back({change_kind::remove, dir, name, -1, "", n});
      return true;
    case logged_kind::rename: {
      int to_dir;
      std::string to_name;
      if (op.flags & ~1u) {  // RENAME_NOREPLACE, done, is a rename as any other
        problem = "a rename that exchanges or leaves a whiteout, which the model does not know";
        return false;
      }
      if (!locate(op.path, dir, name, problem) || !locate(op.second, to_dir, to_name, problem)) return false;
      n = entry(dir, name);
      if (n < 0) {
        problem = op.path + " was renamed but is not there";
        return false;
      }
      // Erased before the new entry is set, so that a rename onto the same name does not drop the
      // file. An entry standing at the target is simply replaced, while its node remains for a cut
      // that undoes the rename.
      nodes_[dir].entries.erase(name);
      nodes_[to_dir].entries[to_name] = n;
      changes_.push_back({change_kind::move, dir, name, to_dir, to_name, n});
      return true;
    }
  }
  problem = "an operation of unknown kind " + std::to_string(op.kind);
  return false;
}

// Replays one change on entries that may lack earlier ones, so a removal or move acts only if the
// name still leads to the same node. Say x is node 1, is removed, made again as node 2 and removed
// again: if the first two changes are lost, the last finds node 1 and leaves it.
void disk_model::apply_change(std::vector<std::map<std::string, int>>& entries, const entry_change& change) {
  auto& from = entries[static_cast<size_t>(change.dir)];
  auto found = from.find(change.name);
  switch (change.kind) {
    case change_kind::add: from[change.name] = change.node; break;
    case change_kind::remove:
      if (found != from.end() && found->second == change.node) from.erase(found);
      break;
    case change_kind::move:
      if (found == from.end() || found->second != change.node) break;  // its making was undone
      from.erase(found);
      entries[static_cast<size_t>(change.to_dir)][change.to_name] = change.node;
      break;
  }
}

// The directory's unflushed changes become durable, and with them the
// earlier changes of the same files (a rename needs the file's making).
void disk_model::flush_directory(int dir) {
  std::vector<bool> flushed(changes_.size(), false);
  std::set<int> files;
  // Goes backwards so that a file is known before its earlier changes are met. If node 5 is made
  // in one directory and then moved to another, flushing the second takes the move by its to_dir,
  // and after that the making by its node.
  for (size_t i = changes_.size(); i-- > 0;) {
    const entry_change& c = changes_[i];
    if (c.dir == dir || c.to_dir == dir || files.count(c.node)) {
      flushed[i] = true;
      files.insert(c.node);
    }
  }
  std::vector<std::map<std::string, int>> durable;
  for (const node& each : nodes_) durable.push_back(each.durable_entries);
  std::vector<entry_change> left;
  // The chosen changes are replayed forwards, in the order they were made, and those left over
  // keep their order for later flushes and cuts.
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (flushed[i])
      apply_change(durable, changes_[i]);
    else
      left.push_back(changes_[i]);
  }
  for (size_t i = 0; i < nodes_.size(); ++i) nodes_[i].durable_entries = durable[i];
  changes_ = std::move(left);
}

// A file made and written once without any flush counts as two, one for the entry and one for the
// write.
size_t disk_model::unflushed() const {
  size_t n = changes_.size();
  for (const node& each : nodes_) n += each.pending.size();
  return n;
}

// Both vectors are indexed by node number, so the same walk serves what the program sees and what
// a cut leaves. A node that no entry reaches is left out, which is how a flushed file vanishes
// along with a lost directory.
void disk_model::walk(const std::vector<std::map<std::string, int>>& entries, const std::vector<disk_bytes>& contents,
                      int dir, const std::string& prefix, disk_tree& tree, std::set<int>& met,
                      disk_files* files) const {
  if (!met.insert(dir).second) return;  // a directory reached twice is walked once
  for (const auto& [name, n] : entries[static_cast<size_t>(dir)]) {
    std::string path = joined_path(prefix, name);
    if (nodes_[static_cast<size_t>(n)].directory) {
      tree.directories.insert(path);
      walk(entries, contents, n, path, tree, met, files);
    } else {
      tree.files[path] = contents[static_cast<size_t>(n)];
      if (files) (*files)[path] = n;
    }
  }
}

disk_tree disk_model::seen(disk_files* files) const {
  std::vector<std::map<std::string, int>> entries;
  std::vector<disk_bytes> contents;
  for (const node& each : nodes_) {
    entries.push_back(each.entries);
    contents.push_back(each.current);
  }
  disk_tree tree;
  std::set<int> met;
  if (files) files->clear();
  walk(entries, contents, 0, "", tree, met, files);
  return tree;
}

// Changes nothing in the model, so many patterns can be tried at the same point of the log. Data
// is drawn for before entries, node by node, and this fixed order is part of what makes a seed
// repeatable.
disk_tree disk_model::cut(const tear_pattern& pattern, disk_files* files) const {
  // The factor is odd, so different seeds give different starting states.
  choices source{pattern.seed * 0x2545f4914f6cdd1dull + 1};
  auto keep = [&](int ways) -> int {
    if (pattern.kind == tear_kind::keep_all) return 0;
    if (pattern.kind == tear_kind::lose_all) return 1;
    return static_cast<int>(source.next() % static_cast<uint64_t>(ways));
  };
  std::vector<disk_bytes> contents;
  for (const node& each : nodes_) {
    disk_bytes content = each.durable;
    for (const pending_data& p : each.pending) {
      int how = keep(3);  // 0 kept, 1 lost, 2 torn
      if (how == 1) continue;
      if (p.truncate) {
        // A truncation cannot be half done, so a torn one is either done or not, on a second draw.
        if (how == 0 || source.next() % 2 == 0) content.resize(static_cast<size_t>(p.offset), 0);
        continue;
      }
      uint64_t at = p.offset, end = p.offset + p.data.size();
      while (at < end) {
        // Ends the piece at the next sector boundary of the file. A write of 1024 bytes at 100
        // falls into 100 to 512, 512 to 1024 and 1024 to 1124.
        uint64_t stop = std::min(end, (at / sector + 1) * sector);
        // Each piece of a torn write has its own draw. Where a lost piece beyond the old end comes
        // before a kept one, put_at leaves zeros in its place.
        if (how == 0 || source.next() % 2 == 0) put_at(content, at, p.data.data() + (at - p.offset), stop - at);
        at = stop;
      }
    }
    contents.push_back(std::move(content));
  }
  std::vector<std::map<std::string, int>> entries;
  for (const node& each : nodes_) entries.push_back(each.durable_entries);
  // Changes are drawn for singly, so a later one can survive an earlier one that is lost;
  // apply_change then decides whether it still has something to act on.
  for (const entry_change& change : changes_)
    if (keep(2) == 0) apply_change(entries, change);
  disk_tree tree;
  std::set<int> met;
  if (files) files->clear();
  walk(entries, contents, 0, "", tree, met, files);
  return tree;
}
