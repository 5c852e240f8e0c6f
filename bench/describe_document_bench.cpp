#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "doc/document.hpp"
#include "engine/session/describe_document.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kSymbols = 200;
constexpr std::uint32_t kLayers = 50;
constexpr std::uint32_t kKeyframes = 100;

// 200 symbols and one scene, each of 50 layers × 100 keyframes holding a
// shape. Records are shared as an open document shares them between undo
// steps, so the build is cheap while the walk is the full one.
Timeline big_timeline(std::uint64_t first_layer_id) {
  Element shape;
  shape.id = 1;
  Path square;
  square.move_to({0, 0});
  square.line_to({10, 0});
  square.line_to({10, 10});
  square.close();
  shape.kind = Shape{Shared<Path>::make(std::move(square)),
                     Paint{SolidPaint{{1, 0, 0, 1}}},
                     std::nullopt,
                     FillRule::NonZero,
                     false,
                     {}};
  const Shared<Element> element = Shared<Element>::make(std::move(shape));
  Timeline timeline;
  for (std::uint32_t l = 0; l < kLayers; ++l) {
    Layer layer;
    layer.id = first_layer_id + l;
    layer.name = "Layer " + std::to_string(l + 1);
    for (std::uint32_t k = 0; k < kKeyframes; ++k) {
      Keyframe key;
      key.start = k * 2;
      key.duration = 2;
      key.elements = {element};
      if (k % 10 == 0) key.tween = Tween{};
      layer.keyframes.push_back(Shared<Keyframe>::make(std::move(key)));
    }
    timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  return timeline;
}

void BM_DescribeDocument(benchmark::State& state) {
  Document doc = new_document();
  const Timeline shared = big_timeline(10);
  Scene scene;
  scene.name = "Scene 1";
  scene.timeline = shared;
  doc.scenes = {Shared<Scene>::make(std::move(scene))};
  for (std::uint32_t s = 0; s < kSymbols; ++s) {
    Symbol symbol;
    symbol.id = 100'000 + s;
    symbol.name = "Symbol " + std::to_string(s);
    symbol.timeline = shared;
    doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  }
  Engine engine = engine_new(std::move(doc));
  for (auto _ : state) {
    Json description = describe_document(engine);
    benchmark::DoNotOptimize(description);
  }
}
BENCHMARK(BM_DescribeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
