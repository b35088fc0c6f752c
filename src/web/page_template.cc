// The template of the page: read from a file's bytes as the program reads
// a template file, its windows set as the editor sets them, and saved as
// the program saves it, each through a file on the memory file system.
#include <string>

#include "core/formats/mode_files.h"
#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "web/memory_files.h"
#include "web/page_api.h"

namespace {

std::string template_path() { return std::string(page_directory()) + "/template.mct"; }

}  // namespace

bool page_load_template(int size) {
  int kind = page_file_kind(size);
  if (kind != page_template && kind != page_legacy_template) return false;
  std::string path = template_path();
  if (!put_file(path, page_buffer(size), static_cast<size_t>(size))) return false;
  return kind == page_template ? load_template(path.c_str()) : read_legacy_template(path.c_str());
}

int page_window_flag(int window) { return window >= 0 && window < window_count ? program.window_flags[window] : 0; }

void page_set_window(int window, int flag) {
  if (window < 0 || window >= window_count) return;
  program.window_flags[window] = static_cast<int16_t>(flag);
  apply_window_to_mask(static_cast<int16_t>(window));
}

int page_template_bytes() {
  std::string path = template_path();
  if (!copy_to_slot(program.template_name, path.c_str()) || !save_template()) return 0;
  return take_file(path, page_buffer(template_size), template_size) ? template_size : 0;
}
