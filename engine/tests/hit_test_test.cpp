#include "engine/session/hit_test.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::rect_path;
using fixture::shape;

Layer make_layer(std::uint64_t id, std::vector<Shared<Element>> elements,
                 LayerKind kind = LayerKind::Normal) {
  Layer layer;
  layer.id = id;
  layer.name = "Layer " + std::to_string(id);
  layer.kind = kind;
  layer.keyframes = {key(0, 1, std::move(elements))};
  return layer;
}

// One scene holding `layers`, top first.
Engine session(std::vector<Layer> layers) {
  Engine engine;
  engine.document = new_document();
  Scene scene;
  scene.name = "Scene 1";
  for (Layer& layer : layers)
    scene.timeline.layers.push_back(fixture::share(std::move(layer)));
  engine.document.scenes = {Shared<Scene>::make(std::move(scene))};
  engine.layer = engine.document.scenes[0]->timeline.layers.back()->id;
  engine.state = draw_state_stamp();
  return engine;
}

Affine moved(float x, float y) {
  return Affine{{1, 0, 0, 1, x, y}};
}

Shared<Element> stroked(std::uint64_t id, float width, LineJoin join, bool filled) {
  Element e = fixture::shape_element(id);
  Shape& s = std::get<Shape>(e.kind);
  if (!filled) s.fill.reset();
  Stroke stroke;
  stroke.width = width;
  stroke.style.join = join;
  s.stroke = stroke;
  return Shared<Element>::make(std::move(e));
}

Shared<Element> raw(std::uint64_t id, Affine at, Shared<Path> path = rect_path(100, 100)) {
  Element e = fixture::shape_element(id, at, std::move(path));
  std::get<Shape>(e.kind).merge = true;
  return Shared<Element>::make(std::move(e));
}

using Hit = std::optional<SelectionPair>;

TEST(HitTestAt, TopmostToleranceStrokeAndLocks) {
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    float x, y, tolerance;
    Hit expected;
  };
  Layer locked_top = make_layer(1, {shape(10)});
  locked_top.locked = true;
  Layer locked_folder = make_layer(2, {}, LayerKind::Folder);
  locked_folder.locked = true;
  Layer in_folder = make_layer(3, {shape(30)});
  in_folder.parent = 2;
  Layer hidden_mask_free = make_layer(4, {shape(40)});

  std::vector<Case> cases;
  cases.push_back({"later element wins",
                   {make_layer(1, {shape(10), shape(11, moved(5, 5))})},
                   7,
                   7,
                   0,
                   SelectionPair{1, 11}});
  cases.push_back({"only the lower one covers",
                   {make_layer(1, {shape(10), shape(11, moved(5, 5))})},
                   2,
                   2,
                   0,
                   SelectionPair{1, 10}});
  cases.push_back({"upper layer wins",
                   {make_layer(1, {shape(10)}), make_layer(2, {shape(20)})},
                   5,
                   5,
                   0,
                   SelectionPair{1, 10}});
  cases.push_back(
      {"3 outside, tolerance 2, no stroke", {make_layer(1, {shape(10)})}, 13, 5, 2, std::nullopt});
  cases.push_back({"3 outside, tolerance 2, 4-wide round stroke",
                   {make_layer(1, {stroked(10, 4, LineJoin::round, true)})},
                   13,
                   5,
                   2,
                   SelectionPair{1, 10}});
  cases.push_back({"stroke reach scales with the transform",
                   {make_layer(1, {[] {
                                 Element e = fixture::shape_element(10, Affine{{2, 0, 0, 2, 0, 0}});
                                 Stroke s;
                                 s.width = 2;  // reach 1, 2 on the stage
                                 std::get<Shape>(e.kind).stroke = s;
                                 return Shared<Element>::make(std::move(e));
                               }()})},
                   21.5f,
                   10,
                   0,
                   SelectionPair{1, 10}});
  cases.push_back({"outline of an unfilled shape within tolerance",
                   {make_layer(1, {stroked(10, 0, LineJoin::round, false)})},
                   5,
                   11,
                   1.5f,
                   SelectionPair{1, 10}});
  cases.push_back({"inside an unfilled shape, far from its outline",
                   {make_layer(1, {stroked(10, 0, LineJoin::round, false)})},
                   5,
                   5,
                   1,
                   std::nullopt});
  cases.push_back({"locked layer passes to the one below",
                   {std::move(locked_top), make_layer(5, {shape(50)})},
                   5,
                   5,
                   0,
                   SelectionPair{5, 50}});
  cases.push_back({"layer in a locked folder passes to the one below",
                   {std::move(locked_folder), std::move(in_folder), std::move(hidden_mask_free)},
                   5,
                   5,
                   0,
                   SelectionPair{4, 40}});
  cases.push_back({"tolerance that is not a number misses",
                   {make_layer(1, {shape(10)})},
                   5,
                   5,
                   std::numeric_limits<float>::quiet_NaN(),
                   std::nullopt});
  for (Case& c : cases) {
    const Engine engine = session(std::move(c.layers));
    EXPECT_EQ(hit_test_at(engine, c.x, c.y, c.tolerance), c.expected) << c.name;
  }
}

