#include "engine/prefs/prefs_reader.hpp"

#include <array>
#include <cstdint>

#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/publish_reader.hpp"
#include "engine/prefs/filter_presets.hpp"
#include "engine/prefs/prefs_json.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 2> kFontNames{"Bundled", "System"};
constexpr std::size_t kRecentReadMax = 1000;

// A lenient enumeration: the bare name or a one-key object holding null.
template <std::size_t N>
std::optional<std::size_t> lenient_variant(const Content& v,
                                           const std::array<std::string_view, N>& names) {
  const std::string* name = nullptr;
  if (v.kind == Content::Kind::string) {
    name = &v.text;
  } else if (v.kind == Content::Kind::map && v.map.size() == 1 &&
             v.map[0].value.kind == Content::Kind::null) {
    name = &v.map[0].key;
  }
  if (!name) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == *name) return i;
  }
  return std::nullopt;
}

std::optional<std::array<float, 2>> read_movie_pos(Cursor& c) {
  constexpr std::string_view kExpecting = "an array of length 2";
  if (c.take_null()) return std::nullopt;
  std::array<float, 2> out{};
  c.open_list(kExpecting);
  for (std::size_t i = 0; i < 2; ++i) {
    if (!c.next_element()) c.fail(invalid_length(i, kExpecting));
    out[i] = doc_json_read_f32(c);
  }
  c.close_record_array(2);
  return out;
}

ShortcutMap read_shortcuts(Cursor& c) {
  ShortcutMap out;
  if (c.peek_kind() != ValueKind::object) c.fail_invalid_type("a map");
  c.open_record("a map");
  std::string_view key;
  while (c.next_key(key)) {
    std::string id(key);
    c.enter_value();
    std::vector<std::string> texts;
    read_list(c, [&](Cursor& c2) { texts.push_back(doc_json_read_string(c2)); });
    out[std::move(id)] = std::move(texts);
  }
  return out;
}

std::vector<std::string> read_strings(Cursor& c) {
  std::vector<std::string> out;
  read_list(c, [&](Cursor& c2) { out.push_back(doc_json_read_string(c2)); });
  return out;
}

std::optional<BrushPreset> read_tool_brush(Cursor& c) {
  const Content v = read_lenient_value(c);
  auto brush = brush_preset_deserialize(v);
  if (!brush) return std::nullopt;
  return sanitize_brush(std::move(*brush));
}

using FieldRead = void (*)(Cursor&, Prefs&);
struct PrefsField {
  std::string_view key;
  FieldRead read;
};

