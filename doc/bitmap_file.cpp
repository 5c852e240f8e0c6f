#include "doc/bitmap_file.hpp"

#include <png.h>

#include <cstddef>
#include <new>
#include <utility>

#include "doc/bitmap_decode.hpp"

namespace kestrova {

namespace {

BitmapFileError file_error_of(ImageDecodeFailure failure) {
  return failure == ImageDecodeFailure::wrong_size ? BitmapFileError::wrong_size
                                                   : BitmapFileError::damaged;
}

}  // namespace

std::string_view bitmap_file_error_message(BitmapFileError error) {
  switch (error) {
    case BitmapFileError::not_accepted:
      return "not a PNG or JPEG image";
    case BitmapFileError::damaged:
      return "a damaged or unsupported image";
    case BitmapFileError::wrong_size:
      return "the image is empty or larger than 8192 px a side";
  }
  return "a damaged or unsupported image";
}

std::expected<std::vector<std::uint8_t>, BitmapFileError> normalize_bitmap_file(
    std::span<const std::uint8_t> bytes) {
  if (has_png_signature(bytes)) {
    // A PNG that decodes is kept byte for byte.
    if (auto decoded = decode_png_image(bytes); !decoded) {
      return std::unexpected(file_error_of(decoded.error()));
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  if (!has_jpeg_start(bytes)) return std::unexpected(BitmapFileError::not_accepted);
  auto decoded = decode_jpeg_image(bytes);
  if (!decoded) return std::unexpected(file_error_of(decoded.error()));
  auto png = encode_bitmap_file(decoded->width, decoded->height, decoded->rgba);
  if (!png) return std::unexpected(BitmapFileError::damaged);
  return std::move(*png);
}

std::optional<std::vector<std::uint8_t>> encode_bitmap_file(std::uint32_t width,
                                                            std::uint32_t height,
                                                            std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0) return std::nullopt;
  if (std::uint64_t{width} * height * 4 != rgba.size()) return std::nullopt;
  if (std::uint64_t{width} * 4 > PNG_UINT_31_MAX) return std::nullopt;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  const auto row_stride = static_cast<png_int_32>(width * 4);
  png_alloc_size_t size = 0;
  // The first pass only measures; libpng frees its state after each pass.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), row_stride, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), row_stride, nullptr)) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

}  // namespace kestrova
