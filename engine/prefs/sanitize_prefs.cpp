#include "engine/prefs/sanitize_prefs.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/publish_ops.hpp"
#include "engine/prefs/filter_presets.hpp"
#include "engine/prefs/prefs.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kLanguageMaxBytes = 35;
constexpr std::size_t kThemeFileMaxChars = 128;
constexpr std::size_t kFontNameMaxBytes = 256;
constexpr std::size_t kMacroNameMaxChars = 64;
constexpr std::string_view kMacroPrefix = "macro:";

float held(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

std::string settle_language(std::string_view text) {
  std::string lang = ascii_lower(trim_unicode_space(text));
  const bool ok = !lang.empty() && lang.size() <= kLanguageMaxBytes &&
                  std::all_of(lang.begin(), lang.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
                  });
  return ok ? lang : std::string("auto");
}

bool theme_file_ok(const std::string& name) {
  if (name.empty() || !utf8_is_valid(name) || utf8_count(name) > kThemeFileMaxChars) return false;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = utf8_decode(name, pos);
    if (is_control_char(c) || c == U'/' || c == U'\\') return false;
  }
  return true;
}

FontChoice settle_font(FontChoice f) {
  if (f.system && (trim_unicode_space(*f.system).empty() || f.system->size() > kFontNameMaxBytes ||
                   !utf8_is_valid(*f.system))) {
    f.system.reset();
  }
  return f;
}

bool macro_id(std::string_view id) {
  if (!id.starts_with(kMacroPrefix)) return false;
  const std::string_view name = id.substr(kMacroPrefix.size());
  return !name.empty() && utf8_is_valid(name) && utf8_count(name) <= kMacroNameMaxChars;
}

std::vector<std::string> settle_chords(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  const std::size_t n = std::min(texts.size(), kShortcutTextsLookedAt);
  for (std::size_t i = 0; i < n; ++i) {
    if (texts[i].size() > kShortcutTextMaxBytes) continue;
    std::optional<std::string> normal = normalize_key_text(texts[i]);
    if (!normal || reserved_key_purpose(*normal)) continue;
    if (out.size() == kShortcutChordsMax) continue;
    if (std::find(out.begin(), out.end(), *normal) != out.end()) continue;
    out.push_back(std::move(*normal));
  }
  return out;
}

ShortcutMap settle_shortcuts(const ShortcutMap& saved, std::span<const KeymapEntry> table) {
  ShortcutMap out;
  std::size_t looked = 0;
  for (const auto& [id, texts] : saved) {
    if (looked++ == kShortcutEntriesLookedAt) break;
    const bool known =
        macro_id(id) ||
        std::any_of(table.begin(), table.end(), [&](const KeymapEntry& e) { return e.id == id; });
    if (known) out[id] = settle_chords(texts);
  }
  // A chord is kept by the first action in table order that asks for it; a
  // later one records the loss in an entry of its own.
  std::vector<std::string> claimed;
  for (const KeymapEntry& entry : table) {
    const auto saved_keys = out.find(entry.id);
    const std::vector<std::string>& asked =
        saved_keys != out.end() ? saved_keys->second : entry.default_keys;
    std::vector<std::string> wanted;
    for (const std::string& text : asked) {
      if (auto normal = normalize_key_text(text)) wanted.push_back(std::move(*normal));
    }
    std::vector<std::string> kept;
    for (std::string& k : wanted) {
      if (std::find(claimed.begin(), claimed.end(), k) == claimed.end()) kept.push_back(k);
    }
    claimed.insert(claimed.end(), kept.begin(), kept.end());
    if (kept.size() != wanted.size()) out[entry.id] = std::move(kept);
  }
  return out;
}

PublishPresets settle_publish_presets(PublishPresets presets) {
  PublishPresets out;
  for (auto& [name, profile] : presets) {
    if (out.size() == kPublishPresetsMax) break;
    if (trim_unicode_space(name).empty() || !utf8_is_valid(name) ||
        utf8_count(name) > kPresetNameMaxChars) {
      continue;
    }
    normalize_publish_profile(profile);
    out.emplace(name, std::move(profile));
  }
  return out;
}

std::vector<RecentFile> settle_recent(std::vector<RecentFile> recent) {
  // The file is UTF-8 text: a path that is not cannot be stored.
  std::erase_if(recent, [](const RecentFile& r) { return !utf8_is_valid(r.path); });
  return normalize_recent_files(recent);
}

std::optional<std::array<float, 2>> settle_movie_pos(std::optional<std::array<float, 2>> pos) {
  if (!pos) return pos;
  for (float v : *pos) {
    if (!std::isfinite(v) || !(v > -100000.0f && v < 100000.0f)) return std::nullopt;
  }
  return pos;
}

Workspaces settle_workspace_names(Workspaces w) {
  std::erase_if(w.saved, [](const auto& e) { return !utf8_is_valid(e.first); });
  if (!utf8_is_valid(w.current)) w.current = "essentials";
  settle_workspaces(w);
  return w;
}

}  // namespace

Prefs sanitize_prefs_values(Prefs p) {
  std::erase_if(p.shortcuts, [](const auto& entry) {
    return !utf8_is_valid(entry.first) ||
           std::any_of(entry.second.begin(), entry.second.end(),
                       [](const std::string& t) { return !utf8_is_valid(t); });
  });
  if (p.theme_file && !theme_file_ok(*p.theme_file)) p.theme_file.reset();
  p.ui_scale = held(p.ui_scale, 0.75f, 2.0f, 1.0f);
  p.timeline_start_gap = held(p.timeline_start_gap, 0, 48, 0);
  p.timeline_layer_w = held(p.timeline_layer_w, 150, 600, 252);
  p.ui_font = settle_font(std::move(p.ui_font));
  p.data_font = settle_font(std::move(p.data_font));
  p.language = settle_language(p.language);
  p.sound_volume = held(p.sound_volume, 0, 1, 1.0f);
  p.autosave_secs = std::clamp<std::uint32_t>(p.autosave_secs, 15, 600);
  p.autosave_edits = std::min<std::uint32_t>(p.autosave_edits, 1000);
  p.onion.before = std::min(p.onion.before, kOnionFramesMax);
  p.onion.after = std::min(p.onion.after, kOnionFramesMax);
  p.publish_presets = settle_publish_presets(std::move(p.publish_presets));
  p.recent = settle_recent(std::move(p.recent));
  p.brushes = import_brush_presets(std::move(p.brushes));
  if (p.brush_tool) p.brush_tool = sanitize_brush(std::move(*p.brush_tool));
  if (p.paint_brush_tool) p.paint_brush_tool = sanitize_brush(std::move(*p.paint_brush_tool));
  p.filter_presets = normalize_filter_presets(p.filter_presets);
  p.filter_presets_hidden = set_hidden_filter_presets(p.filter_presets_hidden);
  p.test_movie_pos = settle_movie_pos(p.test_movie_pos);
  p.workspaces = settle_workspace_names(std::move(p.workspaces));
  return p;
}

Prefs sanitize_prefs(Prefs p, std::span<const KeymapEntry> table) {
  p = sanitize_prefs_values(std::move(p));
  p.shortcuts = settle_shortcuts(p.shortcuts, table);
  return p;
}

}  // namespace kestrova
