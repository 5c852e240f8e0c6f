#pragma once
// Read-only questions command handlers ask before they change the document:
// is a name taken, is every layer keyed here, would an export overwrite
// frames, is there a point here already. Pure functions.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

struct Keyframe;
struct Layer;
struct Symbol;
struct DataTable;
struct CubicContour;

// Keyframes from `first` on that start below `frame`, counting up to the
// first that does not (keyframes are in start order); 0 past the end.
std::size_t count_keyframes_before(std::span<const Shared<Keyframe>> keyframes, std::size_t first,
                                   std::uint32_t frame);

// Graphic symbols' timeline lengths by id: the largest end (start plus a
// duration of at least 1, saturating) of each layer's last keyframe, at
// least 1. Other symbol kinds are left out.
std::unordered_map<std::uint64_t, std::uint32_t> graphic_symbol_lengths(
    std::span<const Shared<Symbol>> symbols);

struct KeyframeContentCounts {
  std::uint64_t keyframes_with_elements = 0;
  std::uint64_t elements = 0;
  friend bool operator==(const KeyframeContentCounts&, const KeyframeContentCounts&) = default;
};
KeyframeContentCounts keyframe_content_counts(std::span<const Shared<Layer>> layers);

// Whether a table other than `id` has `name`, both compared in full Unicode
// lower case.
bool name_taken_by_other(std::span<const Shared<DataTable>> tables, std::uint64_t id,
                         std::string_view name);

// Every id names one of `layers` and that layer has a keyframe starting
// exactly at `frame`; true for no ids.
bool all_layers_keyed_at(std::span<const std::uint64_t> ids, std::span<const Shared<Layer>> layers,
                         std::uint32_t frame);

// Some file name starts with "frame_" and ends with `ending` (byte for byte).
bool folder_has_frame_files(std::span<const std::filesystem::path> paths, std::string_view ending);

bool any_id_missing(std::span<const std::uint64_t> ids, const std::set<std::uint64_t>& set);

// A segment's start or end (never a control point) lies within 0.4 units.
inline constexpr float kNearAnchor = 0.4f;
bool point_near_anchor(std::span<const std::vector<CubicContour>> outlines, float x, float y);

// Whether `name` lower-cased (full Unicode) equals `lower`, which the caller
// has lower-cased already.
bool lowercase_name_equals(std::string_view name, std::string_view lower);

// The index of the first item whose name, lower-cased, is `lower`.
template <class Item>
std::optional<std::size_t> find_by_lowercase_name(std::span<const Item> items,
                                                  std::string_view lower) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (lowercase_name_equals(items[i].name, lower)) return i;
  }
  return std::nullopt;
}

}  // namespace kestrova
