#pragma once
// The PNG reader's own text-chunk scan: tEXt, zTXt and iTXt read from the
// file bytes in 8 KiB steps under one byte budget.

#include <cstdint>
#include <span>

#include "libs/image_codecs/image.hpp"
#include "libs/image_codecs/image_limits.hpp"

namespace kestrova {

// Scans the chunks in [8, end) and fills meta.text (tEXt, then zTXt, then
// iTXt entries) and meta.xmp. Damaged chunks are dropped; only the budget
// (max_alloc) fails the call.
ImageCheck png_scan_text(std::span<const std::uint8_t> file, std::size_t end,
                         std::uint64_t max_alloc, ImageMetadata& meta);

// "PNG decoded text metadata exceeds max_alloc"
ImageError png_text_limit_error();

}  // namespace kestrova