// The 36 fields in their fixed order, which is the positional form's too.
const std::array<PrefsField, kPrefsFieldCount> kFields{{
    {"language", [](Cursor& c, Prefs& p) { p.language = doc_json_read_string(c); }},
    {"ui_font", [](Cursor& c, Prefs& p) { p.ui_font = read_font_choice(c); }},
    {"data_font", [](Cursor& c, Prefs& p) { p.data_font = read_font_choice(c); }},
    {"theme", [](Cursor& c, Prefs& p) { p.theme = read_base_theme(read_lenient_value(c)); }},
    {"theme_file", [](Cursor& c, Prefs& p) { p.theme_file = doc_json_read_opt_string(c); }},
    {"theme_follows_system",
     [](Cursor& c, Prefs& p) {
       p.theme_follows_system.reset();
       if (!c.take_null()) p.theme_follows_system = doc_json_read_bool(c);
     }},
    {"ui_scale", [](Cursor& c, Prefs& p) { p.ui_scale = doc_json_read_f32(c); }},
    {"render_mode", [](Cursor& c, Prefs& p) { p.render_mode = read_render_mode(c); }},
    {"stage", [](Cursor& c, Prefs& p) { p.stage = read_stage_renderer(c); }},
    {"window_backend",
     [](Cursor& c, Prefs& p) { p.window_backend = read_window_backend(read_lenient_value(c)); }},
    {"native_dialogs", [](Cursor& c, Prefs& p) { p.native_dialogs = doc_json_read_bool(c); }},
    {"timeline_start_gap",
     [](Cursor& c, Prefs& p) { p.timeline_start_gap = doc_json_read_f32(c); }},
    {"timeline_short_rows",
     [](Cursor& c, Prefs& p) { p.timeline_short_rows = doc_json_read_bool(c); }},
    {"timeline_layer_w", [](Cursor& c, Prefs& p) { p.timeline_layer_w = doc_json_read_f32(c); }},
    {"timeline_parenting",
     [](Cursor& c, Prefs& p) { p.timeline_parenting = doc_json_read_bool(c); }},
    {"shortcuts", [](Cursor& c, Prefs& p) { p.shortcuts = read_shortcuts(c); }},
    {"autosave", [](Cursor& c, Prefs& p) { p.autosave = doc_json_read_bool(c); }},
    {"autosave_secs", [](Cursor& c, Prefs& p) { p.autosave_secs = doc_json_read_u32(c); }},
    {"autosave_edits", [](Cursor& c, Prefs& p) { p.autosave_edits = doc_json_read_u32(c); }},
    {"onion", [](Cursor& c, Prefs& p) { p.onion = onion_prefs_deserialize(c); }},
    {"publish_presets", [](Cursor& c, Prefs& p) { p.publish_presets = read_publish_presets(c); }},
    {"recent", [](Cursor& c, Prefs& p) { p.recent = read_recent_list(read_lenient_value(c)); }},
    {"start_screen", [](Cursor& c, Prefs& p) { p.start_screen = doc_json_read_bool(c); }},
    {"brushes",
     [](Cursor& c, Prefs& p) { p.brushes = read_brush_preset_list(read_lenient_value(c)); }},
    {"brush_tool", [](Cursor& c, Prefs& p) { p.brush_tool = read_tool_brush(c); }},
    {"paint_brush_tool", [](Cursor& c, Prefs& p) { p.paint_brush_tool = read_tool_brush(c); }},
    {"filter_presets",
     [](Cursor& c, Prefs& p) {
       p.filter_presets = read_filter_preset_list(read_lenient_value(c));
     }},
    {"filter_presets_hidden",
     [](Cursor& c, Prefs& p) { p.filter_presets_hidden = read_strings(c); }},
    {"test_movie_window", [](Cursor& c, Prefs& p) { p.test_movie_window = doc_json_read_bool(c); }},
    {"test_movie_pos", [](Cursor& c, Prefs& p) { p.test_movie_pos = read_movie_pos(c); }},
    {"workspaces", [](Cursor& c, Prefs& p) { p.workspaces = read_workspaces(c); }},
    {"aids", [](Cursor& c, Prefs& p) { p.aids = view_aids_deserialize(c); }},
    {"sound_volume", [](Cursor& c, Prefs& p) { p.sound_volume = doc_json_read_f32(c); }},
    {"sound_muted", [](Cursor& c, Prefs& p) { p.sound_muted = doc_json_read_bool(c); }},
    {"audio_scrubbing", [](Cursor& c, Prefs& p) { p.audio_scrubbing = doc_json_read_bool(c); }},
    {"desktop_offered", [](Cursor& c, Prefs& p) { p.desktop_offered = doc_json_read_bool(c); }},
}};

std::size_t find_field(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].key == key) return i;
  }
  return kFields.size();
}

}  // namespace

FontChoice read_font_choice(Cursor& c) {
  const VariantTag tag = c.open_variant(kFontNames);
  FontChoice out;
  if (tag.index == 0) {
    if (tag.with_value) c.read_unit();
  } else {
    if (!tag.with_value) c.fail(invalid_type("unit variant", "newtype variant"));
    out.system = doc_json_read_string(c);
  }
  c.close_variant(tag);
  return out;
}

