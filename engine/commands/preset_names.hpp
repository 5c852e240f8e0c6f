#pragma once
// Preset names are cleaned and compared one way for brushes and filter
// presets alike, and the filter preset record kept in the preferences.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/filter.hpp"

namespace kestrova {

inline constexpr std::size_t kPresetNameMaxChars = 64;
inline constexpr std::size_t kFilterPresetMaxFilters = 16;

struct FilterPreset {
  std::string name;
  std::vector<FilterEntry> filters;
  friend bool operator==(const FilterPreset&, const FilterPreset&) = default;
};

// Control characters become spaces, white space is trimmed at both ends, the
// first 64 characters are kept and trimmed again; none when nothing is left.
std::optional<std::string> clean_preset_name(std::string_view name);

// Equal after trimming and full Unicode lower-casing.
bool same_preset_name(std::string_view a, std::string_view b);

// The cleaned name and the first 16 filters, each resolved into its
// effective parameters with its enabled flag kept; none when the name cleans
// to nothing.
std::optional<FilterPreset> sanitize_filter_preset(const FilterPreset& preset);

}  // namespace kestrova
