#pragma once
// The file form of a keyframe: start, duration, elements, tween (null when
// none), then motion and hints when present, label (always), then sound,
// script and pose when present. Each record is written by one function for
// both layouts (the writer carries the layout); a failure (a path the
// file's path table does not hold) goes to the writer's sticky error.
//
// The elements on a keyframe are written by element_writer.hpp.

namespace kestrova {

class DocJsonWriter;
struct Keyframe;
struct Tween;
struct FrameSound;

void write_keyframe(DocJsonWriter& w, const Keyframe& keyframe);
// easing, then kind (Shape only), orient, groups and keep_area when set.
void write_tween(DocJsonWriter& w, const Tween& tween);
// sound, sync, then repeat unless 1, loop when set, effect unless none.
void write_frame_sound(DocJsonWriter& w, const FrameSound& sound);

}  // namespace kestrova
