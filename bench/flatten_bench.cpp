#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "geom/flatten.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr int kCommands = 100'000;

// A wavy closed outline around a circle of radius 1000: lines and cubics in
// turn, each cubic bulging out or in, so curves get a spread of segment counts.
Path wavy_outline() {
  Path path;
  path.reserve(kCommands, 2 * kCommands);
  const int steps = kCommands - 2;  // between the MoveTo and the Close
  auto at = [&](double i, double r) {
    const double a = 2 * std::numbers::pi * i / steps;
    return Vec2{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  path.move_to(at(0, 1000));
  for (int i = 1; i <= steps; ++i) {
    const double r = 1000 + ((i % 7) - 3) * 2.0;
    if (i % 3 == 0) {
      path.line_to(at(i, r));
    } else {
      const double bulge = (i % 2) ? 12 : -9;
      path.cubic_to(at(i - 0.66, r + bulge), at(i - 0.33, r - bulge), at(i, r));
    }
  }
  path.close();
  return path;
}

const Path& outline() {
  static const Path path = wavy_outline();
  return path;
}

void BM_PathFlatten(benchmark::State& state) {
  const Path& path = outline();
  const Affine zoom =
      Affine::scale(static_cast<float>(state.range(0)), static_cast<float>(state.range(0)));
  std::size_t points = 0;
  for (auto _ : state) {
    const auto lines = path_flatten(path, zoom, 0.25f);
    points = lines.empty() ? 0 : lines[0].points.size();
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PathFlatten)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_PathContainsPoint(benchmark::State& state) {
  const Path& path = outline();
  // Arg 0: the centre; arg 1: just inside the wavy rim.
  const float x = state.range(0) == 0 ? 0.0f : 985.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path_contains_point(path, x, 0.5f, Affine::identity(), false));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
}
BENCHMARK(BM_PathContainsPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PathDistanceToPoint(benchmark::State& state) {
  const Path& path = outline();
  for (auto _ : state) {
    benchmark::DoNotOptimize(path_distance_to_point(path, 990.0f, 3.0f, Affine::identity()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
}
BENCHMARK(BM_PathDistanceToPoint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
