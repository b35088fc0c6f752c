// --set-from: the table that --show --csv writes, read from a file or
// ("-") from standard input; what the table means, and what it refuses,
// is core's (core/values/value_table.h), the files it compares with are
// read here.
#include <cstdio>

#include "cli/commands/inspected_file.h"
#include "cli/commands/set_command.h"
#include "cli/startup/command_refusal.h"
#include "core/files/file_platform.h"
#include "core/search/directory_listing.h"
#include "core/search/directory_search.h"
#include "core/state/program_state.h"
#include "core/values/value_table.h"

namespace {

constexpr long largest_table = 64L << 20;

// "-": the table piped in, read to its end.
std::string read_standard_input(const std::string& name) {
  std::string text;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, stdin)) > 0) {
    text.append(block, n);
    if (text.size() > static_cast<size_t>(largest_table))
      refuse_command("Cannot read " + name + ": larger than 64 MB.");
  }
  if (std::ferror(stdin)) refuse_command("Cannot read " + name + ": it cannot be read.");
  return text;
}

std::string read_table(const std::string& name, const std::string& shown) {
  if (name == "-") return read_standard_input(shown);
  if (!find_named_file(name.c_str())) refuse_command("Cannot read " + shown + ": " + why_not_found(name.c_str()) + ".");
  file_ref f = open_for_reading(found_file.path);
  if (f >= 0 && file_length(f) > largest_table) {
    close_file(f);
    refuse_command("Cannot read " + shown + ": larger than 64 MB.");
  }
  std::string text;
  bool whole = f >= 0 && read_whole(f, text, largest_table);
  if (f >= 0) close_file(f);
  if (!whole) refuse_command("Cannot read " + shown + ": it cannot be read.");
  return text;
}

// What a row's file shows now: none when it cannot be read as a mode file
// or template.
std::vector<std::string> shown_now(const std::string& name) {
  file_bytes bytes;
  if (!find_named_file(name.c_str()) || !read_found_file(bytes)) return {};
  return shown_window_texts(bytes.data, found_file.size);
}

}  // namespace

std::vector<file_settings> read_set_table(const std::string& table_name) {
  std::string table = table_name == "-" ? "the table from standard input" : "the table " + table_name;
  std::string text = read_table(table_name, table);
  std::vector<file_settings> files;
  std::string refusal;
  if (!read_value_table(text, table, shown_now, files, refusal)) refuse_command(refusal);
  return files;
}
