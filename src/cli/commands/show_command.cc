// --show: a mode file as the editor would show its windows, a template as
// its windows' flags and the mask bytes that disagree with them; with
// --json the same in one document, with --csv a table of the mode files.
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands/inspected_file.h"
#include "cli/commands/labelled_lines.h"
#include "cli/documents/json_document.h"
#include "cli/documents/shown_text.h"
#include "cli/startup/command_refusal.h"
#include "cli/startup/command_table.h"
#include "core/formats/file_kind.h"
#include "core/formats/mode_files.h"
#include "core/formats/template_windows.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/values/shown_values.h"
#include "core/values/value_table.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/console/plain_stream.h"
#include "ui/ending/program_exit.h"

namespace {

constexpr const char indent[] = "  ";

void show_mode(const uint8_t* image) {
  print_at_cursor("\n%s: mode %s\n", found_file.path, shown_title(image).c_str());
  for (int w = 0; w < window_count; ++w) print_labelled(indent, window_name(w), shown_value(w, image));
}

void show_template(const uint8_t* bytes, int flags) {
  print_at_cursor("\n%s: %s\n", found_file.path, flags == flag_count ? "template" : "legacy template");
  for (int w = 0; w < window_count; ++w)
    print_labelled(indent, window_name(w), shown_template_window(bytes, flags, w).text);
  std::vector<int> outside = mask_outside_windows(bytes);
  if (!outside.empty()) print_labelled(indent, "Outside every window", "mask set at " + offset_ranges(outside));
}

// What a format does with each file: a file shown, or the reason one is not.
struct show_format {
  void (*mode)(const uint8_t* image);
  void (*templ)(const uint8_t* bytes, int flags);
  void (*refused)(const std::string& name, const std::string& reason);
};

void refused_line(const std::string& name, const std::string& reason) {
  begin_message_on_standard_error();
  print_at_cursor("\nCannot show %s: %s.\n", name.c_str(), reason.c_str());
  end_message_on_standard_error();
}

const show_format lines_format = {show_mode, show_template, refused_line};

// --json: the document's list of files.
json shown_files = json::array();

json file_object(const char* kind, size_t size) {
  json object;
  put_name(object, "file", found_file.path);
  object["kind"] = kind;
  object["size"] = size;
  return object;
}

void mode_json(const uint8_t* image) {
  json object = file_object("mode", mode_size);
  object.update(mode_object(image));
  shown_files.push_back(object);
}

void template_json(const uint8_t* bytes, int flags) {
  json object = flags == flag_count ? file_object("template", template_size)
                                    : file_object("legacy template", legacy_template_size);
  object.update(template_object(bytes, flags));
  shown_files.push_back(object);
}

void refused_json(const std::string& name, const std::string& reason) {
  json object;
  put_name(object, "file", name);
  object["reason"] = reason;
  shown_files.push_back(object);
}

const show_format json_format = {mode_json, template_json, refused_json};

// --csv: the table, its header row first, each value byte as its glyph in
// UTF-8 as --show prints it; the files it leaves out are named beside it
// (the plain stream is on standard error).
std::string table;

void mode_row(const uint8_t* image) { table += csv_line(value_table_row(found_file.path, image)); }

void template_row(const uint8_t*, int) { print_at_cursor("Not in the table: %s, a template.\n", found_file.path); }

void refused_row(const std::string& name, const std::string& reason) {
  print_at_cursor("Not in the table: %s, %s.\n", name.c_str(), reason.c_str());
}

const show_format csv_format = {mode_row, template_row, refused_row};

void show_found_file(const show_format& format) {
  file_kind kind = kind_of_size(found_file.size);
  if (kind == file_kind::none) {
    format.refused(found_file.path, not_a_kind_reason(found_file.size));
    return;
  }
  file_bytes bytes;
  if (!read_found_file(bytes)) {
    format.refused(found_file.path, "it cannot be read");
    return;
  }
  if (kind == file_kind::mode)
    format.mode(bytes.data);
  else
    format.templ(bytes.data, flag_words_of(kind));
}

}  // namespace

void run_show(command_line& line) {
  int count = static_cast<int>(line.words.size()) - 1;
  char** names = line.words.data() + 1;
  const show_format& format = program.as_json ? json_format : program.as_csv ? csv_format : lines_format;
  if (count == 0) refuse_command("--show needs the mode files or templates to show: korvalen --show FILE...");
  shown_files = json::array();
  table.clear();
  if (program.as_csv) table = csv_line(value_table_header());
  for (int i = 0; i < count; ++i) {
    bool pattern = std::strpbrk(names[i], "?*") != nullptr;
    bool found = pattern ? find_first_file(names[i]) : find_named_file(names[i]);
    if (!found) format.refused(names[i], why_not_found(names[i]));
    for (; found; found = pattern && find_next_file()) show_found_file(format);
  }
  if (program.as_json) print_document({{"files", shown_files}});
  if (program.as_csv) write_standard_output(standard_stream_is_terminal(1) ? terminal_safe(table) : table);
  end_program_unless_output_lost(0);
}
