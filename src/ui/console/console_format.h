// The formatting behind print_at_cursor: a printf-style format with its
// values turned into bytes, each told apart as the format's own or as text
// a %s conversion brought in, so the console can act on the format's
// controls and show a name's bytes as glyphs.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Longest output of one call; the rest is dropped.
constexpr int console_format_limit = 2048;

// A %s text longer than this (a path far too long for any slot) shows its
// first and its last shortened_text_end bytes with "..." between, each cut
// at the start of a character, so that the message's reason and line end
// are never dropped for it.
constexpr size_t longest_whole_text = 500;
constexpr size_t shortened_text_end = 250;

// Emits the formatted output in order: the format's own bytes in runs (up
// to the next conversion), and the whole text of each %s conversion at once
// (from_text true).
// Conversions: s, c, d, i, u, x, X, o and %%, with flags, width and
// precision (also *) and the length modifiers h, l, ll, z; an unknown
// conversion ends the output.
void format_for_console(const char* format, va_list args, void (*emit)(const char* bytes, size_t n, bool from_text));
