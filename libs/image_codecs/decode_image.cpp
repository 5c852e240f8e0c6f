#include "libs/image_codecs/decode_image.hpp"

#include <new>
#include <string>

#include "base/saturate.hpp"
#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/exif_block.hpp"
#include "libs/image_codecs/format_table.hpp"
#include "libs/image_codecs/orient.hpp"
#include "libs/image_codecs/xmp_packet.hpp"

namespace kestrova {
namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void complete_resolution(Image& image) {
  if (image.metadata.dpi) return;
  if (image.metadata.xmp) image.metadata.dpi = xmp_dpi(as_text(*image.metadata.xmp));
  if (!image.metadata.dpi && image.metadata.exif) image.metadata.dpi = exif_dpi(*image.metadata.exif);
}

std::uint16_t stored_orientation(const FormatRow& row, std::span<const std::uint8_t> data,
                                 const Image& image) {
  if (row.orientation) return row.orientation(data);
  return image.metadata.exif ? exif_orientation(*image.metadata.exif) : 1;
}

ImageCheck check_decoded(const DecodeLimits& limits, std::uint32_t width, std::uint32_t height,
                         std::uint64_t pixel_bytes) {
  if (auto ok = check_image_size(limits, width, height); !ok) return ok;
  const std::uint64_t bytes = saturating_mul(std::uint64_t{width} * height, pixel_bytes);
  if (bytes > limits.max_alloc) return std::unexpected(max_alloc_error(bytes, limits.max_alloc));
  return {};
}

std::uint16_t map_dpx_orientation(std::uint32_t field) {
  constexpr std::uint16_t kCodes[] = {1, 2, 4, 3, 5, 6, 8, 7};
  return field < 8 ? kCodes[field] : 1;
}

}  // namespace

std::uint16_t dpx_orientation(std::span<const std::uint8_t> data) {
  if (data.size() < 770) return 1;
  if (std::memcmp(data.data(), "SDPX", 4) == 0) return map_dpx_orientation(load_be16(&data[768]));
  if (std::memcmp(data.data(), "XPDS", 4) == 0) return map_dpx_orientation(load_le16(&data[768]));
  return 1;
}

std::uint16_t cineon_orientation(std::span<const std::uint8_t> data) {
  return data.size() < 193 ? 1 : map_dpx_orientation(data[192]);
}

std::uint16_t no_orientation(std::span<const std::uint8_t>) { return 1; }

ImageResult apply_orientation(Image image, std::uint16_t code) {
  if (code < 2 || code > 8) return image;
  const bool swap = orientation_swaps_sides(code);
  const std::uint32_t new_width = swap ? image.height : image.width;
  const std::uint32_t new_height = swap ? image.width : image.height;
  auto pixels = orient_pixels(image.samples, image.pixel_bytes(), code, image.width, image.height,
                              new_width);
  if (!pixels) return std::unexpected(pixels.error());
  ImageMetadata meta = std::move(image.metadata);
  const std::uint64_t plane_len =
      std::uint64_t{image.width} * image.height * sample_bytes(image.sample_type);
  for (auto& extra : meta.extra_samples) {
    if (extra.plane.size() != plane_len) continue;
    auto plane = orient_pixels(extra.plane, sample_bytes(image.sample_type), code, image.width,
                               image.height, new_width);
    if (!plane) return std::unexpected(plane.error());
    extra.plane = std::move(*plane);
  }
  if (meta.exif) {
    if (auto reset = exif_reset_orientation(*meta.exif)) meta.exif = std::move(*reset);
  }
  if (meta.xmp) {
    if (auto reset = xmp_reset_orientation(as_text(*meta.xmp))) {
      meta.xmp = std::vector<std::uint8_t>(reset->begin(), reset->end());
    }
  }
  if (swap && meta.dpi) meta.dpi = std::pair{meta.dpi->second, meta.dpi->first};
  auto result = image_from_raw(new_width, new_height, image.color_kind, image.sample_type,
                               std::move(*pixels));
  if (!result) return result;
  result->metadata = std::move(meta);
  result->notes = std::move(image.notes);
  result->icc_profile = std::move(image.icc_profile);
  result->cicp = image.cicp;
  return result;
}

ImageResult decode_image(ImageFormat format, std::span<const std::uint8_t> data,
                         const DecodeLimits& limits) {
  const FormatRow& row = format_row(format);
  if (!row.decode) return std::unexpected(image_error_unsupported(format, row.decode_refusal));
  ImageResult decoded;
  try {
    decoded = row.decode(data, limits);
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_limit("out of memory while decoding"));
  }
  if (!decoded) return decoded;
  Image image = std::move(*decoded);
  complete_resolution(image);
  const std::uint16_t code = stored_orientation(row, data, image);
  if (auto ok = check_decoded(limits, image.width, image.height, image.pixel_bytes()); !ok) {
    return std::unexpected(ok.error());
  }
  if (limits.keep_orientation) return image;
  if (orientation_swaps_sides(code)) {
    if (auto ok = check_decoded(limits, image.height, image.width, image.pixel_bytes()); !ok) {
      return std::unexpected(ok.error());
    }
  }
  return apply_orientation(std::move(image), code);
}

}  // namespace kestrova
