#include "engine/prefs/prefs_writer.hpp"

#include <array>

#include "base/utf8.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/publish_writer.hpp"
#include "engine/prefs/filter_presets.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_json.hpp"

namespace kestrova {
namespace {

void write_font(DocJsonWriter& w, std::string_view key, const FontChoice& f) {
  w.key(key);
  if (f.bundled()) {
    w.string("Bundled");
    return;
  }
  w.begin_object();
  w.field_string("System", *f.system);
  w.end_object();
}

template <class Names, class Enum>
void write_name(DocJsonWriter& w, std::string_view key, const Names& names, Enum v) {
  const auto i = static_cast<std::size_t>(v);
  w.field_string(key, i < names.size() ? names[i] : names[0]);
}

void write_shortcuts(DocJsonWriter& w, const ShortcutMap& shortcuts) {
  w.key("shortcuts");
  w.begin_object();
  for (const auto& [id, texts] : shortcuts) {
    w.key(id);
    w.begin_array();
    for (const std::string& t : texts)
      w.string(t);
    w.end_array();
  }
  w.end_object();
}

void write_recent(DocJsonWriter& w, const std::vector<RecentFile>& recent) {
  w.key("recent");
  w.begin_array();
  for (const RecentFile& r : recent) {
    if (!utf8_is_valid(r.path)) w.fail("path contains invalid UTF-8 characters");
    w.begin_object();
    w.field_string("path", r.path);
    w.field_bool("pinned", r.pinned);
    w.end_object();
  }
  w.end_array();
}

void write_tool_brush(DocJsonWriter& w, std::string_view key, const std::optional<BrushPreset>& b) {
  w.key(key);
  if (b) {
    brush_preset_serialize(w, *b);
  } else {
    w.null_value();
  }
}

}  // namespace

void prefs_serialize(DocJsonWriter& w, const Prefs& p) {
  w.begin_object();
  w.field_string("language", p.language);
  write_font(w, "ui_font", p.ui_font);
  write_font(w, "data_font", p.data_font);
  write_name(w, "theme", kThemeNames, p.theme);
  if (p.theme_file) w.field_string("theme_file", *p.theme_file);
  if (p.theme_follows_system) w.field_bool("theme_follows_system", *p.theme_follows_system);
  field_prefs_f32(w, "ui_scale", p.ui_scale);
  write_name(w, "render_mode", kRenderModeNames, p.render_mode);
  write_name(w, "stage", kStageNames, p.stage);
  write_name(w, "window_backend", kBackendNames, p.window_backend);
  w.field_bool("native_dialogs", p.native_dialogs);
  field_prefs_f32(w, "timeline_start_gap", p.timeline_start_gap);
  w.field_bool("timeline_short_rows", p.timeline_short_rows);
  field_prefs_f32(w, "timeline_layer_w", p.timeline_layer_w);
  w.field_bool("timeline_parenting", p.timeline_parenting);
  write_shortcuts(w, p.shortcuts);
  w.field_bool("autosave", p.autosave);
  w.field_u64("autosave_secs", p.autosave_secs);
  w.field_u64("autosave_edits", p.autosave_edits);
  w.key("onion");
  write_onion_prefs(w, p.onion);
  w.key("publish_presets");
  w.begin_object();
  for (const auto& [name, profile] : p.publish_presets) {
    w.key(name);
    write_publish_profile(w, profile);
  }
  w.end_object();
  write_recent(w, p.recent);
  w.field_bool("start_screen", p.start_screen);
  w.key("brushes");
  w.begin_array();
  for (const BrushPreset& b : p.brushes)
    brush_preset_serialize(w, b);
  w.end_array();
  write_tool_brush(w, "brush_tool", p.brush_tool);
  write_tool_brush(w, "paint_brush_tool", p.paint_brush_tool);
  w.key("filter_presets");
  w.begin_array();
  for (const FilterPreset& f : p.filter_presets)
    write_filter_preset(w, f);
  w.end_array();
  w.key("filter_presets_hidden");
  w.begin_array();
  for (const std::string& name : p.filter_presets_hidden)
    w.string(name);
  w.end_array();
  w.field_bool("test_movie_window", p.test_movie_window);
  w.key("test_movie_pos");
  if (p.test_movie_pos) {
    w.begin_array();
    write_prefs_f32(w, (*p.test_movie_pos)[0]);
    write_prefs_f32(w, (*p.test_movie_pos)[1]);
    w.end_array();
  } else {
    w.null_value();
  }
  w.key("workspaces");
  write_workspaces(w, p.workspaces);
  w.key("aids");
  write_view_aids(w, p.aids);
  field_prefs_f32(w, "sound_volume", p.sound_volume);
  w.field_bool("sound_muted", p.sound_muted);
  w.field_bool("audio_scrubbing", p.audio_scrubbing);
  w.field_bool("desktop_offered", p.desktop_offered);
  w.end_object();
}

std::expected<std::string, std::string> write_prefs_text(const Prefs& prefs) {
  DocJsonWriter w(JsonLayout::pretty);
  w.reserve(128);
  prefs_serialize(w, prefs);
  if (w.failed()) return std::unexpected(*w.error());
  // Any other text that is not UTF-8 would make the whole file unreadable.
  if (!utf8_is_valid(w.text()))
    return std::unexpected("the preferences hold text that is not UTF-8");
  return w.take();
}

}  // namespace kestrova
