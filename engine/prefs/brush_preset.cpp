#include "engine/prefs/brush_preset.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/utf8.hpp"
#include "engine/commands/preset_names.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/prefs/prefs_json.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 9> kBuiltinBrushIds{
    "pencil", "ink_pen", "calligraphy", "round_taper", "marker",
    "chalk",  "dotted",  "charcoal",    "spatter",
};
constexpr std::array<std::string_view, 9> kBuiltinBrushTitles{
    "Pencil", "Ink Pen", "Flat Calligraphy", "Round Taper", "Marker",
    "Chalk",  "Dotted",  "Charcoal",         "Spatter",
};
constexpr std::array<std::string_view, 2> kTipShapeNames{"round", "square"};

PressureCurve read_pressure_curve(Cursor& c) {
  std::vector<Vec2> points;
  c.open_list();
  while (c.next_element()) {
    c.open_list("an array of length 2");
    Vec2 p;
    if (!c.next_element()) c.fail(invalid_length(0, "an array of length 2"));
    p.x = doc_json_read_f32(c);
    if (!c.next_element()) c.fail(invalid_length(1, "an array of length 2"));
    p.y = doc_json_read_f32(c);
    c.close_record_array(2);
    points.push_back(p);
  }
  c.close_array();
  return pressure_curve_from_points(points);
}

constexpr RecordSpec<BrushPreset, 17> kBrushSpec{
    "struct BrushPreset",
    {{
        field<&BrushPreset::name>("name"),
        field<&BrushPreset::size>("size"),
        field<&BrushPreset::shape, unit_enum<kTipShapeNames>>("shape"),
        field<&BrushPreset::angle>("angle"),
        field<&BrushPreset::roundness>("roundness"),
        field<&BrushPreset::smoothing>("smoothing"),
        field<&BrushPreset::curve, read_pressure_curve>("curve"),
        field<&BrushPreset::pressure_size>("pressure_size"),
        field<&BrushPreset::pressure_opacity>("pressure_opacity"),
        field<&BrushPreset::taper_start>("taper_start"),
        field<&BrushPreset::taper_end>("taper_end"),
        field<&BrushPreset::spacing>("spacing"),
        field<&BrushPreset::jitter>("jitter"),
        field<&BrushPreset::texture>("texture"),
        field<&BrushPreset::scatter>("scatter"),
        field<&BrushPreset::tilt_angle>("tilt_angle"),
        field<&BrushPreset::tilt_width>("tilt_width"),
    }},
};

float held(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Into 0 up to 180: in 32 bits a tiny negative angle plus 180 rounds to 180
// itself, and -0 would be written "-0.0", so both become 0.
float held_angle(float v) {
  if (!std::isfinite(v)) return 0;
  float a = std::fmod(std::clamp(v, -1e6f, 1e6f), 180.0f);
  if (a < 0) a += 180.0f;
  if (a >= 180.0f || a == 0) a = 0;
  return a;
}

bool name_taken(const std::vector<BrushPreset>& list, std::string_view name) {
  if (builtin_brush_name(name)) return true;
  return std::any_of(list.begin(), list.end(),
                     [&](const BrushPreset& b) { return same_preset_name(b.name, name); });
}

// The one-key object form of a tip shape holds null only: the buffered
// cursor would also take an empty object there.
bool shape_value_ok(const Content& value) {
  const Content* shape = nullptr;
  if (value.kind == Content::Kind::map) {
    for (const ContentEntry& e : value.map) {
      if (e.key == "shape") shape = &e.value;
    }
  } else if (value.kind == Content::Kind::seq && value.seq.size() > 2) {
    shape = &value.seq[2];
  }
  return !shape || shape->kind != Content::Kind::map || shape->map.size() != 1 ||
         shape->map[0].value.kind == Content::Kind::null;
}

// A value whose repeated keys are already gone.
std::expected<BrushPreset, std::string> read_deduped(const Content& value) {
  if (!shape_value_ok(value)) return std::unexpected("invalid type: map, expected unit");
  return read_parsed<BrushPreset>(value, [](Cursor& c) {
    BrushPreset out;
    read_record<kBrushSpec>(c, out);
    return out;
  });
}

std::vector<BrushPreset> read_deduped_list(const Content& value) {
  std::vector<BrushPreset> out;
  if (value.kind != Content::Kind::seq) return out;
  const std::size_t n = std::min(value.seq.size(), kPresetListReadMax);
  for (std::size_t i = 0; i < n; ++i) {
    auto preset = read_deduped(value.seq[i]);
    if (preset) (void)check_brush_name(out, std::move(*preset));
  }
  return out;
}

}  // namespace

std::span<const std::string_view> builtin_brush_ids() {
  return kBuiltinBrushIds;
}

