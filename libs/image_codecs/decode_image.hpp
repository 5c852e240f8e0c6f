#pragma once
// The one door through which image files enter: the caller names the format
// (nothing here sniffs), the reader runs under the caller's limits, and the
// result leaves with its resolution completed and its pixels upright.

#include <cstdint>
#include <span>

#include "libs/image_codecs/image.hpp"
#include "libs/image_codecs/image_limits.hpp"

namespace kestrova {

ImageResult decode_image(ImageFormat format, std::span<const std::uint8_t> data,
                         const DecodeLimits& limits);

// Turns the pixels (and extra planes, Exif and XMP orientation, resolution)
// upright for an Exif orientation code; codes outside 2..8 change nothing.
ImageResult apply_orientation(Image image, std::uint16_t code);

}  // namespace kestrova
