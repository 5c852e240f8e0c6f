#pragma once
// One element blended with its counterpart on the next keyframe: the
// element step of classic and shape tweens.
//
// Pure: neither element is changed, and the result shares every record it
// did not have to change (a symbol's unchanged filters, a text block whose
// filters did not move, an unchanged path, untouched group member layers).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "doc/tween_progress.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct MeasuredPolyline;

// How a classic tween follows the layer's motion guide.
enum class GuideMode : std::uint8_t {
  follow = 0,  // travel along the guide
  orient = 1,  // travel along it and turn with it
  none = 2,    // no guide at this frame
};

// One shape hint applied to a pair of elements matched by index.
struct HintPair {
  std::size_t element = 0;  // index of the pair on the keyframes
  Vec2 start;               // in the first element's local coordinates
  Vec2 end;                 // in the second element's local coordinates
};

// The element between `a` (progress 0) and `b` (progress 1), or none when
// the two do not blend (other kinds, or instances of other symbols); the
// caller then keeps `a`. `shape` selects the shape tween's hinted morph of
// outlines over the classic tween's command-for-command blend; `hints` are
// this pair's hints (their `element` is not read). With a guide and a mode
// other than none, the position follows the guide.
std::optional<Element> element_lerp(const Element& a, const Element& b,
                                    const TweenProgress& progress, bool shape,
                                    std::span<const HintPair> hints, const MeasuredPolyline* guide,
                                    GuideMode mode);

}  // namespace kestrova
