#include "engine/session/command_registry.hpp"
#include "engine/session/command_context.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrova {
namespace {

CommandOutcomeResult answer_null(CommandContext&) {
  return Json(nullptr);
}
CommandOutcomeResult answer_fail(CommandContext&) {
  return std::unexpected(CommandError::failed("no"));
}

CommandSpec spec(std::string_view id, std::string_view label = "Title") {
  return {id, label, "", "{}", answer_null, std::nullopt, false};
}

std::vector<std::string_view> ids_of(const std::vector<CommandSpec>& table) {
  std::vector<std::string_view> ids;
  for (const CommandSpec& s : table)
    ids.push_back(s.id);
  return ids;
}

// A handful of records shaped like real ones: optional and alternative
// parameters, answers after "→", menus, shortcuts and both handler kinds.
const std::vector<CommandSpec>& sample_table() {
  static const std::vector<CommandSpec> table = {
      {"file.new", "New", "File", "{confirm?}", answer_null, "Ctrl+N", false},
      {"file.save_as", "Save As…", "File", "{path, confirm?}", answer_fail, "Ctrl+Shift+S", false},
      {"shape.rect", "Rectangle", "Insert",
       "{x, y, w, h, radius?, fill?, stroke?, stroke_width?, profile?, cap?, join?, style?, "
       "dash?, object?}",
       answer_null, std::nullopt, true},
      {"scene.goto", "Go to Scene", "Modify/Scene", "{index? | path?}", answer_null, std::nullopt,
       false},
      {"draw.object_drawing", "Object Drawing", "", "{on?: bool (default: toggle)}", answer_null,
       "J", false},
      {"frames.count", "Frame Count", "", "{index} → {count}", answer_fail, std::nullopt, false},
  };
  return table;
}

TEST(CommandRegistry, IndexFindsEveryRecordByItsId) {
  const auto index = CommandIndex::assemble(sample_table());
  ASSERT_TRUE(index.has_value()) << index.error();
  EXPECT_EQ(index->size(), sample_table().size());
  for (const CommandSpec& s : sample_table()) {
    const auto found = index->find(s.id);
    ASSERT_TRUE(found.has_value()) << s.id;
    EXPECT_EQ(*found, s) << s.id;
    EXPECT_EQ(found->handler, s.handler) << s.id;
    // The copy shares the constant texts instead of copying them.
    EXPECT_EQ(found->label.data(), s.label.data()) << s.id;
  }
}

TEST(CommandRegistry, UnknownIdsAnswerNone) {
  const auto index = CommandIndex::assemble(sample_table());
  ASSERT_TRUE(index.has_value());
  const std::array<std::string_view, 9> unknown = {
      "File.new", " file.new", "file.new ",
      "",         "file",      "file.new.x",
      "file.ne",  "file.newx", std::string_view("file.new\0", 9)};
  for (const std::string_view id : unknown) {
    EXPECT_FALSE(index->find(id).has_value()) << "'" << id << "'";
  }
  EXPECT_FALSE(CommandIndex().find("file.new").has_value());
  EXPECT_FALSE(CommandIndex().find("").has_value());
}

TEST(CommandRegistry, RepeatedIdIsRefusedAtAssembly) {
  const std::vector<CommandSpec> table = {spec("a.one", "First"), spec("a.two"),
                                          spec("a.one", "Second"), spec("a.two")};
  const auto refused = CommandIndex::assemble(table);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "command 'a.one' is listed twice");

  // The process-wide form keeps the first record of a repeated id.
  const CommandIndex kept = CommandIndex::assemble_keeping_first(table);
  EXPECT_EQ(kept.size(), 2u);
  ASSERT_TRUE(kept.find("a.one").has_value());
  EXPECT_EQ(kept.find("a.one")->label, "First");
}

TEST(CommandRegistry, LargeIndexFindsAllAndOnlyItsIds) {
  // Enough records to force many probe collisions in the open table.
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i)
    names.push_back("family" + std::to_string(i % 17) + ".verb_" + std::to_string(i));
  std::vector<CommandSpec> table;
  for (const std::string& n : names)
    table.push_back(spec(n));
  const auto index = CommandIndex::assemble(table);
  ASSERT_TRUE(index.has_value());
  for (const std::string& n : names) {
    const auto found = index->find(n);
    ASSERT_TRUE(found.has_value()) << n;
    EXPECT_EQ(found->id.data(), n.data());
    EXPECT_FALSE(index->find(n + "x").has_value()) << n;
  }
}

TEST(CommandRegistry, TemplateRecordsGoDirectlyAfterTheirAnchors) {
  const std::vector<CommandSpec> group = {
      spec("file.new"),     spec("file.new_sample"), spec("file.open"),     spec("file.save"),
      spec("file.save_as"), spec("file.export_png"), spec("doc.set_stage"), spec("doc.info")};
  const std::vector<CommandSpec> templates = {spec("file.new_from_template"),
                                              spec("file.templates"), spec("file.save_as_template"),
                                              spec("file.delete_template")};
  const std::vector<std::vector<CommandSpec>> later = {
      {spec("file.export_plugin"), spec("file.export_formats")}, {}, {spec("modify.envelope")}};

  const std::vector<CommandSpec> table = assemble_command_table(group, templates, later);
  const std::vector<std::string_view> expected = {"file.new",
                                                  "file.new_sample",
                                                  "file.new_from_template",
                                                  "file.open",
                                                  "file.save",
                                                  "file.save_as",
                                                  "file.save_as_template",
                                                  "file.export_png",
                                                  "doc.set_stage",
                                                  "doc.info",
                                                  "file.delete_template",
                                                  "file.templates",
                                                  "file.export_plugin",
                                                  "file.export_formats",
                                                  "modify.envelope"};
  EXPECT_EQ(ids_of(table), expected);
}

