#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geom/coverage_contours.hpp"

namespace kestrova {
namespace {

constexpr std::int64_t kSide = 4000;  // 16,000,000 samples: the largest grid traced

std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double unit(std::uint64_t& state) {
  return static_cast<double>(split_mix(state) >> 11) * 0x1.0p-53;
}

// Overlapping soft-edged discs, the kind of coverage a brush stroke or a
// bucket fill leaves: `discs` of radius 8..120 with a 3-sample soft rim.
std::vector<float> soft_discs(int discs) {
  std::vector<float> grid(static_cast<std::size_t>(kSide * kSide), 0.0f);
  std::uint64_t seed = 42;
  for (int k = 0; k < discs; ++k) {
    const double cx = unit(seed) * kSide;
    const double cy = unit(seed) * kSide;
    const double r = 8 + unit(seed) * 112;
    const auto x0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(cx - r - 2));
    const auto x1 = std::min<std::int64_t>(kSide - 1, static_cast<std::int64_t>(cx + r + 2));
    const auto y0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(cy - r - 2));
    const auto y1 = std::min<std::int64_t>(kSide - 1, static_cast<std::int64_t>(cy + r + 2));
    for (std::int64_t y = y0; y <= y1; ++y) {
      for (std::int64_t x = x0; x <= x1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        const auto v = static_cast<float>(std::clamp((r - d) / 3 + 0.5, 0.0, 1.0));
        float& cell = grid[static_cast<std::size_t>(y * kSide + x)];
        cell = std::max(cell, v);
      }
    }
  }
  return grid;
}

void BM_CoverageGridContours(benchmark::State& state) {
  const std::vector<float> grid = soft_discs(static_cast<int>(state.range(0)));
  std::size_t contours = 0;
  std::size_t points = 0;
  for (auto _ : state) {
    const auto result = coverage_grid_contours(grid, kSide, kSide);
    contours = result.size();
    points = 0;
    for (const auto& c : result)
      points += c.size();
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CoverageGridContours)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
