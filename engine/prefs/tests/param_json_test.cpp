#include "engine/prefs/param_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "doc/document.hpp"
#include "engine/format/action_writer.hpp"
#include "engine/format/doc_json_writer.hpp"

namespace kestrova {
namespace {

TEST(ParamJson, ActionSteps) {
  struct Case {
    Action action;
    const char* json;
  };
  const Case cases[] = {
      {StopAction{"this"}, R"({"op":"stop"})"},
      {PlayAction{"  this "}, R"({"op":"play"})"},
      {NextFrameAction{""}, R"({"op":"next_frame"})"},
      {PrevFrameAction{"this.ball"}, R"({"op":"prev_frame","target":"this.ball"})"},
      {GotoAndPlayAction{"", std::string("intro"), std::nullopt},
       R"({"frame":"intro","op":"goto_and_play"})"},
      {GotoAndStopAction{" clip ", 12u, std::string("Scene 2")},
       R"({"frame":12,"op":"goto_and_stop","scene":"Scene 2","target":" clip "})"},
      {NextSceneAction{}, R"({"op":"next_scene"})"},
      {TraceAction{""}, R"({"message":"","op":"trace"})"},
      {SetPropertyAction{"a", ActionProperty::scale_y, 2.5},
       R"({"op":"set_property","property":"scale_y","target":"a","value":2.5})"},
      {SetPropertyAction{"", ActionProperty::x, std::nan("")},
       R"({"op":"set_property","property":"x","value":null})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(action_to_json(c.action).dump(), c.json);
    // The same step as the document format writes it (which has no null).
    if (c.action.index() == 9 && std::isnan(std::get<SetPropertyAction>(c.action).value)) continue;
    DocJsonWriter w(JsonLayout::compact);
    write_action(w, c.action);
    EXPECT_EQ(Json::parse(w.text()), action_to_json(c.action)) << w.text();
  }
}

TEST(ParamJson, TypedEntries) {
  Json map = Json::object();
  colour_json(map, "color", Rgba{1, 0.5f, 0, 1});
  json_entry_range(map, FrameRange{std::nullopt, 7});
  json_entry_side(map, FilterSide::full);
  json_entry_quality(map, 3);
  json_entry_f32(map, "blur", INFINITY);
  json_entry_u32(map, "n", 4);
  json_entry_bool(map, "on", true);
  json_entry_text(map, "n", "replaced");
  gradient_stop_json(map, {});
  EXPECT_EQ(map.dump(),
            R"({"blur":null,"color":{"a":1.0,"b":0.0,"g":0.5,"r":1.0},"n":"replaced","on":true,)"
            R"("quality":3,"range":{"to":7},"side":"full","stops":[]})");
  Json stops = Json::object();
  const GradientStop s[] = {{0.25f, Rgba{std::nanf(""), 0, 0, 1}}};
  gradient_stop_json(stops, s);
  EXPECT_EQ(stops.dump(),
            R"({"stops":[{"color":{"a":1.0,"b":0.0,"g":0.0,"r":null},"offset":0.25}]})");
  Json empty = Json::object();
  json_entry_range(empty, FrameRange{});
  EXPECT_EQ(empty.dump(), R"({"range":{}})");
}

TEST(ParamJson, OpenableSelection) {
  auto element = [](ElementKind kind) {
    Element e;
    e.kind = std::move(kind);
    return e;
  };
  Shape drawing;
  Shape merged;
  merged.merge = true;
  Shape warped;
  warped.warp = Shared<Warp>::make_default();
  const Element d = element(drawing), m = element(merged), w = element(warped),
                c = element(Camera{}), g = element(Group{});
  struct Case {
    std::vector<const Element*> selection;
    bool openable;
  };
  const Case cases[] = {
      {{}, false},
      {{&m, &w, &c}, false},
      {{&m, &d}, true},
      {{&g}, true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(selection_has_openable_element(k.selection), k.openable);
}

TEST(ParamJson, TransformDiffers) {
  const float identity[] = {1, 0, 0, 1, 0, 0};
  const float near[] = {1.0000005f, 0, 0, 1, 0, 1e-7f};
  const float moved[] = {1, 0, 0, 1, 0.001f, 0};
  EXPECT_FALSE(transform_differs(identity, identity));
  EXPECT_FALSE(transform_differs(identity, near));
  EXPECT_TRUE(transform_differs(identity, moved));
  EXPECT_FALSE(transform_differs(identity, std::span<const float>(moved, 4)));
}

}  // namespace
}  // namespace kestrova
