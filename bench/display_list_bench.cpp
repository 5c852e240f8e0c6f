#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "doc/document.hpp"
#include "doc/frame_compose.hpp"

namespace kestrova {
namespace {

// A rounded blob of 24 cubic segments.
Shared<Path> blob(float r) {
  Path p;
  constexpr int kSegments = 24;
  const float step = 6.2831855f / kSegments;
  p.move_to({r, 0});
  for (int i = 1; i <= kSegments; ++i) {
    const float a0 = step * static_cast<float>(i - 1);
    const float a1 = step * static_cast<float>(i);
    const float k = r * 0.55f * step;
    p.cubic_to({r * std::cos(a0) - k * std::sin(a0), r * std::sin(a0) + k * std::cos(a0)},
               {r * std::cos(a1) + k * std::sin(a1), r * std::sin(a1) - k * std::cos(a1)},
               {r * std::cos(a1), r * std::sin(a1)});
  }
  p.close();
  return Shared<Path>::make(std::move(p));
}

Shared<Element> shape(std::uint64_t id, Affine transform, const Shared<Path>& path) {
  Element e;
  e.id = id;
  e.transform = transform;
  Shape s;
  s.path = path;
  s.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.8f, 1}}};
  Stroke stroke;
  stroke.width = 2;
  s.stroke = stroke;
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, Affine transform,
                         bool filtered = false) {
  Element e;
  e.id = id;
  e.transform = transform;
  SymbolInstance s;
  s.symbol = symbol;
  if (filtered) {
    s.filters.push_back(FilterEntry{BlurFilter{}, true});
    e.color = AlphaEffect{0.5f};
  }
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Shared<Layer> layer(std::uint64_t id, std::vector<Shared<Element>> elements,
                    LayerKind kind = LayerKind::Normal, std::optional<std::uint64_t> parent = {}) {
  Keyframe k;
  k.duration = 100;
  k.elements = std::move(elements);
  Layer l;
  l.id = id;
  l.kind = kind;
  l.parent = parent;
  l.keyframes.push_back(Shared<Keyframe>::make(std::move(k)));
  return Shared<Layer>::make(std::move(l));
}

Shared<Symbol> symbol(std::uint64_t id, std::vector<Shared<Layer>> layers,
                      std::optional<ScaleGrid> grid = {}) {
  Symbol s;
  s.id = id;
  s.kind = SymbolKind::MovieClip;
  s.scale_grid = grid;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

constexpr std::uint64_t kLeaf = 5001;
constexpr std::uint64_t kMiddle = 5002;
constexpr std::uint64_t kTop = 5003;
constexpr std::uint64_t kSliced = 5004;

// 90 instances of a symbol of 10 instances of a symbol of 10 leaf instances
// (9,990 instances, three deep) behind 50 mask layers; 200 9-slice instances;
// 100 leaf instances with a blur and half alpha. 2,000 unused symbols stand
// before the used ones, so every lookup passes library index 1,024.
Document synthetic_scene() {
  Document doc;
  for (std::uint64_t id = 1; id <= 2000; ++id)
    doc.library.push_back(symbol(id, {}));

  const Shared<Path> small = blob(8);
  doc.library.push_back(symbol(kLeaf, {layer(1, {shape(1, Affine::translate(0, 0), small),
                                                 shape(2, Affine::translate(4, 4), small)})}));
  std::vector<Shared<Element>> tens;
  for (std::uint64_t i = 0; i < 10; ++i)
    tens.push_back(instance(10 + i, kLeaf, Affine::translate(static_cast<float>(i) * 20, 0)));
  doc.library.push_back(symbol(kMiddle, {layer(1, tens)}));
  for (std::uint64_t i = 0; i < 10; ++i)
    tens[i] = instance(10 + i, kMiddle, Affine::translate(0, static_cast<float>(i) * 20));
  doc.library.push_back(symbol(kTop, {layer(1, tens)}));
  doc.library.push_back(symbol(kSliced, {layer(1, {shape(1, Affine::translate(50, 50), blob(50))})},
                               ScaleGrid{20, 80, 20, 80}));

  std::vector<Shared<Layer>> layers;
  std::uint64_t next = 100'000;
  std::uint64_t tops = 0;
  for (std::uint64_t m = 0; m < 50; ++m) {
    const std::uint64_t mask_id = next++;
    layers.push_back(
        layer(mask_id, {shape(next++, Affine::scale(10, 10), blob(40))}, LayerKind::Mask));
    std::vector<Shared<Element>> masked;
    for (int k = 0; k < (m < 40 ? 2 : 1); ++k, ++tops) {
      masked.push_back(instance(next++, kTop, Affine::translate(static_cast<float>(tops) * 7, 0)));
    }
    layers.push_back(layer(next++, std::move(masked), LayerKind::Normal, mask_id));
  }
  std::vector<Shared<Element>> sliced;
  for (int i = 0; i < 200; ++i)
    sliced.push_back(instance(next++, kSliced, Affine{{2, 0, 0, 1.5f, static_cast<float>(i), 0}}));
  layers.push_back(layer(next++, std::move(sliced)));
  std::vector<Shared<Element>> filtered;
  for (int i = 0; i < 100; ++i)
    filtered.push_back(instance(next++, kLeaf, Affine::translate(0, static_cast<float>(i)), true));
  layers.push_back(layer(next++, std::move(filtered)));

  Scene scene;
  scene.timeline.layers = std::move(layers);
  doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  return doc;
}

void BM_SceneDisplayList(benchmark::State& state) {
  const Document doc = synthetic_scene();
  DisplayList list;
  for (auto _ : state) {
    list = scene_display_list(doc, 0, 3);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["groups"] = static_cast<double>(list.groups.size());
  state.counters["mask_slots"] = static_cast<double>(list.mask_slots.size());
  state.counters["truncated"] = list.truncated ? 1 : 0;
}
BENCHMARK(BM_SceneDisplayList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
