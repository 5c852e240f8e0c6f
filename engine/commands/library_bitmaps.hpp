#pragma once
// The two ways image data becomes a library bitmap: a file the user chose,
// or pixels the program rendered.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "doc/bitmap_file.hpp"

namespace kestrova {

struct Bitmap;

// A library bitmap from an image file the user chose: stored as a PNG,
// its pixels already decoded into the cache.
std::expected<Bitmap, BitmapFileError> import_bitmap_bytes(std::uint64_t id, std::string name,
                                                           std::span<const std::uint8_t> bytes);

// A library bitmap from rendered RGBA pixels; none when a side is outside
// 1..8192, the buffer is not width × height × 4 bytes or encoding fails.
std::optional<Bitmap> bitmap_from_pixels(std::uint64_t id, std::string name, std::uint32_t width,
                                         std::uint32_t height, std::vector<std::uint8_t> pixels);

}  // namespace kestrova
