#include "ui/console/console_format.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

struct output {
  void (*emit)(const char*, size_t, bool);
  size_t left = console_format_limit;

  void put(char c) { put_all(&c, 1, false); }
  // A %s conversion's padding, part of its text.
  void put_blanks(size_t n) {
    static const char blanks[] = "                                                                ";
    for (size_t step = sizeof blanks - 1; n > 0 && left > 0; n -= step < n ? step : n)
      put_all(blanks, step < n ? step : n, true);
  }
  void put_all(const char* text, size_t n, bool from_text) {
    if (n > left) n = left;
    if (n == 0) return;
    left -= n;
    emit(text, n, from_text);
  }
};

// Formats one value with its directive and the stars' numbers before it.
template <typename T>
void format_one(char* out, size_t size, const char* directive, int stars, const int* star, T value) {
  if (stars == 2)
    std::snprintf(out, size, directive, star[0], star[1], value);
  else if (stars == 1)
    std::snprintf(out, size, directive, star[0], value);
  else
    std::snprintf(out, size, directive, value);
}

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first and last bytes of the n bytes at text, "..." between, in out.
void shorten_in_middle(const char* text, size_t n, char (&out)[2 * shortened_text_end + 4]) {
  size_t head = shortened_text_end, tail = n - shortened_text_end;
  while (head > 0 && continues_character(text[head])) --head;
  while (tail < n && continues_character(text[tail])) ++tail;
  char* at = out;
  std::memcpy(at, text, head);
  at += head;
  std::memcpy(at, "...", 3);
  at += 3;
  std::memcpy(at, text + tail, n - tail);
  at[n - tail] = '\0';
}

}  // namespace

void format_for_console(const char* format, va_list args, void (*emit)(const char*, size_t, bool)) {
  output out{emit};
  char piece[console_format_limit + 1];
  va_list ap;
  va_copy(ap, args);
  for (const char* p = format; *p;) {
    if (*p != '%') {
      const char* run = p;
      while (*p && *p != '%') ++p;
      out.put_all(run, static_cast<size_t>(p - run), false);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.put('%');
      ++p;
      continue;
    }
    int stars = 0, star[2] = {0, 0};
    bool to_the_left = false;
    for (; *p && std::strchr("-+ #0", *p); ++p) to_the_left = to_the_left || *p == '-';
    auto number = [&] {
      int value = 0;
      if (*p == '*') {
        value = va_arg(ap, int);
        if (stars < 2) star[stars++] = value;
        ++p;
      } else {
        for (; *p >= '0' && *p <= '9'; ++p)
          if (value < 100000) value = value * 10 + (*p - '0');
      }
      return value;
    };
    int width = number();
    if (width < 0) {
      to_the_left = true;
      width = -width;
    }
    int precision = -1;  // none: a %s text runs to its end
    if (*p == '.') {
      ++p;
      precision = number();
    }
    int longs = 0;
    bool size_t_arg = false;
    for (;; ++p) {
      if (*p == 'l')
        ++longs;
      else if (*p == 'z')
        size_t_arg = true;
      else if (*p != 'h')
        break;
    }
    char conversion = *p;
    if (!conversion) break;
    ++p;
    char directive[64];
    size_t length = static_cast<size_t>(p - start);
    if (length >= sizeof directive) break;
    std::memcpy(directive, start, length);
    directive[length] = '\0';
    bool from_text = false;
    switch (conversion) {
      case 's': {
        const char* text = va_arg(ap, const char*);
        if (!text) text = "";
        size_t n = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
        char shortened[2 * shortened_text_end + 4];
        if (n > longest_whole_text) {
          shorten_in_middle(text, n, shortened);
          text = shortened;
          n = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
        }
        size_t blanks = static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
        if (!to_the_left) out.put_blanks(blanks);
        out.put_all(text, n, true);
        if (to_the_left) out.put_blanks(blanks);
        continue;
      }
      case 'c': format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, int)); break;
      case 'd':
      case 'i':
        if (size_t_arg)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, ptrdiff_t));
        else if (longs >= 2)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, long long));
        else if (longs == 1)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, long));
        else
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, int));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (size_t_arg)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, size_t));
        else if (longs >= 2)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, unsigned long long));
        else if (longs == 1)
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, unsigned long));
        else
          format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, unsigned));
        break;
      default: va_end(ap); return;
    }
    if (conversion == 'c' && piece[0] == '\0') break;  // a character 0 ends the output
    out.put_all(piece, std::strlen(piece), from_text);
  }
  va_end(ap);
}
