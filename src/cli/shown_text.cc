#include "cli/shown_text.h"

#include "ui/console_platform.h"
#include "ui/cp437.h"
#include "ui/name_text.h"

namespace {

std::string shown_glyphs(const std::string& text, bool utf8, bool keep_line_ends) {
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    name_piece piece = next_name_piece(text.data() + i, text.size() - i);
    uint8_t byte = static_cast<uint8_t>(text[i]);
    if (piece.is_character || (keep_line_ends && (byte == '\r' || byte == '\n')))
      shown.append(text, i, static_cast<size_t>(piece.length));
    else
      shown += glyph_text(byte, utf8);
    i += static_cast<size_t>(piece.length);
  }
  return shown;
}

}  // namespace

std::string terminal_safe(const std::string& text) { return shown_glyphs(text, plain_text_in_utf8(), true); }

std::string glyphs_in_utf8(const std::string& text) { return shown_glyphs(text, true, false); }
