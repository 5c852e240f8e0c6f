#include "doc/shape_tween.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/tween_progress.hpp"
#include "geom/cubic_contour.hpp"
#include "geom/flatten.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Path polyline_path(std::vector<Vec2> points, bool closed = false) {
  Path p;
  p.move_to(points.front());
  for (std::size_t i = 1; i < points.size(); ++i)
    p.line_to(points[i]);
  if (closed) p.close();
  return p;
}

Path square_path(float side) {
  return polyline_path({{0, 0}, {side, 0}, {side, side}, {0, side}}, true);
}

struct ShapeSpec {
  bool fill = false;
  bool stroke = true;
  bool merge = true;
  float width = 1;
  bool dashed = false;
  ColorEffect color{};
};

Shared<Element> shape(std::uint64_t id, Path path, Affine transform = {}, ShapeSpec spec = {}) {
  Element e;
  e.id = id;
  e.name = "shape " + std::to_string(id);
  e.transform = transform;
  e.color = spec.color;
  Shape s;
  s.path = make_shared_record<Path>(std::move(path));
  if (spec.fill) s.fill = Paint{SolidPaint{{1, 0, 0, 1}}};
  if (spec.stroke) {
    Stroke st;
    st.width = spec.width;
    if (spec.dashed)
      st.style.dash =
          DashedDash{0, make_shared_record<std::vector<float>>(std::vector<float>{2, 1})};
    s.stroke = st;
  }
  s.merge = spec.merge;
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> line(std::uint64_t id, std::vector<Vec2> points, Affine t = {},
                     ShapeSpec spec = {}) {
  return shape(id, polyline_path(std::move(points)), t, spec);
}

Shared<Element> fill_square(std::uint64_t id, float side, Affine t = {}) {
  return shape(id, square_path(side), t, {.fill = true, .stroke = false});
}

Shared<Element> instance(std::uint64_t id) {
  Element e;
  e.id = id;
  e.kind = SymbolInstance{};
  return make_shared_record<Element>(std::move(e));
}

const Path& path_of(const Element& e) {
  return *std::get<Shape>(e.kind).path;
}

std::vector<std::vector<Vec2>> anchors_of(const Path& p) {
  std::vector<std::vector<Vec2>> out;
  for (const CubicContour& c : path_to_contours(p))
    out.push_back(contour_anchor_points(c));
  return out;
}

std::size_t moves(const Path& p) {
  std::size_t n = 0;
  for (const PathTag t : p.tags())
    n += t == PathTag::MoveTo ? 1 : 0;
  return n;
}

TweenProgress half() {
  return {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, false};
}

TEST(NearestOutlinePoint, StageDistancesOverShapes) {
  const std::vector<Shared<Element>> elements = {
      fill_square(1, 10),
      line(2, {{20, 0}, {30, 0}}, Affine::scale(2, 2)),  // (40, 0)–(60, 0) on the stage
      instance(3),
      // Singular: every point lands on (5, -1), which would be nearest.
      line(4, {{0, 0}, {1, 1}}, Affine{{0, 0, 0, 0, 5, -1}}),
  };
  struct Case {
    Vec2 p;
    std::size_t element;
    Vec2 point;
    float distance;
  };
  const Case cases[] = {
      {{5, -1}, 0, {5, 0}, 1},
      {{50, 3}, 1, {50, 0}, 3},  // measured on the stage, not in local units
      {{35, 0}, 1, {40, 0}, 5},
      {{25, 0}, 0, {10, 0}, 15},  // equally near: the first shape keeps it
  };
  for (const Case& c : cases) {
    const auto got = nearest_outline_point(elements, c.p);
    ASSERT_TRUE(got.has_value()) << c.p.x;
    EXPECT_EQ(got->element, c.element) << c.p.x;
    EXPECT_NEAR(got->point.x, c.point.x, 1e-3f) << c.p.x;
    EXPECT_NEAR(got->point.y, c.point.y, 1e-3f) << c.p.x;
    EXPECT_NEAR(got->distance, c.distance, 1e-3f) << c.p.x;
  }
  EXPECT_FALSE(nearest_outline_point({}, {0, 0}).has_value());
  const std::vector<Shared<Element>> none = {instance(1)};
  EXPECT_FALSE(nearest_outline_point(none, {0, 0}).has_value());
}

TEST(ShapesCentre, BoxOfControlPointsOnTheStage) {
  Path with_nan = square_path(10);
  with_nan.line_to({kNaN, 40});
  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::optional<Vec2> want;
  };
  const Case cases[] = {
      {"one square", {fill_square(1, 10, Affine::translate(5, 5))}, Vec2{10, 10}},
      {"two shapes", {fill_square(1, 10), line(2, {{30, 0}, {30, 30}})}, Vec2{15, 15}},
      {"a point made NaN by the mapping is ignored",
       {shape(1, with_nan, {}, {.fill = true})},
       Vec2{5, 5}},
      {"a flat box has no centre", {line(1, {{0, 0}, {10, 0}})}, std::nullopt},
      {"no shapes", {instance(1)}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shapes_centre(c.elements), c.want) << c.name;
  }
}

