#pragma once
// What is particular to shape tweens: shape hints resolved onto the shapes
// they pin, and drawn lines gathered into groups that morph group into group
// when their piece counts differ between the two keyframes.
//
// Pure functions of the keyframes given; results share every element and
// path they did not have to change.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/element_lerp.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct Keyframe;
struct MeasuredPolyline;
struct TweenProgress;

// Hints past this many on a keyframe are never used.
inline constexpr std::size_t kShapeTweenMaxHints = 26;

// A shape with no fill, a stroke and the merge flag: a line of the merge
// drawing model. A plain line also has a solid stroke without a width
// profile.
bool is_drawn_line(const Element& element);
bool is_plain_line(const Element& element);

struct OutlinePoint {
  std::size_t element = 0;
  Vec2 point;  // stage coordinates
  float distance = 0;
};

// The shape whose outline passes nearest the stage point `p`, the point on
// it and the stage distance; the first of equally near shapes wins. Shapes
// with a transform that cannot be inverted are passed over.
std::optional<OutlinePoint> nearest_outline_point(std::span<const Shared<Element>> elements,
                                                  Vec2 p);

// Centre of the box of every control point of every shape on the stage, or
// none when the box has no area or its centre is not finite.
std::optional<Vec2> shapes_centre(std::span<const Shared<Element>> elements);

// The first keyframe's hints that land (within 0.5) on the outline of the
// same element index on both keyframes, carried into the two elements'
// local coordinates, in hint order.
std::vector<HintPair> hint_pairs(const Keyframe& first, const Keyframe& next);

// Drawn lines of one keyframe gathered by owner fill, linear transform,
// stroke and colour effect. `element` is a copy of the first member whose
// path holds every member's outline in the first member's coordinates.
struct LineGroup {
  std::optional<std::size_t> owner;  // index of the merged fill the lines belong to
  std::vector<std::size_t> members;  // element indices, first member first
  Shared<Element> element;
};

// One group per run of lines that can be drawn as one; owners are looked for
// only when `guided`. Groups of plain lines get their pieces chained.
std::vector<LineGroup> line_groups(std::span<const Shared<Element>> elements, bool guided);
// The group's element with its outline pieces chained where ends meet.
Element line_group_element(const LineGroup& group);
// The group's element with every point at the centre of its control box, so
// that blending towards it shrinks the group to that point.
Element line_group_collapsed(const LineGroup& group);

// The shape tween between keyframes whose drawn lines do not pair one to
// one: groups morph into groups, unmatched groups grow from or shrink to
// their centres, later members of a group stay as placeholders that draw
// nothing, and the other elements pair among themselves in order.
std::vector<Shared<Element>> line_group_tween(const Keyframe& first, const Keyframe& next,
                                              const TweenProgress& progress,
                                              const MeasuredPolyline* guide, GuideMode mode);

}  // namespace kestrova
