#pragma once
// The scene camera: what it looks at, how far it zooms and turns, and how
// layers at a depth move with parallax as seen by a pinhole camera 1,000
// pixels from the stage.

#include <array>
#include <cstdint>
#include <optional>

#include "doc/color_effect.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct Layer;
struct Stage;

// The camera at one frame. Without a camera element: the stage centre,
// zoom 1, rotation 0 and a neutral effect.
struct CameraView {
  ColorEffect color;
  float x = 0;  // the stage point the camera looks at
  float y = 0;
  float zoom = 1;      // 0.05..20
  float rotation = 0;  // radians
};

inline constexpr float kCameraDistance = 1000;
inline constexpr float kLayerDepthMin = -500;
inline constexpr float kLayerDepthMax = 10000;
// A layer whose distance from the eye is below this is not drawn.
inline constexpr float kNearestLayerDistance = 10;

// The view transform of layer `layer` at `frame`; none when the layer is too
// close to the camera to draw. An attached layer keeps its place on screen.
std::optional<Affine> layer_depth_transform(const CameraView& view, const Stage& stage,
                                            const Layer& layer, std::uint32_t frame);

// The view transform of a layer at `depth` (clamped to -500..10,000; a depth
// that is not finite or is 0 gets the plain view). A transform that comes out
// not finite is the identity.
std::optional<Affine> depth_view_transform(const CameraView& view, const Stage& stage, float depth);

// True when the camera neither moves the view nor colours it (its alpha
// parts do not count: a camera has no opacity).
bool camera_view_is_identity(const CameraView& view, const Stage& stage);

// The stage corners (0, 0), (w, 0), (w, h), (0, h) seen through the camera,
// in stage coordinates: the outline of what the camera shows.
std::array<Vec2, 4> camera_frame_corners(const CameraView& view, const Stage& stage);

// A Camera element that reproduces `view`.
Element camera_element_from_view(const CameraView& view, std::uint64_t id);

// The effect a camera carries: clamped, with an Alpha effect turned into none
// and an Advanced effect's alpha multiplier 1 and alpha offset 0.
ColorEffect camera_color_effect(const ColorEffect& effect);

}  // namespace kestrova
