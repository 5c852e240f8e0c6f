#pragma once
// The free-transform box of the selection and the point rotation and
// scaling turn about. A single element is boxed in its own frame, so the
// handles sit on its rotated and skewed outline; anything else gets the
// axis-aligned bounds.

#include <cstdint>
#include <optional>

#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Engine;

struct TransformBox {
  Affine frame;  // box space to the space of the frame display list
  Rect box;      // in box space
};

enum class PivotOrigin : std::uint8_t {
  Own = 0,       // the single selected instance's stored transformation point
  BoxCentre = 1  // the centre of the transform box
};

struct Pivot {
  Vec2 point;  // stage point
  PivotOrigin origin = PivotOrigin::BoxCentre;
};

// None when nothing selected has an area on the stage.
std::optional<TransformBox> selection_transform_box(const Engine& engine);

// None exactly when there is no transform box.
std::optional<Pivot> selection_pivot(const Engine& engine);

}  // namespace kestrova
