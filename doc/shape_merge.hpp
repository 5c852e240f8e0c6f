#pragma once
// What merge drawing and shape tweens need of a keyframe's shapes: the count
// of stroke-only merge shapes, and point pairs tied to two elements carried
// into those elements' local spaces.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;

// A pair of points tied to two elements by their keys; each point is in the
// space that its element's transform maps into.
struct PointPairRecord {
  std::uint64_t key_a = 0;
  std::uint64_t key_b = 0;
  Vec2 point_a;
  Vec2 point_b;
};

// A test on a record key: equal to one id, or one of a list of ids (a linear
// search; the list is borrowed and must outlive the test).
class KeyTest {
 public:
  bool operator()(std::uint64_t key) const;

 private:
  friend KeyTest key_equals(std::uint64_t id);
  friend KeyTest key_in_list(std::span<const std::uint64_t> ids);
  std::uint64_t id_ = 0;
  std::span<const std::uint64_t> ids_;
  bool in_list_ = false;
};

KeyTest key_equals(std::uint64_t id);
KeyTest key_in_list(std::span<const std::uint64_t> ids);

// Shapes without a fill, with a stroke and with the merge flag: drawn lines.
std::size_t stroke_only_merge_shapes_count(std::span<const Shared<Element>> elements);

// For each record, in order, whose key_a passes `test_a` and then key_b
// passes `test_b`: point_a in A's local space and point_b in B's. Empty when
// either transform has no finite inverse.
std::vector<std::pair<Vec2, Vec2>> pair_points_in_local_spaces(
    std::span<const PointPairRecord> records, const KeyTest& test_a, const KeyTest& test_b,
    const Element& a, const Element& b);

}  // namespace kestrova
