#include "doc/frame_scripts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "doc/document.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

Shared<Keyframe> keyframe_at(std::uint32_t start, std::string label = {},
                             std::optional<std::string> script = std::nullopt) {
  Keyframe kf;
  kf.start = start;
  kf.label = std::move(label);
  if (script) kf.script = Shared<SourceScript>::make(ScriptLanguage::actionscript3, *script);
  return Shared<Keyframe>::make(std::move(kf));
}

Shared<Layer> layer(std::uint64_t id, LayerKind kind, std::vector<Shared<Keyframe>> keyframes,
                    std::optional<std::uint64_t> parent = std::nullopt, bool visible = true) {
  Layer l;
  l.id = id;
  l.kind = kind;
  l.parent = parent;
  l.visible = visible;
  l.keyframes = std::move(keyframes);
  return Shared<Layer>::make(std::move(l));
}

std::vector<std::string> script_texts(const Timeline& t) {
  std::vector<std::string> out;
  for (const FrameScriptSource& s : frame_script_sources(t))
    out.push_back(s.script->text);
  return out;
}

TEST(FrameScriptSources, SkipsHiddenFoldersGuidesAndHiddenLayers) {
  Timeline t;
  t.layers = {
      layer(1, LayerKind::Folder, {}, std::nullopt, /*visible=*/false),
      layer(2, LayerKind::Normal, {keyframe_at(0, "", "in hidden folder")}, 1),
      layer(3, LayerKind::Guide, {keyframe_at(0, "", "on a guide")}),
      layer(4, LayerKind::Normal, {keyframe_at(0, "", "hidden layer")}, std::nullopt, false),
      // A mask between the layer and the hidden folder is passed over.
      layer(5, LayerKind::Mask, {}, 1),
      layer(6, LayerKind::Normal, {keyframe_at(0, "", "under mask in hidden folder")}, 5),
      layer(7, LayerKind::Normal, {keyframe_at(0, "", "runs")}, 99),  // parent names no layer
  };
  EXPECT_EQ(script_texts(t), std::vector<std::string>{"runs"});

  // The same layer moved out of the folder runs.
  layer_make_mut(t.layers[1]).parent.reset();
  EXPECT_EQ(script_texts(t), (std::vector<std::string>{"in hidden folder", "runs"}));

  // A visible folder hides nothing.
  layer_make_mut(t.layers[0]).visible = true;
  EXPECT_EQ(script_texts(t),
            (std::vector<std::string>{"in hidden folder", "under mask in hidden folder", "runs"}));
}

TEST(FrameScriptSources, OrdersByStartThenLayer) {
  Timeline t;
  t.layers = {
      layer(1, LayerKind::Normal, {keyframe_at(0, "", "L0 f0"), keyframe_at(5, "", "L0 f5")}),
      layer(2, LayerKind::Normal, {keyframe_at(3, "", "L1 f3")}),
      layer(3, LayerKind::Normal, {keyframe_at(0, "", "L2 f0")}),
  };
  const std::vector<FrameScriptSource> got = frame_script_sources(t);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].layer, 0u);
  EXPECT_EQ(got[0].start, 0u);
  EXPECT_EQ(got[1].layer, 2u);
  EXPECT_EQ(got[1].start, 0u);
  EXPECT_EQ(got[2].script->text, "L1 f3");
  EXPECT_EQ(got[3].script->text, "L0 f5");
  // The record itself, not a copy: its compiled form is kept beside it.
  EXPECT_TRUE(
      got[0].script.same(std::get<Shared<SourceScript>>(*t.layers[0]->keyframes[0]->script)));
}

TEST(FrameScriptSources, LeavesOutActionListsAndPluginScripts) {
  Keyframe actions;
  actions.script = std::vector<Action>{StopAction{}};
  Keyframe plugin;
  plugin.start = 1;
  plugin.script = PluginScript{"my.plugin", "main"};
  Timeline t;
  t.layers = {layer(1, LayerKind::Normal,
                    {Shared<Keyframe>::make(std::move(actions)),
                     Shared<Keyframe>::make(std::move(plugin)), keyframe_at(2, "", "source")})};
  EXPECT_EQ(script_texts(t), std::vector<std::string>{"source"});
}

