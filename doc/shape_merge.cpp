#include "doc/shape_merge.hpp"

#include <algorithm>
#include <optional>
#include <variant>

#include "doc/document.hpp"
#include "geom/affine.hpp"

namespace kestrova {

bool KeyTest::operator()(std::uint64_t key) const {
  if (!in_list_) return key == id_;
  return std::find(ids_.begin(), ids_.end(), key) != ids_.end();
}

KeyTest key_equals(std::uint64_t id) {
  KeyTest t;
  t.id_ = id;
  return t;
}

KeyTest key_in_list(std::span<const std::uint64_t> ids) {
  KeyTest t;
  t.ids_ = ids;
  t.in_list_ = true;
  return t;
}

std::size_t stroke_only_merge_shapes_count(std::span<const Shared<Element>> elements) {
  std::size_t n = 0;
  for (const Shared<Element>& e : elements) {
    if (!e) continue;
    const Shape* shape = std::get_if<Shape>(&e->kind);
    if (shape && !shape->fill && shape->merge && shape->stroke) ++n;
  }
  return n;
}

std::vector<std::pair<Vec2, Vec2>> pair_points_in_local_spaces(
    std::span<const PointPairRecord> records, const KeyTest& test_a, const KeyTest& test_b,
    const Element& a, const Element& b) {
  std::vector<std::pair<Vec2, Vec2>> out;
  const std::optional<Affine> inv_a = affine_inverse(a.transform);
  const std::optional<Affine> inv_b = affine_inverse(b.transform);
  if (!inv_a || !inv_b) return out;
  for (const PointPairRecord& r : records) {
    if (!test_a(r.key_a) || !test_b(r.key_b)) continue;
    out.emplace_back(inv_a->apply(r.point_a), inv_b->apply(r.point_b));
  }
  return out;
}

}  // namespace kestrova
