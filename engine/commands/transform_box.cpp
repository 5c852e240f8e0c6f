#include "engine/commands/transform_box.hpp"

#include <cmath>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

using Selected = std::vector<std::pair<std::uint64_t, Shared<Element>>>;

// Transformation points beyond this are taken for damage, not intent.
constexpr float kMaxPivot = 1'000'000;

bool finite_box(const Rect& box) {
  return std::isfinite(box.min_x) && std::isfinite(box.min_y) && std::isfinite(box.max_x) &&
         std::isfinite(box.max_y);
}

// The item's path box grown by its stroke's reach, in the item's own units:
// the same rule as the stage bounds, before the item's transform.
Rect local_item_box(const DisplayItem& item) {
  DisplayItem local;
  local.path = item.path;
  local.stroke = item.stroke;
  return display_item_bounds(local);
}

// The element's draw items boxed in the element's own frame; none when its
// transform cannot be undone or nothing drawn has an area.
std::optional<TransformBox> own_frame_box(const Engine& engine, std::uint64_t layer,
                                          const Element& element) {
  const Affine& frame = element.transform;
  const std::optional<Affine> inverse = affine_inverse(frame);
  if (!inverse) return std::nullopt;

  Rect box;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  for (const DisplayItem& item : list->items) {
    if (item.layer_id != layer || item.element_id != element.id) continue;
    const Rect local = local_item_box(item);
    if (local.empty()) continue;
    // Corner by corner, so a coordinate that is not a number drops out on
    // its own axis only.
    const Affine to_box = affine_mul(*inverse, item.transform);
    box.add(to_box.apply({local.min_x, local.min_y}));
    box.add(to_box.apply({local.max_x, local.min_y}));
    box.add(to_box.apply({local.max_x, local.max_y}));
    box.add(to_box.apply({local.min_x, local.max_y}));
  }
  if (!(box.min_x < box.max_x) || !(box.min_y < box.max_y) || !finite_box(box)) {
    return std::nullopt;
  }
  return TransformBox{frame, box};
}

std::optional<TransformBox> transform_box_of(const Engine& engine, const Selected& selected) {
  if (selected.size() == 1) {
    const Element& element = *selected.front().second;
    if (!std::holds_alternative<Camera>(element.kind)) {
      if (auto own = own_frame_box(engine, selected.front().first, element)) return own;
    }
  }
  const Rect bounds = selection_bounds(engine);
  if (bounds.max_x > bounds.min_x && bounds.max_y > bounds.min_y) {
    return TransformBox{Affine::identity(), bounds};
  }
  return std::nullopt;
}

std::optional<Vec2> own_pivot(const Selected& selected) {
  if (selected.size() != 1) return std::nullopt;
  const Element& element = *selected.front().second;
  const auto* instance = std::get_if<SymbolInstance>(&element.kind);
  if (!instance || !instance->pivot) return std::nullopt;
  const Vec2 p = *instance->pivot;
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  if (std::fabs(p.x) > kMaxPivot || std::fabs(p.y) > kMaxPivot) return std::nullopt;
  const Vec2 stage = element.transform.apply(p);
  if (!std::isfinite(stage.x) || !std::isfinite(stage.y)) return std::nullopt;
  return stage;
}

}  // namespace

std::optional<TransformBox> selection_transform_box(const Engine& engine) {
  return transform_box_of(engine, selected_elements(engine));
}

std::optional<Pivot> selection_pivot(const Engine& engine) {
  const Selected selected = selected_elements(engine);
  const std::optional<TransformBox> box = transform_box_of(engine, selected);
  if (!box) return std::nullopt;
  if (const std::optional<Vec2> own = own_pivot(selected)) return Pivot{*own, PivotOrigin::Own};
  const Rect& b = box->box;
  const Vec2 centre{(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2};
  return Pivot{box->frame.apply(centre), PivotOrigin::BoxCentre};
}

}  // namespace kestrova
