#pragma once
// Readers of records whose formats belong to other parts of the file format
// and are not built yet. Each takes what stands for "nothing" (null for an
// optional record, an empty list for a list) and refuses anything else with
// "{what} can't be read yet", so no document opens with part of it silently
// dropped. Each moves to its own reader's file when that reader is built.

#include <optional>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"

namespace kestrova {

class Cursor;

Shared<ArmatureIn> doc_read_armature_in(Cursor& c);  // null: none
Shared<VideoRef> doc_read_video_ref(Cursor& c);      // null: none
Easing doc_read_easing(Cursor& c);
std::vector<std::pair<TweenGroup, Easing>> doc_read_tween_groups(Cursor& c);
void doc_read_motion(Cursor& c, std::optional<Motion>& out);  // null: none
std::vector<ShapeHint> doc_read_shape_hints(Cursor& c);
std::optional<FrameSound> doc_read_frame_sound(Cursor& c);               // null: none
void doc_read_frame_script(Cursor& c, std::optional<FrameScript>& out);  // null: none
std::vector<JointAngle> doc_read_pose(Cursor& c);
void doc_read_shape(Cursor& c, Shape& out);
Shared<TextBlock> doc_read_text_block(Cursor& c);
std::vector<FilterEntry> doc_read_filter_entries(Cursor& c);
std::vector<EventHandler> doc_read_event_handlers(Cursor& c);

}  // namespace kestrova
