// The CRC-32 of the journal's records (the polynomial of zip and PNG). Where
// the processor multiplies without carries (x86-64 with PCLMULQDQ), whole
// runs of sixteen bytes are folded four lanes at a time, many times faster
// than the tables; the tables take the rest, sixteen bytes a step, and the
// whole on any other processor. Both give the same sum.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/journal/journal_format.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KORVALEN_FOLDED_CRC 1
#endif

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
    c = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
        t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^
        t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^
        t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
  }
  for (; k < n; ++k) c = t[0][(c ^ data[k]) & 0xFF] ^ (c >> 8);
  return c;
}

#ifdef KORVALEN_FOLDED_CRC
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A lane carried forward by the distance k stands for, and the next lane
// added in.
__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), _mm_clmulepi64_si128(lane, k, 0x00)), next);
}

// Carries the running remainder c over n bytes, n at least 64 and a whole
// number of sixteen-byte runs, by folding: four lanes of 128 bits folded
// forward 512 bits at a time, then into one lane, then that lane reduced to
// 32 bits (Barrett). The constants are powers of x modulo the polynomial,
// bit-reflected as the CRC is.
__attribute__((target("pclmul,sse4.1"))) uint32_t crc_by_folding(uint32_t c, const uint8_t* data, size_t n) {
  const __m128i fold_512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i fold_128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i fold_64 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low_32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x2 = load(data + 16), x3 = load(data + 32), x4 = load(data + 48);
  data += 64;
  n -= 64;
  for (; n >= 64; data += 64, n -= 64) {
    x1 = fold(x1, fold_512, load(data));
    x2 = fold(x2, fold_512, load(data + 16));
    x3 = fold(x3, fold_512, load(data + 32));
    x4 = fold(x4, fold_512, load(data + 48));
  }
  x1 = fold(x1, fold_128, x2);
  x1 = fold(x1, fold_128, x3);
  x1 = fold(x1, fold_128, x4);
  for (; n >= 16; data += 16, n -= 16) x1 = fold(x1, fold_128, load(data));
  // 128 bits to 64, to 32 and the remainder.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold_128, 0x10));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low_32), fold_64, 0x00), _mm_srli_si128(x1, 4));
  __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x1, low_32), barrett, 0x10);
  q = _mm_clmulepi64_si128(_mm_and_si128(q, low_32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, q), 1));
}

bool folds() {
  static const bool able = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return able;
}
#endif

}  // namespace

uint32_t journal_checksum(const uint8_t* data, size_t n) { return journal_checksum_more(0, data, n); }

uint32_t journal_checksum_more(uint32_t sum, const uint8_t* data, size_t n) {
  uint32_t c = sum ^ 0xFFFFFFFFu;
#ifdef KORVALEN_FOLDED_CRC
  if (n >= 64 && folds()) {
    size_t whole = n & ~static_cast<size_t>(15);
    c = crc_by_folding(c, data, whole);
    data += whole;
    n -= whole;
  }
#endif
  return crc_by_tables(c, data, n) ^ 0xFFFFFFFFu;
}
