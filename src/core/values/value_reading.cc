/*
 * Reads a typed value into the offsets and bytes that store it. No window's texts are parsed by
 * rules of their own: the program walks through the values the editor's keys can reach, notes the
 * text of each, and looks the typed text up among them. What the editor cannot show is thus
 * refused. A window without value texts takes hexadecimal bytes instead. The typed text passes
 * through editor_spelling first, which puts back zeros that were left out, and a refusal is
 * explained by what_window_takes.
 */
#include "core/values/value_reading.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "core/formats/template_windows.h"
#include "core/state/ascii_case.h"
#include "core/state/blank_trim.h"
#include "core/state/program_state.h"
#include "core/values/digit_fields.h"
#include "core/values/value_texts.h"

namespace {

using mode_image = std::array<uint8_t, mode_size>;

// An empty text is not a number here, which editor_spelling relies on.
bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A value text as it is compared: no blanks around it, letters in lower
// case, a percentage without its "%".
std::string compared_text(std::string_view text, value_kind kind) {
  text = without_blanks(text);
  // The blanks are trimmed a second time because one may stand before the sign: "50 %" and "50%"
  // both become "50".
  if (kind == value_kind::percentage && !text.empty() && text.back() == '%')
    text = without_blanks(text.substr(0, text.size() - 1));
  std::string lowered;
  for (char c : text) lowered += ascii_lower(c);
  return lowered;
}

// The offsets a window's value is stored in.
std::vector<uint16_t> value_offsets(const window_value& value) {
  // A digit field has one offset for each digit; any other kind of value is stored in a single
  // byte.
  if (value.kind == value_kind::digit_field) return {value.field->offsets, value.field->offsets + value.field->digits};
  return {value.offset};
}

// An image holding the first value of the window's range: the byte 0, or a
// digit field's lowest number.
mode_image range_start(const window_value& value) {
  mode_image image{};
  if (value.kind == value_kind::digit_field) write_digit_field(image.data(), *value.field, value.field->bottom);
  return image;
}

std::string text_of(int window, const mode_image& image) {
  char text[value_text_size];
  return window_value_text(static_cast<int16_t>(window), image.data(), text) ? text : "";
}

// Every value the value keys reach from the start of the window's range,
// by its compared text.
std::map<std::string, image_bytes> reachable_values(int window) {
  // Walks the values as a graph: each step of value_step leads from one image to another, and
  // images not met before wait for their turn. Because step_window_value and window_value_text do
  // the work, the table follows the editor without a second list of values.
  const window_value& value = window_value_of(window);
  std::vector<uint16_t> offsets = value_offsets(value);
  // Two images count as the same value when the window's own bytes agree; the rest of the image is
  // not looked at.
  auto key = [&](const mode_image& image) {
    std::string bytes;
    for (uint16_t k : offsets) bytes += static_cast<char>(image[k]);
    return bytes;
  };
  std::map<std::string, image_bytes> values;
  std::set<std::string> seen;
  std::vector<mode_image> waiting{range_start(value)};
  // The start is marked as seen before the walk, or a step that leads back to it would queue it
  // again.
  seen.insert(key(waiting[0]));
  while (!waiting.empty()) {
    mode_image image = waiting.back();
    waiting.pop_back();
    image_bytes bytes;
    for (uint16_t k : offsets) bytes.emplace_back(k, image[k]);
    // emplace keeps the first entry, so where two byte values have the same text, the one reached
    // first is what that text stores.
    values.emplace(compared_text(text_of(window, image), value.kind), bytes);
    for (value_step step :
         {value_step::next_setting, value_step::up, value_step::down, value_step::up_coarse, value_step::down_coarse}) {
      mode_image next = image;
      step_window_value(static_cast<int16_t>(window), step, next.data());
      // Only new values are queued, so the walk ends even though the steps wrap round at the ends
      // of a range.
      if (seen.insert(key(next)).second) waiting.push_back(next);
    }
  }
  return values;
}

// Walks a window's values once and keeps them for the rest of the run. The reference stays good
// when other windows are added, as a std::map does not move its entries.
const std::map<std::string, image_bytes>& values_of(int window) {
  static std::map<int, std::map<std::string, image_bytes>> known;
  auto found = known.find(window);
  if (found == known.end()) found = known.emplace(window, reachable_values(window)).first;
  return found->second;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = ascii_lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The window's bytes from "5A 03 FF": two hexadecimal digits a byte, blanks
// between and around them, exactly as many bytes as the window holds.
bool read_hex_bytes(int window, std::string_view text, image_bytes& bytes) {
  window_bytes set = window_byte_set(window);
  bytes.clear();
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i == text.size()) break;
    // A digit without its partner is refused, so "5" alone fails here unless hex_spelling has made
    // it "05" before.
    if (i + 1 >= text.size() || hex_digit(text[i]) < 0 || hex_digit(text[i + 1]) < 0) return false;
    // Two digits must be followed by a blank, a tab or the end: "5A03" is refused, "5A 03" is
    // taken.
    if (i + 2 < text.size() && text[i + 2] != ' ' && text[i + 2] != '\t') return false;
    // Must stand before set.offsets is read, as one byte too many would read past the end of the
    // window's offsets.
    if (static_cast<int>(bytes.size()) == set.count) return false;
    bytes.emplace_back(set.offsets[bytes.size()],
                       static_cast<uint8_t>(hex_digit(text[i]) * 16 + hex_digit(text[i + 1])));
    i += 2;
  }
  // Too few bytes are refused as well; bytes then still holds the ones read so far, so it counts
  // only when the result is true.
  return static_cast<int>(bytes.size()) == set.count;
}

