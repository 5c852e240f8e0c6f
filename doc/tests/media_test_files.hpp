#pragma once
// Small sound and image files built byte by byte for the decoder tests.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::test_files {

using ByteList = std::vector<std::uint8_t>;

inline void put_le(ByteList& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void put_be32(ByteList& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void put_tag(ByteList& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

// A RIFF chunk with its pad byte.
inline void put_chunk(ByteList& out, std::string_view id, const ByteList& payload) {
  put_tag(out, id);
  put_le(out, payload.size(), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2 == 1) out.push_back(0);
}

inline ByteList fmt_payload(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                            std::uint16_t bits) {
  ByteList fmt;
  const std::uint32_t block = channels * ((bits + 7u) / 8u);
  put_le(fmt, tag, 2);
  put_le(fmt, channels, 2);
  put_le(fmt, rate, 4);
  put_le(fmt, std::uint64_t{rate} * block, 4);
  put_le(fmt, block, 2);
  put_le(fmt, bits, 2);
  return fmt;
}

// A RIFF WAVE file: a fmt chunk, the extra chunks, then the data chunk.
inline ByteList wav_file(const ByteList& fmt, const ByteList& data,
                         const std::vector<std::pair<std::string_view, ByteList>>& extra = {}) {
  ByteList body;
  put_tag(body, "WAVE");
  put_chunk(body, "fmt ", fmt);
  for (const auto& [id, payload] : extra)
    put_chunk(body, id, payload);
  put_chunk(body, "data", data);
  ByteList out;
  put_tag(out, "RIFF");
  put_le(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline ByteList pcm16(std::initializer_list<std::int16_t> samples) {
  ByteList out;
  for (std::int16_t s : samples)
    put_le(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

inline ByteList wav16(std::uint16_t channels, std::uint32_t rate,
                      std::initializer_list<std::int16_t> samples) {
  return wav_file(fmt_payload(1, channels, rate, 16), pcm16(samples));
}

inline void put_png_chunk(ByteList& out, std::string_view type, const ByteList& data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  ByteList typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put_be32(out,
           static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A PNG of 8-bit samples: colour type 6 (RGBA, 4 bytes a pixel) or 0 (grey,
// 1 byte a pixel). `pixels` holds the rows without filter bytes; rows are
// taken as given, so a short list makes a damaged body.
inline ByteList png_file(std::uint32_t width, std::uint32_t height, std::uint8_t color_type,
                         const ByteList& pixels) {
  ByteList out{137, 80, 78, 71, 13, 10, 26, 10};
  ByteList ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, color_type, 0, 0, 0});
  put_png_chunk(out, "IHDR", ihdr);

  const std::size_t row = std::size_t{width} * (color_type == 6 ? 4 : 1);
  ByteList raw;
  for (std::size_t at = 0; at + row <= pixels.size() && row > 0; at += row) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
               pixels.begin() + static_cast<std::ptrdiff_t>(at + row));
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  ByteList packed(packed_size);
  compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packed_size);
  put_png_chunk(out, "IDAT", packed);
  put_png_chunk(out, "IEND", {});
  return out;
}

}  // namespace kestrova::test_files
