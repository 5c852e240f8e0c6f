// Stroke outlines of a 10k-point dashed polyline.
#include <benchmark/benchmark.h>

#include <cmath>

#include "render/stroke_outline.hpp"

namespace kestrova {
namespace {

void BM_StrokeOutlineDashed10k(benchmark::State& state) {
  Polyline line;
  for (int i = 0; i < 10'000; ++i) {
    const float t = static_cast<float>(i);
    line.points.push_back({t * 0.8f, 200 + 120 * std::sin(t * 0.01f) + 10 * std::sin(t * 0.3f)});
  }
  Stroke stroke;
  stroke.width = 3;
  stroke.style.dash = DashedDash{0, Shared<std::vector<float>>::make(std::vector<float>{12, 6})};
  const std::vector<Polyline> subpaths{line};
  std::size_t polygons = 0;
  for (auto _ : state) {
    auto out = stroke_outline_polygons(subpaths, stroke, {}, true);
    polygons = out ? out->polygons.size() : 0;
    benchmark::DoNotOptimize(polygons);
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_StrokeOutlineDashed10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
