#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "doc/warp_ops.hpp"

namespace kestrova {
namespace {

// The largest outline that is always subdivided.
constexpr int kCommands = 12'500;

// A closed outline around a circle of radius 1000, lines and cubics in turn,
// with a spike every 50 commands that cuts across the middle so that some
// edges cross the whole grid.
Path outline() {
  Path path;
  path.reserve(kCommands, 2 * kCommands);
  const int steps = kCommands - 2;
  auto at = [&](double i, double r) {
    const double a = 2 * std::numbers::pi * i / steps;
    return Vec2{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  path.move_to(at(0, 1000));
  for (int i = 1; i <= steps; ++i) {
    if (i % 50 == 0) {
      path.line_to(at(i + steps / 2.0, 1000));
    } else if (i % 3 == 0) {
      path.line_to(at(i, 1000));
    } else {
      path.cubic_to(at(i - 0.66, 1010), at(i - 0.33, 990), at(i, 1000));
    }
  }
  path.close();
  return path;
}

Warp bent_warp() {
  Warp w;
  w.rest = make_shared_record<Path>(outline());
  w.resolution = 48;
  w.pins = {{1, {-1000, 0}, {-1000, 0}},
            {2, {1000, 0}, {1100, 150}},
            {3, {0, 1000}, {-80, 950}},
            {4, {0, -1000}, {30, -1000}}};
  return w;
}

void BM_WarpPath12500Commands48x48(benchmark::State& state) {
  const Warp w = bent_warp();
  std::size_t points = 0;
  for (auto _ : state) {
    const Shared<Path> bent = warp_path(w);
    points = bent->points().size();
    benchmark::DoNotOptimize(bent.get());
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_WarpPath12500Commands48x48)->Unit(benchmark::kMillisecond);

void BM_WarpMesh48x48(benchmark::State& state) {
  const Warp w = bent_warp();
  for (auto _ : state)
    benchmark::DoNotOptimize(warp_mesh(w));
}
BENCHMARK(BM_WarpMesh48x48)->Unit(benchmark::kMicrosecond);

void BM_PathHash12500Commands(benchmark::State& state) {
  const Path p = outline();
  for (auto _ : state)
    benchmark::DoNotOptimize(path_hash(p));
}
BENCHMARK(BM_PathHash12500Commands)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
