#include "engine/session/merge_new_shape.hpp"

#include <utility>

#include "doc/document.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"

namespace kestrova {

CommandExpected<void> merge_new_shape(Engine& engine, std::vector<Shared<Element>> shapes) {
  CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
  if (!keyframe) return std::unexpected(std::move(keyframe.error()));
  std::vector<Shared<Element>>& elements = (*keyframe)->elements;
  for (Shared<Element>& shape : shapes)
    elements.push_back(std::move(shape));
  return {};
}

}  // namespace kestrova
