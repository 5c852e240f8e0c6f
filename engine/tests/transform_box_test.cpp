#include "engine/commands/transform_box.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/selection.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::shape;

constexpr std::uint64_t kLayer = 1;
constexpr std::uint64_t kSymbol = 50;

// A session on one scene whose one layer shows `elements` at frame 0, with
// a library symbol holding a 10 × 10 square for instances to show.
Engine session(std::vector<Shared<Element>> elements, std::vector<std::uint64_t> selected) {
  Engine engine;
  Layer layer;
  layer.id = kLayer;
  layer.name = "Layer 1";
  layer.keyframes = {key(0, 1, std::move(elements))};
  Scene scene;
  scene.name = "Scene 1";
  scene.timeline.layers.push_back(fixture::share(std::move(layer)));
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));

  Layer inner;
  inner.id = 51;
  inner.keyframes = {key(0, 1, {shape(52)})};
  Symbol symbol;
  symbol.id = kSymbol;
  symbol.timeline.layers.push_back(fixture::share(std::move(inner)));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(symbol)));

  engine.layer = kLayer;
  engine.selection = selection_from_ids(kLayer, std::move(selected));
  engine.state = draw_state_stamp();
  return engine;
}

Affine rotation(float degrees, float tx, float ty) {
  const float r = degrees * std::numbers::pi_v<float> / 180;
  return {{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), tx, ty}};
}

Shared<Element> stroked(std::uint64_t id, Affine transform, float width) {
  Element e = fixture::shape_element(id, transform, fixture::rect_path(40, 20));
  Stroke stroke;
  stroke.width = width;
  stroke.style.cap = LineCap::butt;
  stroke.style.join = LineJoin::round;
  std::get<Shape>(e.kind).stroke = stroke;
  return Shared<Element>::make(std::move(e));
}

Shared<Element> instance_with_pivot(std::uint64_t id, Affine transform, std::optional<Vec2> pivot) {
  Element e = fixture::instance_element(id, kSymbol, transform);
  std::get<SymbolInstance>(e.kind).pivot = pivot;
  return Shared<Element>::make(std::move(e));
}

void expect_box(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.min_x, want.min_x, 1e-3f) << what;
  EXPECT_NEAR(got.min_y, want.min_y, 1e-3f) << what;
  EXPECT_NEAR(got.max_x, want.max_x, 1e-3f) << what;
  EXPECT_NEAR(got.max_y, want.max_y, 1e-3f) << what;
}

TEST(SelectionTransformBox, OneElementInItsOwnFrameElseTheUnionBounds) {
  const Affine turned = rotation(30, 100, 50);
  const Affine tiny{{1e-7f, 0, 0, 1e-7f, 5, 5}};  // determinant 1e-14: refused
  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::vector<std::uint64_t> selected;
    std::optional<TransformBox> want;
  };
  const std::vector<Case> cases = {
      {"rotated rectangle",
       {shape(2, turned, fixture::rect_path(40, 20))},
       {2},
       TransformBox{turned, {0, 0, 40, 20}}},
      {"stroke grows the box in the element's own units",
       {stroked(2, turned, 10)},
       {2},
       TransformBox{turned, {-5, -5, 45, 25}}},
      {"two elements",
       {shape(2), shape(3, Affine::translate(20, 30)), shape(4, Affine::translate(500, 500))},
       {2, 3},
       TransformBox{Affine::identity(), {0, 0, 30, 40}}},
      {"near-singular frame falls back to the bounds",
       {shape(2, tiny, fixture::rect_path(1e9f, 1e9f))},
       {2},
       TransformBox{Affine::identity(), {5, 5, 105, 105}}},
      {"scaled to zero width: no box at all", {shape(2, Affine::scale(0, 1))}, {2}, std::nullopt},
      {"a camera draws nothing, so it has no box", {fixture::camera(2, turned)}, {2}, std::nullopt},
      {"nothing selected", {shape(2)}, {}, std::nullopt},
      {"instance boxed in its own frame",
       {instance_with_pivot(2, Affine::translate(100, 50), std::nullopt)},
       {2},
       TransformBox{Affine::translate(100, 50), {0, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    const Engine engine = session(c.elements, c.selected);
    const std::optional<TransformBox> got = selection_transform_box(engine);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->frame, c.want->frame) << c.name;
    expect_box(got->box, c.want->box, c.name);
  }
}

TEST(SelectionPivot, OwnPointOfAnInstanceElseTheBoxCentre) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Affine at = Affine::translate(100, 50);
  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::vector<std::uint64_t> selected;
    std::optional<Pivot> want;
  };
  const std::vector<Case> cases = {
      {"instance's own point",
       {instance_with_pivot(2, at, Vec2{3, 4})},
       {2},
       Pivot{{103, 54}, PivotOrigin::Own}},
      {"a point at the limit is still its own",
       {instance_with_pivot(2, at, Vec2{1'000'000, -1'000'000})},
       {2},
       Pivot{{1'000'100, -999'950}, PivotOrigin::Own}},
      {"a point beyond a million is damage",
       {instance_with_pivot(2, at, Vec2{2'000'000, 0})},
       {2},
       Pivot{{105, 55}, PivotOrigin::BoxCentre}},
      {"a point that is not a number",
       {instance_with_pivot(2, at, Vec2{kNaN, 0})},
       {2},
       Pivot{{105, 55}, PivotOrigin::BoxCentre}},
      {"no point stored",
       {instance_with_pivot(2, at, std::nullopt)},
       {2},
       Pivot{{105, 55}, PivotOrigin::BoxCentre}},
      {"two selected: the box centre",
       {instance_with_pivot(2, at, Vec2{3, 4}), shape(3)},
       {2, 3},
       Pivot{{55, 30}, PivotOrigin::BoxCentre}},
      {"rotated shape: its own box centre on the stage",
       {shape(2, rotation(90, 100, 50), fixture::rect_path(40, 20))},
       {2},
       Pivot{{90, 70}, PivotOrigin::BoxCentre}},
      {"no box, no pivot", {shape(2)}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const Engine engine = session(c.elements, c.selected);
    const std::optional<Pivot> got = selection_pivot(engine);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->origin, c.want->origin) << c.name;
    EXPECT_NEAR(got->point.x, c.want->point.x, 1e-3f) << c.name;
    EXPECT_NEAR(got->point.y, c.want->point.y, 1e-3f) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
