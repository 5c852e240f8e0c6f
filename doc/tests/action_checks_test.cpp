#include "doc/action_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Kind = PathStep::Kind;

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out += piece;
  return out;
}

// `n` distinct instance names joined by dots.
std::string dotted_names(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out += (i ? ".n" : "n") + std::to_string(i);
  return out;
}

PathStep child(std::string name) {
  return {Kind::child, std::move(name)};
}

std::vector<Action> stops(std::size_t n) {
  std::vector<Action> list;
  for (std::size_t i = 0; i < n; ++i)
    list.push_back(StopAction{"t" + std::to_string(i)});
  return list;
}

// ---- Instance names and target paths

TEST(InstanceName, FollowsTheIdentifierRule) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"_", true},
      {"$", true},
      {"hero_mc", true},
      {"a2$_", true},
      {"This", true},
      {"Root", true},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"2go", false},
      {"", false},
      {"this", false},
      {"root", false},
      {"_root", false},
      {"parent", false},
      {"_parent", false},
      {"a-b", false},
      {"a b", false},
      {"h\xC3\xA9ros", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_valid_instance_name(c.text), c.valid) << c.text;
}

TEST(TargetPath, SelfPathIsBlankOrThis) {
  EXPECT_TRUE(is_self_path(""));
  EXPECT_TRUE(is_self_path("  this  "));
  EXPECT_TRUE(is_self_path("\xE3\x80\x80this\xC2\xA0"));  // ideographic and no-break spaces
  EXPECT_FALSE(is_self_path("this.a"));
  EXPECT_FALSE(is_self_path("This"));
}

