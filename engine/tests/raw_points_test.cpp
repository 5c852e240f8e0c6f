#include "engine/commands/raw_points.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "doc/document.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

Shared<Element> raw_shape(std::uint64_t id, Path path, Affine transform = {}, bool merge = true) {
  Element e;
  e.id = id;
  e.transform = transform;
  Shape s;
  s.path = Shared<Path>::make(std::move(path));
  s.merge = merge;
  e.kind = std::move(s);
  return Shared<Element>::make(std::move(e));
}

Path square(float x, float y, float size) {
  Path p;
  p.move_to({x, y});
  p.line_to({x + size, y});
  p.line_to({x + size, y + size});
  p.line_to({x, y + size});
  p.line_to({x, y});
  p.close();
  return p;
}

TEST(RawPoints, AnchorsOfClosedAndSharedOutlines) {
  Path closed_by_close;
  closed_by_close.move_to({0, 0});
  closed_by_close.line_to({10, 0});
  closed_by_close.line_to({10, 10});
  closed_by_close.close();

  Path near_twin;
  near_twin.move_to({0, 0});
  near_twin.line_to({0.1f, 0.1f});  // within 0.2 of the start
  near_twin.line_to({5, 0});

  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::vector<Vec2> anchors;
  };
  const Case cases[] = {
      {"a square closed by a line back to its start",
       {raw_shape(1, square(0, 0, 10))},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"a path closed only by Close lists its start once",
       {raw_shape(1, closed_by_close)},
       {{0, 0}, {10, 0}, {10, 10}}},
      {"two shapes sharing an edge list each shared corner once",
       {raw_shape(1, square(0, 0, 10)), raw_shape(2, square(10, 0, 10))},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}}},
      {"a point within 0.2 of a listed one is dropped",
       {raw_shape(1, near_twin)},
       {{0, 0}, {5, 0}}},
      {"points are mapped to the stage",
       {raw_shape(1, square(0, 0, 10), Affine::translate(100, 50))},
       {{100, 50}, {110, 50}, {110, 60}, {100, 60}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint64_t> ids{1, 2};
    const RawPointMap map = raw_points_in(c.elements, ids);
    EXPECT_EQ(map.anchors, c.anchors) << c.name;
    EXPECT_TRUE(map.handles.empty()) << c.name;
  }
}

TEST(RawPoints, OnlyListedMergeShapesCount) {
  Element group;
  group.id = 3;
  group.kind = new_group_content(30, {raw_shape(31, square(0, 0, 10))});
  Element instance;
  instance.id = 4;
  instance.kind = SymbolInstance{};
  const std::vector<Shared<Element>> elements{
      raw_shape(1, square(0, 0, 10), {}, /*merge=*/false),  // a drawing object
      Shared<Element>::make(group), Shared<Element>::make(instance),
      raw_shape(5, square(50, 50, 10)),  // not asked for
  };
  const std::vector<std::uint64_t> ids{1, 3, 4, 31, 99};
  const RawPointMap map = raw_points_in(elements, ids);
  EXPECT_TRUE(map.anchors.empty());
  EXPECT_TRUE(map.handles.empty());
}

TEST(RawPoints, HandlesOfCurves) {
  Path quad;
  quad.move_to({0, 0});
  quad.quad_to({3, 3}, {6, 0});

  Path short_handle;
  short_handle.move_to({0, 0});
  short_handle.cubic_to({0.1f, 0.1f}, {5, 10}, {10, 0});

  // The closing line inserted into the first subpath moves the curve to
  // command 5 of the prepared path.
  Path after_close;
  after_close.move_to({0, 0});
  after_close.line_to({5, 5});
  after_close.close();
  after_close.move_to({20, 0});
  after_close.cubic_to({20, 10}, {30, 10}, {30, 0});

  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::vector<RawHandle> handles;
  };
  const Case cases[] = {
      {"a quadratic gives the controls of its cubic",
       {raw_shape(7, quad)},
       {{{2, 2}, {0, 0}, 7, 1, 1}, {{4, 2}, {6, 0}, 7, 1, 2}}},
      {"a control within 0.2 of its anchor gives no handle",
       {raw_shape(7, short_handle)},
       {{{5, 10}, {10, 0}, 7, 1, 2}}},
      {"indexes count the inserted closing lines",
       {raw_shape(7, after_close)},
       {{{20, 10}, {20, 0}, 7, 5, 1}, {{30, 10}, {30, 0}, 7, 5, 2}}},
      {"the same handle of a second shape is listed once",
       {raw_shape(7, quad), raw_shape(8, quad)},
       {{{2, 2}, {0, 0}, 7, 1, 1}, {{4, 2}, {6, 0}, 7, 1, 2}}},
      {"handles are mapped by the element's transform",
       {raw_shape(7, quad, Affine::scale(2, 2))},
       {{{4, 4}, {0, 0}, 7, 1, 1}, {{8, 4}, {12, 0}, 7, 1, 2}}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint64_t> ids{7, 8};
    EXPECT_EQ(raw_points_in(c.elements, ids).handles, c.handles) << c.name;
  }
}

TEST(RawPoints, BothListsStopAtTheirCaps) {
  // 30,000 curves give 30,001 anchors and 60,000 handles; a second copy
  // lower down would add as many anchors again.
  const auto wave = [](float y) {
    Path p;
    p.move_to({0, y});
    for (int i = 0; i < 30'000; ++i) {
      const float x = static_cast<float>(i) * 10;
      p.cubic_to({x + 3, y + 5}, {x + 7, y + 5}, {x + 10, y});
    }
    return p;
  };
  const std::vector<Shared<Element>> elements{raw_shape(1, wave(0)), raw_shape(2, wave(100))};
  const std::vector<std::uint64_t> ids{1, 2};
  const RawPointMap map = raw_points_in(elements, ids);
  EXPECT_EQ(map.anchors.size(), kMaxRawAnchors);
  ASSERT_EQ(map.handles.size(), kMaxRawHandles);
  EXPECT_EQ(map.handles.back().element, 1u);
  EXPECT_EQ(map.handles.back().command, 25'000u);
  EXPECT_EQ(map.anchors.back(), (Vec2{199'980, 100}));
}

TEST(RawPoints, SessionReadsTheCurrentLayerAtTheCurrentFrame) {
  Document doc = new_document();
  Layer art = layer_new(40, "Art");
  Keyframe& first = keyframe_make_mut(art.keyframes[0]);
  first.duration = 5;
  first.elements = {raw_shape(41, square(0, 0, 10), Affine::translate(5, 5))};
  Keyframe later;
  later.start = 5;
  later.elements = {raw_shape(42, square(100, 100, 10))};
  art.keyframes.push_back(Shared<Keyframe>::make(std::move(later)));
  scene_make_mut(doc.scenes[0]).timeline.layers = {Shared<Layer>::make(std::move(art))};

  Engine engine = engine_new(std::move(doc));
  engine.layer = 40;
  engine.frame = 2;
  const std::vector<std::uint64_t> ids{41, 42};
  EXPECT_EQ(raw_points_of(engine, ids).anchors,
            (std::vector<Vec2>{{5, 5}, {15, 5}, {15, 15}, {5, 15}}));
  engine.frame = 5;
  EXPECT_EQ(raw_points_of(engine, ids).anchors.front(), (Vec2{100, 100}));
  engine.layer = 999;
  EXPECT_TRUE(raw_points_of(engine, ids).anchors.empty());
}

}  // namespace
}  // namespace kestrova
