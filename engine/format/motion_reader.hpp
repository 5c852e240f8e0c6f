#pragma once
// A keyframe's motion tween as the file stores it (the object's tracks and
// the filter tracks apart, an optional motion path, path pins), and the
// shape hints of a shape tween.

#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/motion.hpp"

namespace kestrova {

class Cursor;

// Null: none. The motion holds the object's tracks, then the filter tracks.
void doc_read_motion(Cursor& c, std::optional<Motion>& out);
std::vector<Track> doc_read_tracks(Cursor& c);
std::vector<PropertyKey> doc_read_property_keys(Cursor& c);
std::vector<MotionPin> doc_read_motion_pins(Cursor& c);
std::vector<ShapeHint> doc_read_shape_hints(Cursor& c);

}  // namespace kestrova
