// --diff: the windows, the title and the other offsets in which two mode
// files differ, with the exit status of cmp and diff; with --json the same
// in one document.
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands/inspected_file.h"
#include "cli/commands/labelled_lines.h"
#include "cli/documents/json_document.h"
#include "cli/startup/command_refusal.h"
#include "cli/startup/command_table.h"
#include "core/formats/file_kind.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/values/image_changes.h"
#include "ui/console/console.h"
#include "ui/console/plain_stream.h"

namespace {

constexpr int same = 0, different = 1, trouble = 2;

[[noreturn]] void cannot_compare(const std::string& name, const std::string& reason) {
  if (program.as_json) {
    json document;
    put_name(document, "file", name);
    document["reason"] = reason;
    print_document(document);
    end_program_unless_output_lost(trouble);
  }
  begin_message_on_standard_error();
  print_at_cursor("\nCannot compare %s: %s.\n", name.c_str(), reason.c_str());
  end_program_unless_output_lost(trouble);
}

// A pattern names the one file it matches; with more, which of them was
// meant is the user's to say. Ends the run with status 2, naming them, when
// the search that found the first match finds another.
void refuse_second_match(const char* name) {
  if (!std::strpbrk(name, "?*")) return;
  std::vector<std::string> matches{found_file.path};
  while (find_next_file()) matches.push_back(found_file.path);
  if (matches.size() == 1) return;
  std::string listed;
  for (size_t i = 0; i < matches.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == matches.size() ? " and " : ", ") + matches[i];
  cannot_compare(name, "it matches " + std::to_string(matches.size()) + " files, " + listed + "; name one");
}

// Reads the mode file name reaches; ends the run with status 2 when it
// cannot. Gives the name as it stands on disk.
std::string read_mode(const char* name, file_bytes& bytes) {
  if (!find_named_file(name)) cannot_compare(name, why_not_found(name));
  refuse_second_match(name);
  if (kind_of_size(found_file.size) != file_kind::mode)
    cannot_compare(found_file.path, std::to_string(found_file.size) + " bytes, not a 518-byte mode file");
  if (!read_found_file(bytes)) cannot_compare(found_file.path, "it cannot be read");
  return found_file.path;
}

}  // namespace

void run_diff(command_line& line) {
  size_t count = line.words.size() - 1;
  char** names = line.words.data() + 1;
  if (count != 2) refuse_command("--diff compares two mode files: korvalen --diff A B");
  file_bytes a, b;
  std::string a_name = read_mode(names[0], a);
  std::string b_name = read_mode(names[1], b);
  if (!program.as_json) end_program_unless_output_lost(print_image_changes(a.data, b.data, "") ? different : same);
  std::vector<image_change> changes = image_changes(a.data, b.data);
  json document;
  put_name(document, "a", a_name);
  put_name(document, "b", b_name);
  document["same"] = changes.empty();
  document["changes"] = json::array();
  for (const image_change& change : changes) document["changes"].push_back(change_object(change));
  print_document(document);
  end_program_unless_output_lost(changes.empty() ? same : different);
}
