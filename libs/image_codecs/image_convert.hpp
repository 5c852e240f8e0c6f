#pragma once
// Conversions between every colour kind and sample type.

#include <cstdint>
#include <span>
#include <vector>

#include "libs/image_codecs/image.hpp"

namespace kestrova {

// U8 / 255, U16 / 65535, F16 widened exactly, F32 copied; a trailing partial
// sample is ignored.
std::vector<float> samples_to_f32(std::span<const std::uint8_t> samples, SampleType type);

// NaN -> 0 and clamped to 0..1 for the integer types (rounded half away from
// zero); F16 narrowed to nearest even; F32 copied.
std::vector<std::uint8_t> f32_to_samples(std::span<const float> values, SampleType type);

// A new image in the requested layout; the source is unchanged. Cannot fail.
Image image_convert(const Image& src, ColorKind kind, SampleType type);

}  // namespace kestrova
