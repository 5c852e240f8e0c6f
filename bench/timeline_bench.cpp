#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "doc/document.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kKeyframes = 100'000;

// Keyframes every 3 frames, each 2 long, so a third of the frames fall in gaps.
const Layer& long_layer() {
  static const Layer layer = [] {
    Layer l;
    l.keyframes.reserve(kKeyframes);
    for (std::uint32_t i = 0; i < kKeyframes; ++i) {
      Keyframe k;
      k.start = 3 * i;
      k.duration = 2;
      l.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
    }
    return l;
  }();
  return layer;
}

void BM_KeyframeAtRandomFrames(benchmark::State& state) {
  const Layer& layer = long_layer();
  std::mt19937 rng(1);
  std::uniform_int_distribution<std::uint32_t> pick(0, 3 * kKeyframes + 10);
  std::vector<std::uint32_t> frames(4096);
  for (std::uint32_t& f : frames)
    f = pick(rng);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(keyframe_at(layer, frames[next]));
    next = (next + 1) & (frames.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyframeAtRandomFrames);

}  // namespace
}  // namespace kestrova