TEST(CommandRegistry, TemplateRecordWithoutItsAnchorGoesToTheEndOfTheGroup) {
  std::vector<CommandSpec> group = {spec("file.new"), spec("file.save_as")};
  const std::vector<CommandSpec> templates = {spec("file.new_from_template"),
                                              spec("file.templates"), spec("file.save_as_template"),
                                              spec("file.delete_template")};
  insert_template_commands(group, templates);
  const std::vector<std::string_view> expected = {
      "file.new",       "file.save_as",        "file.save_as_template", "file.new_from_template",
      "file.templates", "file.delete_template"};
  EXPECT_EQ(ids_of(group), expected);
}

TEST(CommandRegistry, BuiltTableIsStableAndHasDistinctIds) {
  const std::vector<CommandSpec> first = build_command_table();
  const std::vector<CommandSpec> second = build_command_table();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(CommandIndex::assemble(first).has_value());
  EXPECT_EQ(command_index().size(), first.size());
  for (const CommandSpec& s : first)
    EXPECT_EQ(find_command(s.id), s) << s.id;
  EXPECT_FALSE(find_command("").has_value());
  EXPECT_FALSE(find_command("no.such_command").has_value());
}

TEST(CommandRegistry, CommandJsonShowsSevenMembersInKeyOrder) {
  struct Case {
    std::string_view id;
    std::string json;
  };
  const Case cases[] = {
      {"shape.rect",
       R"({"available":true,"id":"shape.rect","label":"Rectangle","menu":"Insert","mutates":true,)"
       R"("params":"{x, y, w, h, radius?, fill?, stroke?, stroke_width?, profile?, cap?, join?, )"
       R"(style?, dash?, object?}","shortcut":null})"},
      {"file.save_as",
       R"({"available":true,"id":"file.save_as","label":"Save As…","menu":"File","mutates":false,)"
       R"("params":"{path, confirm?}","shortcut":"Ctrl+Shift+S"})"},
      {"scene.goto",
       R"({"available":true,"id":"scene.goto","label":"Go to Scene","menu":"Modify/Scene","mutates":false,)"
       R"("params":"{index? | path?}","shortcut":null})"},
      {"draw.object_drawing",
       R"({"available":true,"id":"draw.object_drawing","label":"Object Drawing","menu":"","mutates":false,)"
       R"("params":"{on?: bool (default: toggle)}","shortcut":"J"})"},
      {"frames.count",
       R"({"available":true,"id":"frames.count","label":"Frame Count","menu":"","mutates":false,)"
       R"("params":"{index} → {count}","shortcut":null})"},
  };
  const auto index = CommandIndex::assemble(sample_table());
  ASSERT_TRUE(index.has_value());
  for (const Case& c : cases) {
    const auto found = index->find(c.id);
    ASSERT_TRUE(found.has_value()) << c.id;
    const Json json = command_json(*found);
    EXPECT_EQ(json.size(), 7u) << c.id;
    EXPECT_EQ(json.dump(), c.json) << c.id;
  }
}

TEST(CommandRegistry, TextHelpTextsJoinTheSharedKeyLists) {
  const TextParamsHelp& help = text_params_help();
  EXPECT_EQ(help.create,
            "{text (may be empty for an input field), type?: static|dynamic|input, x?, y? "
            "(top-left; default: centred), width?, font?, size? (px), bold?, italic?, color?, "
            "letter_spacing?, shift?: normal|superscript|subscript, underline?, url? (\"\": "
            "none), align?: left|center|right, indent? (px, first line), left_margin?, "
            "right_margin? (px), line_spacing? (px), runs?: [{chars, …character keys}] (styles "
            "of the text's characters in order; unset keys take the style above), paragraphs?: "
            "[{…paragraph keys}] (one per line of the text)} (ADR 0085)");
  EXPECT_EQ(help.edit,
            "{text? (the runs follow the change: typed characters continue the style before "
            "them), runs?, paragraphs? (as text.create: replace the styles), width? (px, wraps; "
            "null: one line per paragraph), font?, size? (px), bold?, italic?, color?, "
            "letter_spacing?, shift?: normal|superscript|subscript, underline?, url? (\"\": "
            "none) (every character), align?: left|center|right, indent? (px, first line), "
            "left_margin?, right_margin? (px), line_spacing? (px) (every paragraph)} on the "
            "selected text");
  EXPECT_EQ(help.style,
            "{start?, end? (characters; default: all), font?, size? (px), bold?, italic?, "
            "color?, letter_spacing?, shift?: normal|superscript|subscript, underline?, url? "
            "(\"\": none)} styles those characters of the selected text, splitting and joining "
            "its runs (ADR 0085)");
  EXPECT_EQ(help.paragraph,
            "{start?, end? (characters; default: all), align?: left|center|right, indent? (px, "
            "first line), left_margin?, right_margin? (px), line_spacing? (px)} sets the layout "
            "of the paragraphs those characters touch in the selected text (ADR 0085)");
}

TEST(CommandRegistry, OnceBuiltStateIsTheSameOnEveryThread) {
  const char* const style = text_params_help().style.data();
  const CommandIndex* const index = &command_index();
  std::vector<std::thread> threads;
  std::array<const char*, 4> styles{};
  std::array<const CommandIndex*, 4> indexes{};
  for (std::size_t i = 0; i < styles.size(); ++i) {
    threads.emplace_back([&, i] {
      styles[i] = text_params_help().style.data();
      indexes[i] = &command_index();
    });
  }
  for (std::thread& t : threads)
    t.join();
  for (std::size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(styles[i], style);
    EXPECT_EQ(indexes[i], index);
  }
}

}  // namespace
}  // namespace kestrova
