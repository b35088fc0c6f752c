// A mode image in words for the page, by the value model of core: the
// title and each window's value text as --show prints them, one press of a
// value key, a typed value read by --set's rules, and --diff's changes.
#include <cstring>
#include <string>

#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/cp437.h"
#include "core/values/image_changes.h"
#include "core/values/value_table.h"
#include "core/values/value_texts.h"
#include "core/values/window_setting.h"
#include "web/page_api.h"
#include "web/page_said.h"

const char* page_shown_mode() {
  csv_record row = value_table_row("", page_buffer(mode_size));
  std::string lines = row[1];
  for (size_t k = 2; k < row.size(); ++k) lines += "\n" + row[k];
  return page_give(lines);
}

void page_step(int window, int step) {
  if (window < 0 || window >= window_count || step < 0 || step > 4) return;
  step_window_value(static_cast<int16_t>(window), static_cast<value_step>(step), page_buffer(mode_size));
}

int page_set(int window) {
  uint8_t* image = page_buffer(mode_size);
  const char* value = reinterpret_cast<const char*>(image + mode_size);
  window_setting setting;
  std::string why;
  if (window < 0 || window >= window_count) {
    page_give("no window has that number");
    return 0;
  }
  if (!read_window_setting(window, value, setting, why)) {
    page_give(why);
    return 0;
  }
  std::string refusal = settings_misfit({setting}, false);
  if (!refusal.empty()) {
    page_give(refusal);
    return 0;
  }
  set_mode_image(image, {setting});
  return 1;
}

const char* page_changes() {
  const uint8_t* a = page_buffer(2 * mode_size);
  std::string lines;
  for (const image_change& change : image_changes(a, a + mode_size)) {
    if (!lines.empty()) lines += "\n";
    lines += change.label + "\t" + glyphs_in_utf8(change.old_text) + "\t" + glyphs_in_utf8(change.new_text);
  }
  return page_give(lines);
}