bool builtin_brush_name(std::string_view name) {
  for (std::size_t i = 0; i < kBuiltinBrushIds.size(); ++i) {
    if (same_preset_name(kBuiltinBrushIds[i], name) ||
        same_preset_name(kBuiltinBrushTitles[i], name))
      return true;
  }
  return false;
}

BrushPreset sanitize_brush(BrushPreset p) {
  p.name = clean_preset_name(p.name).value_or(std::string());
  p.size = held(p.size, 0.1f, 2000, 10);
  p.angle = held_angle(p.angle);
  p.roundness = held(p.roundness, 5, 100, 100);
  p.smoothing = held(p.smoothing, 0, 100, 50);
  p.curve = p.curve.count > kPressureCurveMaxPoints ? pressure_curve_from_points({})
                                                    : pressure_curve_from_points(p.curve.used());
  p.taper_start = held(p.taper_start, 0, 50, 0);
  p.taper_end = held(p.taper_end, 0, 50, 0);
  p.spacing = held(p.spacing, 0, 1000, 0);
  if (p.spacing > 0 && p.spacing < 5) p.spacing = 5;
  p.jitter = held(p.jitter, 0, 50, 0);
  p.texture = held(p.texture, 0, 100, 0);
  p.scatter = held(p.scatter, 0, 200, 0);
  return p;
}

std::expected<std::string, std::string> check_brush_name(std::vector<BrushPreset>& list,
                                                         BrushPreset preset) {
  preset = sanitize_brush(std::move(preset));
  if (preset.name.empty()) return std::unexpected("a brush needs a name");
  if (name_taken(list, preset.name)) {
    std::string free;
    for (unsigned n = 2; n <= kPresetNameSuffixMax && free.empty(); ++n) {
      const std::string suffix = " " + std::to_string(n);
      std::string candidate(utf8_truncate(preset.name, kPresetNameMaxChars - suffix.size()));
      candidate += suffix;
      if (!name_taken(list, candidate)) free = std::move(candidate);
    }
    if (free.empty()) return std::unexpected("too many brushes of that name");
    preset.name = std::move(free);
  }
  if (list.size() >= kBrushPresetMax) {
    return std::unexpected("you have " + std::to_string(kBrushPresetMax) +
                           " brushes already; delete some first");
  }
  list.push_back(std::move(preset));
  return list.back().name;
}

std::expected<BrushPreset, std::string> brush_preset_deserialize(const Content& value) {
  Content deduped = value;
  keep_last_keys(deduped);
  return read_deduped(deduped);
}

void brush_preset_serialize(DocJsonWriter& w, const BrushPreset& p) {
  w.begin_object();
  w.field_string("name", p.name);
  field_prefs_f32(w, "size", p.size);
  w.field_string("shape", kTipShapeNames[static_cast<std::size_t>(p.shape) & 1]);
  field_prefs_f32(w, "angle", p.angle);
  field_prefs_f32(w, "roundness", p.roundness);
  field_prefs_f32(w, "smoothing", p.smoothing);
  w.key("curve");
  w.begin_array();
  if (p.curve.count <= kPressureCurveMaxPoints) {
    for (const Vec2& pt : p.curve.used()) {
      w.begin_array();
      write_prefs_f32(w, pt.x);
      write_prefs_f32(w, pt.y);
      w.end_array();
    }
  }
  w.end_array();
  w.field_bool("pressure_size", p.pressure_size);
  w.field_bool("pressure_opacity", p.pressure_opacity);
  field_prefs_f32(w, "taper_start", p.taper_start);
  field_prefs_f32(w, "taper_end", p.taper_end);
  field_prefs_f32(w, "spacing", p.spacing);
  field_prefs_f32(w, "jitter", p.jitter);
  field_prefs_f32(w, "texture", p.texture);
  field_prefs_f32(w, "scatter", p.scatter);
  w.field_bool("tilt_angle", p.tilt_angle);
  w.field_bool("tilt_width", p.tilt_width);
  w.end_object();
}

std::vector<BrushPreset> read_brush_preset_list(Content value) {
  keep_last_keys(value);
  return read_deduped_list(value);
}

std::vector<BrushPreset> import_brush_presets(std::vector<BrushPreset> list) {
  // Through the file form and back, so a preset the reader would refuse
  // (a number that is not finite, a name that is not UTF-8) never stays.
  Content parsed;
  parsed.kind = Content::Kind::seq;
  const std::size_t n = std::min(list.size(), kPresetListReadMax);
  parsed.seq.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DocJsonWriter w(JsonLayout::compact);
    brush_preset_serialize(w, list[i]);
    auto back = read_text(w.text(), [](Cursor& c) { return doc_json_read_content(c); });
    if (back) parsed.seq.push_back(std::move(*back));
  }
  return read_deduped_list(parsed);
}

}  // namespace kestrova
