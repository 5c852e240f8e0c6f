#include "engine/prefs/shortcut_rows.hpp"

#include <gtest/gtest.h>

#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

// A stand-in language that writes every text in capitals.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
const UiTextLookup kUpper{upper, [](std::string_view, std::string_view e) { return upper(e); }};

TEST(ShortcutRows, Labels) {
  struct Case {
    ShortcutRow row;
    const UiTextLookup* lookup;
    const char* label;
  };
  const Case cases[] = {
      {CommandRow{"file.save", "Save", "File/Export"}, nullptr, "File › Export › Save"},
      {CommandRow{"file.save", "Save", std::nullopt}, nullptr, "Save"},
      {CommandRow{"file.save", "Save", "File"}, &kUpper, "FILE › SAVE"},
      {ToolRow{11}, nullptr, "Tool › Brush"},
      {ViewActionRow{"Zoom In", "Ctrl+="}, &kUpper, "VIEW › ZOOM IN"},
      {PluginCommandRow{"Tidy up"}, &kUpper, "COMMANDS › PLUG-INS › Tidy up"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(titled_item_label(c.row, c.lookup), c.label);
  EXPECT_EQ(tool_action_id(11), "tool.brush");
}

TEST(ShortcutRows, SavedCommandActionsAreBindable) {
  const std::vector<std::string> names{"Fix", "Clean"};
  const auto entries = saved_command_actions(names);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].id, "macro:Clean");
  EXPECT_EQ(entries[1].title, "Clean");
  EXPECT_EQ(entries[1].group, "Commands");
  EXPECT_TRUE(entries[1].default_keys.empty());
}

TEST(ShortcutRows, SearchFindsEnglishNamesInAnotherLanguage) {
  const KeymapInForce keymap = effective_keymap(prefs_test::key_table(), {});
  const std::vector<ShortcutRow> rows{CommandRow{"file.save", "save", "file"}, ToolRow{11},
                                      PluginCommandRow{"save all"}};
  const SearchMatcher contains = [](std::string_view text,
                                    std::string_view q) -> std::optional<int> {
    const auto at = text.find(q);
    if (at == std::string_view::npos) return std::nullopt;
    return 100 - static_cast<int>(at);
  };
  auto hits = shortcut_search_filter(rows, keymap, "save", contains, &kUpper, false);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].row, 0u);
  EXPECT_EQ(hits[0].score, 91);  // "file › save Ctrl+S": the arrow is three bytes
  EXPECT_EQ(hits[1].row, 2u);
  // In English only the label as shown counts; a plug-in's name is never translated.
  hits = shortcut_search_filter(rows, keymap, "save", contains, &kUpper, true);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].row, 2u);
  hits = shortcut_search_filter(rows, keymap, "TOOL › BRUSH B", contains, &kUpper, true);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].row, 1u);
}

}  // namespace
}  // namespace kestrova
