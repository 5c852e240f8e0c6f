// Writing keyframes full of elements of every kind: 200k elements (filled
// and stroked shapes, symbol instances with filters and events, texts,
// groups) with colour effects, on keyframes with tweens, motions and
// scripts; compact and pretty.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_writer.hpp"

namespace kestrova {
namespace {

Shared<Path> outline(float x) {
  Path p;
  p.move_to({x, 0.5f});
  for (int i = 1; i < 8; ++i)
    p.line_to({x + static_cast<float>(i) * 3.1f, static_cast<float>(i) * 0.7f});
  p.close();
  return make_shared_record<Path>(std::move(p));
}

ElementKind kind_for(int n, float x, std::uint64_t& id) {
  switch (n % 4) {
    case 0: {
      Shape s;
      s.path = outline(x);
      s.fill = SolidPaint{{0.2f, 0.4f, 0.6f, 1}};
      Stroke stroke;
      stroke.width = 1.5f;
      s.stroke = stroke;
      return s;
    }
    case 1: {
      SymbolInstance inst;
      inst.symbol = 1;
      inst.filters = {{DropShadowFilter{}, true}};
      inst.events = {{InstanceEvent::click, {GotoAndPlayAction{"", 5u, std::nullopt}}}};
      return inst;
    }
    case 2: {
      TextBlock text;
      text.text = "Label " + std::to_string(n);
      text.font = "Sans";
      text.outline = outline(x);
      return make_shared_record<TextBlock>(std::move(text));
    }
    default: {
      Element inner;
      inner.id = id++;
      inner.kind = Camera{};
      return new_group_content(id++, {make_shared_record<Element>(std::move(inner))});
    }
  }
}

ColorEffect effect_for(int n) {
  switch (n % 3) {
    case 0:
      return NoColorEffect{};
    case 1:
      return AlphaEffect{0.5f};
    default:
      return TintEffect{0.25f, {1, 0, 0, 1}};
  }
}

// `layers` layers of `keys` keyframes holding `per_key` elements each.
Document element_document(int layers, int keys, int per_key) {
  Document doc = new_document();
  Scene& scene = scene_make_mut(doc.scenes[0]);
  scene.timeline.layers.clear();
  std::uint64_t id = 10;
  for (int l = 0; l < layers; ++l) {
    Layer layer;
    layer.id = id++;
    layer.name = "Layer " + std::to_string(l);
    for (int k = 0; k < keys; ++k) {
      Keyframe key;
      key.start = static_cast<std::uint32_t>(k * 5);
      key.duration = 5;
      key.tween =
          Tween{Easing::preset(EasingKind::QuadInOut), TweenKind::Classic, false, {}, false};
      Motion motion;
      motion.target = id;
      motion.tracks = {Track{PropertyId::element(ElementProperty::x),
                             {{Easing{}, 0, 0}, {Easing::preset(EasingKind::SineIn), 4, 100}}}};
      key.motion = motion;
      key.script = FrameScript{std::vector<Action>{StopAction{""}}};
      for (int e = 0; e < per_key; ++e) {
        const float x = static_cast<float>(e) * 1.25f;
        Element el;
        el.id = id++;
        el.name = "item";
        el.transform = Affine::translate(x, 17.375f);
        el.color = effect_for(e);
        el.kind = kind_for(e, x, id);
        key.elements.push_back(make_shared_record<Element>(std::move(el)));
      }
      layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(key)));
    }
    scene.timeline.layers.push_back(make_shared_record<Layer>(std::move(layer)));
  }
  doc.next_id = id;
  return doc;
}

void write_layout(benchmark::State& state, JsonLayout layout) {
  // 20 layers x 20 keyframes x 500 elements = 200,000 elements.
  static const Document doc = element_document(20, 20, 500);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = write_document_json_as(doc, layout);
    if (!text) state.SkipWithError(text.error().c_str());
    bytes = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["elements"] = 200'000;
}

void BM_ElementsWriteCompact(benchmark::State& state) {
  write_layout(state, JsonLayout::compact);
}
BENCHMARK(BM_ElementsWriteCompact)->Unit(benchmark::kMillisecond);

void BM_ElementsWritePretty(benchmark::State& state) {
  write_layout(state, JsonLayout::pretty);
}
BENCHMARK(BM_ElementsWritePretty)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