TEST(TargetPath, ParsesStepsOrNamesTheFirstProblem) {
  struct Case {
    std::string text;
    TargetPath steps;
    std::string error;  // empty when the parse succeeds
  };
  const PathStep root{Kind::root, {}};
  const PathStep parent{Kind::parent, {}};
  const std::string long_path = repeat("a", 64) + "." + repeat("b", 64) + "." + repeat("c", 64) +
                                "." + repeat("d", 61);  // 256 characters
  const Case cases[] = {
      {"   ", {}, ""},
      {"this", {}, ""},
      {" this ", {}, ""},
      {"hero_mc", {child("hero_mc")}, ""},
      {"this.hero_mc", {child("hero_mc")}, ""},
      {" hero_mc . arm_mc ", {child("hero_mc"), child("arm_mc")}, ""},
      {"root.menu_mc", {root, child("menu_mc")}, ""},
      {"_root", {root}, ""},
      {"parent.parent", {parent, parent}, ""},
      {"a._parent", {child("a"), parent}, ""},
      {"Root", {child("Root")}, ""},
      {"hero_mc..arm_mc", {}, "the target 'hero_mc..arm_mc' has an empty step"},
      {".a", {}, "the target '.a' has an empty step"},
      {" a. ", {}, "the target 'a.' has an empty step"},
      {"a. .b", {}, "the target 'a. .b' has an empty step"},
      {"hero_mc.this", {}, "'this' in the target 'hero_mc.this' is not an instance name"},
      {"this.this", {}, "'this' in the target 'this.this' is not an instance name"},
      {"a.root", {}, "'root' in the target 'a.root' is not an instance name"},
      {"2go", {}, "'2go' in the target '2go' is not an instance name"},
      {"a. my-clip ", {}, "'my-clip' in the target 'a. my-clip' is not an instance name"},
      {"h\xC3\xA9ros", {}, "'h\xC3\xA9ros' in the target 'h\xC3\xA9ros' is not an instance name"},
      {long_path,
       {child(repeat("a", 64)), child(repeat("b", 64)), child(repeat("c", 64)),
        child(repeat("d", 61))},
       ""},
      {"  " + long_path + "  ",
       {child(repeat("a", 64)), child(repeat("b", 64)), child(repeat("c", 64)),
        child(repeat("d", 61))},
       ""},
      {long_path + "d", {}, "the target path is longer than 256 characters"},
      // Length counts characters: 200 two-byte characters fit.
      {repeat("\xC3\xA9", 200),
       {},
       "'" + repeat("\xC3\xA9", 200) + "' in the target '" + repeat("\xC3\xA9", 200) +
           "' is not an instance name"},
      {repeat("\xC3\xA9", 257), {}, "the target path is longer than 256 characters"},
      {dotted_names(17), {}, "the target '" + dotted_names(17) + "' is deeper than 16 steps"},
      {"this." + dotted_names(17),
       {},
       "the target 'this." + dotted_names(17) + "' is deeper than 16 steps"},
      {repeat("parent.", 16) + "parent",
       {},
       "the target '" + repeat("parent.", 16) + "parent' is deeper than 16 steps"},
      // The depth fails before a bad piece after it is looked at.
      {dotted_names(17) + ".2go",
       {},
       "the target '" + dotted_names(17) + ".2go' is deeper than 16 steps"},
  };
  for (const Case& c : cases) {
    const auto got = parse_target_path(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(got.has_value()) << c.text << ": " << got.error();
      EXPECT_EQ(*got, c.steps) << c.text;
    } else {
      ASSERT_FALSE(got.has_value()) << c.text;
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

TEST(TargetPath, SixteenStepsPass) {
  const auto sixteen = parse_target_path(dotted_names(16));
  ASSERT_TRUE(sixteen.has_value());
  ASSERT_EQ(sixteen->size(), 16u);
  EXPECT_EQ(sixteen->back(), child("n15"));
  const auto with_this = parse_target_path("this." + dotted_names(16));
  ASSERT_TRUE(with_this.has_value());
  EXPECT_EQ(*with_this, *sixteen);
}

// ---- Action kinds and labels

TEST(ActionKinds, KeysLabelsAndDefaultSteps) {
  struct Case {
    std::string_view key;
    std::string_view label;
    Action step;
  };
  const Case cases[] = {
      {"stop", "Stop", StopAction{}},
      {"play", "Play", PlayAction{}},
      {"goto_and_play", "Go to and play", GotoAndPlayAction{"", 0u, std::nullopt}},
      {"goto_and_stop", "Go to and stop", GotoAndStopAction{"", 0u, std::nullopt}},
      {"next_frame", "Next frame", NextFrameAction{}},
      {"prev_frame", "Previous frame", PrevFrameAction{}},
      {"next_scene", "Next scene", NextSceneAction{}},
      {"prev_scene", "Previous scene", PrevSceneAction{}},
      {"trace", "Trace", TraceAction{""}},
      {"set_property", "Set property", SetPropertyAction{"", ActionProperty::alpha, 1.0}},
  };
  ASSERT_EQ(std::size(cases), kActionKindCount);
  for (std::size_t kind = 0; kind < kActionKindCount; ++kind) {
    const Case& c = cases[kind];
    EXPECT_EQ(action_kind_key(kind), c.key);
    EXPECT_EQ(action_kind_label(kind), c.label);
    const auto step = action_step_from_kind(c.key);
    ASSERT_TRUE(step.has_value()) << c.key;
    EXPECT_EQ(step->index(), kind);
    EXPECT_EQ(*step, c.step) << c.key;
    EXPECT_FALSE(validate_action(*step).has_value()) << c.key;
  }
  EXPECT_EQ(action_kind_label(kActionKindCount), "");
  EXPECT_EQ(action_kind_key(kActionKindCount), "");
  for (std::string_view bad : {"Stop", "", " stop", "goto", "jump"})
    EXPECT_FALSE(action_step_from_kind(bad).has_value()) << bad;
}

TEST(ActionKinds, LabelTextRule) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"a", true},
      {" start ", true},
      {"\xC2\xA0x", true},
      {repeat("\xC3\xA9", 256), true},
      {repeat("\xC3\xA9", 257), false},
      {"", false},
      {"   ", false},
      {"\xC2\xA0", false},      // no-break space only
      {"\xE3\x80\x80", false},  // ideographic space only
      {"a\tb", false},          // white space, but a control character
      {"a\x7F", false},         // DEL
      {"a\xC2\x85"
       "b",
       false},               // NEL
      {"a\xC2\x9F", false},  // last C1 control
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_valid_label_text(c.text), c.valid) << c.text;
}

// ---- Checks

