#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "doc/document.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/parent_edits.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kElements = 5'000;

Shared<Element> shape(std::uint64_t id, const Shared<Path>& path, float x) {
  Element e;
  e.id = id;
  e.transform = Affine::translate(x, 0);
  Shape s;
  s.path = path;
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

// Layer 1 leads with one rotated shape; layer 2 follows it with 5,000 shapes
// on one keyframe.
Engine parented_engine() {
  Path p;
  p.move_to({0, 0});
  p.line_to({4, 0});
  p.line_to({4, 4});
  p.close();
  const Shared<Path> path = Shared<Path>::make(std::move(p));

  Layer lead = layer_new(1, "Lead");
  keyframe_make_mut(lead.keyframes[0]).elements = {shape(3, path, 0)};
  element_make_mut(keyframe_make_mut(lead.keyframes[0]).elements[0]).transform =
      Affine{{0.8f, 0.6f, -0.6f, 0.8f, 100, 50}};
  Layer follower = layer_new(2, "Follower");
  follower.rig_parent = 1;
  std::vector<Shared<Element>>& elements = keyframe_make_mut(follower.keyframes[0]).elements;
  for (std::uint64_t i = 0; i < kElements; ++i)
    elements.push_back(shape(10 + i, path, static_cast<float>(i)));

  Document d = new_document();
  scene_make_mut(d.scenes[0]).timeline.layers = {Shared<Layer>::make(std::move(lead)),
                                                 Shared<Layer>::make(std::move(follower))};
  d.next_id = 10 + kElements;
  Engine engine = engine_new(std::move(d));
  engine.layer = 2;
  return engine;
}

// One command's round trip: the keyframe handed out in stage space, one
// element moved, everything brought back into layer space.
void BM_MoveOneParentedElement(benchmark::State& state) {
  const Engine base = parented_engine();
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine = base;
    state.ResumeTiming();
    SavedParentState saved = save_parent_state(engine);
    Layer& layer = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[1]);
    Keyframe& keyframe = keyframe_make_mut(layer.keyframes[0]);
    queue_parented_keyframe(engine.in_flight.parented_queue, 2, engine.frame,
                            layer_parent_transform_now(engine, 2), keyframe);
    element_make_mut(keyframe.elements[kElements / 2]).transform.m[4] += 10;
    settle_parent_state(engine, std::move(saved));
    benchmark::DoNotOptimize(engine.document);
  }
}
BENCHMARK(BM_MoveOneParentedElement)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrova
