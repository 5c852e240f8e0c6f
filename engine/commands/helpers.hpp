#pragma once
// Small stateless routines that one or two command handlers each lean on:
// keyframe and motion-key searches, name fallbacks for imported items and
// the two ways image data becomes a library bitmap.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "doc/bitmap_file.hpp"
#include "doc/document.hpp"
#include "doc/property_id.hpp"

namespace kestrova {

struct Engine;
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

// "'{text}'", or `alternative` as it is when there is no text.
std::string quoted_or_display(std::optional<std::string_view> text, std::string_view alternative);

// " of {label}" for a property, or the empty text.
std::string property_suffix(std::optional<PropertyId> property);

// Name fallbacks. Malformed UTF-8 always comes out as U+FFFD.
std::string import_item_name(std::optional<std::string_view> name);  // "Imported", ≤ 128 chars
std::string frame_base_name(std::optional<std::string_view> text);   // "frame"
std::string text_or_empty(std::optional<std::string_view> text);
std::string table_name_from_text(std::optional<std::string_view> text);  // "/" → "-", ≤ 128

// Whether the motion has a key of `property` exactly at `frame` (an offset
// from the span's start).
bool motion_key_exists(const Motion* motion, PropertyId property, std::uint32_t frame);

// A library bitmap from an image file the user chose: stored as a PNG,
// its pixels already decoded into the cache.
std::expected<Bitmap, BitmapFileError> import_bitmap_bytes(std::uint64_t id, std::string name,
                                                           std::span<const std::uint8_t> bytes);

// A library bitmap from rendered RGBA pixels; none when a side is outside
// 1..8192, the buffer is not width × height × 4 bytes or encoding fails.
std::optional<Bitmap> bitmap_from_pixels(std::uint64_t id, std::string name, std::uint32_t width,
                                         std::uint32_t height, std::vector<std::uint8_t> pixels);

}  // namespace kestrova
