#include "engine/prefs/workspaces.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/format/doc_json_writer.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

Workspaces read(std::string_view json) {
  auto w = read_text(json, [](Cursor& c) { return read_workspaces(c); });
  EXPECT_TRUE(w) << json;
  return w ? *w : Workspaces{};
}

bool refused(std::string_view json) {
  return !read_text(json, [](Cursor& c) { return read_workspaces(c); });
}

std::string written(const Workspaces& spaces) {
  DocJsonWriter w(JsonLayout::compact);
  write_workspaces(w, spaces);
  return w.text();
}

TEST(BuiltinWorkspaces, OnlyTheThreeExactNames) {
  for (const char* name : {"essentials", "animator", "designer"})
    EXPECT_TRUE(builtin_workspace_layout(name)) << name;
  for (const char* name : {"Essentials", "animator ", "mine", ""})
    EXPECT_FALSE(builtin_workspace_layout(name)) << name;
}

TEST(BuiltinWorkspaces, HomesOfAbsentPanels) {
  struct Case {
    const char* name;
    std::vector<PanelId> homes;
  };
  using P = PanelId;
  const Case cases[] = {
      {"essentials", {P::colour, P::layer_depth, P::actions, P::output, P::swatches}},
      {"animator", {P::colour, P::layer_depth, P::actions, P::swatches}},
      {"designer", {P::layer_depth, P::actions, P::output}},
  };
  for (const Case& c : cases) {
    const DockLayout l = *builtin_workspace_layout(c.name);
    std::vector<PanelId> got;
    for (const auto& [panel, home] : l.homes) {
      got.push_back(panel);
      EXPECT_FALSE(home.bar);
      EXPECT_EQ(home.floating, panel == P::actions);
    }
    EXPECT_EQ(got, c.homes) << c.name;
    EXPECT_EQ(l.tools_bar, DockSide::left);
  }
  const DockLayout e = *builtin_workspace_layout("essentials");
  EXPECT_EQ(e.homes.at(PanelId::swatches).near, PanelId::colour);
  EXPECT_EQ(e.homes.at(PanelId::output).side, DockSide::bottom);
  EXPECT_FALSE(e.homes.at(PanelId::actions).near);
}

TEST(WorkspacesWrite, FreshRecordAndNumberForms) {
  EXPECT_EQ(written(Workspaces{}), R"({"current":"essentials","live":{},"saved":{}})");
  Workspaces w;
  DockLayout l;
  l.zone(DockSide::right).size = 280.0f;
  l.zone(DockSide::right).groups.push_back({{PanelId::history}, 0, std::nanf(""), false});
  FloatFile f;
  f.tabs = {PanelId::output};
  f.size = {INFINITY, 300};
  f.id = 3;
  l.floating.push_back(f);
  w.saved["b"] = l;
  w.saved["A"] = l;
  const std::string text = written(w);
  EXPECT_NE(text.find(R"("size":280.0)"), std::string::npos);
  EXPECT_NE(text.find(R"("share":null)"), std::string::npos);
  EXPECT_NE(text.find(R"("at":null,"size":[null,300.0],"id":3,"panel":null)"), std::string::npos);
  EXPECT_NE(text.find(R"("tools_bar":null)"), std::string::npos);
  EXPECT_LT(text.find(R"("A":)"), text.find(R"("b":)"));
}

TEST(WorkspacesRead, StructuralFaultsRefuseTheValue) {
  for (const char* json : {"null", "3", R"({"current": 1})", R"({"saved": []})", R"({"live": "x"})",
                           R"(["a", {}, {}, 4])"}) {
    EXPECT_TRUE(refused(json)) << json;
  }
}

