#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/draw_order.hpp"
#include "doc/element_bounds.hpp"
#include "doc/layer_parenting.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

Shared<Element> instance_of(std::uint64_t symbol, Affine transform) {
  SymbolInstance instance;
  instance.symbol = symbol;
  Element e;
  e.transform = transform;
  e.kind = instance;
  return Shared<Element>::make(std::move(e));
}

Shared<Element> square_shape(Affine transform) {
  Shape shape;
  shape.path = Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({1, 0}),
                                       PathCmd::line_to({1, 1}), PathCmd::close()});
  Element e;
  e.transform = transform;
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

// A symbol holding a square and eight instances of itself: 8^32 elements
// down to the nesting limit, so only the budget ends the walk.
void BM_BoundsOfSelfNestingFanOut8(benchmark::State& state) {
  Keyframe keyframe;
  for (int i = 0; i < 8; ++i) {
    keyframe.elements.push_back(instance_of(1, Affine{{0.5f, 0, 0, 0.5f, float(i), 0}}));
  }
  keyframe.elements.push_back(square_shape({}));
  Layer layer;
  layer.keyframes.push_back(Shared<Keyframe>::make(std::move(keyframe)));
  Symbol symbol;
  symbol.id = 1;
  symbol.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  Document doc;
  doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  const Shared<Element> top = instance_of(1, {});

  for (auto _ : state) {
    BoundsBudget budget;
    benchmark::DoNotOptimize(element_bounds(doc, *top, top->transform, 0, budget));
    if (!budget.exhausted) state.SkipWithError("the budget did not run out");
  }
  state.SetItemsProcessed(state.iterations() * kBoundsBudgetUnits);
}
BENCHMARK(BM_BoundsOfSelfNestingFanOut8)->Unit(benchmark::kMillisecond);

// 500 layers in chains of 10 followers, depths keyed over 100 frames, every
// layer showing one object per 10-frame keyframe.
Timeline parented_timeline() {
  constexpr std::uint64_t kLayers = 500;
  Timeline timeline;
  for (std::uint64_t i = 0; i < kLayers; ++i) {
    Layer layer;
    layer.id = i + 1;
    if (i % 10 != 9) layer.rig_parent = i + 2;
    if (i % 3 == 0) {
      layer.depth_keys = {{0, float(i % 7) * 10}, {100, float(i % 11) * 20}};
    }
    for (std::uint32_t start = 0; start < 100; start += 10) {
      Keyframe keyframe;
      keyframe.start = start;
      keyframe.duration = 10;
      keyframe.elements.push_back(square_shape(Affine{{1, 0, 0, 1, float(start), float(i % 10)}}));
      layer.keyframes.push_back(Shared<Keyframe>::make(std::move(keyframe)));
    }
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return timeline;
}

std::optional<std::vector<Shared<Element>>> keyframe_elements(const Timeline& timeline,
                                                              std::size_t index,
                                                              std::uint32_t frame, float) {
  const Keyframe* keyframe = keyframe_at(*timeline.layers[index], frame);
  if (!keyframe) return std::nullopt;
  return keyframe->elements;
}

void BM_ParentTransformsAndDrawOrder500Layers(benchmark::State& state) {
  const Timeline timeline = parented_timeline();
  const LayerElementsAtFrame source = keyframe_elements;
  std::uint32_t frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(layer_parent_transforms(timeline, frame, 24, source));
    benchmark::DoNotOptimize(layer_draw_order(timeline, frame));
    frame = (frame + 1) % 100;
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(timeline.layers.size()));
}
BENCHMARK(BM_ParentTransformsAndDrawOrder500Layers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
