// raw_points_of at its caps: two merge shapes of 30,000 curves each give
// 60,001 anchor candidates and 120,000 handle candidates, so both lists fill
// to 50,000 and every later point is refused at the cap. A second case makes
// every point a near-duplicate, so each lookup walks its 3 × 3 cell block.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "doc/document.hpp"
#include "engine/commands/raw_points.hpp"

namespace kestrova {
namespace {

Shared<Element> wave(std::uint64_t id, float y, float step) {
  Path p;
  p.move_to({0, y});
  for (int i = 0; i < 30'000; ++i) {
    const float x = static_cast<float>(i) * step;
    p.cubic_to({x + step * 0.3f, y + 5}, {x + step * 0.7f, y + 5}, {x + step, y});
  }
  Element e;
  e.id = id;
  Shape s;
  s.path = Shared<Path>::make(std::move(p));
  s.merge = true;
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

void BM_RawPointsAtCaps(benchmark::State& state) {
  const std::vector<Shared<Element>> elements{wave(1, 0, 10), wave(2, 100, 10)};
  const std::vector<std::uint64_t> ids{1, 2};
  for (auto _ : state) {
    RawPointMap map = raw_points_in(elements, ids);
    benchmark::DoNotOptimize(map.anchors.data());
  }
}
BENCHMARK(BM_RawPointsAtCaps)->Unit(benchmark::kMillisecond);

void BM_RawPointsAllDuplicates(benchmark::State& state) {
  // Two identical shapes: the second one's points are all refused.
  const std::vector<Shared<Element>> elements{wave(1, 0, 10), wave(2, 0, 10)};
  const std::vector<std::uint64_t> ids{2, 1};
  for (auto _ : state) {
    RawPointMap map = raw_points_in(elements, ids);
    benchmark::DoNotOptimize(map.handles.data());
  }
}
BENCHMARK(BM_RawPointsAllDuplicates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
