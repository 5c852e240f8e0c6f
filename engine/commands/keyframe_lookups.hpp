#pragma once
// Searches commands make before they change timing or animation: where a
// frame falls among keyframes, which armature holds an element, whether a
// layer or a motion key is there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/shared.hpp"
#include "doc/property_id.hpp"

namespace kestrova {

struct ArmatureIn;
struct Engine;
struct Keyframe;
struct Motion;

// How many keyframes (sorted by start) begin before `frame`: the position of
// the first one starting at or after it.
std::size_t keyframe_search_engine(std::span<const Shared<Keyframe>> keyframes,
                                   std::uint32_t frame);

// The armature when one of its bones names `element` as the node it starts
// on or the node it moves; a null handle otherwise.
Shared<ArmatureIn> armature_holding_element(Shared<ArmatureIn> armature, std::uint64_t element);

// Whether an id is given and a layer of the edited timeline has it.
bool layer_in_edited_timeline(std::optional<std::uint64_t> layer, const Engine& engine);

// Whether the motion has a key of `property` exactly at `frame` (an offset
// from the span's start).
bool motion_key_exists(const Motion* motion, PropertyId property, std::uint32_t frame);

}  // namespace kestrova
