#pragma once
// Reading `prefs.json`: the object form keyed by field name or the
// positional array form. Strict fields refuse the whole file; lenient fields
// and list entries fall back alone.

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/format/record_reader.hpp"
#include "engine/prefs/prefs.hpp"

namespace kestrova {

// Containers may nest 128 levels deep.
inline constexpr int kPrefsNestingLevels = 128;

// The record from the whole text (only white space around the value);
// absent fields from prefs_default. Not yet sanitised.
std::expected<Prefs, ReadError> read_prefs_text(std::string_view text);

// One record at the cursor; throws the reader's FormatError.
Prefs prefs_deserialize(Cursor& c);

FontChoice read_font_choice(Cursor& c);
RenderMode read_render_mode(Cursor& c);
StageRenderer read_stage_renderer(Cursor& c);
std::optional<BaseTheme> base_theme_from_name(const Content& value);
// Lenient: any other value gives Graphite / Auto.
BaseTheme read_base_theme(const Content& value);
WindowBackend read_window_backend(const Content& value);

std::optional<RecentFile> read_recent_file(const Content& value);
std::vector<RecentFile> read_recent_list(const Content& value);

PublishPresets read_publish_presets(Cursor& c);

}  // namespace kestrova
