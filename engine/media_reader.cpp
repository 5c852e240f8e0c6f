#include "engine/media_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "engine/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 3> kSoundFormatNames{"wav", "ogg", "mp3"};
constexpr std::string_view kBadBase64 = "bitmap data is not valid base64";

// Alphabet bytes to their six bits; kSpace for the white space that is
// skipped, kPad for '=', kBad for everything else.
constexpr std::uint8_t kBad = 0xFF;
constexpr std::uint8_t kSpace = 0xFE;
constexpr std::uint8_t kPad = 0xFD;
constexpr std::array<std::uint8_t, 256> kDigits = [] {
  std::array<std::uint8_t, 256> t{};
  t.fill(kBad);
  for (int i = 0; i < 26; ++i) {
    t[static_cast<std::size_t>('A' + i)] = static_cast<std::uint8_t>(i);
    t[static_cast<std::size_t>('a' + i)] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i)
    t[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(52 + i);
  t['+'] = 62;
  t['/'] = 63;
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

constexpr RecordSpec<Bitmap, 6> kBitmapSpec{
    "struct Bitmap",
    {{
        {"id", true, [](Cursor& c, Bitmap& b) { b.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Bitmap& b) { b.name = doc_json_read_string(c); }},
        {"width", true, [](Cursor& c, Bitmap& b) { b.width = doc_json_read_u32(c); }},
        {"height", true, [](Cursor& c, Bitmap& b) { b.height = doc_json_read_u32(c); }},
        {"png", true, [](Cursor& c, Bitmap& b) { b.png = decode_bitmap_base64(c); }},
        {"smoothing", false, [](Cursor& c, Bitmap& b) { b.smoothing = doc_json_read_bool(c); }},
    }},
};

constexpr RecordSpec<Sound, 7> kSoundSpec{
    "struct Sound",
    {{
        {"id", true, [](Cursor& c, Sound& s) { s.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Sound& s) { s.name = doc_json_read_string(c); }},
        {"format", true, [](Cursor& c, Sound& s) { s.format = doc_read_sound_format(c); }},
        {"rate", true, [](Cursor& c, Sound& s) { s.rate = doc_json_read_u32(c); }},
        {"channels", true, [](Cursor& c, Sound& s) { s.channels = doc_json_read_u16(c); }},
        {"frames", true, [](Cursor& c, Sound& s) { s.frames = doc_json_read_u64(c); }},
        {"data", true, [](Cursor& c, Sound& s) { s.data = decode_bitmap_base64(c); }},
    }},
};

}  // namespace

std::optional<std::vector<std::uint8_t>> base64_decode_lenient(std::string_view text) {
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

Bytes decode_bitmap_base64(Cursor& c) {
  if (c.peek_kind() != ValueKind::string) c.fail_invalid_type("a string");
  auto decoded = base64_decode_lenient(c.take_string());
  if (!decoded) c.fail(std::string(kBadBase64));
  return Bytes::make(std::move(*decoded));
}

std::vector<Shared<Bitmap>> doc_read_bitmaps(Cursor& c) {
  return read_shared_list<Bitmap>(c,
                                  [](Cursor& c2, Bitmap& b) { read_record<kBitmapSpec>(c2, b); });
}

std::vector<Shared<Sound>> doc_read_sounds(Cursor& c) {
  return read_shared_list<Sound>(c, [](Cursor& c2, Sound& s) { read_record<kSoundSpec>(c2, s); });
}

SoundFormat doc_read_sound_format(Cursor& c) {
  return static_cast<SoundFormat>(doc_read_unit_variant(c, kSoundFormatNames));
}

std::uint16_t doc_json_read_u16(Cursor& c) {
  return static_cast<std::uint16_t>(doc_json_read_unsigned(c, UINT16_MAX, "u16"));
}

}  // namespace kestrova
