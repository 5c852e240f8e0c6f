#pragma once
// Small builders of scene records shared by the frame-composition tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"

namespace kestrova::fixture {

// A w × h rectangle from the origin, closed.
inline Shared<Path> rect_path(float w = 10, float h = 10) {
  Path p;
  p.move_to({0, 0});
  p.line_to({w, 0});
  p.line_to({w, h});
  p.line_to({0, h});
  p.close();
  return Shared<Path>::make(std::move(p));
}

// A red-filled shape.
inline Element shape_element(std::uint64_t id, Affine transform = {},
                             Shared<Path> path = rect_path()) {
  Element e;
  e.id = id;
  e.transform = transform;
  Shape s;
  s.path = std::move(path);
  s.fill = Paint{SolidPaint{{1, 0, 0, 1}}};
  e.kind = std::move(s);
  return e;
}

inline Shared<Element> shape(std::uint64_t id, Affine transform = {},
                             Shared<Path> path = rect_path()) {
  return Shared<Element>::make(shape_element(id, transform, std::move(path)));
}

inline Element instance_element(std::uint64_t id, std::uint64_t symbol, Affine transform = {}) {
  Element e;
  e.id = id;
  e.transform = transform;
  SymbolInstance s;
  s.symbol = symbol;
  e.kind = s;
  return e;
}

inline Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, Affine transform = {}) {
  return Shared<Element>::make(instance_element(id, symbol, transform));
}

inline Shared<Element> camera(std::uint64_t id, Affine transform) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = Camera{};
  return Shared<Element>::make(std::move(e));
}

inline Shared<Keyframe> key(std::uint32_t start, std::uint32_t duration,
                            std::vector<Shared<Element>> elements) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  return Shared<Keyframe>::make(std::move(k));
}

inline Shared<Layer> share(Layer l) {
  return Shared<Layer>::make(std::move(l));
}

// A layer named "Layer {id}" holding `keys`.
inline Shared<Layer> layer_of(std::uint64_t id, std::vector<Shared<Keyframe>> keys) {
  Layer l = layer_new(id, "Layer " + std::to_string(id));
  l.keyframes = std::move(keys);
  return share(std::move(l));
}

// A scene named `name` holding `layers` in order.
inline Shared<Scene> scene_of(std::string name, std::vector<Layer> layers) {
  Scene scene;
  scene.name = std::move(name);
  for (Layer& layer : layers)
    scene.timeline.layers.push_back(share(std::move(layer)));
  return Shared<Scene>::make(std::move(scene));
}

}  // namespace kestrova::fixture
