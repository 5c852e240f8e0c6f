#pragma once
// Telling the user, in a command's answer, that a frame held more artwork
// than one frame draws (the display list's budget ran out).

#include <cstdint>

#include "base/json.hpp"

namespace kestrova {

struct Document;
struct DisplayList;

inline constexpr const char* kLeftOutWarning =
    "the document holds more artwork than Kestrova draws in one frame, so some of it was left "
    "out (symbols nested many times over?)";

// With `left_out` set and an object answer: adds "left_out": true and the
// warning. Any other answer comes back unchanged.
Json add_left_out_warning(Json answer, bool left_out);

// The display list of movie frame `frame` (counted across all scenes); sets
// `left_out` when the list reports artwork left out, never clears it.
DisplayList display_list_at_global_frame(const Document& doc, std::uint32_t frame, bool& left_out);

}  // namespace kestrova
