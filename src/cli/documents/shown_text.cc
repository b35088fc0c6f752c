#include "cli/documents/shown_text.h"

#include "core/values/cp437.h"
#include "ui/console/console_platform.h"
#include "ui/console/name_text.h"

std::string terminal_safe(const std::string& text) {
  bool utf8 = plain_text_in_utf8();
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    name_piece piece = next_name_piece(text.data() + i, text.size() - i);
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (piece.is_character || byte == '\r' || byte == '\n')
      shown.append(text, i, static_cast<size_t>(piece.length));
    else
      shown += glyph_text(byte, utf8);
    i += static_cast<size_t>(piece.length);
  }
  return shown;
}

std::string with_thousands(uint64_t n) {
  std::string digits = std::to_string(n), text;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
    text += digits[k];
  }
  return text;
}
