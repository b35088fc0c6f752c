#include "ui/journal_notice.h"

#include <cstdlib>
#include <string>

#include "ui/console.h"
#include "ui/console_platform.h"
#include "ui/cp437.h"
#include "ui/name_text.h"

namespace {

std::string kept;

std::string shown_text(const char* reason) {
  std::string text = "korvalen: ";
  bool utf8 = plain_text_in_utf8();
  for (size_t n = std::char_traits<char>::length(reason); n > 0;) {
    name_piece piece = next_name_piece(reason, n);
    if (!piece.is_character)
      text += glyph_text(static_cast<uint8_t>(piece.character), utf8);
    else
      text += utf8 ? utf8_of(piece.character) : std::string(1, cp437_ascii(cp437_code_of(piece.character)));
    reason += piece.length;
    n -= static_cast<size_t>(piece.length);
  }
  return text + "\n";
}

void say_kept_notice() { write_standard_error(kept); }

}  // namespace

void report_journal_problem(const char* reason) {
  if (!console_is_full_screen()) {
    write_standard_error(shown_text(reason));
    return;
  }
  if (kept.empty()) std::atexit(say_kept_notice);
  kept = shown_text(reason);
}
