#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geom/brush.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr int kSamples = 2'000;

// A pen stroke of 2,000 readings across a 1000 × 400 stage area: a wave with
// a loop, pressure swelling and easing, the pen leaning a little.
std::vector<StrokePoint> pen_stroke() {
  std::vector<StrokePoint> pts;
  pts.reserve(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / (kSamples - 1);
    const double x = 50 + 900 * t + 60 * std::sin(t * 18);
    const double y = 200 + 150 * std::sin(t * 7) + 60 * std::cos(t * 18);
    const float pressure = static_cast<float>(0.35 + 0.6 * std::sin(t * 3.14159));
    pts.push_back({static_cast<float>(x), static_cast<float>(y), pressure,
                   PenTilt{static_cast<float>(60 + 20 * t), static_cast<float>(90 * t)}});
  }
  return pts;
}

// Stage units per screen point at 100 % zoom.
constexpr float kUnit = 1.0f;
constexpr float kSmoothing = 1.0f;

void run(benchmark::State& state, const BrushDynamics& dynamics) {
  const std::vector<StrokePoint> pts = pen_stroke();
  const BrushTip tip{40, 30, 0.8f, BrushTipShape::round};
  std::size_t commands = 0;
  for (auto _ : state) {
    const Path p = brush_stroke_outline(pts, tip, dynamics, kSmoothing, kUnit);
    commands = p.size();
    benchmark::DoNotOptimize(commands);
  }
  state.counters["grid_cells"] =
      static_cast<double>(brush_stroke_grid_cells(pts, tip, dynamics, kSmoothing, kUnit));
  state.counters["commands"] = static_cast<double>(commands);
}

void BM_BrushOutlineTextured(benchmark::State& state) {
  BrushDynamics d;
  d.texture = 0.5f;
  d.jitter = 0.2f;
  run(state, d);
}
BENCHMARK(BM_BrushOutlineTextured)->Unit(benchmark::kMillisecond);

void BM_BrushOutlineSpaced(benchmark::State& state) {
  BrushDynamics d;
  d.spacing = 0.5f;
  run(state, d);
}
BENCHMARK(BM_BrushOutlineSpaced)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
