#include "actions/utf16_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

// Characters above U+FFFF are surrogate pairs in UTF-16, which sort below
// U+E000..U+FFFF although their code points are higher.
std::uint32_t utf16_sort_key(char32_t c) {
  return (c >= 0xE000 && c <= 0xFFFF) ? static_cast<std::uint32_t>(c) + 0x200000 : c;
}

// The start of the character holding byte `pos`: at most three
// continuation bytes back.
std::size_t char_start(std::string_view text, std::size_t pos) {
  for (int back = 0; back < 3 && pos > 0; ++back, --pos) {
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) break;
  }
  return pos;
}

}  // namespace

std::size_t utf16_length(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    // Texts built by scripts are mostly ASCII: take eight such bytes at once.
    if (pos + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + pos, 8);
      if ((word & kHighBits) == 0) {
        pos += 8;
        units += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      ++units;
      continue;
    }
    units += utf8_decode(text, pos) > 0xFFFF ? 2 : 1;
  }
  return units;
}

std::size_t utf16_prefix_bytes(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t next = pos;
    const char32_t c = utf8_decode(text, next);
    units += c > 0xFFFF ? 2 : 1;
    if (units > max_units) return pos;
    pos = next;
  }
  return text.size();
}

int utf16_compare(std::string_view a, std::string_view b) {
  const auto mismatch = std::ranges::mismatch(a, b);
  const auto at = static_cast<std::size_t>(mismatch.in1 - a.begin());
  if (at == a.size() || at == b.size()) {
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
  }
  // Equal bytes so far, so both texts start their differing characters at
  // the same offset.
  std::size_t pa = char_start(a, at);
  std::size_t pb = pa;
  const std::uint32_t ka = utf16_sort_key(utf8_decode(a, pa));
  const std::uint32_t kb = utf16_sort_key(utf8_decode(b, pb));
  if (ka != kb) return ka < kb ? -1 : 1;
  // Two different malformed sequences both read as U+FFFD: order by bytes.
  return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]) ? -1 : 1;
}

}  // namespace kestrova