TEST(HitTestAt, MaskedItemsAreHitOnlyInsideTheMask) {
  Layer mask = make_layer(1, {shape(10)}, LayerKind::Mask);  // covers 0..10
  mask.locked = true;
  Layer masked = make_layer(2, {shape(20, {}, rect_path(40, 40))});
  masked.parent = 1;
  Layer below = make_layer(3, {shape(30, {}, rect_path(40, 40))});
  const Engine engine = session({std::move(mask), std::move(masked), std::move(below)});
  EXPECT_EQ(hit_test_at(engine, 5, 5, 0), (SelectionPair{2, 20}));
  EXPECT_EQ(hit_test_at(engine, 20, 20, 0), (SelectionPair{3, 30}));
}

TEST(HitTestThroughCamera, TestsTheFrameAsTheCameraShowsIt) {
  // The stage is 1280 × 720; the camera looks at its centre zoomed 2 times.
  auto scene_with_camera = [](Affine camera) {
    Layer cam = make_layer(9, {fixture::camera(90, camera)}, LayerKind::Camera);
    return session({std::move(cam), make_layer(1, {shape(10, moved(640, 360))})});
  };
  {
    const Engine engine = scene_with_camera(Affine{{2, 0, 0, 2, 640, 360}});
    // (655, 375) shows the stage point (647.5, 367.5), inside the rectangle.
    EXPECT_EQ(hit_test_through_camera(engine, 655, 375, 0), (SelectionPair{1, 10}));
    EXPECT_EQ(hit_test_at(engine, 655, 375, 0), std::nullopt);
  }
  {
    const Engine engine = scene_with_camera(Affine{{1, 0, 0, 1, 640, 360}});
    for (const Vec2 p : {Vec2{645, 365}, Vec2{655, 375}}) {
      EXPECT_EQ(hit_test_through_camera(engine, p.x, p.y, 0), hit_test_at(engine, p.x, p.y, 0));
    }
    EXPECT_EQ(hit_test_through_camera(engine, 645, 365, 0), (SelectionPair{1, 10}));
  }
  {
    // A hidden camera layer shows the stage as it is.
    Engine engine = scene_with_camera(Affine{{2, 0, 0, 2, 640, 360}});
    engine.document.scenes[0].make_mut().timeline.layers[0].make_mut().visible = false;
    EXPECT_EQ(hit_test_through_camera(engine, 655, 375, 0), std::nullopt);
    EXPECT_EQ(hit_test_through_camera(engine, 645, 365, 0), (SelectionPair{1, 10}));
  }
}

TEST(RawHitTest, PointSegmentFillObjectAndNone) {
  // A: 0..100 drawn last; B: a raw neighbour from x = 100.5, drawn first.
  Engine engine = session({make_layer(1, {raw(20, moved(100.5f, 0)), raw(10, {})})});
  struct Case {
    const char* name;
    float x, y;
    std::optional<RawHit> expected;
  };
  const Case cases[] = {
      {"near A's corner", 1, 1, RawHit{RawHitKind::point, 1, 0, 0, 0, {0, 0}}},
      {"A is hit, B's corner is nearer", 100.4f, 0.3f,
       RawHit{RawHitKind::point, 1, 0, 0, 0, {100.5f, 0}}},
      {"deep inside the fill", 50, 50, RawHit{RawHitKind::fill, 1, 10, 0, 0, {}}},
      {"near the top edge", 50, 1, RawHit{RawHitKind::segment, 1, 10, 1, 0.5f, {50, 0}}},
      {"near the right edge", 99, 25, RawHit{RawHitKind::segment, 1, 10, 2, 0.25f, {100, 25}}},
      // The left edge is the Close's line, which no drawing command names.
      {"near the closing edge", 1, 25, std::nullopt},
      {"nothing there", 500, 500, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(raw_hit_test(engine, c.x, c.y, 2, 3), c.expected) << c.name;
  }

  engine.selection = selection_of_one(1, 10);
  EXPECT_EQ(raw_hit_test(engine, 1, 1, 2, 3), (RawHit{RawHitKind::object, 1, 10, 0, 0, {}}));
}

TEST(RawHitTest, ObjectDrawnShapeIsNotRaw) {
  const Engine engine = session({make_layer(1, {shape(10, {}, rect_path(100, 100))})});
  EXPECT_EQ(hit_test_at(engine, 50, 50, 2), (SelectionPair{1, 10}));
  EXPECT_EQ(raw_hit_test(engine, 50, 50, 2, 3), std::nullopt);
}

TEST(RawHitTest, KindNames) {
  EXPECT_EQ(raw_hit_kind_name(RawHitKind::point), "point");
  EXPECT_EQ(raw_hit_kind_name(RawHitKind::segment), "segment");
  EXPECT_EQ(raw_hit_kind_name(RawHitKind::fill), "fill");
  EXPECT_EQ(raw_hit_kind_name(RawHitKind::object), "object");
}

}  // namespace
}  // namespace kestrova
