#include "cli/documents/history_document.h"

#include <set>
#include <string>

#include "cli/commands/journal_commands.h"
#include "cli/documents/json_document.h"
#include "core/journal/journal_store.h"

void print_history_document(const std::vector<journal_entry>& entries) {
  json runs = json::array();
  for (const journal_entry& e : entries) {
    json run;
    run["number"] = e.number;
    if (e.check != journal_entry_check::whole) {
      run["reason"] = e.problem;
      runs.push_back(run);
      continue;
    }
    run["time"] = e.run.time;
    put_name(run, "directory", e.run.directory);
    put_name(run, "command", shown_command(e.run.command));
    std::set<std::string> paths;
    json files = json::array();
    for (const journal_file_record& f : e.files) {
      if (!paths.insert(f.path).second) continue;
      json file;
      put_name(file, "file", f.path);
      files.push_back(file);
    }
    run["files"] = files;
    std::vector<uint32_t> by = journal_undone_by(entries, e.number);
    if (!by.empty()) run["undone_by"] = by.back();
    if (by.size() > 1) run["undone_by_all"] = by;
    if (e.has_head) {
      run["written"] = e.head.written + e.head.unrecorded;
      if (e.head.unrecorded) run["unrecorded"] = e.head.unrecorded;
      if (e.head.state != journal_state::ended) run["partial"] = true;
    }
    if (e.run.undoes) run["undoes"] = e.run.undoes;
    runs.push_back(run);
  }
  print_document({{"runs", runs}});
}
