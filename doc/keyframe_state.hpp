#pragma once
// Which elements a layer shows at a frame: the covering keyframe's own
// list, its motion tween evaluated at the frame, or its classic or shape
// tween blended with the next keyframe.
//
// Pure: the keyframes read are never changed, and every element that did
// not have to change is shared with the document.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/display_list.hpp"
#include "doc/element_lerp.hpp"

namespace kestrova {

struct Element;
struct Keyframe;
struct Layer;
struct MeasuredPolyline;
struct TweenProgress;

// A layer's state at a frame. When the span shows the keyframe as drawn,
// `own` points at that keyframe's element list (valid while the keyframe
// lives) and nothing is allocated; otherwise `frame.elements` holds the new
// list. `frame.start` is the covering keyframe's start either way.
struct KeyframeFrame {
  LayerFrame frame;
  const std::vector<Shared<Element>>* own = nullptr;

  std::span<const Shared<Element>> elements() const {
    return own ? std::span<const Shared<Element>>(*own)
               : std::span<const Shared<Element>>(frame.elements);
  }
  // An owned copy of the state (copies the list only when it is borrowed).
  LayerFrame layer_frame() const&;
  LayerFrame layer_frame() &&;
};

// The layer's elements at `frame`, or none when no keyframe covers it.
// `guide` is the layer's motion guide at the frame, when it has one.
std::optional<KeyframeFrame> keyframe_elements_at_frame(const Layer& layer, std::uint32_t frame,
                                                        const MeasuredPolyline* guide);

// The first keyframe's elements, each blended with the next keyframe's
// element at the same index (with the hints of that index); elements
// without a counterpart, or that do not blend, stay as they are.
std::vector<Shared<Element>> tween_elements_by_index(const Keyframe& first, const Keyframe& next,
                                                     const TweenProgress& progress, bool shape,
                                                     std::span<const HintPair> hints,
                                                     const MeasuredPolyline* guide, GuideMode mode);

}  // namespace kestrova
