#include "libs/image_codecs/image_limits.hpp"

#include <string>

#include "base/saturate.hpp"

namespace kestrova {

DecodeLimits document_decode_limits() {
  return {std::uint64_t{1} << 30, std::uint64_t{8} << 30, 8192, 8192, false};
}

ImageError max_alloc_error(std::uint64_t bytes, std::uint64_t max_alloc) {
  return image_error_limit(std::to_string(bytes) + " bytes exceed max_alloc " +
                           std::to_string(max_alloc));
}

ImageCheck check_image_size(const DecodeLimits& limits, std::uint32_t width,
                            std::uint32_t height) {
  const std::string dims = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) {
    return std::unexpected(image_error_invalid("zero-sized image " + dims));
  }
  if (width > limits.max_width || height > limits.max_height) {
    return std::unexpected(image_error_limit("dimensions " + dims + " exceed max " +
                                             std::to_string(limits.max_width) + "x" +
                                             std::to_string(limits.max_height)));
  }
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > limits.max_pixels) {
    return std::unexpected(image_error_limit(std::to_string(pixels) + " pixels exceed max " +
                                             std::to_string(limits.max_pixels)));
  }
  return {};
}

ImageCheck check_image_bytes(const DecodeLimits& limits, std::uint32_t width,
                             std::uint32_t height, std::uint64_t bytes_per_pixel) {
  if (auto ok = check_image_size(limits, width, height); !ok) return ok;
  const std::uint64_t bytes =
      saturating_mul(std::uint64_t{width} * height, bytes_per_pixel);
  if (bytes > limits.max_alloc) return std::unexpected(max_alloc_error(bytes, limits.max_alloc));
  return {};
}

ImageCheck check_image_layout(const DecodeLimits& limits, std::uint32_t width,
                              std::uint32_t height, ColorKind kind, SampleType type) {
  return check_image_bytes(limits, width, height, channel_count(kind) * sample_bytes(type));
}

ImageCheck check_file_can_hold(std::uint64_t needed, std::uint64_t file_length,
                               std::uint64_t ratio) {
  const std::uint64_t cap =
      saturating_add(saturating_mul(file_length, ratio), std::uint64_t{1} << 20);
  if (needed <= cap) return {};
  return std::unexpected(image_error_limit("a " + std::to_string(file_length) +
                                           " byte file cannot hold " + std::to_string(needed) +
                                           " bytes of image data"));
}

}  // namespace kestrova
