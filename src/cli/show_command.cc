// --show: a mode file as the editor would show its windows, a template as
// its windows' flags and the mask bytes that disagree with them.
#include <cstring>
#include <string>
#include <vector>

#include "cli/inspected_file.h"
#include "cli/long_commands.h"
#include "cli/shown_values.h"
#include "core/directory_search.h"
#include "core/mode_files.h"
#include "core/program_state.h"
#include "core/template_windows.h"
#include "ui/console.h"
#include "ui/plain_stream.h"

namespace {

constexpr const char indent[] = "  ";
constexpr int flag_width = 12;  // "flag -32768" and a blank

void show_mode(const uint8_t* image) {
  print_at_cursor("\n%s: mode %s\n", found_file.path, shown_title(image).c_str());
  for (int w = 0; w < window_count; ++w) print_labelled(indent, window_name(w), shown_value(w, image));
}

std::string flag_text(int16_t flag) {
  std::string text = flag == 1 ? "CLONE" : flag == 0 ? "NOCLONE" : "flag " + std::to_string(flag);
  text.resize(flag_width, ' ');
  return text;
}

// A legacy template's windows 25 to 32 have no flag: they read as NOCLONE,
// as upgrading the template makes them.
void show_template(const uint8_t* bytes, int flags) {
  print_at_cursor("\n%s: %s\n", found_file.path, flags == flag_count ? "template" : "legacy template");
  const uint8_t* mask = bytes;
  for (int w = 0; w < window_count; ++w) {
    int16_t flag = 0;
    if (w < flags) flag = template_flag(bytes, w);
    window_bytes set = window_byte_set(w);
    int set_bytes = 0;
    for (int i = 0; i < set.count; ++i) set_bytes += mask[set.offsets[i]] == 1;
    // What storing the flag into the mask would leave there.
    int agreeing = (flag & 0xFF) == 1 ? set.count : 0;
    std::string text = flag_text(flag);
    if (set_bytes != agreeing)
      text += "mask disagrees: " + std::to_string(set_bytes) + " of " + std::to_string(set.count) +
              (set.count == 1 ? " byte set" : " bytes set");
    text.erase(text.find_last_not_of(' ') + 1);
    print_labelled(indent, window_name(w), text);
  }
  std::vector<int> outside;
  for (int k = 0; k < mode_size; ++k)
    if (mask[k] == 1 && window_of_offset(k) < 0) outside.push_back(k);
  if (!outside.empty()) print_labelled(indent, "Outside every window", "mask set at " + offset_ranges(outside));
}

void show_found_file() {
  uint32_t size = found_file.size;
  if (size != mode_size && size != template_size && size != legacy_template_size) {
    print_at_cursor("\nCannot show %s: %lu bytes, neither a mode file (518) nor a template (618, legacy 568).\n",
                    found_file.path, static_cast<unsigned long>(size));
    return;
  }
  file_bytes bytes;
  if (!read_found_file(bytes)) {
    print_at_cursor("\nCannot show %s: it cannot be read.\n", found_file.path);
    return;
  }
  if (size == mode_size)
    show_mode(bytes.data);
  else
    show_template(bytes.data, size == template_size ? flag_count : legacy_flag_count);
}

}  // namespace

void run_show(int count, char** names) {
  if (count == 0) print_at_cursor("\n--show needs the mode files or templates to show: korvalen --show FILE...\n");
  for (int i = 0; i < count; ++i) {
    bool pattern = std::strpbrk(names[i], "?*") != nullptr;
    bool found = pattern ? find_first_file(names[i]) : find_named_file(names[i]);
    if (!found) print_at_cursor("\nCannot show %s: %s.\n", names[i], why_not_found(names[i]));
    for (; found; found = pattern && find_next_file()) show_found_file();
  }
  end_program_unless_output_lost(0);
}
