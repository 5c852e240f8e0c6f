#pragma once
// Reader of a keyframe's sound settings: which library sound, its sync, how
// often it repeats and its effect (a named shape or a custom envelope).

#include <optional>

#include "doc/sound.hpp"

namespace kestrova {

class Cursor;

// Null: none. Ids, repeats, levels and times are kept as written.
std::optional<FrameSound> doc_read_frame_sound(Cursor& c);
SoundEffect doc_read_sound_effect(Cursor& c);

}  // namespace kestrova
