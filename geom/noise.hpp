#pragma once
// Deterministic noise for brush effects: the same inputs always give the same
// values, on every thread and every run.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrova {

// The SplitMix64 output mix of z, as a double in [0, 1) from its top 53 bits.
double splitmix64_unit(std::uint64_t z);

// Smoothly interpolated lattice noise in [0, 1): lattice points `spacing`
// apart carry hashed values that are blended with smoothstep weights. A NaN
// coordinate reads as lattice cell 0.
double value_noise(double x, double y, double spacing, std::uint64_t seed);

// value_noise with one spacing and seed, for many nearby points: the corner
// values of the last lattice cell are kept, so neighbouring points in one
// cell cost no hashing. Results equal value_noise exactly. Inline because it
// runs once per painted grid cell.
class ValueNoiseSampler {
 public:
  ValueNoiseSampler(double spacing, std::uint64_t seed) : spacing_(spacing), seed_(seed) {}

  double at(double x, double y) {
    const Axis ax = lattice_axis(x / spacing_);
    const Axis ay = lattice_axis(y / spacing_);
    if (!cached_ || ax.cell != cell_x_ || ay.cell != cell_y_) load(ax.cell, ay.cell);
    const double top = corner_[0] + (corner_[1] - corner_[0]) * ax.weight;
    const double bottom = corner_[2] + (corner_[3] - corner_[2]) * ax.weight;
    return top + (bottom - top) * ay.weight;
  }

  struct Axis {
    std::int64_t cell;
    double weight;  // smoothstep of the fraction inside the cell
  };

  // The lattice cell of v (floor, held to ±1e15 so it converts; NaN reads as
  // cell 0) and the smoothstep weight of the fraction inside it.
  static Axis lattice_axis(double v) {
    if (std::isnan(v)) return {0, 0.0};
    const double held = std::clamp(v, -1e15, 1e15);
    std::int64_t cell = static_cast<std::int64_t>(held);
    if (static_cast<double>(cell) > held) --cell;
    // The fraction only leaves 0..1 for held coordinates; kept there, the
    // result stays within the range of the lattice values.
    const double t = std::clamp(v - static_cast<double>(cell), 0.0, 1.0);
    return {cell, t * t * (3 - 2 * t)};
  }

 private:
  void load(std::int64_t x, std::int64_t y);

  double spacing_;
  std::uint64_t seed_;
  bool cached_ = false;
  std::int64_t cell_x_ = 0;
  std::int64_t cell_y_ = 0;
  double corner_[4] = {};  // (X, Y), (X + 1, Y), (X, Y + 1), (X + 1, Y + 1)
};

}  // namespace kestrova
