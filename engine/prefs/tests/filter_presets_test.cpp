#include "engine/prefs/filter_presets.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/format/doc_json_writer.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::parse;

// One preset holding the entry, read as the preferences read their list.
std::optional<FilterEntry> read_entry(const std::string& entry) {
  const auto list =
      read_filter_preset_list(parse(R"([{"name": "P", "filters": [)" + entry + "]}]"));
  if (list.empty()) return std::nullopt;
  return list[0].filters.at(0);
}

TEST(FilterPresetEntry, ReadsKindsDefaultsAndRefusals) {
  struct Case {
    const char* entry;
    bool reads;
    std::function<bool(const FilterEntry&)> check;
  };
  const Case cases[] = {
      {R"({"type": "blur"})", true,
       [](const FilterEntry& e) {
         const auto& f = std::get<BlurFilter>(e.filter);
         return e.enabled && f.blur_x == 5 && f.blur_y == 5 && f.quality == 1;
       }},
      {R"({"type": 1})", true,
       [](const FilterEntry& e) { return std::get<DropShadowFilter>(e.filter).distance == 4; }},
      {R"({"type": "bevel"})", true,
       [](const FilterEntry& e) {
         const auto& f = std::get<BevelFilter>(e.filter);
         return f.distance == 5 && f.side == FilterSide::inner &&
                f.highlight_color == Rgba{1, 1, 1, 1};
       }},
      {R"({"type": "gradient_glow"})", true,
       [](const FilterEntry& e) {
         const auto& f = std::get<GradientGlowFilter>(e.filter);
         return f.side == FilterSide::outer && f.stops.size() == 2;
       }},
      {R"({"type": "gradient_bevel"})", true,
       [](const FilterEntry& e) {
         const auto& f = std::get<GradientBevelFilter>(e.filter);
         return f.side == FilterSide::inner && f.stops.size() == 3 && f.stops[1].offset == 0.5f;
       }},
      {R"({"enabled": false, "blur_x": 2, "type": "blur"})", true,
       [](const FilterEntry& e) {
         return !e.enabled && std::get<BlurFilter>(e.filter).blur_x == 2;
       }},
      {R"({"type": "glow", "strength": 2, "strength": 3, "angle": 9})", true,
       [](const FilterEntry& e) { return std::get<GlowFilter>(e.filter).strength == 3; }},
      {R"({"type": "glow"})", true,
       [](const FilterEntry& e) {
         return std::get<GlowFilter>(e.filter).color == Rgba{0, 0, 0, 1};
       }},
      {R"({"type": "blur", "color": {"r": 1}})", true, nullptr},
      {R"({"type": "drop_shadow", "color": [1, 0, 0, 1]})", true,
       [](const FilterEntry& e) {
         return std::get<DropShadowFilter>(e.filter).color == Rgba{1, 0, 0, 1};
       }},
      {R"({"type": "blur", "quality": 0})", true,
       [](const FilterEntry& e) { return std::get<BlurFilter>(e.filter).quality == 1; }},
      {R"({"type": "blur", "quality": 7})", true,
       [](const FilterEntry& e) { return std::get<BlurFilter>(e.filter).quality == 3; }},
      {R"({"type": "gradient_glow", "stops": [[0.5, {"r": 1, "g": 1, "b": 1, "a": 1}]]})", true,
       nullptr},
      {R"({"type": "Blur"})", false, nullptr},
      {R"({"blur_x": 3})", false, nullptr},
      {R"({"type": 7})", false, nullptr},
      {R"({"type": "blur", "quality": 2.0})", false, nullptr},
      {R"({"type": "blur", "quality": 300})", false, nullptr},
      {R"({"type": "blur", "quality": -1})", false, nullptr},
      {R"({"type": "blur", "enabled": 0})", false, nullptr},
      {R"({"type": "glow", "color": [1, 0, 0]})", false, nullptr},
      {R"({"type": "glow", "color": {"r": 1, "g": 0, "b": 0}})", false, nullptr},
      {R"("blur")", false, nullptr},
  };
  for (const Case& c : cases) {
    const auto e = read_entry(c.entry);
    ASSERT_EQ(e.has_value(), c.reads) << c.entry;
    if (c.check) {
      EXPECT_TRUE(c.check(*e)) << c.entry;
    }
  }
}

