#pragma once
// Turning a library bitmap's stored file into pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

// A bitmap's decoded pixels: width × height RGBA, 8 bits a channel, not
// premultiplied, rows top to bottom. Built once per bitmap and shared by
// every item that draws it.
struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

inline constexpr std::uint32_t kMaxBitmapSide = 8192;

// The image's pixels, or none when the bytes do not decode or a side is
// outside 1..8192. Only PNG files decode for now. The declared size is
// checked before any pixel memory is taken, so a hostile header cannot make
// it allocate more than 8192 × 8192 pixels.
std::optional<DecodedImage> decode_bitmap_bytes(std::span<const std::uint8_t> bytes);

}  // namespace kestrova
