#include "ui/ending/journal_notice.h"

#include <string>

#include "core/values/cp437.h"
#include "ui/console/console.h"
#include "ui/console/console_platform.h"
#include "ui/console/name_text.h"

namespace {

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

}  // namespace

void report_journal_problem(const char* reason) {
  if (console_is_full_screen())
    say_at_console_end(shown_text(reason));
  else
    write_standard_error(shown_text(reason));
}
