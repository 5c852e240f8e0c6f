#pragma once
// Small timelines for the timeline, layer, scene and camera command tests:
// layers written as lists of spans, each keyframe holding one square whose
// id names the keyframe, and the spans read back for comparison.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "doc/document.hpp"
#include "engine/format/tests/document_fixtures.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"

namespace kestrova::testing_timeline {

struct Span {
  std::uint32_t start = 0;
  std::uint32_t duration = 1;
  friend bool operator==(const Span&, const Span&) = default;
};

struct LayerSpec {
  std::uint64_t id = 0;
  std::vector<Span> spans = {};
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> parent = std::nullopt;
};

// Element ids: layer id × 1000 + keyframe index + 1.
inline Layer layer_of(const LayerSpec& spec) {
  Layer layer = layer_new(spec.id, "L" + std::to_string(spec.id));
  layer.kind = spec.kind;
  layer.parent = spec.parent;
  layer.keyframes.clear();
  for (std::size_t i = 0; i < spec.spans.size(); ++i) {
    Keyframe k;
    k.start = spec.spans[i].start;
    k.duration = spec.spans[i].duration;
    if (spec.kind != LayerKind::Folder)
      k.elements.push_back(testing_docs::shape(spec.id * 1000 + i + 1, testing_docs::square(10)));
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
  }
  return layer;
}

// An engine on one scene with the given layers; the first is current.
inline Engine engine_with(const std::vector<LayerSpec>& specs) {
  Document doc = new_document();
  Timeline& timeline = scene_make_mut(doc.scenes[0]).timeline;
  timeline.layers.clear();
  for (const LayerSpec& spec : specs)
    timeline.layers.push_back(make_shared_record<Layer>(layer_of(spec)));
  doc.next_id = 100'000;
  Engine engine = engine_new(std::move(doc));
  engine.layer = specs.empty() ? 0 : specs.front().id;
  return engine;
}

inline const Timeline& scene_timeline(const Engine& engine, std::size_t scene = 0) {
  return engine.document.scenes[scene]->timeline;
}

inline const Layer& layer_at(const Engine& engine, std::size_t index) {
  return *scene_timeline(engine).layers[index];
}

inline std::vector<Span> spans_of(const Layer& layer) {
  std::vector<Span> out;
  for (const Shared<Keyframe>& k : layer.keyframes)
    out.push_back({k->start, k->duration});
  return out;
}

// (id, parent or 0) of every layer, top to bottom.
inline std::vector<std::pair<std::uint64_t, std::uint64_t>> layer_tree(const Engine& engine) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const Shared<Layer>& l : scene_timeline(engine).layers)
    out.emplace_back(l->id, l->parent.value_or(0));
  return out;
}

inline std::string error_text(const CommandResult& result) {
  return result ? std::string() : command_error_text(result.error());
}

}  // namespace kestrova::testing_timeline
