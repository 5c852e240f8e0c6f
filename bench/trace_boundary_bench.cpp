// trace_boundary_chain over a 1920 × 1080 label grid, walked as the tracer
// walks it: every border edge not yet marked starts a chain, so each border
// is walked once. "blocks" is a grid of 8 × 8 regions (32,400 regions with
// junctions at every block corner); "noise" labels each pixel from a small
// hash into 4 labels, so most vertices are junctions and chains are short.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/commands/trace_boundary.hpp"

namespace kestrova {
namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

std::vector<std::uint32_t> block_labels() {
  std::vector<std::uint32_t> labels(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      labels[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint32_t>((y / 8) * (kWidth / 8) + x / 8);
    }
  }
  return labels;
}

std::vector<std::uint32_t> noise_labels() {
  std::vector<std::uint32_t> labels(static_cast<std::size_t>(kWidth) * kHeight);
  std::uint32_t h = 2463534242u;
  for (std::uint32_t& label : labels) {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    label = (h >> 7) % 4;
  }
  return labels;
}

void trace_all(benchmark::State& state, const std::vector<std::uint32_t>& labels) {
  const LabelGrid grid{kWidth, kHeight, labels};
  const std::uint64_t edges = trace_edge_count(grid);
  std::vector<std::uint8_t> visited(edges);
  for (auto _ : state) {
    std::fill(visited.begin(), visited.end(), 0);
    std::uint64_t points = 0;
    for (std::int32_t y = 0; y <= kHeight; ++y) {
      for (std::int32_t x = 0; x <= kWidth; ++x) {
        for (TraceDir dir : {TraceDir::px, TraceDir::py}) {
          const TraceEdge edge = trace_edge_at(grid, x, y, dir);
          if (!edge.border || visited[edge.id]) continue;
          if (auto chain = trace_boundary_chain(grid, x, y, dir, visited, edges)) {
            points += chain->points.size();
          }
        }
      }
    }
    benchmark::DoNotOptimize(points);
  }
}

void BM_TraceBlocks(benchmark::State& state) {
  trace_all(state, block_labels());
}
BENCHMARK(BM_TraceBlocks)->Unit(benchmark::kMillisecond);

void BM_TraceNoise(benchmark::State& state) {
  trace_all(state, noise_labels());
}
BENCHMARK(BM_TraceNoise)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
