#include "cli/set_writes.h"

#include <utility>
#include <vector>

#include "core/ascii_case.h"
#include "core/journal.h"

namespace {

constexpr size_t block_limit = 256;

struct pending_set {
  file_set set;
  set_write write;
};

std::vector<pending_set> block;
size_t block_size = 1;  // this block's file count; doubles up to block_limit
std::function<void(const file_set&)> report;

bool same_file(const set_write& w, const file_set& set, const file_identity& identity, const char* path) {
  if (w.identity.known && identity.known) return w.identity.volume == identity.volume && w.identity.index == identity.index;
  size_t n = set.path.size();
  return n == std::char_traits<char>::length(path) && same_text_ignoring_case(set.path.data(), path, n);
}

// Writes the file that w holds open and closes it; false when the write or
// the close failed.
bool write_file(const std::string& path, set_write& w) {
  if (w.is_template) {
    // The save replaces the file by name: the handle is let go first.
    close_file(w.f);
    return replace_file(path.c_str(), w.after, template_size);
  }
  bool written = write_image_at_start(w.f, w.before, w.after, mode_size);
  bool closed = close_file(w.f);
  return written && closed;
}

}  // namespace

void begin_set_writes(std::function<void(const file_set&)> report_to) {
  report = std::move(report_to);
  block.clear();
  block.reserve(block_limit);
  block_size = 1;
}

void write_block_holding(const file_identity& identity, const char* path) {
  for (const pending_set& p : block)
    if (p.write.f >= 0 && same_file(p.write, p.set, identity, path)) {
      write_set_block();
      return;
    }
}

void add_set_outcome(file_set set, const set_write& write) {
  if (write.f < 0 && block.empty()) {
    report(set);
    return;
  }
  block.push_back({std::move(set), write});
  if (block.size() >= block_size || write.is_template) write_set_block();
}

void write_set_block() {
  // The undo journal's records reach the disk before any file is written.
  journal_note_origin(journal_origin::set_values);
  for (const pending_set& p : block)
    if (p.write.f >= 0)
      journal_add_file(p.set.path.c_str(), p.write.is_template ? journal_put_back::replaced : journal_put_back::in_place,
                       p.write.before, p.write.before_size, p.write.after,
                       p.write.is_template ? template_size : mode_size);
  journal_commit_block();
  if (block_size < block_limit) block_size *= 2;
  for (pending_set& p : block) {
    if (p.write.f >= 0 && !write_file(p.set.path, p.write)) {
      p.set.result = set_result::failed;
      p.set.reason = "not written completely";
    }
    report(p.set);
  }
  block.clear();
}
