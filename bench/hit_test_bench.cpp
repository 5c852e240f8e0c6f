#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "engine/session/hit_test.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kItems = 100'000;
constexpr std::uint64_t kLayers = 100;

// 100,000 filled 8 × 8 squares on a 400 × 250 grid of 10-unit cells, every
// tenth stroked, spread over 100 layers: what a busy frame hands the
// pointer-move test.
struct BusyFrame {
  DisplayList list;
  Timeline timeline;
};

BusyFrame busy_frame() {
  BusyFrame frame;
  for (std::uint64_t id = 1; id <= kLayers; ++id) {
    Layer layer;
    layer.id = id;
    frame.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  Path square;
  square.move_to({0, 0});
  square.line_to({8, 0});
  square.line_to({8, 8});
  square.line_to({0, 8});
  square.close();
  const Shared<Path> path = Shared<Path>::make(std::move(square));
  frame.list.items.reserve(kItems);
  for (std::uint32_t i = 0; i < kItems; ++i) {
    DisplayItem item;
    item.path = path;
    item.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.8f, 1}}};
    if (i % 10 == 0) item.stroke = Stroke{};
    item.transform =
        Affine{{1, 0, 0, 1, static_cast<float>(i % 400) * 10, static_cast<float>(i / 400) * 10}};
    item.layer_id = 1 + i % kLayers;
    item.element_id = 1000 + i;
    frame.list.items.push_back(std::move(item));
  }
  return frame;
}

void BM_HitTestList100k(benchmark::State& state) {
  const BusyFrame frame = busy_frame();
  // Half of the pointer positions fall in gaps between squares.
  const float points[][2] = {
      {1234.5f, 876.5f}, {1239.0f, 879.0f}, {5.0f, 5.0f}, {3999.0f, 2499.0f}};
  std::size_t k = 0;
  for (auto _ : state) {
    const float* p = points[k++ % 4];
    const std::optional<SelectionPair> hit =
        hit_test_list(frame.list, frame.timeline, p[0], p[1], 2);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_HitTestList100k)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
