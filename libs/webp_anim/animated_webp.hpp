#pragma once
// The animated WebP container (RIFF, VP8X, ANIM, one ANMF per frame) around
// frames whose lossless VP8L bitstreams are already encoded.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova {

struct WebpFrame {
  std::span<const std::uint8_t> lossless_data;  // a complete VP8L bitstream
  std::uint32_t x = 0;                          // even
  std::uint32_t y = 0;                          // even
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t duration_ms = 0;  // below 2^24
  bool blend = true;              // false: the frame replaces what it covers
  bool dispose = false;           // clear to the background after showing
};

struct WebpAnimationOptions {
  std::uint16_t loop_count = 0;               // 0 plays forever
  std::uint8_t background[4] = {0, 0, 0, 0};  // blue, green, red, alpha
  bool alpha = false;
};

// The whole file, or the reason it cannot be written.
std::expected<std::vector<std::uint8_t>, std::string_view> write_animated_webp(
    std::uint32_t canvas_width, std::uint32_t canvas_height, std::span<const WebpFrame> frames,
    const WebpAnimationOptions& options);

// Appends one chunk: code, size, payload and a pad byte after an odd size.
std::expected<void, std::string_view> webp_chunk_header(std::vector<std::uint8_t>& out,
                                                        std::string_view code,
                                                        std::span<const std::uint8_t> payload);

}  // namespace kestrova