TEST(FilterPresetList, ABadPresetCostsOnlyItself) {
  const auto list = read_filter_preset_list(parse(R"([
    {"name": "One", "filters": [{"type": "blur"}]},
    {"name": "Two", "filters": [{"type": "blur"}, {"type": "nope"}]},
    ["Three"],
    ["Four", [{"type": "hue"}]],
    [],
    {"filters": []},
    {"name": "Five", "filters": [], "extra": 1}
  ])"));
  std::vector<std::string> names;
  for (const auto& p : list)
    names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Three", "Five"}));
  EXPECT_TRUE(read_filter_preset_list(parse(R"({"name": "One"})")).empty());
  EXPECT_TRUE(read_filter_preset_list(parse("null")).empty());
}

TEST(FilterPresetList, CapsEntriesPresetsAndElementsLookedAt) {
  std::string many = "[";
  for (int i = 0; i < 801; ++i)
    many += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) + R"("})";
  EXPECT_EQ(read_filter_preset_list(parse(many + "]")).size(), 200u);
  std::string twenty = R"([{"name": "Twenty", "filters": [)";
  for (int i = 0; i < 20; ++i)
    twenty += std::string(i ? "," : "") + R"({"type": "blur"})";
  EXPECT_EQ(read_filter_preset_list(parse(twenty + "]}]"))[0].filters.size(), 16u);
}

TEST(FilterPresetAdd, NamesAreNumberedAgainstSavedAndBuiltIn) {
  std::vector<FilterPreset> list;
  struct Case {
    const char* given;
    const char* got;
  };
  const Case cases[] = {
      {"Glow", "Glow"},         {"glow ", "glow 2"}, {"neon glow", "neon glow 2"},
      {"\x01Soft\x02", "Soft"}, {"", nullptr},
  };
  for (const Case& c : cases) {
    auto got = add_filter_preset(list, FilterPreset{c.given, {}});
    ASSERT_EQ(got.has_value(), c.got != nullptr) << c.given;
    if (c.got) {
      EXPECT_EQ(*got, c.got);
    }
  }
  EXPECT_EQ(add_filter_preset(list, FilterPreset{}).error(), "a filter preset needs a name");
}

TEST(FilterPresetHidden, OnlyBuiltInNamesOnceEach) {
  std::vector<std::string> hidden;
  EXPECT_FALSE(set_filter_preset_hidden(hidden, " neon GLOW", true));
  EXPECT_FALSE(set_filter_preset_hidden(hidden, "Neon Glow", true));
  EXPECT_EQ(hidden, std::vector<std::string>{"Neon Glow"});
  EXPECT_EQ(*set_filter_preset_hidden(hidden, "Mine", true),
            "you have no filter preset named 'Mine'");
  EXPECT_FALSE(set_filter_preset_hidden(hidden, "neon glow", false));
  EXPECT_TRUE(hidden.empty());
  const std::vector<std::string> given{"greyscale", "Mine", " soft shadow "};
  EXPECT_EQ(set_hidden_filter_presets(given),
            (std::vector<std::string>{"Soft Shadow", "Greyscale"}));
}

TEST(FilterPresetWrite, EveryKeyWrittenEnabledIncluded) {
  FilterPreset p{"P", {FilterEntry{BlurFilter{}, true}}};
  DocJsonWriter w(JsonLayout::compact);
  write_filter_preset(w, p);
  EXPECT_EQ(
      w.text(),
      R"({"name":"P","filters":[{"type":"blur","blur_x":5.0,"blur_y":5.0,"quality":1,"enabled":true}]})");
  const auto back = read_filter_preset_list(parse("[" + w.text() + "]"));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], p);
}

}  // namespace
}  // namespace kestrova
