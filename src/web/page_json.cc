// What --show --json holds of a file beyond the value texts, for the
// page's JSON document (web/json_document.js): a mode image's bytes in
// hexadecimal, the title's and each window's, and a template's window
// states as --show gives them.
#include <string>

#include "core/formats/file_kind.h"
#include "core/formats/template_windows.h"
#include "core/state/program_state.h"
#include "core/values/shown_values.h"
#include "web/page_api.h"
#include "web/page_said.h"

const char* page_mode_hex() {
  const uint8_t* image = page_buffer(mode_size);
  std::string lines = hex_bytes(image, title_offsets());
  for (int w = 0; w < window_count; ++w) {
    lines += '\n';
    lines += hex_bytes(image, window_offsets(w));
  }
  return page_give(std::move(lines));
}

const char* page_template_states(int size) {
  const uint8_t* bytes = page_buffer(size);
  int flags = flag_words_of(kind_of_size(static_cast<uint64_t>(size)));
  std::string lines;
  for (int w = 0; w < window_count; ++w) {
    template_window shown = shown_template_window(bytes, flags, w);
    lines += std::to_string(shown.flag) + "\t" + std::to_string(shown.set_bytes) + "\t" +
             std::to_string(shown.byte_count) + "\t" + (shown.agrees ? "1" : "0") + "\t" + shown.text + "\n";
  }
  for (int offset : mask_outside_windows(bytes)) lines += std::to_string(offset) + " ";
  return page_give(std::move(lines));
}
