#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

Shared<Path> square() {
  Path p;
  p.move_to({0, 0});
  p.line_to({4, 0});
  p.line_to({4, 4});
  p.line_to({0, 4});
  p.close();
  return Shared<Path>::make(std::move(p));
}

Shared<Element> shape(std::uint64_t id, const Shared<Path>& path, float x) {
  Element e;
  e.id = id;
  e.transform = Affine::translate(x, 0);
  Shape s;
  s.path = path;
  s.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.8f, 1}}};
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, float x) {
  Element e;
  e.id = id;
  e.transform = Affine::translate(x, 1);
  SymbolInstance s;
  s.symbol = symbol;
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Layer> layer_of(std::uint64_t id, std::vector<Shared<Element>> elements) {
  Layer layer;
  layer.id = id;
  Keyframe k;
  k.elements = std::move(elements);
  layer.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
  return Shared<Layer>::make(std::move(layer));
}

Engine session_with(Timeline timeline, std::uint64_t current) {
  Engine engine;
  Scene scene;
  scene.timeline = std::move(timeline);
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  engine.layer = current;
  engine.state = draw_state_stamp();
  return engine;
}

// Ten shapes in a symbol, then five levels of ten instances of the level
// below: 10^6 draw items, the whole budget.
Engine nested_symbols() {
  constexpr int kFan = 10;
  constexpr int kLevels = 5;
  Engine engine = session_with({}, 1);
  const Shared<Path> path = square();
  std::uint64_t id = 1000;
  Symbol base;
  base.id = 1;
  std::vector<Shared<Element>> shapes;
  for (int i = 0; i < kFan; ++i)
    shapes.push_back(shape(id++, path, 5.0f * i));
  base.timeline.layers.push_back(layer_of(id++, std::move(shapes)));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(base)));
  for (int level = 1; level <= kLevels; ++level) {
    Symbol s;
    s.id = static_cast<std::uint64_t>(level) + 1;
    std::vector<Shared<Element>> instances;
    for (int i = 0; i < kFan; ++i)
      instances.push_back(instance(id++, s.id - 1, 50.0f * i));
    s.timeline.layers.push_back(layer_of(id++, std::move(instances)));
    engine.document.library.push_back(Shared<Symbol>::make(std::move(s)));
  }
  Timeline top;
  top.layers.push_back(layer_of(1, {instance(id++, kLevels + 1, 0)}));
  engine.document.scenes[0].make_mut().timeline = std::move(top);
  return engine;
}

void BM_FrameDisplayListRebuild(benchmark::State& state) {
  Engine engine = nested_symbols();
  std::size_t items = 0;
  for (auto _ : state) {
    clear_frame_display_cache(engine);
    const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
    items = list->items.size();
    benchmark::DoNotOptimize(list.get());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FrameDisplayListRebuild)->Unit(benchmark::kMillisecond);

void BM_FrameDisplayListCacheHit(benchmark::State& state) {
  Engine engine = nested_symbols();
  state.counters["items"] = static_cast<double>(frame_display_list(engine)->items.size());
  for (auto _ : state) {
    const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
    benchmark::DoNotOptimize(list.get());
  }
}
BENCHMARK(BM_FrameDisplayListCacheHit);

void BM_EditableKeyframe100kKeys(benchmark::State& state) {
  Layer layer;
  layer.id = 1;
  for (std::uint32_t i = 0; i < 100'000; ++i) {
    Keyframe k;
    k.start = i * 2;
    k.duration = 2;
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
  }
  Timeline timeline;
  timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  Engine engine = session_with(std::move(timeline), 1);
  engine.frame = 123'457;
  for (auto _ : state) {
    CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
    benchmark::DoNotOptimize(keyframe);
  }
}
BENCHMARK(BM_EditableKeyframe100kKeys);

void BM_RepairViewState10kPairs(benchmark::State& state) {
  constexpr std::uint64_t kPairs = 10'000;
  const Shared<Path> path = square();
  std::vector<Shared<Element>> elements;
  for (std::uint64_t i = 0; i < kPairs; ++i)
    elements.push_back(shape(100 + i, path, 1));
  Timeline timeline;
  timeline.layers.push_back(layer_of(1, std::move(elements)));
  Engine engine = session_with(std::move(timeline), 1);
  std::vector<std::uint64_t> ids;
  for (std::uint64_t i = 0; i < kPairs; ++i)
    ids.push_back(100 + i);
  engine.selection = selection_from_ids(1, ids);
  for (auto _ : state) {
    repair_view_state(engine);
    benchmark::DoNotOptimize(engine.selection.entries.data());
  }
  state.counters["kept"] = static_cast<double>(engine.selection.size());
}
BENCHMARK(BM_RepairViewState10kPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
