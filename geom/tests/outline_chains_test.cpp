#include "geom/outline_chains.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geom/cubic_contour.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Path lines(std::vector<std::vector<Vec2>> pieces) {
  Path p;
  for (const auto& piece : pieces) {
    p.move_to(piece.front());
    for (std::size_t i = 1; i < piece.size(); ++i)
      p.line_to(piece[i]);
  }
  return p;
}

struct Summary {
  std::vector<std::vector<Vec2>> anchors;
  std::vector<bool> closed;
};

Summary summary(const Path& p) {
  Summary s;
  for (const CubicContour& c : path_to_contours(p)) {
    s.anchors.push_back(contour_anchor_points(c));
    s.closed.push_back(c.closed);
  }
  return s;
}

TEST(ShapeOutlineNearestPoint, NearestOutlinePoint) {
  const Path two = lines({{{0, 0}, {30, 0}}, {{0, 10}, {30, 10}}});
  const auto near = shape_outline_nearest_point(two, 15, 7);
  ASSERT_TRUE(near.has_value());
  EXPECT_NEAR(near->point.x, 15, 1e-4f);
  EXPECT_NEAR(near->point.y, 10, 1e-4f);
  EXPECT_NEAR(near->distance, 3, 1e-4f);

  struct Case {
    const char* name;
    Path path;
    float x, y;
  };
  const Case none[] = {
      {"NaN x", two, kNaN, 0},
      {"infinite y", two, 0, kInf},
      {"only moves", Path{PathCmd::move_to({1, 1}), PathCmd::move_to({2, 2})}, 0, 0},
      {"empty", Path{}, 0, 0},
  };
  for (const Case& c : none) {
    EXPECT_FALSE(shape_outline_nearest_point(c.path, c.x, c.y).has_value()) << c.name;
  }
}

TEST(JoinOutlineGaps, Table) {
  struct Case {
    const char* name;
    Path path;
    float gap;
    std::vector<std::vector<Vec2>> anchors;
    std::vector<bool> closed;
  };
  const Case cases[] = {
      {"two pieces across a small gap",
       lines({{{0, 0}, {10, 0}}, {{10.1f, 0}, {20, 0}}}),
       0.2f,
       {{{0, 0}, {10, 0}, {20, 0}}},
       {false}},
      {"the second piece runs the other way and is reversed",
       lines({{{0, 0}, {10, 0}}, {{20, 0}, {10.1f, 0}}}),
       0.2f,
       {{{0, 0}, {10, 0}, {20, 0}}},
       {false}},
      {"a piece before the start is put in front",
       lines({{{10.1f, 0}, {20, 0}}, {{0, 0}, {10, 0}}}),
       0.2f,
       {{{0, 0}, {10, 0}, {20, 0}}},
       {false}},
      {"three ends at one point are not joined",
       lines({{{0, 0}, {10, 0}}, {{10, 0.1f}, {10, 10}}, {{10.1f, 0}, {20, 0}}}),
       0.2f,
       {{{0, 0}, {10, 0}}, {{10, 0.1f}, {10, 10}}, {{10.1f, 0}, {20, 0}}},
       {false, false, false}},
      {"an almost closed triangle closes exactly",
       lines({{{0, 0}, {10, 0}, {5, 8}, {0.1f, 0}}}),
       0.2f,
       {{{0, 0}, {10, 0}, {5, 8}, {0, 0}}},
       {true}},
      {"a single segment with close ends stays open",
       lines({{{0, 0}, {0.1f, 0}}}),
       0.2f,
       {{{0, 0}, {0.1f, 0}}},
       {false}},
      {"closed subpaths come first",
       [] {
         Path p = lines({{{50, 50}, {60, 50}}});
         p.move_to({0, 0});
         p.line_to({4, 0});
         p.line_to({4, 4});
         p.close();
         return p;
       }(),
       0.2f,
       {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{50, 50}, {60, 50}}},
       {true, false}},
      {"a gap of 0 joins only coincident ends",
       lines({{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{20.01f, 0}, {30, 0}}}),
       0,
       {{{0, 0}, {10, 0}, {20, 0}}, {{20.01f, 0}, {30, 0}}},
       {false, false}},
      {"a negative gap joins nothing",
       lines({{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}),
       -1,
       {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}},
       {false, false}},
      {"a NaN gap joins nothing",
       lines({{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}),
       kNaN,
       {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}},
       {false, false}},
  };
  for (const Case& c : cases) {
    const Summary got = summary(join_outline_gaps(c.path, c.gap));
    EXPECT_EQ(got.anchors, c.anchors) << c.name;
    EXPECT_EQ(got.closed, c.closed) << c.name;
  }
}

TEST(JoinOutlineGaps, EveryCommandComesBackAsACubic) {
  const Path joined = join_outline_gaps(lines({{{0, 0}, {10, 0}}, {{10.1f, 0}, {20, 0}}}), 0.2f);
  const std::vector<PathTag> want = {PathTag::MoveTo, PathTag::CubicTo, PathTag::CubicTo};
  EXPECT_EQ(std::vector<PathTag>(joined.tags().begin(), joined.tags().end()), want);
}

}  // namespace
}  // namespace kestrova
