#pragma once
// Screen Video (FLV video codec 3) key frames: a grid of zlib-compressed
// blocks of BGR pixels, bottom row of blocks first, each block's rows bottom
// up. Only frames whose every block carries its own data decode, so no
// previous frame is ever needed.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

struct ScreenVideoImage {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> rgba;  // rows top down, alpha 255
};

// One frame's bytes (from the 4-bit block width on); nothing for a damaged
// frame or one beyond the side or byte limit. No partial image is returned.
std::optional<ScreenVideoImage> decode_screen_video_frame(std::span<const std::uint8_t> frame,
                                                          std::uint32_t max_side,
                                                          std::uint64_t max_bytes);

}  // namespace kestrova
