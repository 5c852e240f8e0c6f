#include "engine/format/script_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

struct Case {
  std::string_view text;
  std::string_view message;
};

std::expected<std::optional<FrameScript>, ReadError> script_of(std::string_view text) {
  return read_text(text, [](Cursor& c) {
    std::optional<FrameScript> out;
    doc_read_frame_script(c, out);
    return out;
  });
}

std::string script_fault(std::string_view text) {
  const auto r = script_of(text);
  return r ? "ok" : r.error().message;
}

std::string actions_fault(std::string_view text) {
  const auto r = read_text(text, doc_read_action);
  return r ? "ok" : r.error().message;
}

TEST(FrameScriptReader, ThreeKindsEachWithItsDefaults) {
  const auto none = script_of("null");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  const auto plugin = script_of(R"({"plugin": {"id": "fx.wave"}})");
  ASSERT_TRUE(plugin && *plugin) << plugin.error().text();
  EXPECT_EQ(std::get<PluginScript>(**plugin), (PluginScript{"fx.wave", "main"}));

  const auto source = script_of(R"({"source": {}})");
  ASSERT_TRUE(source && *source);
  const auto& text = std::get<Shared<SourceScript>>(**source);
  EXPECT_EQ(text->language, ScriptLanguage::actionscript3);
  EXPECT_EQ(text->text, "");
  const auto as2 = script_of(R"({"source": [{"actionscript1or2": null}, "stop();"]})");
  ASSERT_TRUE(as2 && *as2);
  EXPECT_EQ(std::get<Shared<SourceScript>>(**as2)->language, ScriptLanguage::actionscript1or2);

  const auto actions = script_of(R"({"actions": [{"op": "stop"}, ["trace", "hi"]]})");
  ASSERT_TRUE(actions && *actions);
  EXPECT_EQ(std::get<std::vector<Action>>(**actions),
            (std::vector<Action>{StopAction{}, TraceAction{"hi"}}));
}

TEST(FrameScriptReader, Faults) {
  const Case cases[] = {
      {R"("source")", "invalid type: unit variant, expected newtype variant"},
      {R"("actions")", "invalid type: unit variant, expected newtype variant"},
      {R"("lua")", "unknown variant `lua`, expected one of `actions`, `plugin`, `source`"},
      {R"({"Source": {}})",
       "unknown variant `Source`, expected one of `actions`, `plugin`, `source`"},
      {R"({"actions": [], "source": {}})", "expected value"},
      {"{}", "expected value"},
      {"5", "expected value"},
      {R"({"actions": null})", "invalid type: null, expected a sequence"},
      {R"({"plugin": {}})", "missing field `id`"},
      {R"({"plugin": {"entry": "run"}})", "missing field `id`"},
      {R"({"plugin": []})", "invalid length 0, expected struct PluginScript with 2 elements"},
      {R"({"plugin": {"id": "a", "id": "b"}})", "duplicate field `id`"},
      {R"({"plugin": "fx"})", R"(invalid type: string "fx", expected struct PluginScript)"},
      {R"({"source": {"language": "as3"}})",
       "unknown variant `as3`, expected one of `actionscript3`, `actionscript1or2`, `other`"},
      {R"({"source": {"text": "a", "text": "b"}})", "duplicate field `text`"},
      {R"({"source": ["other", "x", 1]})", "trailing characters"},
      {R"({"source": 1})", "invalid type: integer `1`, expected struct SourceScript"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(script_fault(k.text), k.message) << k.text;
}

TEST(ActionReader, KindsWithTheirFieldsAndDefaults) {
  const auto r = read_text(
      R"([{"target": "a", "op": "play", "unknown": [1]},
          {"op": "goto_and_play"},
          {"op": "goto_and_stop", "frame": "5", "scene": null},
          ["goto_and_stop", "ball", 7, "Scene 2"],
          {"op": "next_scene", "target": "x"},
          ["prev_scene"],
          {"op": "trace"},
          {"op": "set_property", "property": "alpha", "value": 1},
          {"op": "stop", "message": "ignored"}])",
      doc_read_action);
  ASSERT_TRUE(r) << r.error().text();
  const std::vector<Action> expected{
      PlayAction{"a"},
      GotoAndPlayAction{"", std::uint32_t{0}, std::nullopt},
      GotoAndStopAction{"", std::string("5"), std::nullopt},
      GotoAndStopAction{"ball", std::uint32_t{7}, std::string("Scene 2")},
      NextSceneAction{},
      PrevSceneAction{},
      TraceAction{""},
      SetPropertyAction{"", ActionProperty::alpha, 1.0},
      StopAction{""},
  };
  EXPECT_EQ(*r, expected);
}

