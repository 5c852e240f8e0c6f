// The Targa writer: run-length grey or true colour, rows bottom to top, with
// no packet spanning two rows.

#include <cstring>
#include <string>

#include "libs/image_codecs/codecs.hpp"

namespace kestrova {
namespace {

// Appends one row's pixels as run and raw packets.
void encode_row(const std::uint8_t* row, std::size_t pixels, std::size_t bpp,
                std::vector<std::uint8_t>& out) {
  auto px = [&](std::size_t i) { return row + i * bpp; };
  auto same = [&](std::size_t a, std::size_t b) { return std::memcmp(px(a), px(b), bpp) == 0; };
  std::size_t i = 0;
  while (i < pixels) {
    if (i + 1 < pixels && same(i, i + 1)) {
      std::size_t n = 2;
      while (n < 128 && i + n < pixels && same(i, i + n)) ++n;
      out.push_back(static_cast<std::uint8_t>(0x80 | (n - 1)));
      out.insert(out.end(), px(i), px(i) + bpp);
      i += n;
      continue;
    }
    std::size_t n = 1;
    while (n < 128 && i + n < pixels && !(i + n + 1 < pixels && same(i + n, i + n + 1))) ++n;
    out.push_back(static_cast<std::uint8_t>(n - 1));
    out.insert(out.end(), px(i), px(i) + n * bpp);
    i += n;
  }
}

}  // namespace

EncodeResult tga_encode(const Image& image, SampleType type, ColorKind kind,
                        const EncodeOptions&) {
  Image storage;
  const Image& img = image_in_layout(image, kind, type, storage);
  if (img.width > 65535 || img.height > 65535) {
    return std::unexpected(image_error_kind_text(
        ImageFormat::Tga, "dimensions exceed 65535x65535: " + std::to_string(img.width) + "x" +
                              std::to_string(img.height)));
  }
  const std::size_t bpp = channel_count(img.color_kind);
  const std::size_t row_bytes = std::size_t{img.width} * bpp;
  if (img.samples.size() != row_bytes * img.height) {
    return std::unexpected(image_error_invalid("buffer size mismatch"));
  }
  const bool colour = img.color_kind == ColorKind::Rgb || img.color_kind == ColorKind::Rgba;
  std::vector<std::uint8_t> out;
  out.reserve(img.samples.size() + img.samples.size() / 128 + 44);
  std::uint8_t header[18] = {};
  header[2] = colour ? 10 : 11;
  header[12] = static_cast<std::uint8_t>(img.width);
  header[13] = static_cast<std::uint8_t>(img.width >> 8);
  header[14] = static_cast<std::uint8_t>(img.height);
  header[15] = static_cast<std::uint8_t>(img.height >> 8);
  header[16] = static_cast<std::uint8_t>(bpp * 8);
  header[17] = has_alpha(img.color_kind) ? 8 : 0;
  out.insert(out.end(), header, header + 18);
  std::vector<std::uint8_t> row(row_bytes);
  for (std::uint32_t y = img.height; y-- > 0;) {
    std::memcpy(row.data(), img.samples.data() + y * row_bytes, row_bytes);
    if (colour) {
      for (std::size_t x = 0; x < row_bytes; x += bpp) std::swap(row[x], row[x + 2]);
    }
    encode_row(row.data(), img.width, bpp, out);
  }
  static constexpr char kFooter[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
  out.insert(out.end(), kFooter, kFooter + sizeof(kFooter));  // with its final zero byte
  return out;
}

}  // namespace kestrova
