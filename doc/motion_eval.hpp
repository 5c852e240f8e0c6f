#pragma once
// A motion tween evaluated at a frame: the tweened element as it stands at
// any (fractional) frame of its span, the property values the panels and
// editors read, and the re-expression of a tween when the object's space
// changes (a layer put under or taken out of a parent). Frames count from
// the keyframe's first frame.

#include <vector>

#include "doc/color_effect.hpp"
#include "doc/element_properties.hpp"
#include "doc/motion.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Element;
struct Layer;

// The element as the motion shows it at `frame`: filter tracks applied to
// its filters, transform rebuilt from the animated values (following the
// path and turning with it when orient is on, keeping a symbol instance's
// pivot), colour effect rebuilt from the animated colour styles. The caller
// picks the element: the one whose id is the motion's target, or the only
// one of the keyframe.
Element motion_element_at_frame(const Motion& motion, const Element& element, float frame);

// The 20 values with every object-property track's value at the frame (and
// keep-area scaling); no path, no orientation.
ElementPropertyValues motion_property_values_at(const Motion& motion,
                                                const ElementPropertyValues& own, float frame);

// One property's value at the frame; the own value for an object property
// without a track, 0 for a filter field without one.
float motion_property_value_at(const Motion& motion, const ElementPropertyValues& own,
                               PropertyId id, float frame);

struct MotionScale {
  float scale_x = 100;
  float scale_y = 100;
  friend bool operator==(const MotionScale&, const MotionScale&) = default;
};
// Scale X and Scale Y at the frame; with keep area on and only one axis
// animated, the other follows so that the area of frame 0 is kept.
MotionScale motion_apply_scale(const Motion& motion, const ElementPropertyValues& own, float frame);

// Whether the panels show this scale axis as following the other one.
bool motion_scale_linked(const Motion& motion, PropertyId id);

// The colour effect styles the motion animates, in track order; the own
// style alone when no colour property is animated.
std::vector<ColorEffectStyle> motion_color_styles(const Motion& motion, ColorEffectStyle own);

// Re-expresses the motion so that the target, whose transform becomes A·T,
// appears where it did at every key frame: keys of the transform properties
// are re-sampled and the path mapped. The target's own transform is left to
// the caller. A non-finite A changes nothing.
void motion_apply_affine(Motion& motion, const Element& target, const Affine& a);

// Moves every X and Y key and the path by (dx, dy). False, changing
// nothing, for a non-finite move or one that would put a key or the path
// beyond ±1,000,000.
bool motion_move_path(Motion& motion, float dx, float dy);

// Puts all the layer's artwork and motion tweens under `a` so that nothing
// moves on the stage. The identity or a non-finite affine changes nothing.
void layer_apply_affine(Layer& layer, const Affine& a);

}  // namespace kestrova
