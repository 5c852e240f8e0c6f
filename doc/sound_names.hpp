#pragma once
// The names of a keyframe sound's sync modes, as stored and as the sound
// commands take them.

#include <cstdint>
#include <string_view>

#include "doc/sound.hpp"

namespace kestrova {

inline constexpr std::uint8_t kNotASoundSync = 255;

// `event` 0, `start` 1, `stop` 2, `stream` 3, after trimming white space and
// lower-casing ASCII letters; anything else, the empty text included, is 255.
std::uint8_t sound_sync_from_name(std::string_view text);

// The stored name of a sync mode.
std::string_view sound_sync_name(SoundSync sync);

}  // namespace kestrova
