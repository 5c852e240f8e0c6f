#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "geom/path.hpp"
#include "geom/planar_map.hpp"
#include "geom/planar_uses.hpp"

namespace kestrova {
namespace {

// A merged drawing: triangles on a square grid of cells 10 wide, touching
// neither each other nor the cell edges, every other one with a curved side.
// Three edges each keep 5,000 of them under the 20,000-edge limit.
std::vector<Path> drawing(int shapes) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shapes))));
  std::vector<Path> out;
  out.reserve(shapes);
  for (int i = 0; i < shapes; ++i) {
    const float x = static_cast<float>(i % columns) * 10;
    const float y = static_cast<float>(i / columns) * 10;
    Path p;
    p.move_to({x + 1, y + 1});
    p.line_to({x + 9, y + 1});
    if (i % 2) {
      p.cubic_to({x + 9, y + 5}, {x + 7, y + 9}, {x + 5, y + 9});
    } else {
      p.line_to({x + 5, y + 9});
    }
    p.close();
    out.push_back(std::move(p));
  }
  return out;
}

// The new stroke: a wave of cubics across the whole drawing, through the
// middle rows, crossing a row of shapes.
Path new_stroke(int shapes) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shapes))));
  const float mid = static_cast<float>(shapes / columns) * 5;
  Path p;
  p.move_to({-5, mid});
  for (int c = 0; c <= columns; ++c) {
    const float x = static_cast<float>(c) * 10;
    p.cubic_to({x - 1.5f, mid + 6}, {x + 1.5f, mid - 6}, {x + 5, mid});
  }
  return p;
}

// Merge drawing: every shape of the drawing with fill and stroke keys (small
// tables, as a real drawing has), the new stroke on top.
void BM_PlanarMergeStroke(benchmark::State& state) {
  const int shapes = static_cast<int>(state.range(0));
  const std::vector<Path> paths = drawing(shapes);
  const Path stroke = new_stroke(shapes);
  std::vector<PlanarInput> inputs;
  for (int i = 0; i < shapes; ++i) {
    inputs.push_back(
        {static_cast<std::uint32_t>(i % 7), static_cast<std::uint32_t>(i % 3), &paths[i], false});
  }
  inputs.push_back({std::nullopt, 0u, &stroke, false});

  std::size_t fills = 0;
  for (auto _ : state) {
    const std::optional<PlanarOutput> out = planar_map_build(inputs, nullptr);
    if (!out) state.SkipWithError("the map gave up");
    fills = out ? out->fills.size() : 0;
    benchmark::DoNotOptimize(fills);
  }
  state.counters["fills"] = static_cast<double>(fills);
  state.SetComplexityN(shapes);
}
BENCHMARK(BM_PlanarMergeStroke)
    ->Arg(1000)
    ->Arg(5000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Near the edge limit: 4,999 squares (19,996 edges) overlapping their
// neighbours, so every edge is cut several times. The time must stay in the
// same range as the merge above, not blow up.
void BM_PlanarNearEdgeLimit(benchmark::State& state) {
  constexpr int kSquares = 4'999;
  constexpr int kColumns = 71;
  std::vector<Path> paths;
  paths.reserve(kSquares);
  for (int i = 0; i < kSquares; ++i) {
    const float x = static_cast<float>(i % kColumns) * 10;
    const float y = static_cast<float>(i / kColumns) * 10;
    Path p;
    p.move_to({x, y});
    p.line_to({x + 14, y + 1});
    p.line_to({x + 13, y + 15});
    p.line_to({x - 1, y + 14});
    p.close();
    paths.push_back(std::move(p));
  }
  std::vector<PlanarInput> inputs;
  for (int i = 0; i < kSquares; ++i)
    inputs.push_back({static_cast<std::uint32_t>(i % 5), 0u, &paths[i], i % 2 == 0});

  std::size_t outputs = 0;
  for (auto _ : state) {
    const std::optional<PlanarOutput> out = planar_map_build(inputs, nullptr);
    outputs = out ? out->fills.size() + out->strokes.size() : 0;
    benchmark::DoNotOptimize(outputs);
  }
  state.counters["outputs"] = static_cast<double>(outputs);
}
BENCHMARK(BM_PlanarNearEdgeLimit)->Unit(benchmark::kMillisecond);

// Worst case for the pair search: 19,999 long lines through one area, every
// box overlapping every other. The pair cap must end it with no result.
void BM_PlanarPairCap(benchmark::State& state) {
  constexpr int kLines = 19'999;
  std::vector<Path> paths;
  paths.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    const double a = std::numbers::pi * i / kLines;
    Path p;
    p.move_to({static_cast<float>(500 * std::cos(a)), static_cast<float>(500 * std::sin(a))});
    p.line_to({static_cast<float>(-500 * std::cos(a)), static_cast<float>(-500 * std::sin(a))});
    paths.push_back(std::move(p));
  }
  std::vector<PlanarInput> inputs;
  for (const Path& p : paths)
    inputs.push_back({std::nullopt, 0u, &p, false});
  for (auto _ : state) {
    const std::optional<PlanarOutput> out = planar_map_build(inputs, nullptr);
    if (out) state.SkipWithError("expected the pair cap to stop the build");
  }
}
BENCHMARK(BM_PlanarPairCap)->Unit(benchmark::kMillisecond)->Iterations(1);

// A long self-crossing outline filled by the non-zero rule, as a scribbled
// brush stroke gives: one input with thousands of regions, each tested
// against the whole outline. A smooth random walk of lines in a 500-unit
// disc.
void BM_PlanarScribble(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  Path p;
  float x = 250, y = 250, heading = 0;
  p.move_to({x, y});
  for (int i = 0; i < steps; ++i) {
    float turned = heading + (next() - 0.5f) * 1.6f;
    if (std::hypot(x - 250, y - 250) > 220) {
      const float to_middle = std::atan2(250 - y, 250 - x);
      turned = heading + std::remainder(to_middle - heading, 2 * std::numbers::pi_v<float>) * 0.5f;
    }
    x += 25 * std::cos((heading + turned) / 2);
    y += 25 * std::sin((heading + turned) / 2);
    heading = turned;
    p.line_to({x, y});
  }
  p.close();
  const PlanarInput input{1u, 2u, &p, false};
  std::size_t outputs = 0;
  for (auto _ : state) {
    const std::optional<PlanarOutput> out = planar_map_build({&input, 1}, nullptr);
    if (!out) state.SkipWithError("the map gave up");
    outputs = out ? out->fills.size() + out->strokes.size() : 0;
    benchmark::DoNotOptimize(outputs);
  }
  state.counters["outputs"] = static_cast<double>(outputs);
}
BENCHMARK(BM_PlanarScribble)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace kestrova