RenderMode read_render_mode(Cursor& c) {
  return static_cast<RenderMode>(doc_read_unit_variant(c, kRenderModeNames));
}

StageRenderer read_stage_renderer(Cursor& c) {
  return static_cast<StageRenderer>(doc_read_unit_variant(c, kStageNames));
}

std::optional<BaseTheme> base_theme_from_name(const Content& value) {
  const auto i = lenient_variant(value, kThemeNames);
  if (!i) return std::nullopt;
  return static_cast<BaseTheme>(*i);
}

BaseTheme read_base_theme(const Content& value) {
  return base_theme_from_name(value).value_or(BaseTheme::Graphite);
}

WindowBackend read_window_backend(const Content& value) {
  return static_cast<WindowBackend>(lenient_variant(value, kBackendNames).value_or(0));
}

std::optional<RecentFile> read_recent_file(const Content& v) {
  RecentFile out;
  const Content* path = nullptr;
  const Content* pinned = nullptr;
  if (v.kind == Content::Kind::map) {
    for (const ContentEntry& e : v.map) {
      const Content** slot = e.key == "path" ? &path : e.key == "pinned" ? &pinned : nullptr;
      if (!slot) continue;
      if (*slot) return std::nullopt;  // a key given twice
      *slot = &e.value;
    }
  } else if (v.kind == Content::Kind::seq && v.seq.size() <= 2) {
    if (!v.seq.empty()) path = &v.seq[0];
    if (v.seq.size() == 2) pinned = &v.seq[1];
  } else {
    return std::nullopt;
  }
  if (path) {
    if (path->kind != Content::Kind::string) return std::nullopt;
    out.path = path->text;
  }
  if (pinned) {
    if (pinned->kind != Content::Kind::boolean) return std::nullopt;
    out.pinned = pinned->boolean;
  }
  return out;
}

std::vector<RecentFile> read_recent_list(const Content& value) {
  std::vector<RecentFile> out;
  if (value.kind != Content::Kind::seq) return out;
  const std::size_t n = std::min(value.seq.size(), kRecentReadMax);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto entry = read_recent_file(value.seq[i])) out.push_back(std::move(*entry));
  }
  return out;
}

PublishPresets read_publish_presets(Cursor& c) {
  PublishPresets out;
  if (c.peek_kind() != ValueKind::object) c.fail_invalid_type("a map");
  c.open_record("a map");
  std::string_view key;
  while (c.next_key(key)) {
    std::string name(key);
    c.enter_value();
    out[std::move(name)] = doc_read_publish_profile_record(c);
  }
  return out;
}

Prefs prefs_deserialize(Cursor& c) {
  Prefs out = prefs_default();
  if (c.open_record("struct Prefs") == RecordForm::array) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (!c.next_element()) {
        c.close_array();
        return out;
      }
      kFields[i].read(c, out);
    }
    c.close_record_array(kFields.size());
    return out;
  }
  std::uint64_t seen = 0;
  std::string_view key;
  while (c.next_key(key)) {
    const std::size_t i = find_field(key);
    if (i == kFields.size()) {
      c.enter_value();
      c.skip_counted();
      continue;
    }
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (seen & bit) c.fail_at_key(duplicate_field(kFields[i].key));
    seen |= bit;
    c.enter_value();
    kFields[i].read(c, out);
  }
  return out;
}

std::expected<Prefs, ReadError> read_prefs_text(std::string_view text) {
  JsonReader reader(text, kPrefsNestingLevels + 1);
  try {
    Cursor c(reader);
    Prefs prefs = prefs_deserialize(c);
    reader.finish();
    return prefs;
  } catch (FormatError& e) {
    const std::size_t mark = e.mark == kNoMark ? reader.pos() : e.mark;
    return std::unexpected(ReadError{std::move(e.message), text_position(text, mark)});
  }
}

}  // namespace kestrova