TEST(ActionChecks, ValidateActionAnswersTheFirstProblem) {
  struct Case {
    Action action;
    std::string error;  // empty when the step passes
  };
  const std::string label_error = "a frame label must be 1-256 printable characters";
  const std::string scene_error = "a scene name must be 1-256 printable characters";
  const std::string finite_error = "the value must be a finite number";
  const std::string empty_step = "the target 'hero_mc..arm_mc' has an empty step";
  const Case cases[] = {
      {StopAction{"hero_mc..arm_mc"}, empty_step},
      {PlayAction{"this"}, ""},
      {PlayAction{"a.root"}, "'root' in the target 'a.root' is not an instance name"},
      {NextFrameAction{"hero_mc..arm_mc"}, empty_step},
      {PrevFrameAction{" parent "}, ""},
      {NextSceneAction{}, ""},
      {PrevSceneAction{}, ""},
      {GotoAndPlayAction{"", 100000u, std::nullopt}, ""},
      {GotoAndPlayAction{"", 100001u, std::nullopt},
       "frame 100001 is past the last frame (100000)"},
      {GotoAndStopAction{"", 4294967295u, "Intro"},
       "frame 4294967295 is past the last frame (100000)"},
      {GotoAndStopAction{"", std::string("5"), std::nullopt}, ""},
      {GotoAndStopAction{"", std::string("   "), std::nullopt}, label_error},
      {GotoAndStopAction{"", std::string(""), std::nullopt}, label_error},
      {GotoAndStopAction{"", std::string("a\nb"), std::nullopt}, label_error},
      {GotoAndStopAction{"", repeat("\xC3\xA9", 256), std::nullopt}, ""},
      {GotoAndStopAction{"", repeat("\xC3\xA9", 257), std::nullopt}, label_error},
      {GotoAndPlayAction{"", 0u, std::string("Intro")}, ""},
      {GotoAndPlayAction{"", 0u, std::string("")}, scene_error},
      {GotoAndPlayAction{"", 0u, std::string(" \t")}, scene_error},
      {GotoAndPlayAction{"", 0u, std::string(257, 's')}, scene_error},
      // Target first, then frame, then scene.
      {GotoAndPlayAction{"hero_mc..arm_mc", 200000u, std::string("")}, empty_step},
      {GotoAndPlayAction{"", 200000u, std::string("")},
       "frame 200000 is past the last frame (100000)"},
      {GotoAndPlayAction{"", std::string(""), std::string("")}, label_error},
      {TraceAction{repeat("\xC3\xA9", 1000)}, ""},
      {TraceAction{repeat("x", 1001)}, "a trace message is at most 1000 characters"},
      {TraceAction{"tab\there\x01"}, ""},
      {SetPropertyAction{"", ActionProperty::alpha, 5.0}, ""},  // the range is the repair's
      {SetPropertyAction{"", ActionProperty::x, kNaN}, finite_error},
      {SetPropertyAction{"", ActionProperty::y, kInf}, finite_error},
      {SetPropertyAction{"", ActionProperty::rotation, -kInf}, finite_error},
      {SetPropertyAction{"hero_mc..arm_mc", ActionProperty::x, kNaN}, empty_step},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto got = validate_action(cases[i].action);
    EXPECT_EQ(got.value_or(""), cases[i].error) << "case " << i;
  }
}

TEST(ActionChecks, ValidateListCountsAndNumbersSteps) {
  EXPECT_FALSE(validate_action_list({}).has_value());
  EXPECT_FALSE(validate_action_list(stops(256)).has_value());
  EXPECT_EQ(validate_action_list(stops(257)).value_or(""), "at most 256 actions in one list");

  std::vector<Action> list = stops(5);
  list[2] = StopAction{"hero_mc..arm_mc"};
  list[4] = SetPropertyAction{"", ActionProperty::x, kNaN};
  EXPECT_EQ(validate_action_list(list).value_or(""),
            "action 3: the target 'hero_mc..arm_mc' has an empty step");
  list[2] = PlayAction{};
  EXPECT_EQ(validate_action_list(list).value_or(""), "action 5: the value must be a finite number");
}

// ---- Repairs

