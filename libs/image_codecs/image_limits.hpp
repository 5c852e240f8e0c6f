#pragma once
// The caller's decode limits and the checks every reader runs before it
// reserves pixel storage.

#include <cstdint>
#include <expected>

#include "libs/image_codecs/image.hpp"

namespace kestrova {

struct DecodeLimits {
  std::uint64_t max_pixels = 0;
  std::uint64_t max_alloc = 0;
  std::uint32_t max_width = 0;
  std::uint32_t max_height = 0;
  bool keep_orientation = false;
};

// The limits the document decodes its bitmaps with.
DecodeLimits document_decode_limits();

using ImageCheck = std::expected<void, ImageError>;

ImageCheck check_image_size(const DecodeLimits& limits, std::uint32_t width, std::uint32_t height);
ImageCheck check_image_bytes(const DecodeLimits& limits, std::uint32_t width,
                             std::uint32_t height, std::uint64_t bytes_per_pixel);
ImageCheck check_image_layout(const DecodeLimits& limits, std::uint32_t width,
                              std::uint32_t height, ColorKind kind, SampleType type);
// Refuses a file that declares more pixel data than its length can hold at
// `ratio` bytes of pixels per byte of file (plus 1 MiB).
ImageCheck check_file_can_hold(std::uint64_t needed, std::uint64_t file_length,
                               std::uint64_t ratio);

// "{} bytes exceed max_alloc {}"
ImageError max_alloc_error(std::uint64_t bytes, std::uint64_t max_alloc);

}  // namespace kestrova
