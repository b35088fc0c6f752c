// The transfer buffer, the start of the page's program state, and the
// plain facts of the formats the page asks for.
#include <cstring>
#include <vector>

#include "core/formats/template_windows.h"
#include "core/journal/journal.h"
#include "core/state/program_state.h"
#include "web/page_api.h"

namespace {

std::vector<uint8_t> transfer;

}  // namespace

uint8_t* page_buffer(int size) {
  if (size > 0 && transfer.size() < static_cast<size_t>(size)) transfer.resize(static_cast<size_t>(size));
  return transfer.data();
}

void page_start() {
  reset_program_state();
  journal_turn_off();
  page_buffer(template_size);
}

int page_file_kind(int size) {
  if (size == mode_size) return page_mode;
  if (size == template_size) return page_template;
  if (size == legacy_template_size) return page_legacy_template;
  return page_other;
}

const char* page_window_name(int window) {
  static char bare[window_name_width + 1];
  std::strncpy(bare, window_name(window), window_name_width);
  bare[window_name_width] = '\0';
  for (size_t n = std::strlen(bare); n > 0 && bare[n - 1] == ' '; --n) bare[n - 1] = '\0';
  return bare;
}
