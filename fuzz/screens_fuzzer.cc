// The screens: a random key sequence, extended keys included, through
// run_configuration_menu over a directory of random mode files and
// templates. Checked at every key read and at the end: the cursor stands
// inside the active window and the window inside the screen. Checked after
// the run: nothing outside the work directory touched, nothing removed, no
// mode file changed its length, and every file made or rewritten other than
// a mode file is a 618-byte template under a template's name: the name of
// the template in use or any name that holds ".mct", as the program takes
// them (so "x.mctg.mod" laid out as the template may be saved as one).
//
// Input: the files (see lay_out_files), three selector bytes for the
// template, the source and the target list (inputs that start-up would not
// have let through to the menu end there), then the keys: 0xE0 and a byte
// give an extended key, any other byte is that key (a "/" is taken as "\",
// so that a name typed into the new-name dialog stays in the directory, as
// the user asked for nothing else).
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/file_platform.h"
#include "core/formats/mode_files.h"
#include "core/state/program_state.h"
#include "core/state/slot_text.h"
#include "fuzz_support.h"
#include "headless_console.h"
#include "ui/console/console.h"
#include "ui/console/console_backend.h"
#include "ui/ending/program_exit.h"
#include "ui/screens/configuration_menu.h"
#include "ui/screens/pickers.h"
#include "ui/screens/screens_record.h"
#include "ui/screens/window_editor.h"

namespace {

void check_cursor(const char* when) {
  screen_state s;
  query_screen_state(&s);
  if (s.left < 1 || s.left > s.right || s.right > screen_width || s.top < 1 || s.top > s.bottom ||
      s.bottom > screen_height)
    fuzz_failure("%s: window %d,%d,%d,%d outside the screen", when, s.left, s.top, s.right, s.bottom);
  if (s.cursor_x < 1 || s.cursor_x > s.right - s.left + 1 || s.cursor_y < 1 || s.cursor_y > s.bottom - s.top + 1)
    fuzz_failure("%s: cursor %d,%d outside the window %d,%d,%d,%d", when, s.cursor_x, s.cursor_y, s.left, s.top,
                 s.right, s.bottom);
}

// A headless back end that checks the console before it hands out each key.
struct checking_backend : console_backend {
  std::vector<int> script;
  size_t next = 0;
  bool full_screen() const override { return true; }
  void present(const console_cell*, int, int) override {}
  int next_key(bool) override {
    check_cursor("at a key");
    if (next >= script.size()) throw script_exhausted{};
    return script[next++];
  }
  void bell() override {}
  bool pause_seconds(int) override { return true; }
};

checking_backend backend;

const int scans[] = {scan_home, scan_up,     scan_pgup,   scan_left, scan_right,  scan_end, scan_down,
                     scan_pgdn, scan_insert, scan_delete, scan_f1,   scan_f1 + 9, 0,        key_escape};

std::vector<int> take_keys(input_reader& in) {
  std::vector<int> script;
  while (in.left > 0 && script.size() < 600) {
    int key = take_byte(in);
    if (key == 0xE0)
      key = ext(scans[take_byte(in) % (sizeof scans / sizeof scans[0])]);
    else if (key == '/')
      key = '\\';
    script.push_back(key);
  }
  return script;
}

// A laid-out name that holds the text ext (as start-up's tests want it), or
// the default.
std::string pick(const std::vector<std::string>& files, uint8_t selector, const char* ext, const char* otherwise) {
  std::vector<std::string> named;
  for (const std::string& f : files)
    if (f.find(ext) != std::string::npos) named.push_back(f);
  return named.empty() || selector < 32 ? otherwise : named[selector % named.size()];
}

// The size of the regular file name resolves to; -1 when there is none,
// -2 when something else stands there.
long resolved_size(const char* name) {
  char path[300];
  struct stat st;
  if (!resolve_name(name, path, sizeof path) || lstat(path, &st) != 0) return -1;
  return S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : -2;
}

// The program state as start-up leaves it for the menu; false when start-up
// would have ended the run instead (a template or source of the wrong size,
// a source that does not open).
bool start_like_startup(input_reader& in, const std::vector<std::string>& files) {
  reset_program_state();
  program.menu_enabled = 1;
  copy_to_slot(program.template_name, pick(files, take_byte(in), ".mct", "korvalen.mct").c_str());
  copy_to_slot(program.source_name, pick(files, take_byte(in), ".mod", "mode1.mod").c_str());
  long template_length = resolved_size(program.template_name);
  if (template_length >= 0 && template_length != template_size) return false;
  if (!load_template(program.template_name)) create_empty_template();  // the create prompt's "y"
  if (resolved_size(program.source_name) != mode_size || !load_source_mode(program.source_name)) return false;
  uint8_t targets = take_byte(in);
  static const char* const entries[] = {"*.mod", "sub/*.mod", "*", "mode1.mod"};
  for (int j = 0; j < (targets & 3); ++j) {
    const char* entry = (targets & 4) && !files.empty() ? files[(targets >> 3) % files.size()].c_str()
                                                        : entries[(targets >> (3 + j)) & 3];
    if (copy_to_slot(program.targets[program.target_count], entry)) ++program.target_count;
  }
  if (program.target_count == 0) copy_to_slot(program.targets[0], "NONE");
  return true;
}

bool named_as_template(const std::string& path) {
  return contains_ignoring_case(path, ".mct") || equal_ignoring_case(path, program.template_name);
}

void check_run(const tree_snapshot& before, const tree_snapshot& after) {
  check_nothing_removed(before, after);
  for (auto& [path, is] : after) {
    if (is.kind != 'f') continue;
    bool template_name = named_as_template(path);
    auto old = before.find(path);
    if (old == before.end()) {
      if (!template_name || is.size != template_size)
        fuzz_failure("%s (%ld bytes) made, and it is not a template", path.c_str(), is.size);
      continue;
    }
    const file_record& was = old->second;
    if (!content_changed(was, is)) continue;
    if (was.size == mode_size && !template_name && is.size != mode_size)
      fuzz_failure("mode file %s changed its length to %ld", path.c_str(), is.size);
    if (was.size != mode_size && (!template_name || is.size != template_size))
      fuzz_failure("%s (%ld bytes) rewritten as %ld bytes", path.c_str(), was.size, is.size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepare_fuzz_area();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_reader in{data, size};
  reset_work_dir();
  std::vector<std::string> files = lay_out_files(in);
  reset_screens_record();  // each input is a run of its own
  if (!start_like_startup(in, files)) {
    leave_work_dir();
    return 0;
  }
  tree_snapshot before = snapshot_tree(".");

  use_headless_console({});
  backend.script = take_keys(in);
  backend.next = 0;
  use_console_backend(&backend);
  try {
    run_configuration_menu();
  } catch (const program_ended&) {
  } catch (const script_exhausted&) {
  }
  check_cursor("at the end");
  check_parent_untouched();
  check_run(before, snapshot_tree("."));
  leave_work_dir();
  return 0;
}