// The ends of the range are written into an empty image and read back as text, so the message
// spells them just as the editor shows them.
std::string digit_field_words(int window, const digit_field& field) {
  mode_image image{};
  write_digit_field(image.data(), field, field.bottom);
  std::string low = text_of(window, image);
  write_digit_field(image.data(), field, field.top);
  std::string range = "from " + low + " to " + text_of(window, image);
  char step[48] = "";
  // Five digits are a frequency held in hundredths: a fine_step of 5 is printed as 0.05. A step of
  // 1 in the other fields goes without saying.
  if (field.digits == 5)
    std::snprintf(step, sizeof step, " in steps of %d.%02d", field.fine_step / 100, field.fine_step % 100);
  else if (field.fine_step != 1)
    std::snprintf(step, sizeof step, " in steps of %d", field.fine_step);
  if (field.digits == 5) return "a frequency " + range + step;
  std::string digits = field.digits == 4 ? "four " : "three ";
  if (field.radial) return "a radial of " + digits + "digits " + range + step;
  return digits + (field.octal ? "octal digits " : "digits ") + range + step;
}

}  // namespace

// Fills bytes with pairs of offset and value and leaves storing them to the caller, as it is given
// no image. why is written only on failure.
bool read_mode_value(int window, std::string_view value, image_bytes& bytes, std::string& why) {
  const window_value& kind = window_value_of(window);
  bool read = false;
  if (kind.kind == value_kind::none) {
    read = read_hex_bytes(window, editor_spelling(window, value), bytes);
  } else {
    const auto& values = values_of(window);
    // Both sides of the lookup go through compared_text with the same kind; a change to one side
    // alone would make valid texts unknown.
    auto found = values.find(compared_text(editor_spelling(window, value), kind.kind));
    read = found != values.end();
    if (read) bytes = found->second;
  }
  if (!read) why = what_window_takes(window);
  return read;
}

// A one-byte window's hexadecimal digit alone with the leading zero a
// spreadsheet left out put back: "7" is 07. Other texts stay (in a window
// of more bytes, which byte a short cell means is not known).
std::string hex_spelling(int window, std::string_view text) {
  bool one_digit = text.size() == 1 && hex_digit(text[0]) >= 0;
  if (!one_digit || window_byte_set(window).count != 1) return std::string(text);
  std::string padded(1, '0');
  return padded.append(text);
}

// Only fills in zeros and never judges: a text it cannot complete goes back trimmed but otherwise
// as typed, and the lookup in read_mode_value then decides.
std::string editor_spelling(int window, std::string_view value) {
  std::string_view text = without_blanks(value);
  const window_value& kind = window_value_of(window);
  if (kind.kind == value_kind::percentage) return std::string(text);
  if (kind.kind != value_kind::digit_field) return hex_spelling(window, text);
  bool frequency = kind.field->digits == 5;
  // A frequency has three digits before its point and two after it; other fields have all their
  // digits in the whole part.
  size_t whole_digits = frequency ? 3 : static_cast<size_t>(kind.field->digits);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view hundredths = point == std::string_view::npos ? "" : text.substr(point + 1);
  // The length test also guards the subtraction below, which would wrap round to a huge count for
  // a text with too many digits.
  if (!all_digits(whole) || whole.size() > whole_digits) return std::string(text);
  std::string spelled = std::string(whole_digits - whole.size(), '0') + std::string(whole);
  // A field without hundredths gets its zeros only when no point was typed: "45" becomes "045" in
  // a field of three digits, "45.5" stays.
  if (!frequency) return point == std::string_view::npos ? spelled : std::string(text);
  // A point with nothing behind it counts as unreadable, so "118." stays as typed.
  if (point != std::string_view::npos && (!all_digits(hundredths) || hundredths.size() > 2)) return std::string(text);
  // "118.5" becomes "118.50", and "118" without a point becomes "118.00".
  return spelled + "." + std::string(hundredths) + std::string(2 - hundredths.size(), '0');
}

std::string what_window_takes(int window) {
  const window_value& value = window_value_of(window);
  switch (value.kind) {
    case value_kind::on_off:
    case value_kind::choice: {
      std::string words;
      for (int i = 0; i < value.word_count; ++i) {
        // The last word is joined by "or", those before it by commas, as in "A, B or C".
        if (i > 0) words += i + 1 == value.word_count ? " or " : ", ";
        words += value.words[i];
      }
      return words;
    }
    case value_kind::percentage: return "a percentage from 0 to 100, with or without %";
    case value_kind::digit_field: return digit_field_words(window, *value.field);
    case value_kind::none: break;
  }
  int count = window_byte_set(window).count;
  return "its " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
         " in hexadecimal as --show prints them, two digits a byte";
}