TEST(HintPairs, ResolvedOntoTheSameElementWithinReach) {
  Keyframe first;
  first.elements = {fill_square(1, 10, Affine::translate(100, 0)),
                    fill_square(2, 10, Affine::translate(200, 0))};
  Keyframe next;
  next.elements = {fill_square(1, 20, Affine::translate(0, 100)),
                   fill_square(2, 20, Affine::translate(0, 200))};
  first.hints = {
      {{105, 0}, {10, 100}},         // on both outlines
      {{105, -0.6f}, {10, 100}},     // 0.6 from the first outline
      {{105, -0.5f}, {10, 100.5f}},  // exactly 0.5 on both sides
      {{205, 0}, {10, 100}},         // first shape 1, next shape 0
  };
  const std::vector<HintPair> got = hint_pairs(first, next);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].element, 0u);
  EXPECT_EQ(got[0].start, (Vec2{5, 0}));
  EXPECT_EQ(got[0].end, (Vec2{10, 0}));
  EXPECT_EQ(got[1].start, (Vec2{5, -0.5f}));
  EXPECT_EQ(got[1].end, (Vec2{10, 0.5f}));

  // Only the first 26 hints count, even when they all miss.
  Keyframe many = first;
  many.hints.assign(26, ShapeHint{{1000, 1000}, {1000, 1000}});
  many.hints.push_back({{105, 0}, {10, 100}});
  EXPECT_TRUE(hint_pairs(many, next).empty());
}

TEST(LineGroups, GatheringRules) {
  const ShapeSpec wide{.width = 3};
  const ShapeSpec tinted{.color = AlphaEffect{0.5f}};
  const Affine singular{{0, 0, 0, 0, 0, 0}};
  struct Case {
    const char* name;
    std::vector<Shared<Element>> elements;
    std::vector<std::vector<std::size_t>> members;
  };
  const Case cases[] = {
      {"same stroke, colour and linear part: one group",
       {line(1, {{0, 0}, {10, 0}}), fill_square(2, 5),
        line(3, {{0, 0}, {5, 0}}, Affine::translate(20, 0))},
       {{0, 2}}},
      {"another stroke width",
       {line(1, {{0, 0}, {10, 0}}), line(2, {{0, 5}, {10, 5}}, {}, wide)},
       {{0}, {1}}},
      {"another colour effect",
       {line(1, {{0, 0}, {10, 0}}), line(2, {{0, 5}, {10, 5}}, {}, tinted)},
       {{0}, {1}}},
      {"another scale",
       {line(1, {{0, 0}, {10, 0}}), line(2, {{0, 5}, {10, 5}}, Affine::scale(2, 2))},
       {{0}, {1}}},
      {"a singular group takes no members",
       {line(1, {{0, 0}, {10, 0}}, singular), line(2, {{0, 5}, {10, 5}}, singular)},
       {{0}, {1}}},
      {"fills and unmerged strokes are not lines",
       {fill_square(1, 5), shape(2, square_path(3), {}, {.merge = false})},
       {}},
  };
  for (const Case& c : cases) {
    const std::vector<LineGroup> groups = line_groups(c.elements, false);
    std::vector<std::vector<std::size_t>> got;
    for (const LineGroup& g : groups)
      got.push_back(g.members);
    EXPECT_EQ(got, c.members) << c.name;
  }
}

