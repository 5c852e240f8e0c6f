#include "geom/star.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "geom/path.hpp"
#include "geom/simplify.hpp"

namespace kestrova {
namespace {

// Checks the shape every star outline has: MoveTo, LineTo…, one Close.
void expect_closed_polygon(const Path& path, std::size_t vertices, const char* name) {
  ASSERT_EQ(path.size(), vertices + 1) << name;
  EXPECT_EQ(path.tag(0), PathTag::MoveTo) << name;
  for (std::size_t i = 1; i < vertices; ++i)
    EXPECT_EQ(path.tag(i), PathTag::LineTo) << name;
  EXPECT_EQ(path.tag(vertices), PathTag::Close) << name;
}

TEST(StarPolygonPath, PointCountsAreHeldTo3Through256) {
  struct Case {
    std::uint32_t points;
    std::size_t vertices;
  };
  const Case cases[] = {{0, 6},     {1, 6},     {2, 6},      {3, 6},           {5, 10},
                        {256, 512}, {257, 512}, {1000, 512}, {UINT32_MAX, 512}};
  for (const Case& c : cases) {
    const Path path = star_polygon_path(0, 0, 10, 5, c.points);
    expect_closed_polygon(path, c.vertices, std::to_string(c.points).c_str());
  }
}

TEST(StarPolygonPath, VerticesAlternateFromStraightAboveClockwise) {
  const Path path = star_polygon_path(0, 0, 10, 5, 5);
  expect_closed_polygon(path, 10, "five-point star");
  EXPECT_NEAR(path[0].p[0].x, 0, 1e-6f);
  EXPECT_EQ(path[0].p[0].y, -10);
  // Vertex 1: angle −π/2 + π/5, radius 5; on a y-down stage that is to the
  // right of the top, so the outline runs clockwise on screen.
  const double a1 = -std::numbers::pi / 2 + std::numbers::pi / 5;
  EXPECT_NEAR(path[1].p[0].x, 5 * std::cos(a1), 1e-5);
  EXPECT_NEAR(path[1].p[0].y, 5 * std::sin(a1), 1e-5);
  EXPECT_GT(path[1].p[0].x, 0);
  for (std::size_t j = 0; j < 10; ++j) {
    const Vec2 p = path[j].p[0];
    EXPECT_NEAR(std::hypot(p.x, p.y), j % 2 == 0 ? 10 : 5, 1e-5) << j;
  }
}

TEST(StarPolygonPath, EqualRadiiGiveARegularPolygonAroundTheCentre) {
  const Path path = star_polygon_path(100, 50, 8, 8, 6);
  expect_closed_polygon(path, 12, "regular 12-gon");
  for (std::size_t j = 0; j < 12; ++j) {
    const Vec2 p = path[j].p[0];
    const Vec2 q = path[(j + 1) % 12].p[0];
    EXPECT_NEAR(std::hypot(p.x - 100, p.y - 50), 8, 1e-4) << j;
    // All sides equal: 2·8·sin(π/12).
    EXPECT_NEAR(std::hypot(q.x - p.x, q.y - p.y), 16 * std::sin(std::numbers::pi / 12), 1e-4) << j;
  }
}

TEST(PolystarPath, JoinsThePolystarVertices) {
  struct Case {
    std::uint32_t points;
    bool star;
    float ratio;
  };
  const Case cases[] = {{4, false, 0.5f}, {5, true, 0.3f}, {0, true, 2}, {1000, false, 0.5f}};
  for (const Case& c : cases) {
    const auto vertices = polystar_points(3, 4, 20, c.points, c.star, c.ratio);
    const Path path = polystar_path(3, 4, 20, c.points, c.star, c.ratio);
    expect_closed_polygon(path, vertices.size(), "polystar");
    for (std::size_t i = 0; i < vertices.size(); ++i)
      EXPECT_EQ(path[i].p[0], vertices[i]) << i;
  }
}

}  // namespace
}  // namespace kestrova
