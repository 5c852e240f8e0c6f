#include "engine/prefs/prefs.hpp"

#include <tuple>

#include "doc/publish_ops.hpp"

namespace kestrova {
namespace {

auto tie_fields(const Prefs& p) {
  return std::tie(p.language, p.ui_font, p.data_font, p.theme, p.theme_file, p.theme_follows_system,
                  p.ui_scale, p.render_mode, p.stage, p.window_backend, p.native_dialogs,
                  p.timeline_start_gap, p.timeline_short_rows, p.timeline_layer_w,
                  p.timeline_parenting, p.shortcuts, p.autosave, p.autosave_secs, p.autosave_edits,
                  p.onion, p.recent, p.start_screen, p.brushes, p.brush_tool, p.paint_brush_tool,
                  p.filter_presets, p.filter_presets_hidden, p.test_movie_window, p.test_movie_pos,
                  p.workspaces, p.aids, p.sound_volume, p.sound_muted, p.audio_scrubbing,
                  p.desktop_offered);
}

bool same_presets(const PublishPresets& a, const PublishPresets& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !publish_profile_equal(i->second, j->second)) return false;
  }
  return true;
}

}  // namespace

bool operator==(const Prefs& a, const Prefs& b) {
  return tie_fields(a) == tie_fields(b) && same_presets(a.publish_presets, b.publish_presets);
}

Prefs prefs_default() {
  return Prefs{};
}

}  // namespace kestrova
