#include "engine/commands/library_bitmaps.hpp"

#include <cstddef>
#include <utility>

#include "doc/bitmap_decode.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

Bitmap bitmap_record(std::uint64_t id, std::string name, std::vector<std::uint8_t> png,
                     DecodedImage image) {
  Bitmap bitmap;
  bitmap.id = id;
  bitmap.name = std::move(name);
  bitmap.width = image.width;
  bitmap.height = image.height;
  bitmap.png = Bytes::make(std::move(png));
  bitmap.smoothing = true;
  // The pixels are in hand already; seeding the cache spares a decode on
  // the first draw.
  bitmap.decoded = DecodeOnceCell<DecodedImage>::holding(
      bitmap.png, Shared<DecodedImage>::make(std::move(image)));
  return bitmap;
}

}  // namespace

std::expected<Bitmap, BitmapFileError> import_bitmap_bytes(std::uint64_t id, std::string name,
                                                           std::span<const std::uint8_t> bytes) {
  auto stored = normalize_bitmap_file(bytes);
  if (!stored) return std::unexpected(stored.error());
  // The store always holds a PNG, so its decoder names why it failed.
  std::expected<DecodedImage, ImageDecodeFailure> image = decode_png_image(*stored);
  if (!image) {
    return std::unexpected(image.error() == ImageDecodeFailure::wrong_size
                               ? BitmapFileError::wrong_size
                               : BitmapFileError::damaged);
  }
  return bitmap_record(id, std::move(name), std::move(*stored), std::move(*image));
}

std::optional<Bitmap> bitmap_from_pixels(std::uint64_t id, std::string name, std::uint32_t width,
                                         std::uint32_t height, std::vector<std::uint8_t> pixels) {
  const auto side_ok = [](std::uint32_t side) { return side >= 1 && side <= kMaxBitmapSide; };
  if (!side_ok(width) || !side_ok(height)) return std::nullopt;
  if (pixels.size() != std::size_t{width} * height * 4) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> png = encode_bitmap_file(width, height, pixels);
  if (!png) return std::nullopt;
  DecodedImage image{width, height, std::move(pixels)};
  return bitmap_record(id, std::move(name), std::move(*png), std::move(image));
}

}  // namespace kestrova
