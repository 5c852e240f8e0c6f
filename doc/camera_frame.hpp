#pragma once
// Reading the camera's view from what the camera layer shows at a frame.

#include <cstdint>
#include <optional>
#include <span>

#include "base/shared.hpp"
#include "doc/camera_view.hpp"

namespace kestrova {

struct Element;
struct Stage;
struct Timeline;

// The view the first Camera element among `elements` gives: its position
// (a coordinate that is not finite becomes the stage centre's), its scale as
// the zoom (held to 0.05..20; not finite: 1), its turn (read from the second
// axis when the first has collapsed; not finite: 0) and its colour effect
// without transparency. Without a Camera element: the stage centre, zoom 1,
// no turn and a tint of amount 0 in white.
CameraView camera_view_from_elements(std::span<const Shared<Element>> elements, const Stage& stage);

// The camera's view at `frame`: none unless the top layer is the camera
// layer and shows something at the frame. A camera layer lower down is not
// used; the camera layer repair moves it to the top.
std::optional<CameraView> camera_at_frame(const Timeline& timeline, std::uint32_t frame,
                                          const Stage& stage);

}  // namespace kestrova
