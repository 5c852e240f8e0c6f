#pragma once
// The property-group eases of a classic tween: pairs of a group name and the
// ease that group follows. The tween record itself is read beside its
// keyframe (keyframe_reader.hpp).

#include <utility>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Each pair a two-element array, kept in file order with repeats.
std::vector<std::pair<TweenGroup, Easing>> doc_read_tween_groups(Cursor& c);
TweenGroup doc_read_tween_group(Cursor& c);

}  // namespace kestrova
