#include "doc/camera_frame.hpp"

#include <algorithm>
#include <cmath>

#include "doc/document.hpp"
#include "doc/keyframe_state.hpp"

namespace kestrova {

CameraView camera_view_from_elements(std::span<const Shared<Element>> elements,
                                     const Stage& stage) {
  const float centre_x = static_cast<float>(stage.width) / 2;
  const float centre_y = static_cast<float>(stage.height) / 2;
  const auto camera = std::ranges::find_if(elements, [](const Shared<Element>& element) {
    return element && element->kind_index() == ElementKindIndex::Camera;
  });

  CameraView view;
  view.x = centre_x;
  view.y = centre_y;
  if (camera == elements.end()) {
    view.color = TintEffect{0, Rgba{1, 1, 1, 1}};
    return view;
  }

  const auto& [a, b, c, d, tx, ty] = (*camera)->transform.m;
  const float s = std::sqrt(a * a + b * b);
  // A camera squashed flat along its first axis still shows its turn along
  // the second.
  const float rotation = s > 1e-12f ? std::atan2(b, a) : std::atan2(-c, d);
  view.rotation = std::isfinite(rotation) ? rotation : 0;
  view.zoom = std::clamp(std::isfinite(s) ? std::fabs(s) : 1.0f, 0.05f, 20.0f);
  if (std::isfinite(tx)) view.x = tx;
  if (std::isfinite(ty)) view.y = ty;
  view.color = camera_color_effect((*camera)->color);
  return view;
}

std::optional<CameraView> camera_at_frame(const Timeline& timeline, std::uint32_t frame,
                                          const Stage& stage) {
  if (timeline.layers.empty() || timeline.layers.front()->kind != LayerKind::Camera) {
    return std::nullopt;
  }
  // The camera layer is never guided: it has no parent once repaired.
  const std::optional<KeyframeFrame> shown =
      keyframe_elements_at_frame(*timeline.layers.front(), frame, nullptr);
  if (!shown) return std::nullopt;
  return camera_view_from_elements(shown->elements(), stage);
}

}  // namespace kestrova
