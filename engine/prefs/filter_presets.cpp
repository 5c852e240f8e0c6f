#include "engine/prefs/filter_presets.hpp"

#include <algorithm>
#include <array>
#include <variant>

#include "base/utf8.hpp"
#include "doc/filter_params.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/filter_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/prefs/brush_preset.hpp"
#include "engine/prefs/prefs_json.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 8> kBuiltinFilterPresets{
    "Soft Shadow", "Hard Shadow", "Neon Glow",  "Outline",
    "Emboss",      "Engrave",     "Soft Focus", "Greyscale",
};

constexpr RecordSpec<FilterPreset, 2> kFilterPresetSpec{
    "struct FilterPreset",
    {{
        field<&FilterPreset::name>("name", kRequired),
        field<&FilterPreset::filters, doc_read_filter_entries>("filters"),
    }},
};

bool name_taken(const std::vector<FilterPreset>& list, std::string_view name) {
  for (std::string_view b : kBuiltinFilterPresets) {
    if (same_preset_name(b, name)) return true;
  }
  return std::any_of(list.begin(), list.end(),
                     [&](const FilterPreset& p) { return same_preset_name(p.name, name); });
}

void write_colour(DocJsonWriter& w, std::string_view key, const Rgba& c) {
  w.key(key);
  w.begin_object();
  field_prefs_f32(w, "r", c.r);
  field_prefs_f32(w, "g", c.g);
  field_prefs_f32(w, "b", c.b);
  field_prefs_f32(w, "a", c.a);
  w.end_object();
}

void write_stops(DocJsonWriter& w, const std::vector<GradientStop>& stops) {
  w.key("stops");
  w.begin_array();
  for (const GradientStop& s : stops) {
    w.begin_object();
    field_prefs_f32(w, "offset", s.offset);
    write_colour(w, "color", s.color);
    w.end_object();
  }
  w.end_array();
}

template <class F>
void write_blur_head(DocJsonWriter& w, const F& f) {
  field_prefs_f32(w, "blur_x", f.blur_x);
  field_prefs_f32(w, "blur_y", f.blur_y);
  field_prefs_f32(w, "strength", f.strength);
  w.field_u64("quality", f.quality);
}

void write_params(DocJsonWriter& w, const BlurFilter& f) {
  field_prefs_f32(w, "blur_x", f.blur_x);
  field_prefs_f32(w, "blur_y", f.blur_y);
  w.field_u64("quality", f.quality);
}

void write_params(DocJsonWriter& w, const DropShadowFilter& f) {
  write_blur_head(w, f);
  field_prefs_f32(w, "angle", f.angle);
  field_prefs_f32(w, "distance", f.distance);
  write_colour(w, "color", f.color);
  w.field_bool("inner", f.inner);
  w.field_bool("knockout", f.knockout);
  w.field_bool("hide_object", f.hide_object);
}

void write_params(DocJsonWriter& w, const GlowFilter& f) {
  write_blur_head(w, f);
  write_colour(w, "color", f.color);
  w.field_bool("inner", f.inner);
  w.field_bool("knockout", f.knockout);
}

void write_params(DocJsonWriter& w, const BevelFilter& f) {
  write_blur_head(w, f);
  field_prefs_f32(w, "angle", f.angle);
  field_prefs_f32(w, "distance", f.distance);
  write_colour(w, "shadow_color", f.shadow_color);
  write_colour(w, "highlight_color", f.highlight_color);
  w.field_name("side", kBevelSideNames, f.side);
  w.field_bool("knockout", f.knockout);
}

template <class F>
void write_gradient_params(DocJsonWriter& w, const F& f) {
  write_blur_head(w, f);
  field_prefs_f32(w, "angle", f.angle);
  field_prefs_f32(w, "distance", f.distance);
  write_stops(w, f.stops);
  w.field_name("side", kBevelSideNames, f.side);
  w.field_bool("knockout", f.knockout);
}
void write_params(DocJsonWriter& w, const GradientGlowFilter& f) {
  write_gradient_params(w, f);
}
void write_params(DocJsonWriter& w, const GradientBevelFilter& f) {
  write_gradient_params(w, f);
}

void write_params(DocJsonWriter& w, const AdjustColorFilter& f) {
  field_prefs_f32(w, "brightness", f.brightness);
  field_prefs_f32(w, "contrast", f.contrast);
  field_prefs_f32(w, "saturation", f.saturation);
  field_prefs_f32(w, "hue", f.hue);
}

