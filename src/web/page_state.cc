// The transfer buffer, the start of the page's program state, and the
// plain facts of the formats the page asks for.
#include <string>
#include <vector>

#include "core/formats/file_kind.h"
#include "core/journal/journal.h"
#include "core/state/program_state.h"
#include "core/values/window_lookup.h"
#include "web/page_api.h"
#include "web/page_said.h"

namespace {

std::vector<uint8_t> transfer;

}  // namespace

std::string& page_said() {
  static std::string said;
  return said;
}

const char* page_give(std::string text) {
  page_said() = std::move(text);
  return page_said().c_str();
}

const char* page_refusal() { return page_said().c_str(); }

const char* page_size_refusal(int size) {
  return page_give(not_a_kind_reason(size < 0 ? 0 : static_cast<uint64_t>(size)));
}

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
  switch (kind_of_size(size < 0 ? 0 : static_cast<uint64_t>(size))) {
    case file_kind::mode: return page_mode;
    case file_kind::template_file: return page_template;
    case file_kind::legacy_template: return page_legacy_template;
    case file_kind::none: break;
  }
  return page_other;
}

const char* page_window_name(int window) {
  static std::string bare;
  bare = bare_window_name(window);
  return bare.c_str();
}
