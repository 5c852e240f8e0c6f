#include "geom/noise.hpp"

namespace kestrova {

namespace {

double lattice_value(std::int64_t i, std::int64_t j, std::uint64_t seed) {
  const std::uint64_t a = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
  const std::uint64_t b = ((seed << 52) + static_cast<std::uint64_t>(j)) * 0xC2B2AE3D27D4EB4FULL;
  return splitmix64_unit(a ^ b);
}

}  // namespace

double splitmix64_unit(std::uint64_t z) {
  z ^= z >> 30;
  z *= 0xBF58476D1CE4E5B9ULL;
  z ^= z >> 27;
  z *= 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void ValueNoiseSampler::load(std::int64_t x, std::int64_t y) {
  // Cells are held far inside the range, so the neighbours cannot overflow.
  corner_[0] = lattice_value(x, y, seed_);
  corner_[1] = lattice_value(x + 1, y, seed_);
  corner_[2] = lattice_value(x, y + 1, seed_);
  corner_[3] = lattice_value(x + 1, y + 1, seed_);
  cell_x_ = x;
  cell_y_ = y;
  cached_ = true;
}

double value_noise(double x, double y, double spacing, std::uint64_t seed) {
  return ValueNoiseSampler(spacing, seed).at(x, y);
}

}  // namespace kestrova
