#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "geom/path_text.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kCommands = 1'000'000;

// A drawing-like outline: subpaths of lines and cubics with coordinates
// rounded to thousandths, as they come out of editing ("123.456").
Path make_path() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-500'000, 500'000);
  std::uniform_int_distribution<int> kind(0, 99);
  const auto v = [&] { return Vec2{coord(rng) / 1000.0f, coord(rng) / 1000.0f}; };
  Path path;
  path.reserve(kCommands, kCommands * 2);
  while (path.size() < kCommands) {
    const int k = kind(rng);
    if (path.empty() || k < 2) {
      path.move_to(v());
    } else if (k < 4) {
      path.close();
    } else if (k < 55) {
      path.line_to(v());
    } else {
      path.cubic_to(v(), v(), v());
    }
  }
  return path;
}

const Path& bench_path() {
  static const Path path = make_path();
  return path;
}

void BM_PathTextWrite(benchmark::State& state) {
  const Path& path = bench_path();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = path_to_svg_data(path);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PathTextWrite)->Unit(benchmark::kMillisecond);

void BM_PathTextRead(benchmark::State& state) {
  const std::string text = path_to_svg_data(bench_path());
  for (auto _ : state) {
    auto path = path_from_svg_data(text);
    if (!path) state.SkipWithError(path.error().c_str());
    benchmark::DoNotOptimize(path);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PathTextRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
