#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

Shared<Element> square(std::uint64_t id) {
  Path p;
  p.move_to({0, 0});
  p.line_to({4, 0});
  p.line_to({4, 4});
  p.close();
  Element e;
  e.id = id;
  Shape s;
  s.path = Shared<Path>::make(std::move(p));
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

// `keys` keyframes of `length` frames each, one square apiece.
Layer layer_of(std::uint64_t id, std::uint32_t keys, std::uint32_t length) {
  Layer layer = layer_new(id, "L");
  layer.keyframes.clear();
  for (std::uint32_t i = 0; i < keys; ++i) {
    Keyframe k;
    k.start = i * length;
    k.duration = length;
    k.elements.push_back(square(id * 1'000'000 + i + 1));
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
  }
  return layer;
}

Document document_of(std::vector<Layer> layers) {
  Document doc = new_document();
  Timeline& timeline = scene_make_mut(doc.scenes[0]).timeline;
  timeline.layers.clear();
  for (Layer& layer : layers)
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  doc.next_id = 1'000'000'000;
  return doc;
}

// Runs one command on a fresh session of `doc` per iteration.
void run_on_fresh(benchmark::State& state, const Document& doc, const char* command,
                  const Json& params) {
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine = engine_new(doc);
    engine.layer = engine.document.scenes[0]->timeline.layers.front()->id;
    state.ResumeTiming();
    CommandResult result = engine_run(engine, command, params);
    if (!result) state.SkipWithError("command failed");
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    engine = Engine{};  // dropping the edited document is not the command's cost
    state.ResumeTiming();
  }
}

void BM_InsertFramesOnManyKeyframes(benchmark::State& state) {
  std::vector<Layer> layers;
  layers.push_back(layer_of(1, 10'000, 1));
  const Document doc = document_of(std::move(layers));
  run_on_fresh(state, doc, "timeline.insert_frame", {{"frame", 0}, {"count", 10'000}});
}
BENCHMARK(BM_InsertFramesOnManyKeyframes)->Unit(benchmark::kMillisecond);

void BM_RemoveFramesOnManyKeyframes(benchmark::State& state) {
  std::vector<Layer> layers;
  layers.push_back(layer_of(1, 10'000, 1));
  const Document doc = document_of(std::move(layers));
  run_on_fresh(state, doc, "timeline.remove_frame", {{"frame", 0}, {"count", 10'000}});
}
BENCHMARK(BM_RemoveFramesOnManyKeyframes)->Unit(benchmark::kMillisecond);

void BM_InsertKeyframesOnOneKeyframe(benchmark::State& state) {
  std::vector<Layer> layers;
  layers.push_back(layer_of(1, 1, 1));
  const Document doc = document_of(std::move(layers));
  run_on_fresh(state, doc, "timeline.insert_keyframe", {{"frame", 0}, {"count", 10'000}});
}
BENCHMARK(BM_InsertKeyframesOnOneKeyframe)->Unit(benchmark::kMillisecond);

Document hundred_layers() {
  std::vector<Layer> layers;
  for (std::uint64_t id = 1; id <= 100; ++id)
    layers.push_back(layer_of(id, 100, 100));
  return document_of(std::move(layers));
}

Json all_hundred() {
  Json ids = Json::array();
  for (std::uint64_t id = 1; id <= 100; ++id)
    ids.push_back(id);
  return {{"layers", ids}, {"frame", 0}, {"count", 10'000}};
}

void BM_CopyTenThousandFramesOfAHundredLayers(benchmark::State& state) {
  const Document doc = hundred_layers();
  run_on_fresh(state, doc, "timeline.copy_frames", all_hundred());
}
BENCHMARK(BM_CopyTenThousandFramesOfAHundredLayers)->Unit(benchmark::kMillisecond);

void BM_PasteTenThousandFramesOfAHundredLayers(benchmark::State& state) {
  Engine source = engine_new(hundred_layers());
  if (!engine_run(source, "timeline.copy_frames", all_hundred())) state.SkipWithError("copy");
  std::vector<Layer> one;
  one.push_back(layer_of(1, 1, 1));
  const Document target = document_of(std::move(one));
  run_on_fresh(state, target, "timeline.paste_frames", {{"frame", 0}});
}
BENCHMARK(BM_PasteTenThousandFramesOfAHundredLayers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
