#include "cli/commands/set_writes.h"

#include <map>
#include <utility>

#include "core/journal/journal.h"
#include "core/journal/journalled_writes.h"

namespace {

// The outcomes handed to the write path, by their tags, until it tells them.
std::map<size_t, file_set> waiting;
size_t next_tag = 0;
std::function<void(const file_set&)> report;

void tell(const written_file& w) {
  auto at = waiting.find(w.tag);
  if (at == waiting.end()) return;
  file_set set = std::move(at->second);
  waiting.erase(at);
  if (w.result == write_result::failed) {
    set.result = set_result::failed;
    set.reason = "not written completely";
    if (w.reason[0]) set.reason += std::string(" (") + w.reason + ")";
  }
  if (w.result != write_result::not_written) report(set);
}

}  // namespace

void begin_set_writes(std::function<void(const file_set&)> report_to) {
  report = std::move(report_to);
  waiting.clear();
  journal_note_origin(journal_origin::set_values);
  begin_writes(tell);
}

void add_set_outcome(file_set set, const set_write& write) {
  size_t tag = next_tag++;
  std::string path = set.path;
  waiting.emplace(tag, std::move(set));
  if (write.f < 0) {
    add_told_outcome(tag, path.c_str());
  } else if (write.is_template) {
    // The save replaces the file by name: the handle is let go first.
    close_file(write.f);
    add_template_write(tag, path.c_str(), write.before, write.before_size, write.after, template_size);
  } else {
    add_mode_write(tag, path.c_str(), write.f, write.identity, write.before, write.after, mode_size);
  }
}

void write_set_block() { write_pending_files(); }
