#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "doc/document.hpp"
#include "doc/element_properties.hpp"
#include "doc/motion_eval.hpp"
#include "doc/motion_normal.hpp"
#include "doc/motion_path.hpp"

namespace kestrova {
namespace {

constexpr int kLayers = 2'000;
constexpr int kTracks = 20;
constexpr std::uint32_t kKeys = 100;
constexpr std::uint32_t kKeyStep = 10;
constexpr int kCubics = 1'000;

// A wavy path of 1000 cubics, about 30 units each.
Path wavy_path() {
  Path p;
  p.move_to({0, 0});
  for (int i = 0; i < kCubics; ++i) {
    const float x = 30.0f * static_cast<float>(i);
    const float up = (i % 2 == 0) ? 20.0f : -20.0f;
    p.cubic_to({x + 10, up}, {x + 20, up}, {x + 30, 0});
  }
  return p;
}

Motion busy_motion(const Path& path, int seed) {
  Motion m;
  m.target = 1;
  m.orient = true;
  m.path = path;
  for (int t = 0; t < kTracks; ++t) {
    Track track{PropertyId::element(static_cast<ElementProperty>(t)), {}};
    for (std::uint32_t k = 0; k < kKeys; ++k) {
      const float wave = std::sin(static_cast<float>(k + static_cast<std::uint32_t>(seed)));
      float value = 50.0f + 40.0f * wave;
      if (t == 0) value = 30.0f * static_cast<float>(k) * kCubics / (kKeys - 1);
      if (t == 1) value = 0;
      track.keys.push_back({Easing::preset(EasingKind::QuadInOut), k * kKeyStep, value});
    }
    m.tracks.push_back(std::move(track));
  }
  motion_normalize(m);
  return m;
}

struct Scene {
  std::vector<Shared<Layer>> layers;
};

const Scene& busy_scene() {
  static const Scene scene = [] {
    Scene s;
    const Path path = wavy_path();
    for (int i = 0; i < kLayers; ++i) {
      Element e;
      e.id = 1;
      e.transform = Affine::translate(static_cast<float>(i), 0);
      e.kind = SymbolInstance{};
      Keyframe k;
      k.duration = kKeys * kKeyStep;
      k.elements.push_back(Shared<Element>::make(std::move(e)));
      k.motion = busy_motion(path, i);
      Layer layer;
      layer.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
      s.layers.push_back(Shared<Layer>::make(std::move(layer)));
    }
    return s;
  }();
  return scene;
}

// One frame of the scene: every layer's tweened element evaluated once, each
// evaluation building its own path sampler.
void BM_MotionSceneFrame(benchmark::State& state) {
  const Scene& scene = busy_scene();
  float frame = 437.5f;
  for (auto _ : state) {
    for (const Shared<Layer>& layer : scene.layers) {
      const Keyframe& k = *layer->keyframes[0];
      benchmark::DoNotOptimize(motion_element_at_frame(*k.motion, *k.elements[0], frame));
    }
    frame = frame > 900 ? 1.25f : frame + 1.0f;
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_MotionSceneFrame)->Unit(benchmark::kMillisecond);

// The stage's per-frame dots of one such tween: one sampler for all frames.
void BM_MotionPathDots(benchmark::State& state) {
  const Keyframe& k = *busy_scene().layers[0]->keyframes[0];
  const ElementPropertyValues own = element_property_values(*k.elements[0]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(motion_path_dots(*k.motion, own, 100'000));
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_MotionPathDots)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
