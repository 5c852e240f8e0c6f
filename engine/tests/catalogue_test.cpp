#include "engine/commands/catalogue.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.hpp"
#include "engine/commands/cmds_doc.hpp"
#include "engine/commands/cmds_edit.hpp"
#include "engine/commands/cmds_symbol.hpp"
#include "engine/services/path_param.hpp"
#include "engine/session/command_registry.hpp"
#include "engine/session/confirm_policy.hpp"
#include "engine/session/describe_document.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/undo_steps.hpp"
#include "engine/tests/handler_call.hpp"

namespace kestrova {
namespace {

using testing_handlers::call;

// Families whose handlers are not built yet; an entry leaves this list when
// its family binds its real handlers in the catalogue files.
constexpr std::array<std::string_view, 38> kPendingPrefixes = {
    "file.",     "edit.",       "doc.set_stage", "modify.",  "publish.", "prefs.",   "desktop.",
    "bone.",     "warp.",       "motion.",       "ease.",    "tween.",   "frames.",  "draw.",
    "element.",  "symbol.set_", "arrange.",      "library.", "view.",    "align.",   "path.",
    "raw.",      "find.",       "explorer.",     "brush.",   "filter.",  "paint.",   "swatch.",
    "data.",     "text.",       "stroke.",       "plugin.",  "sound.",   "control.", "actions.",
    "instance.", "script.",     "macro."};

// Commands still pending inside a family that is otherwise built.
constexpr std::array<std::string_view, 13> kPendingIds = {"timeline.create_motion_tween",
                                                          "timeline.create_tween",
                                                          "timeline.create_shape_tween",
                                                          "timeline.remove_tween",
                                                          "timeline.set_easing",
                                                          "timeline.set_orient",
                                                          "timeline.set_keep_area",
                                                          "layer.set_parent",
                                                          "layer.remove_parent",
                                                          "layer.parents",
                                                          "layer.toggle_mute",
                                                          "layer.set_volume",
                                                          "layer.set_video"};

// Commands already bound inside a family that is otherwise still pending.
constexpr std::array<std::string_view, 4> kBoundEarly = {"edit.undo", "edit.redo", "file.new",
                                                         "file.save"};

bool is_pending_family(std::string_view id) {
  if (std::find(kBoundEarly.begin(), kBoundEarly.end(), id) != kBoundEarly.end()) return false;
  if (std::find(kPendingIds.begin(), kPendingIds.end(), id) != kPendingIds.end()) return true;
  return std::any_of(kPendingPrefixes.begin(), kPendingPrefixes.end(),
                     [&](std::string_view prefix) { return id.starts_with(prefix); });
}

const std::vector<CommandSpec>& table() {
  static const std::vector<CommandSpec> built = build_command_table();
  return built;
}

// Position in the table, counted from 1 as the catalogue numbers its rows.
const CommandSpec& at(std::size_t position) {
  return table().at(position - 1);
}

std::size_t position_of(std::string_view id) {
  const auto& t = table();
  const auto it =
      std::find_if(t.begin(), t.end(), [&](const CommandSpec& s) { return s.id == id; });
  return it == t.end() ? 0 : static_cast<std::size_t>(it - t.begin()) + 1;
}

bool is_shortcut_key(std::string_view key) {
  static const std::set<std::string_view> named = {"Home", "End",    "Delete",   "Enter", "Up",
                                                   "Down", "PageUp", "PageDown", ".",     ",",
                                                   "/",    ";",      "'"};
  if (named.contains(key)) return true;
  if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
  return key == "F5" || key == "F6" || key == "F7" || key == "F8" || key == "F12";
}

// "Ctrl", "Alt", "Shift" in that order, each at most once, then one key.
bool is_well_formed_chord(std::string_view chord) {
  static constexpr std::array<std::string_view, 3> kModifiers = {"Ctrl+", "Alt+", "Shift+"};
  std::size_t next = 0;
  while (true) {
    bool matched = false;
    for (std::size_t m = next; m < kModifiers.size(); ++m) {
      if (chord.starts_with(kModifiers[m]) && chord.size() > kModifiers[m].size()) {
        chord.remove_prefix(kModifiers[m].size());
        next = m + 1;
        matched = true;
        break;
      }
    }
    if (!matched) break;
  }
  return is_shortcut_key(chord);
}

bool is_command_id(std::string_view id) {
  const std::size_t dot = id.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == id.size()) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool word = (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
    if (!(word || i == dot)) return false;
  }
  return true;
}

TEST(Catalogue, WholeTableKeepsTheRegistryInvariants) {
  const auto& t = table();
  ASSERT_EQ(t.size(), 406u);

  static const std::set<std::string_view> menus = {"File",
                                                   "Edit",
                                                   "View",
                                                   "Insert",
                                                   "Modify",
                                                   "Control",
                                                   "Commands",
                                                   "File/Export",
                                                   "File/Import",
                                                   "Edit/Timeline",
                                                   "View/Grid",
                                                   "View/Guides",
                                                   "View/Snapping",
                                                   "Insert/Timeline",
                                                   "Modify/Align",
                                                   "Modify/Arrange",
                                                   "Modify/Asset Warp",
                                                   "Modify/Bitmap",
                                                   "Modify/Combine Objects",
                                                   "Modify/Data",
                                                   "Modify/Scene",
                                                   "Modify/Shape",
                                                   "Modify/Text",
                                                   "Modify/Timeline",
                                                   "Modify/Transform"};

  std::set<std::string_view> ids;
  std::set<std::string_view> chords;
  std::size_t with_menu = 0;
  std::size_t with_shortcut = 0;
  std::vector<std::string_view> chord_without_menu;
  for (const CommandSpec& s : t) {
    EXPECT_TRUE(ids.insert(s.id).second) << "repeated " << s.id;
    EXPECT_TRUE(is_command_id(s.id)) << s.id;
    EXPECT_FALSE(s.label.empty()) << s.id;
    EXPECT_EQ(s.label.find("..."), std::string_view::npos) << s.id << ": three dots, not '…'";
    EXPECT_TRUE(s.params.starts_with("{")) << s.id << ": " << s.params;
    EXPECT_NE(s.handler, nullptr) << s.id;
    if (!s.menu.empty()) {
      ++with_menu;
      EXPECT_TRUE(menus.contains(s.menu)) << s.id << ": " << s.menu;
    }
    if (s.shortcut) {
      ++with_shortcut;
      EXPECT_TRUE(is_well_formed_chord(*s.shortcut)) << s.id << ": " << *s.shortcut;
      EXPECT_TRUE(chords.insert(*s.shortcut).second) << "chord used twice: " << *s.shortcut;
      if (s.menu.empty()) chord_without_menu.push_back(s.id);
    }
  }
  EXPECT_EQ(with_menu, 146u);
  EXPECT_EQ(with_shortcut, 65u);
  EXPECT_EQ(chord_without_menu, std::vector<std::string_view>{"draw.object_drawing"});
  EXPECT_EQ(t.back().id, "macro.import");
}

TEST(Catalogue, EachHalfHasItsCountsOfMenusShortcutsAndQueries) {
  struct Case {
    std::size_t first, last, records, shortcuts, menus, keeps;
  };
  const Case cases[] = {{1, 175, 175, 25, 67, 63}, {176, 406, 231, 40, 79, 73}};
  for (const Case& c : cases) {
    std::size_t shortcuts = 0, menus = 0, keeps = 0;
    for (std::size_t p = c.first; p <= c.last; ++p) {
      shortcuts += at(p).shortcut.has_value();
      menus += !at(p).menu.empty();
      keeps += !at(p).mutates;
    }
    EXPECT_EQ(c.last - c.first + 1, c.records);
    EXPECT_EQ(shortcuts, c.shortcuts) << c.first;
    EXPECT_EQ(menus, c.menus) << c.first;
    EXPECT_EQ(keeps, c.keeps) << c.first;
  }
}

TEST(Catalogue, SampleRowsReadAsTheCatalogueWordsThem) {
  struct Case {
    std::size_t position;
    std::string_view id, label, menu;
    std::optional<std::string_view> shortcut;
    bool mutates;
  };
  const Case cases[] = {
      {1, "file.new", "New", "File", "Ctrl+N", false},
      {3, "file.new_from_template", "New from Template…", "File", std::nullopt, false},
      {9, "file.import", "Import to Stage…", "File/Import", "Ctrl+R", true},
      {22, "doc.set_stage", "Document Settings", "Modify", "Ctrl+J", true},
      {28, "modify.envelope", "Envelope", "Modify/Transform", std::nullopt, false},
      {29, "modify.envelope_move", "Envelope", "", std::nullopt, true},
      {31, "publish.settings_get", "Publish Settings…", "File", "Ctrl+Shift+F12", false},
      {63, "timeline.next_frame", "Next Frame", "Control", ".", false},
      {64, "timeline.prev_frame", "Previous Frame", "Control", ",", false},
      {66, "timeline.last_frame", "Go to Last Frame", "Control", "End", false},
      {113, "warp.add", "Add Warp Mesh", "Modify/Asset Warp", std::nullopt, true},
      {150, "tween.add_hint", "Add Shape Hint", "Modify/Shape", "Ctrl+Shift+H", true},
      {162, "scene.prev", "Previous Scene", "Control", "Shift+PageUp", false},
      {180, "draw.object_drawing", "Object Drawing", "", "J", false},
      {181, "draw.snap_to_objects", "Snap to Objects", "View/Snapping", "Ctrl+Shift+/", false},
      {209, "view.rulers", "Rulers", "View", "Ctrl+Alt+Shift+R", false},
      {211, "view.grid_show", "Show Grid", "View/Grid", "Ctrl+'", false},
      {250, "modify.rotate_cw", "Rotate 90° CW", "Modify/Transform", "Ctrl+Shift+9", true},
      {259, "align.left", "Left", "Modify/Align", "Ctrl+Alt+1", true},
      {292, "symbol.edit", "Edit Symbols", "Edit", "Ctrl+E", false},
      {339, "data.import_table", "Import Data Table…", "File/Import", std::nullopt, true},
      {389, "control.test_movie", "Test Movie", "Control", "Ctrl+Enter", false},
      {399, "macro.run", "Run Command…", "Commands", std::nullopt, true},
      {406, "macro.import", "Add Saved Command from File", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const CommandSpec& s = at(c.position);
    EXPECT_EQ(s.id, c.id) << c.position;
    EXPECT_EQ(s.label, c.label) << c.id;
    EXPECT_EQ(s.menu, c.menu) << c.id;
    EXPECT_EQ(s.shortcut, c.shortcut) << c.id;
    EXPECT_EQ(s.mutates, c.mutates) << c.id;
  }
}

TEST(Catalogue, QuotedHelpTextsAreExact) {
  struct Case {
    std::string_view id, params;
  };
  const Case cases[] = {
      {"file.save", "{path?, confirm?}"},
      {"file.discard_recovery", "{dir, session, confirm (always: it cannot be undone)}"},
      {"timeline.next_frame", "{} (on the last frame it stays there)"},
      {"layer.set_type", "{type: normal|mask|masked|guide|guided, layer?}"},
      {"tween.remove_hint", "{hint: a..z, layer?, frame?} (later letters move down one)"},
      {"scene.select", "{scene: index}"},
      {"frames.cut", "{first, last, items?} frames.copy, then frames.delete"},
      {"draw.rect",
       "{x, y, w, h, radius?, fill?, stroke?, stroke_width?, profile?, cap?, join?, style?, "
       "dash?, object?}"},
      {"draw.object_drawing", "{on?: bool} (default: toggle)"},
      {"arrange.bring_to_front", "{} (within each layer)"},
      {"modify.union", "{} combine with op union"},
      {"library.delete_unused", "{} deletes every item `library.unused` lists (asks first)"},
      {"align.left", "{to_stage?}"},
      {"brush.preset_rename", "{name, to}"},
      {"swatch.remove", "{index} → {count}"},
      {"sound.delete", "{sound} (from the library and every keyframe that uses it)"},
      {"plugin.run",
       "{id, params?: {…} (see plugin.list; missing ones take their defaults)} one undo step"},
      {"macro.rename",
       "{folder, name, to} → {name, from, path}: renames a saved command (its file); its place "
       "in the list stays"},
      {"file.export_audio",
       "{path (.wav), from?, to? (movie frames), rate? (Hz, default 44100), bits? (16, 24 or 32 "
       "= float; default 16), confirm?}"},
  };
  for (const Case& c : cases) {
    const std::size_t p = position_of(c.id);
    ASSERT_NE(p, 0u) << c.id;
    EXPECT_EQ(at(p).params, c.params) << c.id;
  }
}

TEST(Catalogue, TemplateRecordsSitBesideTheirAnchors) {
  EXPECT_EQ(position_of("file.new_from_template"), position_of("file.new_sample") + 1);
  EXPECT_EQ(position_of("file.save_as_template"), position_of("file.save_as") + 1);
  const std::size_t info = position_of("doc.info");
  EXPECT_EQ(info, 23u);
  EXPECT_EQ(at(info + 1).id, "file.delete_template");
  EXPECT_EQ(at(info + 2).id, "file.templates");
  EXPECT_EQ(at(info + 3).id, "file.export_plugin");
}

TEST(Catalogue, SharedTitlesNameExactlyTheirTwoCommands) {
  std::map<std::string_view, std::vector<std::string_view>> by_title;
  for (const CommandSpec& s : table())
    by_title[s.label].push_back(s.id);
  const std::map<std::string_view, std::vector<std::string_view>> shared = {
      {"Envelope", {"modify.envelope", "modify.envelope_move"}},
      {"Orient to Path", {"timeline.set_orient", "motion.orient"}},
      {"Instance Name", {"element.rename", "instance.set_name"}},
      {"Add Anchor Point", {"path.add_point", "raw.add_point"}},
      {"Delete Anchor Points", {"path.delete_points", "raw.delete_points"}},
      // Two more pairs the table holds beyond the ones its notes name.
      {"New Folder", {"layer.new_folder", "library.new_folder"}},
      {"Transform", {"element.set_transform", "modify.transform"}},
  };
  for (const auto& [title, ids] : by_title) {
    const auto it = shared.find(title);
    if (it == shared.end()) {
      EXPECT_EQ(ids.size(), 1u) << "title shared unexpectedly: " << title;
    } else {
      EXPECT_EQ(ids, it->second) << title;
    }
  }
}

TEST(Catalogue, FamilyListsHoldTheirRecordsInOrder) {
  using Table = std::vector<CommandSpec> (*)();
  struct Case {
    Table list;
    std::vector<std::string_view> ids;
  };
  const Case cases[] = {
      {template_command_table,
       {"file.new_from_template", "file.templates", "file.save_as_template",
        "file.delete_template"}},
      {recent_command_table,
       {"file.open_recent", "file.recent_list", "prefs.recent_pin", "prefs.recent_remove",
        "prefs.recent_clear"}},
      {multi_command_table,
       {"frames.edit_multiple", "frames.transform", "frames.align", "frames.delete", "frames.copy",
        "frames.cut", "frames.paste", "frames.merge"}},
      {raw_command_table,
       {"path.bend_segment", "raw.move_point", "raw.select_rect", "raw.merge", "raw.hit"}},
      {rawsub_command_table,
       {"raw.subselect", "raw.subselect_rect", "raw.points", "raw.move_handle"}},
      {brush_command_table,
       {"draw.brush", "brush.preset_list", "brush.preset_save", "brush.preset_rename",
        "brush.preset_delete", "brush.preset_export", "brush.preset_import"}},
      {paint_command_table,
       {"paint.bucket", "paint.ink", "paint.pick", "paint.apply_style", "paint.set_fill",
        "paint.transform_fill", "paint.lock_fill"}},
      {shape_command_table,
       {"modify.lines_to_fills", "modify.expand_fill", "modify.soften_fill_edges", "paint.sample"}},
      {text_command_table,
       {"text.create", "text.edit", "text.style", "text.paragraph", "text.styles", "text.fonts",
        "text.attach_path", "text.path", "text.release_path", "text.field"}},
      {plugin_command_table,
       {"plugin.install", "plugin.list", "plugin.run", "plugin.remove", "plugin.reload"}},
      {sound_command_table,
       {"file.import_to_library", "file.export_audio", "sound.place", "sound.set",
        "layer.toggle_mute", "layer.set_volume", "sound.remove", "sound.delete", "sound.rename"}},
      {macro_command_table,
       {"macro.run", "macro.list", "macro.history", "macro.save", "macro.rename", "macro.delete",
        "macro.move", "macro.import"}},
  };
  const std::size_t sizes[] = {14, 11, 13, 11, 11};
  const Table sized[] = {ease_command_table, library_command_table, filter_command_table,
                         swatch_command_table, data_command_table};
  for (std::size_t i = 0; i < std::size(sized); ++i)
    EXPECT_EQ(sized[i]().size(), sizes[i]);

  for (const Case& c : cases) {
    const std::vector<CommandSpec> list = c.list();
    std::vector<std::string_view> ids;
    for (const CommandSpec& s : list)
      ids.push_back(s.id);
    EXPECT_EQ(ids, c.ids);
    // The family's run sits in the table as one block, in the same order.
    const std::size_t start = position_of(c.ids.front());
    for (std::size_t i = 0; i < list.size() && c.list != template_command_table; ++i)
      EXPECT_EQ(at(start + i), list[i]) << c.ids[i];
  }
}

TEST(Catalogue, TextRecordsBorrowTheSharedHelpTexts) {
  const TextParamsHelp& help = text_params_help();
  const std::vector<CommandSpec> list = text_command_table();
  EXPECT_EQ(list[0].params.data(), help.create.data());
  EXPECT_EQ(list[1].params.data(), help.edit.data());
  EXPECT_EQ(list[2].params.data(), help.style.data());
  EXPECT_EQ(list[3].params.data(), help.paragraph.data());
  EXPECT_EQ(at(position_of("text.style")).params.data(), help.style.data());
}

TEST(Catalogue, OnlyUnbuiltFamiliesAnswerTheSharedRefusal) {
  std::vector<std::string_view> expected;
  for (const CommandSpec& s : table())
    if (is_pending_family(s.id)) expected.push_back(s.id);
  std::vector<std::string_view> pending = pending_command_ids();
  std::sort(pending.begin(), pending.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pending, expected);

  // Refusals touch nothing, so running each one on a fresh session is safe.
  Engine engine = engine_new(Document{});
  for (const CommandSpec& s : table()) {
    if (!is_pending_family(s.id)) continue;
    const CommandResult answer = call(s.handler, engine, Json::object());
    ASSERT_FALSE(answer.has_value()) << s.id;
    EXPECT_EQ(answer.error().kind(), CommandError::Kind::Failed) << s.id;
    EXPECT_EQ(answer.error().payload(), "'" + std::string(s.id) + "' is not available yet");
  }

  struct Bound {
    std::string_view id;
    CommandHandler handler;
  };
  const Bound bound[] = {{"symbol.edit", cmd_symbol_edit},
                         {"symbol.exit", cmd_symbol_exit},
                         {"doc.info", cmd_doc_info},
                         {"edit.undo", cmd_edit_undo},
                         {"edit.redo", cmd_edit_redo}};
  for (const Bound& b : bound) {
    const auto found = find_command(b.id);
    ASSERT_TRUE(found.has_value()) << b.id;
    EXPECT_EQ(found->handler, b.handler) << b.id;
  }
}

TEST(Catalogue, CommandJsonOfCatalogueRecords) {
  struct Case {
    std::string_view id;
    std::string_view menu;
    Json shortcut;
    bool mutates;
  };
  const Case cases[] = {
      {"file.new_sample", "File", nullptr, false},
      {"doc.info", "", nullptr, false},
      {"draw.object_drawing", "", "J", false},
      {"edit.cut", "Edit", "Ctrl+X", true},
  };
  for (const Case& c : cases) {
    const auto found = find_command(c.id);
    ASSERT_TRUE(found.has_value()) << c.id;
    const Json json = command_json(*found);
    EXPECT_EQ(json["menu"], c.menu) << c.id;
    EXPECT_EQ(json["shortcut"], c.shortcut) << c.id;
    EXPECT_EQ(json["mutates"], c.mutates) << c.id;
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Every row's rules against the tables they were first written in: which
// commands ask first, which files they touch, which change the timeline and
// which turn away from a part cut.
TEST(Catalogue, EveryRowCarriesItsRules) {
  using R = AccessMode;
  const std::map<std::string_view, PathParams> paths = {
      {"file.new_from_template", {{{"path", R::Read}}}},
      {"file.open", {{{"path", R::Read}}}},
      {"file.open_recent", {{{"path", R::Read}}}},
      {"file.save", {{{"path", R::Write}}}},
      {"file.save_as", {{{"path", R::Write}}}},
      {"file.save_as_template", {{{"folder", R::Write}}}},
      {"file.delete_template", {{{"folder", R::Write}}}},
      {"file.templates", {{{"folder", R::Read}}}},
      {"file.import", {{{"path", R::Read}}}},
      {"file.import_to_library", {{{"path", R::Read}}}},
      {"file.import_video", {{{"path", R::Read}}}},
      {"file.video_info", {{{"path", R::Read}}}},
      {"layer.set_video", {{{"path", R::Read}}}},
      {"file.drop", {{{"path", R::Read}, {"paths", R::Read}}}},
      {"file.export_png", {{{"path", R::Write}}}},
      {"file.export_svg", {{{"path", R::Write}}}},
      {"file.export_video", {{{"path", R::Write}}}},
      {"file.export_sprite_sheet", {{{"path", R::Write}}}},
      {"file.export_png_sequence", {{{"dir", R::Write}}}},
      {"file.export_svg_sequence", {{{"dir", R::Write}}}},
      {"file.export_gif", {{{"path", R::Write}}}},
      {"file.export_apng", {{{"path", R::Write}}}},
      {"file.export_webp", {{{"path", R::Write}}}},
      {"file.export_lottie", {{{"path", R::Write}}}},
      {"file.export_html", {{{"path", R::Write}}}},
      {"file.export_plugin", {{{"path", R::Write}}}},
      {"file.export_audio", {{{"path", R::Write}}}},
      {"file.recovery_list", {{{"dir", R::Read}}}},
      {"file.recover", {{{"dir", R::Read}}}},
      {"file.discard_recovery", {{{"dir", R::Write}}}},
      {"file.autosave", {{{"dir", R::Write}}}},
      {"desktop.integrate", {{{"appimage", R::Read}, {"data_home", R::Write}}}},
      {"desktop.remove", {{{"data_home", R::Write}}}},
      {"desktop.status", {{{"data_home", R::Read}, {"appimage", R::Read}}}},
      {"brush.preset_export", {{{"path", R::Write}}}},
      {"brush.preset_import", {{{"path", R::Read}}}},
      {"filter.preset_export", {{{"path", R::Write}}}},
      {"filter.preset_import", {{{"path", R::Read}}}},
      {"swatch.export", {{{"path", R::Write}}}},
      {"swatch.import", {{{"path", R::Read}}}},
      {"data.import_table", {{{"path", R::Read}}}},
      {"plugin.install", {{{"path", R::Read}}}},
      {"plugin.reload", {{{"folder", R::Read}}}},
      {"macro.run", {{{"path", R::Read}, {"folder", R::Read}}}},
      {"macro.list", {{{"folder", R::Read}}}},
      {"macro.save", {{{"folder", R::Write}}}},
      {"macro.rename", {{{"folder", R::Write}}}},
      {"macro.delete", {{{"folder", R::Write}}}},
      {"macro.move", {{{"folder", R::Write}}}},
      {"macro.import", {{{"folder", R::Write}, {"path", R::Read}}}},
  };
  const std::map<std::string_view, ConfirmRule> confirms = {
      {"file.new", confirm_discard},
      {"file.open", confirm_discard},
      {"file.recover", confirm_discard},
      {"file.new_sample", confirm_discard},
      {"file.open_recent", confirm_discard},
      {"file.new_from_template", confirm_discard},
      {"file.save", confirm_save},
      {"file.save_as", confirm_save},
      {"file.export_png", confirm_export_file},
      {"file.export_gif", confirm_export_file},
      {"file.export_svg", confirm_export_file},
      {"file.export_apng", confirm_export_file},
      {"file.export_webp", confirm_export_file},
      {"file.export_html", confirm_export_file},
      {"file.export_video", confirm_export_file},
      {"file.export_audio", confirm_export_file},
      {"file.export_lottie", confirm_export_file},
      {"file.export_plugin", confirm_export_file},
      {"file.export_sprite_sheet", confirm_export_sprite_sheet},
      {"swatch.export", confirm_export_swatches},
      {"brush.preset_export", confirm_export_brushes},
      {"filter.preset_export", confirm_export_filter_presets},
      {"file.export_png_sequence", confirm_png_sequence},
      {"file.export_svg_sequence", confirm_svg_sequence},
      {"swatch.clear", confirm_swatch_clear},
      {"swatch.reset", confirm_swatch_reset},
      {"swatch.import", confirm_swatch_import},
      {"sound.delete", confirm_sound_delete},
      {"scene.delete", confirm_scene_delete},
      {"draw.erase_all", confirm_erase_all},
      {"library.delete_unused", confirm_library_delete_unused},
      {"library.delete", confirm_library_delete},
      {"camera.remove", confirm_camera_remove},
      {"layer.delete", confirm_layer_delete},
      {"bone.remove", confirm_bone_remove},
      {"timeline.remove_frame", confirm_remove_frames},
      {"timeline.clear_keyframe", confirm_clear_keyframes},
  };
  constexpr std::string_view kTimelineFamilies[] = {"timeline.", "layer.",  "tween.", "camera.",
                                                    "bone.",     "motion.", "frames."};
  const std::set<std::string_view> timeline_ids = {"script.set", "script.clear", "sound.place",
                                                   "sound.lip_sync", "sound.to_keyframes"};

  std::size_t found_paths = 0;
  std::size_t found_confirms = 0;
  for (const CommandSpec& s : build_command_table()) {
    const auto path = paths.find(s.id);
    EXPECT_EQ(s.paths, path == paths.end() ? PathParams{} : path->second) << s.id;
    found_paths += path != paths.end();
    const auto confirm = confirms.find(s.id);
    EXPECT_EQ(s.confirm, confirm == confirms.end() ? nullptr : confirm->second) << s.id;
    found_confirms += confirm != confirms.end();

    const bool family = std::ranges::any_of(
        kTimelineFamilies, [&](std::string_view f) { return s.id.starts_with(f); });
    EXPECT_EQ(s.timeline_edit, family || timeline_ids.contains(s.id)) << s.id;

    PartCutRule rule = PartCutRule::Keeps;
    if (s.id.starts_with("file.") || s.id == "edit.undo" || s.id == "edit.redo")
      rule = PartCutRule::Ends;
    if (s.id == "raw.select_rect") rule = PartCutRule::KeepsWhenAdding;
    EXPECT_EQ(s.part_cut, rule) << s.id;
  }
  // Every command the tables name is in the catalogue.
  EXPECT_EQ(found_paths, paths.size());
  EXPECT_EQ(found_confirms, confirms.size());
}

TEST(Catalogue, OnlyBuiltFamiliesAreAvailable) {
  const std::vector<std::string_view> pending = pending_command_ids();
  const std::set<std::string_view> waiting(pending.begin(), pending.end());
  std::size_t available = 0;
  for (const CommandSpec& s : build_command_table()) {
    EXPECT_EQ(s.available, !waiting.contains(s.id)) << s.id;
    available += s.available;
  }
  EXPECT_GT(available, 0u);
  EXPECT_TRUE(find_command("file.save")->available);
  ASSERT_FALSE(pending.empty());
  const std::optional<CommandSpec> waiting_one = find_command(pending.front());
  ASSERT_TRUE(waiting_one);
  EXPECT_FALSE(waiting_one->available);
  const Json shown = command_json(*waiting_one);
  EXPECT_EQ(shown.at("available"), Json(false));
}

}  // namespace
}  // namespace kestrova