// The preferences write `enabled` on every entry, where documents leave it
// out when on.
void write_entry(DocJsonWriter& w, const FilterEntry& entry) {
  w.begin_object();
  w.field_string("type", kFilterKindNames[entry.filter.index()]);
  std::visit([&w](const auto& f) { write_params(w, f); }, entry.filter);
  w.field_bool("enabled", entry.enabled);
  w.end_object();
}

// A value whose repeated keys are already gone.
std::expected<FilterPreset, std::string> read_deduped(const Content& value) {
  return read_parsed<FilterPreset>(value, [](Cursor& c) {
    FilterPreset out;
    read_record<kFilterPresetSpec>(c, out);
    return out;
  });
}

std::vector<FilterPreset> read_deduped_list(const Content& value) {
  std::vector<FilterPreset> out;
  if (value.kind != Content::Kind::seq) return out;
  const std::size_t n = std::min(value.seq.size(), kPresetListReadMax);
  for (std::size_t i = 0; i < n; ++i) {
    auto preset = read_deduped(value.seq[i]);
    if (preset) (void)add_filter_preset(out, *preset);
  }
  return out;
}

}  // namespace

std::span<const std::string_view> builtin_filter_preset_names() {
  return kBuiltinFilterPresets;
}

std::expected<std::string, std::string> add_filter_preset(std::vector<FilterPreset>& list,
                                                          const FilterPreset& preset) {
  std::optional<FilterPreset> clean = sanitize_filter_preset(preset);
  if (!clean) return std::unexpected("a filter preset needs a name");
  if (list.size() >= kFilterPresetMax) {
    return std::unexpected("you have " + std::to_string(kFilterPresetMax) +
                           " filter presets already; delete some first");
  }
  if (name_taken(list, clean->name)) {
    std::string free;
    for (unsigned n = 2; n <= kPresetNameSuffixMax && free.empty(); ++n) {
      const std::string suffix = " " + std::to_string(n);
      std::string candidate(utf8_truncate(clean->name, kPresetNameMaxChars - suffix.size()));
      candidate += suffix;
      if (!name_taken(list, candidate)) free = std::move(candidate);
    }
    if (free.empty()) return std::unexpected("too many filter presets of that name");
    clean->name = std::move(free);
  }
  list.push_back(std::move(*clean));
  return list.back().name;
}

std::optional<std::string> set_filter_preset_hidden(std::vector<std::string>& hidden,
                                                    std::string_view name, bool hide) {
  const auto builtin = std::find_if(kBuiltinFilterPresets.begin(), kBuiltinFilterPresets.end(),
                                    [&](std::string_view b) { return same_preset_name(b, name); });
  if (builtin == kBuiltinFilterPresets.end()) {
    return "you have no filter preset named '" + std::string(name) + "'";
  }
  std::erase_if(hidden, [&](const std::string& h) { return h == *builtin; });
  if (hide) hidden.emplace_back(*builtin);
  return std::nullopt;
}

std::vector<std::string> set_hidden_filter_presets(std::span<const std::string> names) {
  names = names.first(std::min(names.size(), kHiddenNamesLookedAt));
  std::vector<std::string> out;
  for (std::string_view b : kBuiltinFilterPresets) {
    const bool given = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return same_preset_name(b, n); });
    if (given) out.emplace_back(b);
  }
  return out;
}

std::expected<FilterPreset, std::string> filter_preset_deserialize(const Content& value) {
  Content deduped = value;
  keep_last_keys(deduped);
  return read_deduped(deduped);
}

std::vector<FilterPreset> read_filter_preset_list(Content value) {
  keep_last_keys(value);
  return read_deduped_list(value);
}

std::vector<FilterPreset> normalize_filter_presets(const std::vector<FilterPreset>& presets) {
  Content parsed;
  parsed.kind = Content::Kind::seq;
  const std::size_t n = std::min(presets.size(), kPresetListReadMax);
  parsed.seq.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DocJsonWriter w(JsonLayout::compact);
    write_filter_preset(w, presets[i]);
    auto back = read_text(w.text(), [](Cursor& c) { return doc_json_read_content(c); });
    if (back) parsed.seq.push_back(std::move(*back));
  }
  return read_deduped_list(parsed);
}

void write_filter_preset(DocJsonWriter& w, const FilterPreset& preset) {
  w.begin_object();
  w.field_string("name", preset.name);
  w.key("filters");
  w.begin_array();
  for (const FilterEntry& e : preset.filters)
    write_entry(w, e);
  w.end_array();
  w.end_object();
}

}  // namespace kestrova
