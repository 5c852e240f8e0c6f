#pragma once
// The PNG writer, for callers that hold samples already in PNG layout (the
// encode entry and the animated PNG writer).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "libs/image_codecs/encode_image.hpp"

namespace kestrova {

struct PngInput {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ColorKind color_kind = ColorKind::Rgba;
  SampleType sample_type = SampleType::U8;
  std::span<const std::uint8_t> samples;  // 16-bit samples big-endian
  const ImageMetadata& metadata;
  const std::vector<std::uint8_t>* icc_profile = nullptr;
  std::optional<Cicp> cicp;
};

EncodeResult png_encode(const PngInput& input, const EncodeOptions& options);

}  // namespace kestrova