TEST(WorkspacesRead, ElementsThatCannotBeReadAreDropped) {
  const Workspaces w = read(R"({"current": "mine", "saved": {
    "mine": {"right": {"groups": [
      {"tabs": ["library", "nope", 3, "history"]},
      {"tabs": ["align"], "active": 1.0},
      {"tabs": ["colour"], "active": -1},
      {"tabs": ["timeline"], "share": 0}
    ]}, "floating": [{"panel": "output", "id": 3}, {"tabs": ["actions"], "id": 4294967296}],
    "homes": {"bogus": {"side": "left"}, "swatches": {"near": "colour"},
              "tools": {"side": "left", "near": "nobody"}}},
    "broken": {"top": {"size": "big"}},
    "animator": {},
    "   ": {}
  }})");
  EXPECT_EQ(w.current, "mine");
  ASSERT_EQ(w.saved.size(), 1u);
  const DockLayout& l = w.saved.at("mine");
  const auto& groups = l.zone(DockSide::right).groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].tabs, (std::vector<PanelId>{PanelId::library, PanelId::history}));
  EXPECT_EQ(groups[1].share, 1.0f);  // 0 read, then repaired
  ASSERT_EQ(l.floating.size(), 1u);
  EXPECT_EQ(l.floating[0].tabs, std::vector<PanelId>{PanelId::output});
  EXPECT_EQ(l.floating[0].size, (Pair32{520, 300}));
  EXPECT_EQ(l.floating[0].id, 3u);
  ASSERT_EQ(l.homes.size(), 1u);
  EXPECT_FALSE(l.homes.at(PanelId::tools).near);
  EXPECT_EQ(l.tools_bar, DockSide::left);
}

TEST(WorkspacesRead, PruningOfSavedLiveAndCurrent) {
  std::string saved;
  for (int i = 0; i < 60; ++i)
    saved += std::string(i ? "," : "") + "\"w" + std::to_string(100 + i) + "\": {}";
  const Workspaces w = read(R"({"current": "w155", "saved": {)" + saved + R"(, ")" +
                            std::string(65, 'x') + R"(": {}}, "live": {"w100": {}, "gone": {},
                            "designer": {"tools_bar": null}}})");
  EXPECT_EQ(w.saved.size(), 50u);
  EXPECT_EQ(w.saved.rbegin()->first, "w149");
  EXPECT_EQ(w.current, "essentials");
  EXPECT_EQ(w.live.size(), 2u);
  EXPECT_FALSE(w.live.at("designer").tools_bar);
  for (const char* current : {"designer", "Animator"}) {
    const Workspaces c = read(std::string(R"({"current": ")") + current + "\"}");
    EXPECT_EQ(c.current, std::string(current) == "designer" ? "designer" : "essentials");
  }
}

TEST(WorkspacesRoundTrip, BuiltInLayoutsReadBackEqual) {
  Workspaces w;
  w.current = "designer";
  for (const char* name : {"essentials", "animator", "designer"})
    w.live[name] = *builtin_workspace_layout(name);
  w.saved["Mine"] = *builtin_workspace_layout("animator");
  EXPECT_EQ(read(written(w)), w);
}

TEST(NormaliseLayout, EachPanelOnceAndValuesInRange) {
  DockLayout l;
  l.tools_bar = DockSide::left;
  l.zone(DockSide::left).size = 10.0f;
  l.zone(DockSide::right).groups = {
      {{PanelId::tools, PanelId::align, PanelId::align}, 5, 50, false},
      {{PanelId::align}, 0, -1, false}};
  l.floating = {FloatFile{{PanelId::align, PanelId::output}, 0, Pair32{2e6f, 0}, {10, 9000}, 0, {}},
                FloatFile{{PanelId::history}, 0, {}, {300, 300}, 0, {}}};
  normalise_layout(l);
  EXPECT_EQ(l.zone(DockSide::left).size, 80.0f);
  ASSERT_EQ(l.zone(DockSide::right).groups.size(), 1u);
  const DockGroup& g = l.zone(DockSide::right).groups[0];
  EXPECT_EQ(g.tabs, std::vector<PanelId>{PanelId::align});
  EXPECT_EQ(g.active, 0u);
  EXPECT_EQ(g.share, 20.0f);
  ASSERT_EQ(l.floating.size(), 2u);
  EXPECT_EQ(l.floating[0].tabs, std::vector<PanelId>{PanelId::output});
  EXPECT_EQ(l.floating[0].panel, PanelId::output);
  EXPECT_FALSE(l.floating[0].at);
  EXPECT_EQ(l.floating[0].size, (Pair32{160, 4000}));
  EXPECT_EQ(l.floating[0].id, 1u);
  EXPECT_EQ(l.floating[1].id, 2u);
}

}  // namespace
}  // namespace kestrova
