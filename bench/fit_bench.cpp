#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "geom/fit.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr int kSamples = 20'000;

// A pen-like trace: a slow wave with tight loops now and then, sampled about
// half a unit apart, with up to ±0.3 units of deterministic jitter.
std::vector<Vec2> noisy_samples() {
  std::vector<Vec2> pts;
  pts.reserve(kSamples);
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  auto noise = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5) * 0.6;
  };
  for (int i = 0; i < kSamples; ++i) {
    const double t = i * 0.05;
    const double loop = std::sin(t * 0.07) > 0.9 ? 6 : 0;
    const double x = t * 10 + loop * std::cos(t * 2);
    const double y = 60 * std::sin(t * 0.3) + loop * std::sin(t * 2);
    pts.push_back({static_cast<float>(x + noise()), static_cast<float>(y + noise())});
  }
  return pts;
}

void BM_FitPolylineCubics(benchmark::State& state) {
  const std::vector<Vec2> pts = noisy_samples();
  const float tolerance = static_cast<float>(state.range(0)) / 4;
  std::size_t commands = 0;
  for (auto _ : state) {
    const Path p = fit_polyline_cubics(pts, tolerance, 2 * tolerance, false, 60);
    commands = p.size();
    benchmark::DoNotOptimize(commands);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.counters["commands"] = static_cast<double>(commands);
}
// Tolerance 0.5 and 2 (argument / 4).
BENCHMARK(BM_FitPolylineCubics)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
