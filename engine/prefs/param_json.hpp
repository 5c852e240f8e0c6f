#pragma once
// Builders of the parameter maps panels hand to engine commands: each adds
// one entry, in the form the engine reads, to a JSON object under
// construction (keys in byte order; a repeated key replaces the value).
// Floats that are not finite become null.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "doc/filter.hpp"
#include "doc/publish.hpp"
#include "doc/script.hpp"

namespace kestrova {

struct Element;

void json_entry_text(Json& map, std::string_view key, std::string_view text);
void json_entry_bool(Json& map, std::string_view key, bool flag);
void json_entry_u32(Json& map, std::string_view key, std::uint32_t v);
void json_entry_f32(Json& map, std::string_view key, float v);
void colour_json(Json& map, std::string_view key, const Rgba& c);
void gradient_stop_json(Json& map, std::span<const GradientStop> stops);  // `stops`
void json_entry_side(Json& map, FilterSide side);                         // `side`
void json_entry_quality(Json& map, std::uint8_t quality);                 // `quality`
void json_entry_range(Json& map, const FrameRange& range);                // `range`
void json_entry_frame(Json& map, const FrameRef& frame);                  // `frame`
void json_entry_scene(Json& map, std::string_view scene);                 // `scene`
void json_entry_target(Json& map, std::string_view target);               // `target`

// One action step as the document format writes it, tagged by `op`.
Json action_to_json(const Action& action);

// True when one of the elements can be opened for editing in place: a
// symbol instance, a group, or a drawing object without a warp.
bool selection_has_openable_element(std::span<const Element* const> elements);

// Whether any pair of the two lists (up to the shorter) differs by more
// than one millionth.
bool transform_differs(std::span<const float> a, std::span<const float> b);

}  // namespace kestrova
