#include <benchmark/benchmark.h>

#include "bench/ring_outline.hpp"
#include "geom/envelope_warp.hpp"

namespace kestrova {
namespace {

constexpr int kCommands = 10'000;
const Rect kBox{-1000, -1000, 1000, 1000};

Path outline() {
  return bench::ring_outline(kCommands, 950);
}

// Every side pulled into an S and two corners dragged across, the inside
// following: a net no artist would keep, which is the point.
EnvelopeNet strongly_bent_net() {
  EnvelopeNet net = envelope_from_box(kBox);
  net.at(0, 1).y -= 900;
  net.at(0, 2).y += 900;
  net.at(3, 1).y += 900;
  net.at(3, 2).y -= 900;
  net.at(1, 0).x -= 800;
  net.at(2, 0).x += 800;
  net.at(1, 3).x += 800;
  net.at(2, 3).x -= 800;
  net.at(0, 3) = net.at(0, 3) + Vec2{600, -700};
  net.at(3, 0) = net.at(3, 0) + Vec2{-500, 650};
  envelope_coons_inner(net);
  return net;
}

void BM_EnvelopeWarpPath(benchmark::State& state) {
  const Path path = outline();
  const EnvelopeNet net = strongly_bent_net();
  std::size_t out_commands = 0;
  for (auto _ : state) {
    std::optional<Path> out = envelope_warp_path(path, net, kBox, 0.05f);
    out_commands = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["out_commands"] = static_cast<double>(out_commands);
  state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_EnvelopeWarpPath)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
