#include <algorithm>
#include <limits>

#include "base/number_text.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "engine/format/buffered_value.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/prefs/prefs_json.hpp"
#include "engine/prefs/workspaces.hpp"

namespace kestrova {
namespace {

using Kind = Content::Kind;

// The value of each key of a record, in key order, from its object or its
// array form; none when the value is neither or the array is too long.
template <std::size_t N>
std::optional<std::array<const Content*, N>> record_values(
    const Content& v, const std::array<std::string_view, N>& keys) {
  std::array<const Content*, N> out{};
  if (v.kind == Kind::seq) {
    if (v.seq.size() > N) return std::nullopt;
    for (std::size_t i = 0; i < v.seq.size(); ++i)
      out[i] = &v.seq[i];
    return out;
  }
  if (v.kind != Kind::map) return std::nullopt;
  for (const ContentEntry& e : v.map) {
    const auto it = std::find(keys.begin(), keys.end(), e.key);
    if (it != keys.end()) out[static_cast<std::size_t>(it - keys.begin())] = &e.value;
  }
  return out;
}

std::optional<float> number_of(const Content& v) {
  switch (v.kind) {
    case Kind::unsigned_int:
      return static_cast<float>(v.u);
    case Kind::negative_int:
      return static_cast<float>(v.i);
    case Kind::floating:
      return static_cast<float>(v.f);
    case Kind::big_int: {
      double d = 0;
      if (parse_f64(v.text, d) == NumberParse::ok) return static_cast<float>(d);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<bool> bool_of(const Content* v, bool dflt) {
  if (!v) return dflt;
  if (v->kind != Kind::boolean) return std::nullopt;
  return v->boolean;
}

std::optional<std::size_t> index_of(const Content* v) {
  if (!v) return std::size_t{0};
  if (v->kind != Kind::unsigned_int) return std::nullopt;
  return static_cast<std::size_t>(v->u);
}

std::optional<PanelId> panel_of(const Content* v) {
  if (!v || v->kind != Kind::string) return std::nullopt;
  return panel_id_from_name(v->text);
}

std::optional<DockSide> side_of(const Content* v) {
  if (!v || v->kind != Kind::string) return std::nullopt;
  return dock_side_from_name(v->text);
}

std::optional<Pair32> pair_of(const Content* v) {
  if (!v || v->kind != Kind::seq || v->seq.size() != 2) return std::nullopt;
  const auto a = number_of(v->seq[0]);
  const auto b = number_of(v->seq[1]);
  if (!a || !b) return std::nullopt;
  return Pair32{*a, *b};
}

// Elements that are not panel names are passed over.
std::optional<std::vector<PanelId>> tabs_of(const Content* v) {
  std::vector<PanelId> out;
  if (!v) return out;
  if (v->kind != Kind::seq) return std::nullopt;
  for (const Content& e : v->seq) {
    if (auto p = panel_of(&e)) out.push_back(*p);
  }
  return out;
}

std::optional<DockGroup> group_deserialize(const Content& v) {
  static constexpr std::array<std::string_view, 4> kKeys{"tabs", "active", "share", "folded"};
  const auto f = record_values(v, kKeys);
  if (!f) return std::nullopt;
  DockGroup g;
  auto tabs = tabs_of((*f)[0]);
  auto active = index_of((*f)[1]);
  auto folded = bool_of((*f)[3], false);
  if (!tabs || !active || !folded) return std::nullopt;
  if ((*f)[2]) {
    auto share = number_of(*(*f)[2]);
    if (!share) return std::nullopt;
    g.share = *share;
  }
  g.tabs = std::move(*tabs);
  g.active = *active;
  g.folded = *folded;
  return g;
}

std::optional<DockZone> zone_deserialize(const Content* v) {
  static constexpr std::array<std::string_view, 3> kKeys{"groups", "size", "collapsed"};
  DockZone z;
  if (!v) return z;
  const auto f = record_values(*v, kKeys);
  if (!f) return std::nullopt;
  if (const Content* groups = (*f)[0]) {
    if (groups->kind != Kind::seq) return std::nullopt;
    for (const Content& g : groups->seq) {
      if (auto read = group_deserialize(g)) z.groups.push_back(std::move(*read));
    }
  }
  if (const Content* size = (*f)[1]; size && size->kind != Kind::null) {
    z.size = number_of(*size);
    if (!z.size) return std::nullopt;
  }
  const auto collapsed = bool_of((*f)[2], false);
  if (!collapsed) return std::nullopt;
  z.collapsed = *collapsed;
  return z;
}

std::optional<FloatFile> float_file_deserialize(const Content& v) {
  static constexpr std::array<std::string_view, 6> kKeys{"tabs", "active", "at",
                                                         "size", "id",     "panel"};
  const auto f = record_values(v, kKeys);
  if (!f) return std::nullopt;
  FloatFile w;
  auto tabs = tabs_of((*f)[0]);
  auto active = index_of((*f)[1]);
  if (!tabs || !active) return std::nullopt;
  if (const Content* id = (*f)[4]) {
    if (id->kind != Kind::unsigned_int || id->u > std::numeric_limits<std::uint32_t>::max())
      return std::nullopt;
    w.id = static_cast<std::uint32_t>(id->u);
  }
  w.tabs = std::move(*tabs);
  w.active = *active;
  w.at = pair_of((*f)[2]);
  const std::optional<PanelId> panel = panel_of((*f)[5]);
  if (w.tabs.empty() && panel) w.tabs.push_back(*panel);
  if (!w.tabs.empty()) w.panel = w.tabs.front();
  const auto size = pair_of((*f)[3]);
  w.size = size             ? *size
           : w.tabs.empty() ? Pair32{160, 160}
                            : default_panel_home(w.tabs[0]).float_size;
  return w;
}

std::optional<DockHome> home_deserialize(const Content& v) {
  static constexpr std::array<std::string_view, 5> kKeys{"side", "near", "floating", "beside",
                                                         "bar"};
  const auto f = record_values(v, kKeys);
  if (!f) return std::nullopt;
  const auto side = side_of((*f)[0]);
  const auto floating = bool_of((*f)[2], false);
  const auto bar = bool_of((*f)[4], false);
  if (!side || !floating || !bar) return std::nullopt;
  return DockHome{*side, panel_of((*f)[1]), *floating, panel_of((*f)[3]), *bar};
}

std::optional<DockLayout> layout_deserialize(const Content& v) {
  static constexpr std::array<std::string_view, 7> kKeys{"left",     "right", "top",      "bottom",
                                                         "floating", "homes", "tools_bar"};
  const auto f = record_values(v, kKeys);
  if (!f) return std::nullopt;
  DockLayout l;
  for (std::size_t z = 0; z < 4; ++z) {
    auto zone = zone_deserialize((*f)[z]);
    if (!zone) return std::nullopt;
    l.zones[z] = std::move(*zone);
  }
  if (const Content* floating = (*f)[4]) {
    if (floating->kind != Kind::seq) return std::nullopt;
    for (const Content& w : floating->seq) {
      if (auto read = float_file_deserialize(w)) l.floating.push_back(std::move(*read));
    }
  }
  if (const Content* homes = (*f)[5]) {
    if (homes->kind != Kind::map) return std::nullopt;
    for (const ContentEntry& e : homes->map) {
      const auto panel = panel_id_from_name(e.key);
      const auto home = home_deserialize(e.value);
      if (panel && home) l.homes[*panel] = *home;
    }
  }
  l.tools_bar = (*f)[6] ? side_of((*f)[6]) : std::optional<DockSide>(DockSide::left);
  return l;
}

std::map<std::string, DockLayout> read_layout_map(const Content& v) {
  std::map<std::string, DockLayout> out;
  for (const ContentEntry& e : v.map) {
    if (auto layout = layout_deserialize(e.value)) out[e.key] = std::move(*layout);
  }
  return out;
}

[[noreturn]] void refuse(std::string message) {
  throw FormatError{std::move(message)};
}

bool keeps_saved_name(std::string_view name) {
  if (trim_unicode_space(name).empty()) return false;
  if (utf8_count(name) > kWorkspaceNameMaxChars) return false;
  return !builtin_workspace_layout(name);
}

void write_pair(DocJsonWriter& w, const Pair32& p) {
  w.begin_array();
  write_prefs_f32(w, p[0]);
  write_prefs_f32(w, p[1]);
  w.end_array();
}

void write_panel_or_null(DocJsonWriter& w, std::string_view key, std::optional<PanelId> p) {
  w.key(key);
  if (p) {
    w.string(panel_id_name(*p));
  } else {
    w.null_value();
  }
}

void write_tabs(DocJsonWriter& w, const std::vector<PanelId>& tabs) {
  w.key("tabs");
  w.begin_array();
  for (PanelId p : tabs)
    w.string(panel_id_name(p));
  w.end_array();
}

void write_zone(DocJsonWriter& w, std::string_view key, const DockZone& z) {
  w.key(key);
  w.begin_object();
  w.key("groups");
  w.begin_array();
  for (const DockGroup& g : z.groups) {
    w.begin_object();
    write_tabs(w, g.tabs);
    w.field_u64("active", g.active);
    field_prefs_f32(w, "share", g.share);
    w.field_bool("folded", g.folded);
    w.end_object();
  }
  w.end_array();
  w.key("size");
  if (z.size) {
    write_prefs_f32(w, *z.size);
  } else {
    w.null_value();
  }
  w.field_bool("collapsed", z.collapsed);
  w.end_object();
}

void write_layout(DocJsonWriter& w, const DockLayout& l) {
  w.begin_object();
  for (std::size_t z = 0; z < 4; ++z)
    write_zone(w, dock_side_name(static_cast<DockSide>(z)), l.zones[z]);
  w.key("floating");
  w.begin_array();
  for (const FloatFile& f : l.floating) {
    w.begin_object();
    write_tabs(w, f.tabs);
    w.field_u64("active", f.active);
    w.key("at");
    if (f.at) {
      write_pair(w, *f.at);
    } else {
      w.null_value();
    }
    w.key("size");
    write_pair(w, f.size);
    w.field_u64("id", f.id);
    write_panel_or_null(w, "panel", f.panel);
    w.end_object();
  }
  w.end_array();
  w.key("homes");
  w.begin_object();
  for (const auto& [panel, home] : l.homes) {
    w.key(panel_id_name(panel));
    w.begin_object();
    w.field_string("side", dock_side_name(home.side));
    write_panel_or_null(w, "near", home.near);
    w.field_bool("floating", home.floating);
    write_panel_or_null(w, "beside", home.beside);
    w.field_bool("bar", home.bar);
    w.end_object();
  }
  w.end_object();
  w.key("tools_bar");
  if (l.tools_bar) {
    w.string(dock_side_name(*l.tools_bar));
  } else {
    w.null_value();
  }
  w.end_object();
}

void write_layout_map(DocJsonWriter& w, std::string_view key,
                      const std::map<std::string, DockLayout>& map) {
  w.key(key);
  w.begin_object();
  for (const auto& [name, layout] : map) {
    w.key(name);
    write_layout(w, layout);
  }
  w.end_object();
}

}  // namespace

void settle_workspaces(Workspaces& spaces) {
  std::map<std::string, DockLayout> saved;
  for (auto& [name, layout] : spaces.saved) {
    if (saved.size() == kSavedWorkspacesMax) break;
    if (!keeps_saved_name(name)) continue;
    normalise_layout(layout);
    saved.emplace(name, std::move(layout));
  }
  spaces.saved = std::move(saved);
  std::erase_if(spaces.live, [&](const auto& entry) {
    return !builtin_workspace_layout(entry.first) && !spaces.saved.contains(entry.first);
  });
  for (auto& [name, layout] : spaces.live)
    normalise_layout(layout);
  if (!builtin_workspace_layout(spaces.current) && !spaces.saved.contains(spaces.current)) {
    spaces.current = "essentials";
  }
}

Workspaces read_workspaces(Cursor& c) {
  static constexpr std::array<std::string_view, 3> kKeys{"current", "live", "saved"};
  Content value = doc_json_read_content(c);
  keep_last_keys(value);
  const auto f = record_values(value, kKeys);
  if (!f) refuse(invalid_type(describe_content(value), "struct Workspaces"));
  Workspaces out;
  if (const Content* current = (*f)[0]) {
    if (current->kind != Kind::string) refuse(invalid_type(describe_content(*current), "a string"));
    out.current = current->text;
  }
  for (std::size_t i = 1; i < 3; ++i) {
    const Content* map = (*f)[i];
    if (!map) continue;
    if (map->kind != Kind::map) refuse(invalid_type(describe_content(*map), "a map"));
    (i == 1 ? out.live : out.saved) = read_layout_map(*map);
  }
  settle_workspaces(out);
  return out;
}

void write_workspaces(DocJsonWriter& w, const Workspaces& spaces) {
  w.begin_object();
  w.field_string("current", spaces.current);
  write_layout_map(w, "live", spaces.live);
  write_layout_map(w, "saved", spaces.saved);
  w.end_object();
}

}  // namespace kestrova
