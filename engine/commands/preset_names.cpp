#include "engine/commands/preset_names.hpp"

#include <algorithm>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/filter_params.hpp"
#include "doc/item_names.hpp"

namespace kestrova {

std::optional<std::string> clean_preset_name(std::string_view name) {
  std::string spaced;
  spaced.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = utf8_decode(name, pos);
    utf8_append(spaced, is_control_char(c) ? U' ' : c);
  }
  const std::string_view kept = utf8_truncate(trim_unicode_space(spaced), kPresetNameMaxChars);
  const std::string_view cleaned = trim_unicode_space(kept);
  if (cleaned.empty()) return std::nullopt;
  return std::string(cleaned);
}

bool same_preset_name(std::string_view a, std::string_view b) {
  a = trim_unicode_space(a);
  b = trim_unicode_space(b);
  return a == b || fold_name_case(a) == fold_name_case(b);
}

std::optional<FilterPreset> sanitize_filter_preset(const FilterPreset& preset) {
  std::optional<std::string> name = clean_preset_name(preset.name);
  if (!name) return std::nullopt;
  FilterPreset out;
  out.name = std::move(*name);
  const std::size_t n = std::min(preset.filters.size(), kFilterPresetMaxFilters);
  out.filters.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    out.filters.push_back({filter_params(preset.filters[i].filter), preset.filters[i].enabled});
  return out;
}

}  // namespace kestrova
