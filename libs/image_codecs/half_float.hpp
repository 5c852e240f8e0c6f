#pragma once
// Exact IEEE binary16 <-> binary32 conversions (round to nearest even, NaN
// kept quiet), shared by every reader and writer that meets half floats.

#include <cstdint>

namespace kestrova {

float f16_to_f32(std::uint16_t h);
std::uint16_t f32_to_f16(float f);

}  // namespace kestrova
