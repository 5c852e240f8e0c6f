#pragma once
// Small documents the format and file tests build: square paths, shapes,
// nested groups and a one-keyframe document around given elements.

#include <cstdint>
#include <utility>
#include <vector>

#include "doc/document.hpp"

namespace kestrova::testing_docs {

inline Shared<Path> square(float side) {
  Path p;
  p.move_to({0, 0});
  p.line_to({side, 0});
  p.line_to({side, side});
  p.close();
  return make_shared_record<Path>(std::move(p));
}

inline Shared<Element> shape(std::uint64_t id, Shared<Path> path, Affine transform = {}) {
  Element e;
  e.id = id;
  e.transform = transform;
  Shape s;
  s.path = std::move(path);
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

inline Shared<Element> group(std::uint64_t id, std::vector<Shared<Element>> members) {
  Element e;
  e.id = id;
  e.kind = new_group_content(id + 1000, std::move(members));
  return make_shared_record<Element>(std::move(e));
}

// One scene, one layer, one keyframe holding `elements`; nothing else.
inline Document document_with(std::vector<Shared<Element>> elements) {
  Document doc = new_document();
  Layer layer;
  layer.id = 1;
  layer.name = "Layer 1";
  Keyframe k;
  k.elements = std::move(elements);
  layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
  scene_make_mut(doc.scenes[0]).timeline.layers = {make_shared_record<Layer>(std::move(layer))};
  return doc;
}

}  // namespace kestrova::testing_docs
