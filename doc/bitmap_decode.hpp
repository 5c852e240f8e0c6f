#pragma once
// Turning a library bitmap's stored file into pixels.

#include <cstdint>
#include <expected>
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

// Why a PNG or JPEG file gave no pixels.
enum class ImageDecodeFailure : std::uint8_t {
  damaged,     // unreadable, cut short or a form the decoder does not take
  wrong_size,  // a side of 0 or more than 8192 pixels
};

// The pixels of a PNG or JPEG file. The declared size is checked before any
// pixel memory is taken, so a hostile header cannot make either decoder
// allocate more than 8192 × 8192 pixels.
std::expected<DecodedImage, ImageDecodeFailure> decode_png_image(
    std::span<const std::uint8_t> bytes);
std::expected<DecodedImage, ImageDecodeFailure> decode_jpeg_image(
    std::span<const std::uint8_t> bytes);

bool has_png_signature(std::span<const std::uint8_t> bytes);
bool has_jpeg_start(std::span<const std::uint8_t> bytes);

// The image's pixels, or none when the bytes do not decode or a side is
// outside 1..8192. PNG and JPEG files decode, told apart by their first bytes.
std::optional<DecodedImage> decode_bitmap_bytes(std::span<const std::uint8_t> bytes);

}  // namespace kestrova
