#include "libs/image_codecs/image.hpp"

#include <cstring>

#include "libs/image_codecs/byte_io.hpp"

namespace kestrova {

std::string_view color_kind_name(ColorKind kind) {
  static constexpr std::string_view kNames[] = {"Gray", "GrayA", "Rgb",   "Rgba",
                                                "Cmyk", "CmykA", "Lab", "LabA"};
  return kNames[static_cast<int>(kind) & 7];
}

std::string_view sample_type_name(SampleType type) {
  static constexpr std::string_view kNames[] = {"U8", "U16", "F16", "F32"};
  return kNames[static_cast<int>(type) & 3];
}

Image Image::clone() const {
  Image copy;
  copy.samples = samples;
  copy.metadata = metadata;
  copy.notes = notes;
  copy.icc_profile = icc_profile;
  copy.cicp = cicp;
  copy.width = width;
  copy.height = height;
  copy.sample_type = sample_type;
  copy.color_kind = color_kind;
  return copy;
}

std::optional<std::uint64_t> image_byte_size(std::uint32_t width, std::uint32_t height,
                                             ColorKind kind, SampleType type) {
  std::uint64_t n = 0;
  if (__builtin_mul_overflow(std::uint64_t{width}, std::uint64_t{height}, &n) ||
      __builtin_mul_overflow(n, std::uint64_t{channel_count(kind) * sample_bytes(type)}, &n)) {
    return std::nullopt;
  }
  return n;
}

ImageResult image_from_raw(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           SampleType type, std::vector<std::uint8_t> samples) {
  const auto expected = image_byte_size(width, height, kind, type);
  if (!expected) return std::unexpected(image_error_invalid("image size overflows usize"));
  if (samples.size() != *expected) {
    return std::unexpected(image_error_invalid(
        "buffer has " + std::to_string(samples.size()) + " bytes, expected " +
        std::to_string(*expected) + " for " + std::to_string(width) + "x" +
        std::to_string(height) + " " + std::string(color_kind_name(kind)) + " " +
        std::string(sample_type_name(type))));
  }
  Image image;
  image.samples = std::move(samples);
  image.width = width;
  image.height = height;
  image.color_kind = kind;
  image.sample_type = type;
  return image;
}

ImageResult image_from_f32(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           std::span<const float> values) {
  std::vector<std::uint8_t> bytes(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) store_f32_le(bytes.data() + 4 * i, values[i]);
  return image_from_raw(width, height, kind, SampleType::F32, std::move(bytes));
}

ImageResult image_from_u16(std::uint32_t width, std::uint32_t height, ColorKind kind,
                           std::span<const std::uint16_t> values) {
  std::vector<std::uint8_t> bytes(values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) store_le16(bytes.data() + 2 * i, values[i]);
  return image_from_raw(width, height, kind, SampleType::U16, std::move(bytes));
}

}  // namespace kestrova
