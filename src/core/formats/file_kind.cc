/*
 * Sorts files into kinds by exact byte count alone, and gives each kind its name and number of
 * flag words. The content is never looked at, so any file of the right length passes for that
 * kind.
 */
#include "core/formats/file_kind.h"

#include <cstring>

#include "core/state/program_state.h"

file_kind kind_of_size(uint64_t size) {
  switch (size) {
    case mode_size: return file_kind::mode;
    case template_size: return file_kind::template_file;
    case legacy_template_size: return file_kind::legacy_template;
    default: return file_kind::none;
  }
}

const char* kind_name(file_kind kind) {
  switch (kind) {
    case file_kind::mode: return "mode";
    case file_kind::template_file: return "template";
    case file_kind::legacy_template: return "legacy template";
    case file_kind::none: break;
  }
  return "";
}

bool is_template_kind(file_kind kind) { return kind == file_kind::template_file || kind == file_kind::legacy_template; }

int flag_words_of(file_kind kind) {
  return kind == file_kind::template_file ? flag_count : kind == file_kind::legacy_template ? legacy_flag_count : 0;
}

std::string not_a_kind_reason(uint64_t size) {
  // The sizes in this text are written out by hand and must follow the constants kind_of_size
  // compares with.
  return std::to_string(size) + " bytes, neither a mode file (518) nor a template (618, legacy 568)";
}

// The buffer must already hold template_size bytes; only bytes 568 to 617, the 25 added two-byte
// flags, are cleared.
void upgrade_legacy_image(uint8_t* image) {
  std::memset(image + legacy_template_size, 0, template_size - legacy_template_size);
}
