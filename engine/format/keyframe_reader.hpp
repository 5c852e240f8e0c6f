#pragma once
// Readers of a layer's keyframes and of the classic or shape tween that
// starts on one.

#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

// Each keyframe in its own shared record, in document order; neither order
// nor overlap is checked.
std::vector<Shared<Keyframe>> doc_read_keyframes(Cursor& c);
// Null: none.
std::optional<Tween> doc_read_tween(Cursor& c);

}  // namespace kestrova