TEST(CurrentFrameLabel, LatestFirstUseAtOrBeforeTheFrame) {
  Timeline t;
  t.layers = {
      layer(1, LayerKind::Normal, {keyframe_at(2, "intro"), keyframe_at(10, "loop")}),
      // "again" first used on this layer at 5 and on the other at 3.
      layer(2, LayerKind::Normal,
            {keyframe_at(0), keyframe_at(20, "again"), keyframe_at(30, "b"), keyframe_at(30, "a")}),
      layer(3, LayerKind::Normal, {keyframe_at(15, "again")}),
  };
  struct Case {
    std::uint32_t frame;
    std::optional<std::string> label;
  };
  const Case cases[] = {
      {0, std::nullopt}, {1, std::nullopt}, {2, "intro"},  {9, "intro"}, {10, "loop"},
      {14, "loop"},      {15, "again"},     {29, "again"}, {30, "a"},    {1000, "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(current_frame_label(t, c.frame), c.label) << c.frame;
}

TEST(CurrentFrameLabel, ALabelCountsFromItsEarliestUse) {
  Timeline t;
  t.layers = {layer(1, LayerKind::Normal, {keyframe_at(0), keyframe_at(5, "x")}),
              layer(2, LayerKind::Normal, {keyframe_at(3, "x")}),
              layer(3, LayerKind::Normal, {keyframe_at(4, "y")})};
  // x starts at 3, so y (4) is the latest start at frame 5.
  EXPECT_EQ(current_frame_label(t, 3), "x");
  EXPECT_EQ(current_frame_label(t, 5), "y");
  EXPECT_EQ(label_first_frame(t, "x"), 3u);
}

TEST(LabelFirstFrame, MatchesExactly) {
  Timeline t;
  t.layers = {layer(1, LayerKind::Normal, {keyframe_at(0), keyframe_at(7, "Menu")})};
  EXPECT_EQ(label_first_frame(t, "Menu"), 7u);
  EXPECT_EQ(label_first_frame(t, "menu"), std::nullopt);
  EXPECT_EQ(label_first_frame(t, " Menu"), std::nullopt);
  // Unlabelled keyframes carry no label, not the empty one.
  EXPECT_EQ(label_first_frame(t, ""), std::nullopt);
}

TEST(AffineScriptProperties, ReadsThePartsWidenedByTheirShortestForm) {
  const ScriptTransform moved = affine_script_properties(Affine{{1, 0, 0, 1, 0.1f, -2.5f}});
  EXPECT_EQ(moved.x, 0.1);  // not 0.10000000149011612
  EXPECT_EQ(moved.y, -2.5);
  EXPECT_EQ(moved.scale_x, 1);
  EXPECT_EQ(moved.scale_y, 1);
  EXPECT_EQ(moved.rotation, 0);

  // a = b = 0: scale_x 0 and scale_y the length of the second column.
  const ScriptTransform flat = affine_script_properties(Affine{{0, 0, 3, 4, 0, 0}});
  EXPECT_EQ(flat.scale_x, 0);
  EXPECT_EQ(flat.scale_y, 5);

  // A quarter turn scaled by 2 on x; a mirrored y reads as a negative scale.
  const ScriptTransform turned = affine_script_properties(Affine{{0, 2, -1, 0, 0, 0}});
  EXPECT_DOUBLE_EQ(turned.scale_x, 2);
  EXPECT_DOUBLE_EQ(turned.rotation, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(turned.scale_y, 1);
  const ScriptTransform mirrored = affine_script_properties(Affine{{1, 0, 0, -3, 0, 0}});
  EXPECT_EQ(mirrored.scale_y, -3);

  const ScriptTransform odd =
      affine_script_properties(Affine{{1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0}});
  EXPECT_TRUE(std::isinf(odd.x));
}

Path square(float size) {
  Path p;
  p.move_to({0, 0});
  p.line_to({size, 0});
  p.line_to({size, size});
  p.line_to({0, size});
  p.close();
  return p;
}

TEST(PathPolylines, ClosedContoursComeBackToTheirStart) {
  Path p = square(10);
  p.move_to({20, 0});
  p.line_to({30, 0});
  p.move_to({40, 0});  // a lone point gives no polyline
  const std::vector<MeasuredPolyline> lines = path_polylines(p, 0.1f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points.front(), lines[0].points.back());
  EXPECT_FLOAT_EQ(lines[0].total(), 40);
  EXPECT_FLOAT_EQ(lines[1].total(), 10);
}

TEST(PolylineProjectPoint, FindsTheNearestPolylineAndSide) {
  EXPECT_FALSE(polyline_project_point({}, {0, 0}));

  const std::vector<MeasuredPolyline> box = path_polylines(square(10), 0.1f);
  const auto on = polyline_project_point(box, {10, 5});
  ASSERT_TRUE(on);
  EXPECT_EQ(on->polyline, 0u);
  EXPECT_EQ(on->distance, 0);
  EXPECT_FLOAT_EQ(on->fraction, 15.0f / 40);

  Path two;
  two.move_to({0, 0});
  two.line_to({10, 0});
  two.move_to({0, 5});
  two.line_to({10, 5});
  const std::vector<MeasuredPolyline> lines = path_polylines(two, 0.1f);
  ASSERT_EQ(lines.size(), 2u);
  const auto above = polyline_project_point(lines, {4, 7});
  const auto below = polyline_project_point(lines, {4, 3});
  ASSERT_TRUE(above && below);
  EXPECT_EQ(above->polyline, 1u);
  EXPECT_EQ(below->polyline, 1u);  // 2 from the second line, 3 from the first
  EXPECT_FLOAT_EQ(above->distance, 2);
  EXPECT_FLOAT_EQ(above->fraction, 0.4f);
  // For a line running in +x, (p - q) x d is -dy: below it (smaller y) is +1.
  EXPECT_EQ(above->side, -1);
  EXPECT_EQ(below->side, 1);

  // Equally far from both: the earlier polyline stays.
  const auto middle = polyline_project_point(lines, {5, 2.5f});
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->polyline, 0u);
}

TEST(PathFirstLastPoints, SkipsClose) {
  EXPECT_FALSE(path_first_last_points(Path{}));
  Path only_close;
  only_close.close();
  EXPECT_FALSE(path_first_last_points(only_close));
  const auto ends = path_first_last_points(square(10));
  ASSERT_TRUE(ends);
  EXPECT_EQ(ends->first, (Vec2{0, 0}));
  EXPECT_EQ(ends->second, (Vec2{0, 10}));
}

// A straight cubic from a to b with evenly spaced controls: its parameter
// runs at constant speed, so lengths are fractions of |b - a| (up to the
// rounding of the float control points).
Cubic straight(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  return {a, a + d * (1.0f / 3), a + d * (2.0f / 3), b};
}

TEST(CubicArcLength, IntegratesTheSpeed) {
  const auto seg = straight({0, 0}, {30, 40});
  EXPECT_NEAR(cubic_arc_length(seg, 1), 50, 1e-9);
  EXPECT_NEAR(cubic_arc_length(seg, 0.5), 25, 1e-5);
  EXPECT_EQ(cubic_arc_length(seg, 0), 0);
  EXPECT_NEAR(cubic_arc_length(seg, 7), 50, 1e-9);  // held to 1
  EXPECT_EQ(cubic_arc_length(seg, std::nan("")), 0);

  // A quarter circle of radius 100 by the usual cubic approximation.
  const float k = 55.228475f;
  const Cubic arc{Vec2{100, 0}, Vec2{100, k}, Vec2{k, 100}, Vec2{0, 100}};
  EXPECT_NEAR(cubic_arc_length(arc, 1), std::numbers::pi * 50, 0.05);
}

TEST(PathLengthAtPosition, ReadsWholePositionsAsSegmentEnds) {
  // Commands 1 and 3 are segments of part 0 (each 10 long); command 2 is a
  // MoveTo with no entry; command 5 begins part 1.
  const std::vector<PathSegmentEntry> table = {
      {1, 0, 0, straight({0, 0}, {10, 0})},
      {3, 0, 10, straight({10, 10}, {20, 10})},
      {5, 1, 20, straight({0, 50}, {0, 60})},
  };
  struct Case {
    double position;
    std::optional<std::size_t> part;
    double length;
  };
  const Case cases[] = {
      {1.0, 0, 0},
      {1.5, 0, 5},
      {2.0, 0, 10},  // no entry 2: the end of segment 1
      {3.25, 0, 12.5},
      {4.0, 0, 20},
      {5.0, 1, 20},
      {5.5, 1, 25},
      {6.0, 1, 30},
      {9.0, 1, 30},  // no entry 8 either: the last segment before
      {0.0, std::nullopt, 0},
      {0.5, std::nullopt, 0},
      {2.5, std::nullopt, 0},  // inside a command that is no segment
      {-1.0, std::nullopt, 0},
      {std::nan(""), std::nullopt, 0},
      {std::numeric_limits<double>::infinity(), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const auto got = path_length_at_position(table, c.position);
    ASSERT_EQ(got.has_value(), c.part.has_value()) << c.position;
    if (!got) continue;
    EXPECT_EQ(got->part, *c.part) << c.position;
    EXPECT_NEAR(got->length, c.length, 1e-5) << c.position;
  }
  EXPECT_FALSE(path_length_at_position({}, 1.0));
}

}  // namespace
}  // namespace kestrova
