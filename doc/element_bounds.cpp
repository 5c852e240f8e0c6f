#include "doc/element_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/saturate.hpp"
#include "doc/color_effect_ops.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/library_ops.hpp"
#include "doc/stroke_ops.hpp"

namespace kestrova {
namespace {

bool charge(BoundsBudget& budget, std::uint32_t cost) {
  if (budget.exhausted || budget.remaining < cost) {
    budget.remaining = 0;
    budget.exhausted = true;
    return false;
  }
  budget.remaining -= cost;
  return true;
}

std::uint32_t element_cost(const Element& element) {
  const auto* shape = std::get_if<Shape>(&element.kind);
  if (!shape || !shape->path) return 1;
  return saturating_add(saturating_int<std::uint32_t>(shape->path->size() / 256), 1u);
}

// A NaN coordinate of the child leaves the running value as it is.
void merge_into(Rect& box, const Rect& child) {
  if (child.min_x < box.min_x) box.min_x = child.min_x;
  if (child.min_y < box.min_y) box.min_y = child.min_y;
  if (child.max_x > box.max_x) box.max_x = child.max_x;
  if (child.max_y > box.max_y) box.max_y = child.max_y;
}

// How far the stroke reaches past the path's points. A miter limit that is
// not finite is read the bounds' way rather than repaired: infinities are
// held to the range and NaN leaves only the cap's reach.
float shape_outset(const Shape& shape) {
  if (!shape.stroke) return 0;
  const Stroke& stroke = *shape.stroke;
  const float limit = stroke.style.miter_limit;
  if (stroke.style.join != LineJoin::miter || std::isfinite(limit)) {
    return stroke_outset(stroke).outset;
  }
  Stroke read = stroke;
  if (std::isnan(limit)) {
    read.style.join = LineJoin::bevel;
  } else {
    read.style.miter_limit = limit > 0 ? 100.0f : 1.0f;
  }
  return stroke_outset(read).outset;
}

// The box of `local` mapped by `transform`. A box empty on either axis is the
// empty box: its other axis holds local numbers that mean nothing outside.
Rect mapped_box(const Rect& local, const Affine& transform) {
  if (local.empty()) return Rect{};
  return rect_transformed_bounds(local, transform);
}

Rect shape_bounds(const Shape& shape, const Affine& transform) {
  if (!shape.path) return Rect{};
  Rect box = path_bounds(*shape.path);
  const float outset = shape_outset(shape);
  box.min_x -= outset;
  box.min_y -= outset;
  box.max_x += outset;
  box.max_y += outset;
  return mapped_box(box, transform);
}

Rect text_bounds(const TextBlock& text, const Affine& transform) {
  // fmax answers 0 for NaN.
  const float w = std::fmax(text.box_width, 0.0f);
  const float h = std::fmax(text.box_height, 0.0f);
  return mapped_box(Rect{0, 0, w, h}, transform);
}

Rect symbol_bounds(const Document& doc, const SymbolInstance& instance, const Affine& transform,
                   std::uint32_t depth, BoundsBudget& budget) {
  const auto& library = doc.library;
  const auto found = std::ranges::find_if(
      library, [&](const Shared<Symbol>& symbol) { return symbol->id == instance.symbol; });
  const std::size_t position = static_cast<std::size_t>(found - library.begin());
  if (position >= 1024 && !charge(budget, saturating_int<std::uint32_t>(position / 1024)))
    return Rect{};
  if (found == library.end()) return Rect{};

  // Children past the nesting limit answer the empty box without charge, so
  // they are not visited at all; the layers are still paid for.
  const bool children_too_deep = depth + 1 > kMaxElementNesting;
  Rect box;
  for (const Shared<Layer>& layer : (*found)->timeline.layers) {
    if (!charge(budget, 1)) return box;
    if (children_too_deep || layer->keyframes.empty()) continue;
    for (const Shared<Element>& child : layer->keyframes.front()->elements) {
      merge_into(box, element_bounds(doc, *child, affine_mul(transform, child->transform),
                                     depth + 1, budget));
    }
  }
  return box;
}

Rect group_bounds(const Document& doc, const Element& group, const Affine& transform,
                  std::uint32_t depth, BoundsBudget& budget) {
  Rect box;
  if (depth + 1 > kMaxElementNesting) return box;
  for (const Shared<Element>& member : group_member_elements(group)) {
    merge_into(box, element_bounds(doc, *member, affine_mul(transform, member->transform),
                                   depth + 1, budget));
  }
  return box;
}

}  // namespace

Rect element_bounds(const Document& doc, const Element& element, const Affine& transform,
                    std::uint32_t depth, BoundsBudget& budget) {
  if (depth > kMaxElementNesting) return Rect{};
  if (!charge(budget, element_cost(element))) return Rect{};
  switch (element.kind_index()) {
    case ElementKindIndex::Shape:
      return shape_bounds(std::get<Shape>(element.kind), transform);
    case ElementKindIndex::Text: {
      const Shared<TextBlock>& text = std::get<Shared<TextBlock>>(element.kind);
      return text ? text_bounds(*text, transform) : Rect{};
    }
    case ElementKindIndex::Camera:
      return Rect{};
    case ElementKindIndex::Symbol:
      return symbol_bounds(doc, std::get<SymbolInstance>(element.kind), transform, depth, budget);
    case ElementKindIndex::Group:
      return group_bounds(doc, element, transform, depth, budget);
  }
  return Rect{};
}

Shared<Element> element_placed_under(const std::optional<Placement>& placement,
                                     const Shared<Element>& element) {
  if (!placement) return element;
  Element placed = *element;
  placed.transform = affine_mul(placement->transform, element->transform);
  placed.color = color_effect_compose(placement->color, element->color);
  return Shared<Element>::make(std::move(placed));
}

std::vector<Shared<Element>> expand_group_elements(std::vector<Shared<Element>> elements) {
  const bool has_group = std::ranges::any_of(elements, [](const Shared<Element>& element) {
    return element->kind_index() == ElementKindIndex::Group;
  });
  if (!has_group) return elements;
  std::vector<Shared<Element>> out;
  collect_placed_members(elements, std::nullopt, 0, out);
  return out;
}

}  // namespace kestrova
