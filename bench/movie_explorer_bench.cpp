// An explorer walk with everything open that ends at the 200,000-row cap:
// 2,000 layers × 40 keyframes, each keyframe holding a frame script, a text
// and an instance of a small symbol (whose own timeline is walked in place),
// so the walk produces well over 200,000 rows and stops at the cap. A second
// case walks the same scene with every row closed: one row per layer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/commands/movie_explorer.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 2'000;
constexpr int kKeyframes = 40;

Document big_document() {
  Document doc = new_document();
  std::uint64_t id = 1'000;

  Symbol ball;
  ball.id = 7;
  ball.name = "Ball";
  ball.kind = SymbolKind::MovieClip;
  Layer inner = layer_new(id++, "Inner");
  keyframe_make_mut(inner.keyframes[0]).label = "spin";
  ball.timeline.layers.push_back(Shared<Layer>::make(std::move(inner)));
  doc.library.push_back(Shared<Symbol>::make(std::move(ball)));

  TextBlock block;
  block.text = "Score: 0\nLives: 3";
  block.font = "Sans";
  const Shared<TextBlock> text = Shared<TextBlock>::make(std::move(block));

  Scene scene;
  scene.name = "Scene 1";
  for (int l = 0; l < kLayers; ++l) {
    Layer layer = layer_new(id++, "Layer " + std::to_string(l));
    layer.keyframes.clear();
    for (int k = 0; k < kKeyframes; ++k) {
      Keyframe kf;
      kf.start = static_cast<std::uint32_t>(k * 2);
      kf.duration = 2;
      kf.script = FrameScript{std::vector<Action>{StopAction{}}};
      Element label;
      label.id = id++;
      label.kind = text;
      Element hero;
      hero.id = id++;
      hero.name = "hero";
      SymbolInstance instance;
      instance.symbol = 7;
      hero.kind = std::move(instance);
      kf.elements = {Shared<Element>::make(std::move(label)),
                     Shared<Element>::make(std::move(hero))};
      layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
    }
    scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  doc.scenes = {Shared<Scene>::make(std::move(scene))};
  return doc;
}

void walk(benchmark::State& state, bool open_all) {
  const Document doc = big_document();
  std::size_t rows = 0;
  for (auto _ : state) {
    ExplorerOptions options;
    options.open_all = open_all;
    ExplorerWalk w(doc, std::move(options));
    ExplorerLocation base;
    base.scene = 0;
    std::vector<std::uint64_t> stack;
    explorer_walk_layers(w, doc.scenes[0]->timeline, "s0", 1, base, stack);
    rows = w.rows.size();
    benchmark::DoNotOptimize(w.rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_ExplorerWalkToTheCap(benchmark::State& state) {
  walk(state, true);
}
BENCHMARK(BM_ExplorerWalkToTheCap)->Unit(benchmark::kMillisecond);

void BM_ExplorerWalkAllClosed(benchmark::State& state) {
  walk(state, false);
}
BENCHMARK(BM_ExplorerWalkAllClosed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