TEST(LineGroups, MembersJoinInTheFirstMembersSpaceAndPlainGroupsChain) {
  const std::vector<Shared<Element>> elements = {
      line(1, {{0, 0}, {10, 0}}),
      line(2, {{0, 0}, {5, 0}}, Affine::translate(30, 0)),   // apart: stays its own subpath
      line(3, {{0, 0}, {10, 0}}, Affine::translate(10, 0)),  // meets the first at (10, 0)
  };
  const Path before = path_of(*elements[0]);
  const std::vector<LineGroup> groups = line_groups(elements, false);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].element->id, 1u);
  const auto anchors = anchors_of(path_of(*groups[0].element));
  const std::vector<std::vector<Vec2>> want = {{{0, 0}, {10, 0}, {20, 0}}, {{30, 0}, {35, 0}}};
  EXPECT_EQ(anchors, want);
  EXPECT_EQ(path_of(*elements[0]), before);  // the keyframe's shapes are untouched

  // Dashed lines are gathered but not chained; line_group_element chains them.
  const ShapeSpec dashed{.dashed = true};
  const std::vector<Shared<Element>> dashes = {line(1, {{0, 0}, {10, 0}}, {}, dashed),
                                               line(2, {{10, 0}, {10, 10}}, {}, dashed)};
  const std::vector<LineGroup> dashed_groups = line_groups(dashes, false);
  ASSERT_EQ(dashed_groups.size(), 1u);
  EXPECT_EQ(moves(path_of(*dashed_groups[0].element)), 2u);
  EXPECT_EQ(moves(path_of(line_group_element(dashed_groups[0]))), 1u);
}

TEST(LineGroups, OwnersOnlyWhenGuided) {
  const std::vector<Shared<Element>> elements = {
      fill_square(1, 10), fill_square(2, 10, Affine::translate(100, 0)),
      line(3, {{2, 5}, {8, 5}}),                              // inside the first fill
      line(4, {{0, 50}, {1, 50}}, Affine::translate(90, 0)),  // near no fill: nearest placed
  };
  const std::vector<LineGroup> guided = line_groups(elements, true);
  ASSERT_EQ(guided.size(), 2u);
  EXPECT_EQ(guided[0].owner, std::optional<std::size_t>{0});
  EXPECT_EQ(guided[1].owner, std::optional<std::size_t>{1});
  for (const LineGroup& g : line_groups(elements, false))
    EXPECT_FALSE(g.owner.has_value());
  const std::vector<Shared<Element>> no_fill = {line(1, {{0, 0}, {1, 0}})};
  EXPECT_FALSE(line_groups(no_fill, true)[0].owner.has_value());
}

TEST(LineGroupCollapsed, EveryPointAtTheBoxCentre) {
  const std::vector<Shared<Element>> elements = {line(1, {{0, 0}, {10, 4}, {2, 8}})};
  const Element collapsed = line_group_collapsed(line_groups(elements, false)[0]);
  for (const Vec2 p : path_of(collapsed).points())
    EXPECT_EQ(p, (Vec2{5, 4}));
  const LineGroup empty{std::nullopt, {0}, shape(1, Path{})};
  EXPECT_TRUE(path_of(line_group_collapsed(empty)).empty());
}

TEST(LineGroupTween, PiecesMorphIntoOneOutlineAndLaterPiecesStayAsPlaceholders) {
  Keyframe first;
  first.elements = {line(1, {{0, 0}, {10, 0}, {10, 5}}), line(2, {{10, 5}, {10, 10}, {0, 10}}),
                    line(3, {{0, 10}, {0, 0}})};
  Keyframe next;
  next.elements = {shape(7, polyline_path({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, true))};
  const std::vector<Shared<Element>> out =
      line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]->id, 1u);
  const Shape& morph = std::get<Shape>(out[0]->kind);
  EXPECT_TRUE(morph.stroke.has_value());
  EXPECT_EQ(moves(*morph.path), 1u);  // the three pieces came together as one outline
  EXPECT_EQ(morph.path->back().tag, PathTag::Close);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(out[i]->id, first.elements[i]->id);
    EXPECT_EQ(out[i]->name, first.elements[i]->name);
    const Shape& ph = std::get<Shape>(out[i]->kind);
    EXPECT_FALSE(ph.fill.has_value());
    EXPECT_FALSE(ph.stroke.has_value());
    EXPECT_TRUE(ph.path.same(morph.path));
  }
}

TEST(LineGroupTween, DashedGroupIsChainedBeforeMorphingWithAPlainGroup) {
  Keyframe first;
  first.elements = {line(1, {{0, 0}, {10, 0}}, {}, {.dashed = true}),
                    line(2, {{10, 0}, {10, 10}}, {}, {.dashed = true})};
  Keyframe next;
  next.elements = {line(5, {{0, 0}, {20, 0}, {20, 20}})};
  const auto out = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(moves(path_of(*out[0])), 1u);
}

