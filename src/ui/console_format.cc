#include "ui/console_format.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

struct output {
  void (*emit)(const char*, size_t, bool);
  size_t left = console_format_limit;

  void put(char c) { put_all(&c, 1, false); }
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

}  // namespace

void format_for_console(const char* format, va_list args, void (*emit)(const char*, size_t, bool)) {
  output out{emit};
  char piece[console_format_limit + 1];
  va_list ap;
  va_copy(ap, args);
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.put('%');
      ++p;
      continue;
    }
    int stars = 0, star[2] = {0, 0};
    while (*p && std::strchr("-+ #0", *p)) ++p;
    auto number = [&] {
      if (*p == '*') {
        if (stars < 2) star[stars++] = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') ++p;
      }
    };
    number();
    if (*p == '.') {
      ++p;
      number();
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
        format_one(piece, sizeof piece, directive, stars, star, text ? text : "");
        from_text = true;
        break;
      }
      case 'c':
        format_one(piece, sizeof piece, directive, stars, star, va_arg(ap, int));
        break;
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
      default:
        va_end(ap);
        return;
    }
    if (conversion == 'c' && piece[0] == '\0') break;  // a character 0 ends the output
    out.put_all(piece, std::strlen(piece), from_text);
  }
  va_end(ap);
}
