#pragma once
// The user's filter presets and the built-in ones they have hidden, as the
// preferences keep them: the adding rule, the hidden list, the lenient list
// reader and the file form (every key written, `enabled` included).

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/commands/preset_names.hpp"

namespace kestrova {

class DocJsonWriter;
struct Content;

inline constexpr std::size_t kFilterPresetMax = 200;
inline constexpr std::size_t kHiddenNamesLookedAt = 200;

// The eight built-in filter presets, in list order.
std::span<const std::string_view> builtin_filter_preset_names();

// Adds the preset (sanitised) under a unique name and answers that name, or
// the refusal's text.
std::expected<std::string, std::string> add_filter_preset(std::vector<FilterPreset>& list,
                                                          const FilterPreset& preset);

// Hides or shows one built-in preset; the refusal's text, or none.
std::optional<std::string> set_filter_preset_hidden(std::vector<std::string>& hidden,
                                                    std::string_view name, bool hide);

// The presets rebuilt through their file form and the adding rule: at most
// 800 looked at, refused ones dropped.
std::vector<FilterPreset> normalize_filter_presets(const std::vector<FilterPreset>& presets);

// The built-in names (spelled as the built-in list spells them, in its
// order) that match one of the first 200 given names, trimmed and case-blind.
std::vector<std::string> set_hidden_filter_presets(std::span<const std::string> names);

// One preset from a parsed value; the reader's message on failure.
std::expected<FilterPreset, std::string> filter_preset_deserialize(const Content& value);

// A lenient list: not an array gives none; at most 800 elements looked at;
// unreadable or refused ones dropped.
std::vector<FilterPreset> read_filter_preset_list(Content value);

void write_filter_preset(DocJsonWriter& w, const FilterPreset& preset);

}  // namespace kestrova
