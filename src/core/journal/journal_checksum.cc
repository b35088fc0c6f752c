// The CRC-32 of the journal's records (the polynomial of zip and PNG), by
// tables, sixteen bytes a step and the rest one by one, the same on every
// processor.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/journal/journal_format.h"

namespace {

// table[0] is the byte-wise table, table[j] a byte followed by j zero bytes.
using checksum_tables = std::array<std::array<uint32_t, 256>, 16>;

checksum_tables make_checksum_tables() {
  checksum_tables table{};
  for (uint32_t k = 0; k < 256; ++k) {
    uint32_t c = k;
    for (int bit = 0; bit < 8; ++bit) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[0][k] = c;
  }
  for (uint32_t k = 0; k < 256; ++k)
    for (size_t j = 1; j < table.size(); ++j) table[j][k] = (table[j - 1][k] >> 8) ^ table[0][table[j - 1][k] & 0xFF];
  return table;
}

uint32_t word_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Carries the running remainder c over n bytes by the tables.
uint32_t crc_by_tables(uint32_t c, const uint8_t* data, size_t n) {
  static const checksum_tables t = make_checksum_tables();
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    uint32_t w0 = c ^ word_at(data + k), w1 = word_at(data + k + 4), w2 = word_at(data + k + 8),
             w3 = word_at(data + k + 12);
    c = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^ t[11][w1 & 0xFF] ^
        t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^ t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^
        t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^ t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^
        t[0][w3 >> 24];
  }
  for (; k < n; ++k) c = t[0][(c ^ data[k]) & 0xFF] ^ (c >> 8);
  return c;
}

}  // namespace

uint32_t journal_checksum(const uint8_t* data, size_t n) { return journal_checksum_more(0, data, n); }

uint32_t journal_checksum_more(uint32_t sum, const uint8_t* data, size_t n) {
  return crc_by_tables(sum ^ 0xFFFFFFFFu, data, n) ^ 0xFFFFFFFFu;
}
