#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "geom/envelope_warp.hpp"

namespace kestrova {
namespace {

constexpr int kCommands = 10'000;
const Rect kBox{-1000, -1000, 1000, 1000};

// A closed outline around a circle filling the box, lines and cubics in
// turn, with a spoke to the far side every 50 commands so that some
// segments cross the whole net.
Path outline() {
  Path path;
  path.reserve(kCommands, 2 * kCommands);
  const int steps = kCommands - 2;
  auto at = [&](double i, double r) {
    const double a = 2 * std::numbers::pi * i / steps;
    return Vec2{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  path.move_to(at(0, 950));
  for (int i = 1; i <= steps; ++i) {
    if (i % 50 == 0) {
      path.line_to(at(i + steps / 2.0, 950));
    } else if (i % 3 == 0) {
      path.line_to(at(i, 950));
    } else {
      path.cubic_to(at(i - 0.66, 960), at(i - 0.33, 940), at(i, 950));
    }
  }
  path.close();
  return path;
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
