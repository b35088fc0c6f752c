#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_console.h"
#include "ui/console/console.h"
#include "ui/console/console_backend.h"
#include "ui/console/key_decoder.h"

namespace {

constexpr int none = key_none;

// Decodes a whole byte string as the terminal back end does: while bytes
// remain, take one key; when more bytes are needed, the input has paused.
std::vector<int> decode_all(const std::string& s) {
  std::vector<int> out;
  std::vector<uint8_t> b(s.begin(), s.end());
  size_t at = 0;
  while (at < b.size()) {
    decoded_key k = decode_key(b.data() + at, b.size() - at, false);
    if (k.used == 0) k = decode_key(b.data() + at, b.size() - at, true);
    if (k.key != none) out.push_back(k.key);
    at += k.used;
  }
  return out;
}

TEST(KeyDecoder, ByteStringsToKeys) {
  struct row {
    std::string bytes;
    std::vector<int> want;
  };
  const std::vector<row> table = {
      {"a1 ~", {'a', '1', ' ', '~'}},
      {"\x7f\x08", {8, 8}},
      {"\r\n", {13, 13}},
      {"\x03\x1a\xe9", {3, 26, 0xe9}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {ext(71), ext(79), ext(71), ext(79)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {ext(71), ext(79), ext(71), ext(79)}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {ext(73), ext(81), ext(82), ext(83)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(64), ext(65), ext(66), ext(67), ext(68)}},
      {"\x1b[[A\x1b[[E", {ext(59), ext(63)}},
      {"\x1b[1;5A\x1b[1;2H\x1bO5D", {ext(72), ext(71), ext(75)}},   // modifiers ignored
      {"\x1b[23~x\x1b[200~y\x1b[Zz\x1b[E\x1bOx", {'x', 'y', 'z'}},  // unknown: dropped whole
      {"\x1b[2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8;9;0;1qw", {'w'}},      // long and unknown
      {"\x1b[4294967301~x\x1b[4294967297Aa", {'x', 'a'}},           // numbers too big for any key
      {"\x1b[1\x1b[A", {ext(72)}},                                  // broken off by a new sequence
      {"\x1b", {27}},
      {"\x1bx", {27, 'x'}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b[", {}},  // an unfinished sequence after the pause is dropped
      {"\x1bO", {}},
      {"\x1b[1;5", {}},
  };
  for (const auto& r : table) {
    std::string shown;
    for (unsigned char c : r.bytes) shown += c == 27 ? std::string("ESC") : std::string(1, c);
    EXPECT_EQ(decode_all(r.bytes), r.want) << shown;
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  for (std::string part : {"\x1b", "\x1b[", "\x1b[1", "\x1b[15", "\x1bO", "\x1b[[", "\x1b[1;5"}) {
    std::vector<uint8_t> b(part.begin(), part.end());
    decoded_key k = decode_key(b.data(), b.size(), false);
    EXPECT_EQ(k.used, 0u) << part.size();
    EXPECT_EQ(k.key, none);
  }
  const uint8_t up[] = {27, '[', 'A', 'b'};
  decoded_key k = decode_key(up, sizeof up, false);
  EXPECT_EQ(k.key, ext(scan_up));
  EXPECT_EQ(k.used, 3u);
}

}  // namespace
