// SVG path data: MB/s and commands/s on a long path of lines, quadratics and
// cubics in absolute form. Peer in the same run: the document path reader
// (`path_from_svg_data`) on the same text.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "geom/path.hpp"
#include "geom/path_text.hpp"
#include "libs/svg/path_data.hpp"

namespace kestrova {
namespace {

constexpr int kCommands = 100'000;

const std::string& path_text() {
  static const std::string text = [] {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> c(-1000, 1000);
    Path p;
    p.move_to({c(rng), c(rng)});
    for (int i = 1; i < kCommands; ++i) {
      switch (i % 3) {
        case 0:
          p.line_to({c(rng), c(rng)});
          break;
        case 1:
          p.quad_to({c(rng), c(rng)}, {c(rng), c(rng)});
          break;
        default:
          p.cubic_to({c(rng), c(rng)}, {c(rng), c(rng)}, {c(rng), c(rng)});
          break;
      }
    }
    return path_to_svg_data(p);
  }();
  return text;
}

void BM_SvgPathData(benchmark::State& state) {
  const std::string& text = path_text();
  for (auto _ : state)
    benchmark::DoNotOptimize(svg_path_data_parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCommands);
}
BENCHMARK(BM_SvgPathData)->Unit(benchmark::kMillisecond);

void BM_SvgPathDataPeerDocumentReader(benchmark::State& state) {
  const std::string& text = path_text();
  for (auto _ : state)
    benchmark::DoNotOptimize(path_from_svg_data(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCommands);
}
BENCHMARK(BM_SvgPathDataPeerDocumentReader)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
