#include "doc/bitmap_decode.hpp"

#include <png.h>

#include <cstddef>
#include <new>

namespace kestrova {

namespace {

// Frees libpng's read state on every way out.
struct PngImage {
  png_image image{};
  PngImage() {
    image.version = PNG_IMAGE_VERSION;
    image.opaque = nullptr;
  }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

bool side_in_range(png_uint_32 side) {
  return side >= 1 && side <= kMaxBitmapSide;
}

}  // namespace

std::optional<DecodedImage> decode_bitmap_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
    return std::nullopt;
  }
  if (!side_in_range(png.image.width) || !side_in_range(png.image.height)) return std::nullopt;

  png.image.format = PNG_FORMAT_RGBA;
  const std::size_t row_bytes = std::size_t{png.image.width} * 4;
  DecodedImage out;
  out.width = png.image.width;
  out.height = png.image.height;
  try {
    out.rgba.resize(row_bytes * png.image.height);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(),
                             static_cast<png_int_32>(row_bytes), nullptr)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace kestrova
