#include "cli/shown_text.h"

#include "ui/console_platform.h"
#include "ui/cp437.h"
#include "ui/name_text.h"

std::string terminal_safe(const std::string& text) {
  std::string safe;
  for (size_t i = 0; i < text.size();) {
    name_piece piece = next_name_piece(text.data() + i, text.size() - i);
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (piece.is_character || byte == '\r' || byte == '\n')
      safe.append(text, i, static_cast<size_t>(piece.length));
    else
      safe += glyph_text(byte, plain_text_in_utf8());
    i += static_cast<size_t>(piece.length);
  }
  return safe;
}