TEST(ActionReader, Faults) {
  const Case cases[] = {
      {R"([{"target": "a"}])", "missing field `op`"},
      {"[[]]", "missing field `op`"},
      {R"([{"op": 5}])", "invalid type: integer `5`, expected variant identifier"},
      {R"([{"op": "Stop"}])",
       "unknown variant `Stop`, expected one of `stop`, `play`, `goto_and_play`, `goto_and_stop`, "
       "`next_frame`, `prev_frame`, `next_scene`, `prev_scene`, `trace`, `set_property`"},
      {R"([{"op": "stop", "op": "stop"}])", "duplicate field `op`"},
      {R"(["stop"])", "invalid type: string \"stop\", expected internally tagged enum Action"},
      {R"([["next_scene", "x"]])", "invalid length 1, expected 0 elements in sequence"},
      {R"([{"op": "play", "target": "a", "target": "b"}])", "duplicate field `target`"},
      {R"([{"op": "play", "target": null}])", "invalid type: null, expected a string"},
      {R"([{"op": "goto_and_play", "frame": -1}])", "invalid value: integer `-1`, expected u32"},
      {R"([{"op": "goto_and_play", "frame": 2.5}])",
       "invalid type: floating point `2.5`, expected u32"},
      {R"([{"op": "goto_and_play", "frame": null}])", "invalid type: null, expected u32"},
      {R"([{"op": "set_property", "value": 1}])", "missing field `property`"},
      {R"([{"op": "set_property", "property": "x"}])", "missing field `value`"},
      {R"([["set_property", "", "x"]])",
       "invalid length 2, expected struct variant Action::SetProperty with 3 elements"},
      {R"([{"op": "set_property", "property": "Alpha", "value": 1}])",
       "unknown variant `Alpha`, expected one of `x`, `y`, `alpha`, `visible`, `rotation`, "
       "`scale_x`, `scale_y`"},
      {R"([["stop", "a", "b"]])", "invalid length 2, expected 1 element in sequence"},
      {R"({})", "invalid type: map, expected a sequence"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(actions_fault(k.text), k.message) << k.text;
}

TEST(ActionReader, FromCommandValues) {
  const auto trace = action_from_json(Json::parse(R"({"op": "trace", "message": "hi"})"));
  ASSERT_TRUE(trace) << trace.error();
  EXPECT_EQ(*trace, Action{TraceAction{"hi"}});
  const auto array = action_from_json(Json::parse(R"(["trace", "hi"])"));
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(*array, Action{TraceAction{"hi"}});

  const Case cases[] = {
      {R"({"message": "hi"})", "missing field `op`"},
      {R"({"op": 5})", "invalid type: integer `5`, expected variant identifier"},
      {"null", "invalid type: null, expected internally tagged enum Action"},
      {R"("stop")", R"(invalid type: string "stop", expected internally tagged enum Action)"},
  };
  for (const Case& k : cases) {
    const auto r = action_from_json(Json::parse(k.text));
    ASSERT_FALSE(r) << k.text;
    EXPECT_EQ(r.error(), k.message) << k.text;
  }
  const auto list = action_list_from_json(Json::parse(R"([{"op": "stop"}, {"op": "jump"}])"));
  ASSERT_FALSE(list);
  EXPECT_TRUE(list.error().starts_with("unknown variant `jump`")) << list.error();
  const auto not_list = action_list_from_json(Json::parse(R"({"op": "stop"})"));
  ASSERT_FALSE(not_list);
  EXPECT_EQ(not_list.error(), "invalid type: map, expected a sequence");
  const auto empty = action_list_from_json(Json::array());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(EventHandlerReader, EventRequiredActionsDefaulted) {
  const auto r =
      read_text(R"([{"event": "click"}, ["over", [{"op": "play"}]]])", doc_read_event_handlers);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(*r, (std::vector<EventHandler>{{InstanceEvent::click, {}},
                                           {InstanceEvent::over, {PlayAction{}}}}));
  const auto fault = [](std::string_view text) {
    const auto e = read_text(text, doc_read_event_handlers);
    return e ? std::string("ok") : e.error().message;
  };
  EXPECT_EQ(fault(R"([{"actions": []}])"), "missing field `event`");
  EXPECT_EQ(fault(R"([{"event": "Click"}])"),
            "unknown variant `Click`, expected one of `click`, `press`, `release`, `over`, `out`");
}

TEST(Vec2Reader, BothRequiredNeverOptional) {
  const Case cases[] = {
      {R"({"y": 1})", "missing field `x`"},
      {"{}", "missing field `x`"},
      {R"({"x": 1})", "missing field `y`"},
      {"[1]", "invalid length 1, expected struct Vec2 with 2 elements"},
      {"[1, 2, 3]", "trailing characters"},
      {R"({"x": 1, "x": 2, "y": 0})", "duplicate field `x`"},
      {"null", "invalid type: null, expected struct Vec2"},
      {R"({"x": 1, "y": 2, "z": 3})", "ok"},
  };
  for (const Case& k : cases) {
    const auto r = read_text(k.text, doc_read_vec2);
    EXPECT_EQ(r ? std::string("ok") : r.error().message, k.message) << k.text;
  }
}

}  // namespace
}  // namespace kestrova