TEST(ActionRepair, NormalizeActionBringsStepsIntoRange) {
  struct Case {
    Action in;
    std::optional<Action> out;  // none: dropped
  };
  const auto set = [](ActionProperty p, double v) { return SetPropertyAction{"b", p, v}; };
  const Case cases[] = {
      {GotoAndPlayAction{"", 200000u, std::nullopt}, GotoAndPlayAction{"", 100000u, std::nullopt}},
      {GotoAndStopAction{"", std::string(300, 'x'), std::nullopt},
       GotoAndStopAction{"", std::string(256, 'x'), std::nullopt}},
      {GotoAndStopAction{"", repeat("\xC3\xA9", 300), std::nullopt},
       GotoAndStopAction{"", repeat("\xC3\xA9", 256), std::nullopt}},
      {GotoAndStopAction{"", std::string("   "), std::nullopt}, std::nullopt},
      {GotoAndStopAction{"", std::string("a\x01"), std::nullopt}, std::nullopt},
      {GotoAndPlayAction{"", 3u, std::string("  ")}, GotoAndPlayAction{"", 3u, std::nullopt}},
      {GotoAndPlayAction{"", 3u, std::string("")}, GotoAndPlayAction{"", 3u, std::nullopt}},
      {GotoAndPlayAction{"", 3u, repeat("\xC3\xA9", 300)},
       GotoAndPlayAction{"", 3u, repeat("\xC3\xA9", 256)}},
      {GotoAndPlayAction{"", 3u, std::string(300, ' ')}, GotoAndPlayAction{"", 3u, std::nullopt}},
      {GotoAndPlayAction{"", 3u, std::string("Sc\nene")}, std::nullopt},
      {GotoAndPlayAction{"a..b", 3u, std::nullopt}, std::nullopt},
      {TraceAction{repeat("\xC3\xA9", 1500)}, TraceAction{repeat("\xC3\xA9", 1000)}},
      {StopAction{"hero_mc..arm_mc"}, std::nullopt},
      {StopAction{" hero_mc "}, StopAction{" hero_mc "}},  // the target is kept as written
      {set(ActionProperty::alpha, kNaN), set(ActionProperty::alpha, 0)},
      {set(ActionProperty::alpha, 5), set(ActionProperty::alpha, 1)},
      {set(ActionProperty::alpha, -kInf), set(ActionProperty::alpha, 0)},
      {set(ActionProperty::visible, 0.5), set(ActionProperty::visible, 0.5)},
      {set(ActionProperty::visible, -2), set(ActionProperty::visible, 0)},
      {set(ActionProperty::x, kInf), set(ActionProperty::x, 0)},
      {set(ActionProperty::x, 2e6), set(ActionProperty::x, 1e6)},
      {set(ActionProperty::y, -2e6), set(ActionProperty::y, -1e6)},
      {set(ActionProperty::rotation, -40000), set(ActionProperty::rotation, -36000)},
      {set(ActionProperty::scale_x, 1e9), set(ActionProperty::scale_x, 1000)},
      {set(ActionProperty::scale_y, -1e9), set(ActionProperty::scale_y, -1000)},
      {SetPropertyAction{"a..b", ActionProperty::x, 1}, std::nullopt},
      {NextSceneAction{}, NextSceneAction{}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(normalize_action(cases[i].in), cases[i].out) << "case " << i;
}

TEST(ActionRepair, ListOfTooManyStepsKeepsTheFirst256) {
  std::vector<Action> list = stops(257);
  EXPECT_TRUE(action_list_needs_repair(list));
  normalize_action_list(list);
  EXPECT_EQ(list, stops(256));
}

TEST(ActionRepair, DroppedStepsAreNotReplacedByLaterOnes) {
  std::vector<Action> list = stops(300);
  list[2] = StopAction{"hero_mc..arm_mc"};
  std::vector<Action> expected = stops(256);
  expected.erase(expected.begin() + 2);
  normalize_action_list(list);
  EXPECT_EQ(list, expected);
}

TEST(ActionRepair, BadStepDisappearsAndOthersStayInOrder) {
  std::vector<Action> list = {PlayAction{"a"}, TraceAction{"hi"}, StopAction{"hero_mc..arm_mc"},
                              GotoAndStopAction{"", std::string("   "), std::nullopt},
                              NextFrameAction{"b"}};
  ASSERT_EQ(validate_action_list(list).value_or(""),
            "action 3: the target 'hero_mc..arm_mc' has an empty step");
  normalize_action_list(list);
  const std::vector<Action> expected = {PlayAction{"a"}, TraceAction{"hi"}, NextFrameAction{"b"}};
  EXPECT_EQ(list, expected);
}

TEST(ActionRepair, OutOfRangeValuePassesTheCheckButIsRepaired) {
  std::vector<Action> list = {StopAction{}, SetPropertyAction{"", ActionProperty::alpha, 5.0},
                              SetPropertyAction{"b", ActionProperty::x, kNaN}};
  EXPECT_FALSE(validate_action(list[1]).has_value());
  EXPECT_TRUE(action_list_needs_repair(list));
  normalize_action_list(list);
  const std::vector<Action> expected = {StopAction{},
                                        SetPropertyAction{"", ActionProperty::alpha, 1.0},
                                        SetPropertyAction{"b", ActionProperty::x, 0.0}};
  EXPECT_EQ(list, expected);
  EXPECT_FALSE(action_list_needs_repair(list));
}

TEST(ActionRepair, ListInItsLimitsIsLeftAsItIs) {
  // Over-long fields that are still valid would be cut by a rebuild.
  const std::vector<Action> list = {StopAction{" this "}, TraceAction{""},
                                    SetPropertyAction{"", ActionProperty::rotation, -36000},
                                    GotoAndPlayAction{"", 100000u, std::string("Intro")}};
  EXPECT_FALSE(action_list_needs_repair(list));
  EXPECT_EQ(action_list_sanitized(list), list);
  EXPECT_TRUE(action_list_sanitized({}).empty());
}

TEST(ActionRepair, RepairIsIdempotent) {
  std::vector<Action> list = stops(260);
  list[0] = GotoAndStopAction{"", 500000u, std::string(300, 'S')};
  list[1] = TraceAction{std::string(5000, 'm')};
  list[2] = SetPropertyAction{"x.y", ActionProperty::scale_x, -kInf};
  normalize_action_list(list);
  ASSERT_FALSE(validate_action_list(list).has_value());
  EXPECT_FALSE(action_list_needs_repair(list));
  const std::vector<Action> once = list;
  normalize_action_list(list);
  EXPECT_EQ(list, once);
}

// ---- Event handlers

TEST(EventHandlers, EventNamesAreTrimmedAndCaseBlind) {
  struct Case {
    std::string text;
    std::optional<InstanceEvent> event;
  };
  const Case cases[] = {
      {"  Click  ", InstanceEvent::click},
      {"PRESS", InstanceEvent::press},
      {"release", InstanceEvent::release},
      {"\xC2\xA0over", InstanceEvent::over},
      {"out", InstanceEvent::out},
      {"double-click", std::nullopt},
      {"clicks", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handler_event_from_name(c.text), c.event) << c.text;
}

TEST(EventHandlers, FirstHandlerOfEachEventStaysWithItsActionsRepaired) {
  std::vector<EventHandler> handlers = {
      {InstanceEvent::click, {StopAction{"a..b"}, PlayAction{}}},
      {InstanceEvent::press, {NextFrameAction{}}},
      {InstanceEvent::click, {StopAction{}}},
  };
  EXPECT_TRUE(event_handlers_need_repair(handlers));
  normalize_event_handlers(handlers);
  const std::vector<EventHandler> expected = {
      {InstanceEvent::click, {PlayAction{}}},
      {InstanceEvent::press, {NextFrameAction{}}},
  };
  EXPECT_EQ(handlers, expected);
  EXPECT_FALSE(event_handlers_need_repair(handlers));
}

TEST(EventHandlers, NeedRepairTable) {
  struct Case {
    std::vector<EventHandler> handlers;
    bool needs_repair;
  };
  const Case cases[] = {
      {{}, false},
      {{{InstanceEvent::click, {}}, {InstanceEvent::out, {StopAction{}}}}, false},
      {{{InstanceEvent::over, {}}, {InstanceEvent::over, {}}}, true},
      {{{InstanceEvent::click, stops(257)}}, true},
      {{{InstanceEvent::click, {TraceAction{std::string(1001, 'x')}}}}, true},
      {{{InstanceEvent::release, {SetPropertyAction{"", ActionProperty::alpha, 5}}}}, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(event_handlers_need_repair(cases[i].handlers), cases[i].needs_repair) << i;
}

// ---- Step texts

TEST(StepText, DescribesEachStepOnOneLine) {
  struct Case {
    Action action;
    std::string text;
  };
  const Case cases[] = {
      {GotoAndPlayAction{"hero_mc", 4u, std::string("Intro")},
       "Go to frame 5 in \u201CIntro\u201D and play (hero_mc)"},
      {GotoAndStopAction{"", std::string("start"), std::nullopt},
       "Go to \u201Cstart\u201D and stop"},
      {GotoAndPlayAction{"this", 4294967295u, std::nullopt}, "Go to frame 4294967296 and play"},
      {SetPropertyAction{"this", ActionProperty::scale_x, 1.5}, "Set Scale X to 1.5"},
      {SetPropertyAction{"", ActionProperty::alpha, 0.25}, "Set Alpha to 0.25"},
      {SetPropertyAction{"hero", ActionProperty::rotation, -90}, "Set Rotation to -90 (hero)"},
      {SetPropertyAction{"", ActionProperty::x, 1}, "Set X to 1"},
      {SetPropertyAction{"", ActionProperty::y, 1e6}, "Set Y to 1000000"},
      {SetPropertyAction{"", ActionProperty::x, 1e-7}, "Set X to 0.0000001"},
      {SetPropertyAction{"", ActionProperty::visible, 1}, "Set Visible to 1"},
      {SetPropertyAction{"", ActionProperty::scale_y, 0.1}, "Set Scale Y to 0.1"},
      {StopAction{" this "}, "Stop"},
      {StopAction{" a.b "}, "Stop (a.b)"},
      {PlayAction{"root"}, "Play (root)"},
      {NextFrameAction{"x"}, "Next frame (x)"},
      {PrevFrameAction{""}, "Previous frame"},
      {NextSceneAction{}, "Next scene"},
      {PrevSceneAction{}, "Previous scene"},
      {TraceAction{"hi"}, "Trace \u201Chi\u201D"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(action_step_text(c.action), c.text);
}

TEST(StepText, PathAndFrameRefPieces) {
  EXPECT_EQ(path_text(""), "this");
  EXPECT_EQ(path_text("  this "), "this");
  EXPECT_EQ(path_text(" root.a "), "root.a");
  EXPECT_EQ(frame_ref_text(FrameRef{0u}), "frame 1");
  EXPECT_EQ(frame_ref_text(FrameRef{std::string("5")}), "\u201C5\u201D");
}

// ---- Frame scripts

TEST(FrameScripts, PluginIdAndEntryRules) {
  struct Case {
    PluginScript script;
    std::string error;
  };
  const std::string id_rule = ": 1-64 characters from A-Z a-z 0-9 . _ -";
  const std::string entry_rule = ": 1-32 characters from A-Z a-z 0-9 _";
  const Case cases[] = {
      {{"my.plugin-1", "main"}, ""},
      {{std::string(64, 'p'), std::string(32, 'e')}, ""},
      {{"my.plugin-1", ""}, "invalid entry point \"\"" + entry_rule},
      {{std::string(65, 'p'), ""}, "invalid plug-in id \"" + std::string(65, 'p') + "\"" + id_rule},
      {{"", "main"}, "invalid plug-in id \"\"" + id_rule},
      {{"a b", "main"}, "invalid plug-in id \"a b\"" + id_rule},
      {{"h\xC3\xA9", "main"}, "invalid plug-in id \"h\xC3\xA9\"" + id_rule},
      {{"my\"id\\", "main"}, "invalid plug-in id \"my\\\"id\\\\\"" + id_rule},
      {{"a\nb\tc\x01\x7F", "main"}, "invalid plug-in id \"a\\nb\\tc\\u{1}\\u{7f}\"" + id_rule},
      {{"x", "run-it"}, "invalid entry point \"run-it\"" + entry_rule},
      {{"x", "run.it"}, "invalid entry point \"run.it\"" + entry_rule},
      {{"x", std::string(33, 'e')},
       "invalid entry point \"" + std::string(33, 'e') + "\"" + entry_rule},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_plugin_script(c.script).value_or(""), c.error) << c.script.id;
  EXPECT_EQ(PluginScript{}.entry, default_plugin_entry());
}

TEST(FrameScripts, LanguageNames) {
  EXPECT_EQ(script_language_from_name("  ActionScript3 "), ScriptLanguage::actionscript3);
  EXPECT_EQ(script_language_from_name("ACTIONSCRIPT1OR2"), ScriptLanguage::actionscript1or2);
  EXPECT_EQ(script_language_from_name("other"), ScriptLanguage::other);
  EXPECT_FALSE(script_language_from_name("as3").has_value());
  EXPECT_FALSE(script_language_from_name("").has_value());
}

TEST(FrameScripts, SourceTextCheck) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"stop();", ""},
      {std::string(1048576, 'a'), ""},
      {"", "a script needs some text"},
      {" \n\t\xE3\x80\x80", "a script needs some text"},
      {std::string(1048577, ' '), "a script needs some text"},
      {std::string(1048577, 'a'), "a script is at most 1024 KiB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_source_text(c.text).value_or(""), c.error) << c.text.size();
}

TEST(FrameScripts, LineCount) {
  struct Case {
    std::string text;
    std::size_t lines;
  };
  const Case cases[] = {
      {"", 0},   {"a", 1},    {"a\n", 1},    {"a\nb", 2},
      {"\n", 1}, {"\n\n", 2}, {"a\r\nb", 2}, {"a\rb", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(script_line_count(c.text), c.lines) << c.text;
}

FrameScript source(ScriptLanguage language, std::string text) {
  return Shared<SourceScript>::make(SourceScript{language, std::move(text)});
}

TEST(FrameScripts, ProblemRepairAndKeep) {
  struct Case {
    const char* name;
    FrameScript script;
    bool problem;
    bool needs_repair;
    bool kept;
  };
  const auto as3 = ScriptLanguage::actionscript3;
  const Case cases[] = {
      {"empty list", std::vector<Action>{}, true, true, false},
      {"valid list", std::vector<Action>{StopAction{}}, false, false, true},
      {"out of range", std::vector<Action>{SetPropertyAction{"", ActionProperty::alpha, 5}}, false,
       true, true},
      {"all bad", std::vector<Action>{StopAction{"a..b"}}, true, true, false},
      {"one bad", std::vector<Action>{StopAction{"a..b"}, PlayAction{}}, true, true, true},
      {"too long", stops(257), true, true, true},
      {"good plug-in", PluginScript{"my.plugin-1", "main"}, false, false, true},
      {"bad plug-in", PluginScript{"my plugin", "main"}, true, true, false},
      {"empty source", source(as3, ""), true, true, false},
      {"blank source", source(as3, " \n "), true, true, false},
      {"source", source(ScriptLanguage::other, "stop();"), false, false, true},
      {"huge source", source(as3, std::string(1048577, 'a')), true, true, false},
      {"null source", Shared<SourceScript>(), true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame_script_has_problem(c.script), c.problem) << c.name;
    EXPECT_EQ(frame_script_needs_repair(c.script), c.needs_repair) << c.name;
    FrameScript repaired = c.script;
    EXPECT_EQ(keep_frame_script(repaired), c.kept) << c.name;
    if (c.kept) {
      EXPECT_FALSE(frame_script_needs_repair(repaired)) << c.name;
      if (const auto* list = std::get_if<std::vector<Action>>(&repaired)) {
        EXPECT_EQ(*list == std::get<std::vector<Action>>(c.script), !c.needs_repair) << c.name;
      }
    }
  }
}

TEST(FrameScripts, KeepRepairsActionListInPlace) {
  FrameScript script = std::vector<Action>{StopAction{"a..b"}, PlayAction{},
                                           SetPropertyAction{"", ActionProperty::alpha, kNaN}};
  ASSERT_TRUE(keep_frame_script(script));
  const std::vector<Action> expected = {PlayAction{},
                                        SetPropertyAction{"", ActionProperty::alpha, 0}};
  EXPECT_EQ(std::get<std::vector<Action>>(script), expected);
}

TEST(FrameScripts, StatusText) {
  struct Case {
    FrameScript script;
    bool source_runs;
    std::string text;
  };
  const Case cases[] = {
      {source(ScriptLanguage::actionscript1or2, "a\nb\nc"), false,
       "Script in ActionScript 1.0 & 2.0 (3 lines), kept, not run"},
      {source(ScriptLanguage::actionscript3, "stop();\n"), true,
       "Script in ActionScript 3.0 (1 line), runs"},
      {source(ScriptLanguage::other, ""), false,
       "Script in Other language (0 lines), kept, not run"},
      {std::vector<Action>{}, false, ""},
      {std::vector<Action>{StopAction{}, TraceAction{"hi"}, GotoAndPlayAction{"m", 0u, {}}}, false,
       "Stop; Trace \u201Chi\u201D; Go to frame 1 and play (m)"},
      {PluginScript{"my.plugin-1", "main"}, false, "Frame script my.plugin-1 \u00B7 main"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame_script_status(c.script, c.source_runs), c.text);
}

}  // namespace
}  // namespace kestrova
