#include "libs/xfl/screen_video.hpp"

#include <zlib.h>

#include <algorithm>

namespace kestrova {
namespace {

struct Header {
  std::uint32_t block_width, width, block_height, height;
};

Header read_header(std::span<const std::uint8_t> f) {
  const std::uint32_t first = std::uint32_t{f[0]} << 8 | f[1],
                      second = std::uint32_t{f[2]} << 8 | f[3];
  return {((first >> 12) + 1) * 16, first & 0xFFF, ((second >> 12) + 1) * 16, second & 0xFFF};
}

// Inflates a zlib stream into exactly `out.size()` bytes; more or fewer, or
// damage, is a failure.
bool inflate_exactly(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  uLongf out_size = out.size();
  uLong in_size = in.size();
  const int rc = uncompress2(out.data(), &out_size, in.data(), &in_size);
  return rc == Z_OK && out_size == out.size();
}

}  // namespace

std::optional<ScreenVideoImage> decode_screen_video_frame(std::span<const std::uint8_t> frame,
                                                          std::uint32_t max_side,
                                                          std::uint64_t max_bytes) {
  if (frame.size() < 4) return std::nullopt;
  const Header h = read_header(frame);
  if (h.width == 0 || h.height == 0 || h.width > max_side || h.height > max_side)
    return std::nullopt;
  if (std::uint64_t{h.width} * 4 * h.height > max_bytes) return std::nullopt;
  ScreenVideoImage image{static_cast<std::uint16_t>(h.width), static_cast<std::uint16_t>(h.height),
                         std::vector<std::uint8_t>(std::size_t{h.width} * h.height * 4, 0)};
  std::vector<std::uint8_t> block(std::size_t{h.block_width} * h.block_height * 3);
  std::size_t pos = 4;
  for (std::uint32_t y0 = 0; y0 < h.height; y0 += h.block_height) {  // from the bottom
    for (std::uint32_t x0 = 0; x0 < h.width; x0 += h.block_width) {
      if (pos + 2 > frame.size()) return std::nullopt;
      const std::size_t size = std::size_t{frame[pos]} << 8 | frame[pos + 1];
      pos += 2;
      if (size == 0 || size > frame.size() - pos) return std::nullopt;
      const std::uint32_t w = std::min(h.block_width, h.width - x0),
                          bh = std::min(h.block_height, h.height - y0);
      const std::span<std::uint8_t> pixels(block.data(), std::size_t{w} * bh * 3);
      if (!inflate_exactly(frame.subspan(pos, size), pixels)) return std::nullopt;
      pos += size;
      for (std::uint32_t j = 0; j < bh; ++j) {
        const std::uint32_t top_row = h.height - 1 - (y0 + j);
        std::uint8_t* dst = image.rgba.data() + (std::size_t{top_row} * h.width + x0) * 4;
        const std::uint8_t* src = pixels.data() + std::size_t{j} * w * 3;
        for (std::uint32_t i = 0; i < w; ++i, dst += 4, src += 3) {
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
          dst[3] = 255;
        }
      }
    }
  }
  return image;
}

}  // namespace kestrova