TEST(LineGroupTween, UnpairedLinesShrinkToTheirOwnCentres) {
  Keyframe first;
  first.elements = {line(1, {{0, 0}, {10, 0}}, Affine::translate(100, 100)),
                    line(2, {{0, 20}, {4, 20}}, {}, {.width = 3})};
  Keyframe next;
  next.elements = {fill_square(9, 10)};
  const auto out = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(out.size(), 2u);
  const std::vector<std::vector<Vec2>> want0 = {{{2.5f, 0}, {7.5f, 0}}};
  const std::vector<std::vector<Vec2>> want1 = {{{1, 20}, {3, 20}}};
  EXPECT_EQ(anchors_of(path_of(*out[0])), want0);
  EXPECT_EQ(anchors_of(path_of(*out[1])), want1);
  EXPECT_EQ(out[0]->transform, Affine::translate(100, 100));
}

TEST(LineGroupTween, UnmatchedGroupsOfTheNextKeyframeGrowAtTheEnd) {
  Keyframe first;
  first.elements = {fill_square(1, 10)};
  Keyframe next;
  next.elements = {line(5, {{50, 50}, {60, 50}}), fill_square(6, 10)};
  const auto out = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->id, 1u);
  EXPECT_EQ(out[1]->id, 5u);
  const std::vector<std::vector<Vec2>> grown = {{{52.5f, 50}, {57.5f, 50}}};
  EXPECT_EQ(anchors_of(path_of(*out[1])), grown);
}

TEST(LineGroupTween, HintsMayJoinDifferentIndices) {
  Keyframe first;
  first.elements = {fill_square(1, 10)};
  Keyframe next;
  next.elements = {line(5, {{50, 50}, {60, 50}}), fill_square(6, 10)};
  const auto plain = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  first.hints = {{{5, 0}, {10, 5}}};  // first shape 0, next shape 1
  EXPECT_TRUE(hint_pairs(first, next).empty());
  const auto hinted = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(hinted.size(), plain.size());
  EXPECT_NE(path_of(*hinted[0]), path_of(*plain[0]));
}

TEST(LineGroupTween, FlatGroupPlaceholdersCoverTheStrokeBox) {
  Keyframe first;
  first.elements = {line(1, {{0, 0}, {10, 0}}, {}, {.width = 2}),
                    line(2, {{20, 0}, {30, 0}}, {}, {.width = 2})};
  Keyframe next;
  next.elements = {line(5, {{0, 0}, {30, 0}}, {}, {.width = 2})};
  const auto out = line_group_tween(first, next, half(), nullptr, GuideMode::none);
  ASSERT_EQ(out.size(), 2u);
  const Rect box = path_bounds(path_of(*out[0]));
  ASSERT_EQ(box.height(), 0);
  // Width 2 with round caps and joins reaches 1 beyond the path.
  const Path want{PathCmd::move_to({box.min_x - 1, -1}), PathCmd::line_to({box.max_x + 1, -1}),
                  PathCmd::line_to({box.max_x + 1, 1}), PathCmd::line_to({box.min_x - 1, 1}),
                  PathCmd::close()};
  EXPECT_EQ(path_of(*out[1]), want);
  EXPECT_EQ(out[1]->id, 2u);
}

TEST(LineGroupTween, GuidedLinesKeepTheirPlaceOnTheFill) {
  // The guide bends, so a line placed by its own position would land at
  // another length along it than its fill does.
  const std::vector<Vec2> guide_points = {{0, 0}, {50, 0}, {50, 100}};
  const auto guide = polyline_with_lengths(guide_points);
  ASSERT_TRUE(guide.has_value());
  Keyframe first;
  first.elements = {fill_square(1, 10), line(2, {{0, 0}, {8, 0}}, Affine::translate(2, 0))};
  Keyframe next;
  next.elements = {fill_square(1, 10, Affine::translate(50, 50)),
                   line(2, {{0, 0}, {8, 0}}, Affine::translate(52, 50))};
  const auto out = line_group_tween(first, next, half(), &*guide, GuideMode::follow);
  ASSERT_EQ(out.size(), 2u);
  const Vec2 fill_at{out[0]->transform.m[4], out[0]->transform.m[5]};
  const Vec2 line_start = out[1]->transform.apply(path_of(*out[1])[0].end());
  EXPECT_NEAR(line_start.x - fill_at.x, 2, 1e-4f);
  EXPECT_NEAR(line_start.y - fill_at.y, 0, 1e-4f);
}

}  // namespace
}  // namespace kestrova
