#include "engine/format/action_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;
using testing_text::pretty_text;
using testing_text::without_layout;

std::string action_text(const Action& a) {
  return compact_text([&](DocJsonWriter& w) { write_action(w, a); });
}

TEST(ActionWriter, EachVariantWritesItsKeysInOrder) {
  struct Case {
    Action action;
    std::string text;
  };
  const Case cases[] = {
      // The running timeline, however spelled, is what a missing target reads as.
      {StopAction{""}, R"({"op":"stop"})"},
      {StopAction{"this"}, R"({"op":"stop"})"},
      {StopAction{" \tthis\u3000"}, R"({"op":"stop"})"},
      {StopAction{"This"}, R"({"op":"stop","target":"This"})"},
      {StopAction{" ball "}, R"({"op":"stop","target":" ball "})"},
      {PlayAction{"root.hero"}, R"({"op":"play","target":"root.hero"})"},
      {GotoAndStopAction{"this", 0u, std::nullopt}, R"({"op":"goto_and_stop","frame":0})"},
      {GotoAndStopAction{"", std::string("end"), std::nullopt},
       R"({"op":"goto_and_stop","frame":"end"})"},
      {GotoAndPlayAction{"ball", std::string("intro"), std::string("Scene 1")},
       R"({"op":"goto_and_play","target":"ball","frame":"intro","scene":"Scene 1"})"},
      {GotoAndPlayAction{"", 4294967295u, std::string("")},
       R"({"op":"goto_and_play","frame":4294967295,"scene":""})"},
      {NextFrameAction{"a"}, R"({"op":"next_frame","target":"a"})"},
      {PrevFrameAction{""}, R"({"op":"prev_frame"})"},
      {NextSceneAction{}, R"({"op":"next_scene"})"},
      {PrevSceneAction{}, R"({"op":"prev_scene"})"},
      {TraceAction{""}, R"({"op":"trace","message":""})"},
      {TraceAction{"say \"hi\"\n"}, R"({"op":"trace","message":"say \"hi\"\n"})"},
      {SetPropertyAction{"ball", ActionProperty::alpha, 0.5},
       R"({"op":"set_property","target":"ball","property":"alpha","value":0.5})"},
      {SetPropertyAction{"", ActionProperty::scale_y, 1},
       R"({"op":"set_property","property":"scale_y","value":1.0})"},
      {SetPropertyAction{"", ActionProperty::x, std::numeric_limits<double>::infinity()},
       R"({"op":"set_property","property":"x","value":0.0})"},
      {SetPropertyAction{"", ActionProperty::rotation, 0.1},
       R"({"op":"set_property","property":"rotation","value":0.1})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(action_text(c.action), c.text);
}

TEST(ActionWriter, ListsHandlersAndFrameScriptsReadBackUnchanged) {
  const std::vector<Action> actions{
      StopAction{"ball"},
      GotoAndPlayAction{"", std::string("5"), std::string("Intro")},
      GotoAndStopAction{"parent", 12u, std::nullopt},
      TraceAction{"done"},
      SetPropertyAction{"a.b", ActionProperty::visible, 0},
      NextSceneAction{},
  };
  const std::string list = compact_text([&](DocJsonWriter& w) { write_actions(w, actions); });
  const auto read = read_text(list, doc_read_action);
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(*read, actions);
  EXPECT_EQ(compact_text([](DocJsonWriter& w) { write_actions(w, {}); }), "[]");

  const std::vector<EventHandler> handlers{{InstanceEvent::release, actions},
                                           {InstanceEvent::over, {}}};
  const std::string handler_text = compact_text([&](DocJsonWriter& w) {
    w.begin_array();
    for (const auto& h : handlers)
      write_event_handler(w, h);
    w.end_array();
  });
  EXPECT_NE(handler_text.find(R"({"event":"over","actions":[]})"), std::string::npos);
  const auto read_handlers = read_text(handler_text, doc_read_event_handlers);
  ASSERT_TRUE(read_handlers) << read_handlers.error().text();
  EXPECT_EQ(*read_handlers, handlers);
}

TEST(ActionWriter, FrameScriptsAreOneKeyObjects) {
  struct Case {
    FrameScript script;
    std::string text;
  };
  const Case cases[] = {
      {std::vector<Action>{PlayAction{""}}, R"({"actions":[{"op":"play"}]})"},
      {std::vector<Action>{}, R"({"actions":[]})"},
      {PluginScript{"org.fx", "main"}, R"({"plugin":{"id":"org.fx","entry":"main"}})"},
      {make_shared_record<SourceScript>(SourceScript{ScriptLanguage::actionscript1or2, "stop();"}),
       R"({"source":{"language":"actionscript1or2","text":"stop();"}})"},
      {make_shared_record<SourceScript>(SourceScript{ScriptLanguage::other, ""}),
       R"({"source":{"language":"other","text":""}})"},
  };
  for (const Case& c : cases) {
    const std::string text =
        compact_text([&](DocJsonWriter& w) { write_frame_script(w, c.script); });
    EXPECT_EQ(text, c.text);
    const std::string pretty =
        pretty_text([&](DocJsonWriter& w) { write_frame_script(w, c.script); });
    EXPECT_EQ(without_layout(pretty), text);
    const auto read = read_text(text, [](Cursor& cur) {
      std::optional<FrameScript> out;
      doc_read_frame_script(cur, out);
      return out;
    });
    ASSERT_TRUE(read && *read) << text;
    const std::string again =
        compact_text([&](DocJsonWriter& w) { write_frame_script(w, **read); });
    EXPECT_EQ(again, text);
  }
}

}  // namespace
}  // namespace kestrova
