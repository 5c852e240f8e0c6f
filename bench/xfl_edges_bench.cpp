// Reading an XFL edge string of 2,000,000 segments (lines and curves, half
// of the coordinates decimal, half '#' fixed point, style markers between),
// the largest the reader returns. No Debian tool reads edge strings; the
// figure is segments per second.

#include <benchmark/benchmark.h>

#include <string>

#include "libs/xfl/xfl_edges.hpp"

namespace kestrova {
namespace {

const std::string& edge_string() {
  static const std::string edges = [] {
    std::string s = "!1120 1960";
    for (int i = 0; s.size() < 40'000'000 && i < 2'000'000; ++i) {
      const std::string n = std::to_string(i % 4000);
      if (i % 3 == 0) {
        s += "|" + n + " -" + n + ".5";
      } else if (i % 3 == 1) {
        s += "[#" + std::to_string(100 + i % 900) + ".8 #1C " + n + " 20";
      } else {
        s += "S2/#FFFFEC " + n;
      }
    }
    return s;
  }();
  return edges;
}

void xfl_parse_edges_2m_segments(benchmark::State& state) {
  const std::string& edges = edge_string();
  std::size_t segments = 0;
  for (auto _ : state) {
    const auto parsed = xfl_parse_edges(edges);
    segments = parsed.size();
    benchmark::DoNotOptimize(parsed.data());
  }
  if (segments != kXflMaxEdgeSegments)
    state.SkipWithError("the string did not give 2,000,000 segments");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segments));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * edges.size()));
}
BENCHMARK(xfl_parse_edges_2m_segments)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
