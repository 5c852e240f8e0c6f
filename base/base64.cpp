#include "base/base64.hpp"

#include <array>

namespace kestrova {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Pairs of alphabet characters for every 12-bit value, so the main loop
// stores two characters per lookup.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> t{};
  for (std::size_t i = 0; i < 4096; ++i)
    t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return t;
}();

// Alphabet bytes to their six bits; kSpace for the white space that is
// skipped, kPad for '=', kBad for everything else.
constexpr std::uint8_t kBad = 0xFF;
constexpr std::uint8_t kSpace = 0xFE;
constexpr std::uint8_t kPad = 0xFD;
constexpr std::array<std::uint8_t, 256> kDigits = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kBad);
  for (std::size_t i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  t['='] = kPad;
  for (char c : {' ', '\t', '\n', '\r', '\f'})
    t[static_cast<unsigned char>(c)] = kSpace;
  return t;
}();

// A group of four characters (white space already left out): its bytes,
// or false when padding stands anywhere but at its end or fills three places.
bool decode_group(const std::uint8_t (&g)[4], std::uint8_t*& out) {
  int pad = 0;
  while (pad < 4 && g[3 - pad] == kPad)
    ++pad;
  if (pad > 2) return false;
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    const std::uint8_t d = k < 4 - pad ? g[k] : 0;
    if (d >= 64) return false;
    v = (v << 6) | d;
  }
  *out++ = static_cast<std::uint8_t>(v >> 16);
  if (pad < 2) *out++ = static_cast<std::uint8_t>(v >> 8);
  if (pad < 1) *out++ = static_cast<std::uint8_t>(v);
  return true;
}

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  const std::size_t old = out.size();
  out.resize(old + (n + 2) / 3 * 4);
  char* o = out.data() + old;
  const std::uint8_t* p = bytes.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3, o += 4) {
    const std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    const auto& hi = kPairs[v >> 12];
    const auto& lo = kPairs[v & 4095];
    o[0] = hi[0];
    o[1] = hi[1];
    o[2] = lo[0];
    o[3] = lo[1];
  }
  const std::size_t rest = n - i;
  if (rest == 0) return;
  std::uint32_t v = std::uint32_t{p[i]} << 16;
  if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
  o[0] = kAlphabet[(v >> 18) & 63];
  o[1] = kAlphabet[(v >> 12) & 63];
  o[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  o[3] = '=';
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // Sized from the text: every four characters give at most three bytes.
  std::vector<std::uint8_t> bytes(n / 4 * 3);
  std::uint8_t* out = bytes.data();
  std::size_t i = 0;
  while (i < n) {
    // Unpadded groups without white space, the bulk of any file, go
    // straight through.
    while (i + 4 <= n) {
      const std::uint8_t a = kDigits[s[i]], b = kDigits[s[i + 1]], c = kDigits[s[i + 2]],
                         d = kDigits[s[i + 3]];
      if ((a | b | c | d) >= 64) break;
      const std::uint32_t v =
          (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
      out[0] = static_cast<std::uint8_t>(v >> 16);
      out[1] = static_cast<std::uint8_t>(v >> 8);
      out[2] = static_cast<std::uint8_t>(v);
      out += 3;
      i += 4;
    }
    // Anything else: the next four characters past white space.
    std::uint8_t g[4];
    int have = 0;
    while (have < 4 && i < n) {
      const std::uint8_t d = kDigits[s[i++]];
      if (d == kSpace) continue;
      if (d == kBad) return std::nullopt;
      g[have++] = d;
    }
    if (have == 0) break;
    if (have < 4 || !decode_group(g, out)) return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  // Much white space leaves much room unused; give it back.
  if (bytes.capacity() - bytes.size() > bytes.size() / 8 + 64) bytes.shrink_to_fit();
  return bytes;
}

}  // namespace kestrova
