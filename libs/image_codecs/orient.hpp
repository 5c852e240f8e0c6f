#pragma once
// Moving pixels to their upright place for the eight Exif orientation codes.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "libs/image_codecs/image_error.hpp"

namespace kestrova {

// A new buffer of the same length with every pixel of `pixel_size` bytes
// (1-6, 8, 10, 12, 16 or 20) moved for `code` (2-8; others copy). The new
// width is the height for codes 5 to 8. Runs on the shared worker pool.
std::expected<std::vector<std::uint8_t>, ImageError> orient_pixels(
    std::span<const std::uint8_t> pixels, std::uint32_t pixel_size, std::uint16_t code,
    std::uint32_t width, std::uint32_t height, std::uint32_t new_width);

bool orientation_swaps_sides(std::uint16_t code);

}  // namespace kestrova
