#include "cli/documents/dry_run_document.h"

#include <cstring>

#include "cli/documents/json_document.h"
#include "core/state/program_state.h"
#include "ui/screens/clone_lines.h"

namespace {

json entries = json::array();

}  // namespace

void add_dry_run_entry(const char* entry) {
  json object;
  put_name(object, "entry", entry);
  object["files"] = json::array();
  entries.push_back(object);
}

void add_dry_run_file(const clone_outcome& outcome, const uint8_t* before) {
  if (entries.empty()) return;
  json object;
  put_name(object, "file", outcome.name);
  if (before == nullptr) {
    object["result"] = clone_outcome_text(outcome.result);
  } else {
    json changes = json::array();
    for (const image_change& change : image_changes(before, outcome.new_image))
      changes.push_back(change_object(change));
    object["result"] = changes.empty() ? "would not change" : "would change";
    if (!changes.empty()) object["changes"] = changes;
  }
  entries.back()["files"].push_back(object);
}

void print_dry_run_document() {
  json document;
  document["dry_run"] = true;
  put_name(document, "template", program.template_name);
  put_name(document, "source", program.source_name);
  document["entries"] = entries;
  print_document(document);
}
