#include "ui/console/key_decoder.h"

#include "ui/console/console.h"
#include "ui/console/console_backend.h"

namespace {

// The key a final letter names in ESC [ ... letter and ESC O letter.
int letter_key(uint8_t final) {
  switch (final) {
    case 'A': return extended_key(scan_up);
    case 'B': return extended_key(scan_down);
    case 'C': return extended_key(scan_right);
    case 'D': return extended_key(scan_left);
    case 'H': return extended_key(scan_home);
    case 'F': return extended_key(scan_end);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return extended_key(scan_f1 + (final - 'P'));
    default: return key_none;
  }
}

// The key of ESC [ number ~.
int tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return extended_key(scan_home);
    case 4:
    case 8: return extended_key(scan_end);
    case 2: return extended_key(scan_insert);
    case 3: return extended_key(scan_delete);
    case 5: return extended_key(scan_pgup);
    case 6: return extended_key(scan_pgdn);
    default: break;
  }
  if (number >= 11 && number <= 15) return extended_key(scan_f1 + number - 11);
  if (number >= 17 && number <= 21) return extended_key(scan_f1 + 5 + number - 17);
  return key_none;
}

// The first number of a parameter string, -1 when it has none; a number
// past any key's stays at too_big rather than wrapping round to one.
constexpr int too_big = 1000;

int first_number(const uint8_t* p, size_t n) {
  int value = -1;
  for (size_t i = 0; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
    value = value >= too_big ? too_big : (value < 0 ? 0 : value * 10) + (p[i] - '0');
  return value;
}

decoded_key unfinished(size_t count, bool input_paused) {
  return input_paused ? decoded_key{key_none, count} : decoded_key{key_none, 0};
}

// ESC [ parameters final, or the console's ESC [ [ letter.
decoded_key decode_csi(const uint8_t* b, size_t count, bool input_paused) {
  if (count < 3) return unfinished(count, input_paused);
  if (b[2] == '[') {
    if (count < 4) return unfinished(count, input_paused);
    bool f1_to_f5 = b[3] >= 'A' && b[3] <= 'E';
    return {f1_to_f5 ? extended_key(scan_f1 + (b[3] - 'A')) : key_none, 4};
  }
  size_t i = 2;
  while (i < count && b[i] >= 0x20 && b[i] <= 0x3F) ++i;
  if (i == count) return unfinished(count, input_paused);
  uint8_t final = b[i];
  if (final < 0x40 || final > 0x7E) return {key_none, i};  // broken off: drop what came
  const uint8_t* params = b + 2;
  size_t n = i - 2;
  int number = first_number(params, n);
  int key = key_none;
  if (final == '~')
    key = tilde_key(number);
  else if (number <= 1)
    key = letter_key(final);  // modifiers after ';' make no difference
  return {key, i + 1};
}

// ESC O letter, with modifier digits between in some terminals.
decoded_key decode_ss3(const uint8_t* b, size_t count, bool input_paused) {
  size_t i = 2;
  while (i < count && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i == count) return unfinished(count, input_paused);
  if (b[i] < 0x40 || b[i] > 0x7E) return {key_none, i};
  return {letter_key(b[i]), i + 1};
}

}  // namespace

decoded_key decode_key(const uint8_t* b, size_t count, bool input_paused) {
  if (count == 0) return {key_none, 0};
  switch (b[0]) {
    case 127:
    case 8: return {key_backspace, 1};
    case 10:
    case 13: return {key_enter, 1};
    case 27: break;
    default: return {b[0], 1};
  }
  if (count == 1) return input_paused ? decoded_key{key_escape, 1} : decoded_key{key_none, 0};
  if (b[1] == '[') return decode_csi(b, count, input_paused);
  if (b[1] == 'O') return decode_ss3(b, count, input_paused);
  return {key_escape, 1};  // ESC then an ordinary key
}
