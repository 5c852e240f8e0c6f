#include <benchmark/benchmark.h>

#include "bench/ring_outline.hpp"
#include "doc/warp_ops.hpp"

namespace kestrova {
namespace {

// The largest outline that is always subdivided.
constexpr int kCommands = 12'500;

Path outline() {
  return bench::ring_outline(kCommands, 1000);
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
