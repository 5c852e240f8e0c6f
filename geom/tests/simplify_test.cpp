#include "geom/simplify.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using Points = std::vector<Vec2>;

TEST(SimplifyPolyline, Cases) {
  struct Case {
    const char* name;
    Points in;
    float tolerance;
    Points out;
  };
  const Case cases[] = {
      {"empty", {}, 1, {}},
      {"one point", {{3, 4}}, 1, {{3, 4}}},
      {"two points", {{0, 0}, {9, 9}}, 100, {{0, 0}, {9, 9}}},
      {"bump within tolerance", {{0, 0}, {1, 0.1f}, {2, 0}}, 0.5f, {{0, 0}, {2, 0}}},
      {"bump beyond tolerance", {{0, 0}, {1, 0.1f}, {2, 0}}, 0.05f, {{0, 0}, {1, 0.1f}, {2, 0}}},
      // Both inner points lie 1 from the chord; the earlier is kept first and
      // the later then lies within 0.9 of the new chord (1, 1)-(4, 0).
      {"tie keeps the earlier point",
       {{0, 0}, {1, 1}, {3, 1}, {4, 0}},
       0.9f,
       {{0, 0}, {1, 1}, {4, 0}}},
      // First and last coincide: inner points are measured to that point.
      {"closed loop, 5 from the start", {{0, 0}, {3, 4}, {0, 0}}, 4.99f, {{0, 0}, {3, 4}, {0, 0}}},
      {"closed loop within tolerance", {{0, 0}, {3, 4}, {0, 0}}, 5.01f, {{0, 0}, {0, 0}}},
      // Beyond the segment's ends the distance is to the nearer end.
      {"inner point past the end", {{0, 0}, {5, 0.2f}, {4, 0}}, 1.0f, {{0, 0}, {5, 0.2f}, {4, 0}}},
      {"zero tolerance is 0.5", {{0, 0}, {1, 0.4f}, {2, 0}}, 0, {{0, 0}, {2, 0}}},
      {"zero tolerance is 0.5, above", {{0, 0}, {1, 0.6f}, {2, 0}}, 0, {{0, 0}, {1, 0.6f}, {2, 0}}},
      {"negative tolerance is 0.5", {{0, 0}, {1, 0.4f}, {2, 0}}, -3, {{0, 0}, {2, 0}}},
      {"NaN tolerance is 0.5", {{0, 0}, {1, 0.6f}, {2, 0}}, kNaN, {{0, 0}, {1, 0.6f}, {2, 0}}},
      {"infinite tolerance is 0.5", {{0, 0}, {1, 0.4f}, {2, 0}}, kInf, {{0, 0}, {2, 0}}},
      {"NaN point is never the farthest", {{0, 0}, {kNaN, kNaN}, {2, 0}}, 0.1f, {{0, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(simplify_polyline(c.in, c.tolerance), c.out) << c.name;
  }
}

// Distance from p to segment a-b, the plain way.
double segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

TEST(SimplifyPolyline, EveryDroppedPointLiesWithinToleranceOfItsSpan) {
  Points wave;
  std::uint64_t s = 7;
  for (int i = 0; i < 3000; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    const double noise = static_cast<double>(s >> 40) / (1 << 24) - 0.5;
    wave.push_back(
        {static_cast<float>(i * 0.5), static_cast<float>(40 * std::sin(i * 0.01) + noise * 0.6)});
  }
  for (float tol : {0.25f, 1.0f, 4.0f}) {
    const Points kept = simplify_polyline(wave, tol);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_LT(kept.size(), wave.size());
    EXPECT_EQ(kept.front(), wave.front());
    EXPECT_EQ(kept.back(), wave.back());
    // Walk the input alongside the kept points (x rises, so they match in
    // order) and measure each dropped point against its span.
    std::size_t k = 0;
    for (const Vec2& p : wave) {
      if (p == kept[k]) {
        if (k + 1 < kept.size()) ++k;
        continue;
      }
      ASSERT_GT(k, 0u);
      EXPECT_LE(segment_distance(p, kept[k - 1], kept[k]), tol + 1e-4) << p.x;
    }
    EXPECT_EQ(k, kept.size() - 1);
  }
}

TEST(PolylineToPath, Cases) {
  struct Case {
    const char* name;
    Points in;
    bool closed;
    Path out;
  };
  const Case cases[] = {
      {"empty", {}, true, Path{}},
      {"one point", {{1, 2}}, true, Path{PathCmd::move_to({1, 2})}},
      {"two points closed: no Close",
       {{1, 2}, {3, 4}},
       true,
       Path{PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4})}},
      {"three points closed",
       {{1, 2}, {3, 4}, {5, 0}},
       true,
       Path{PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4}), PathCmd::line_to({5, 0}),
            PathCmd::close()}},
      {"three points open",
       {{1, 2}, {3, 4}, {5, 0}},
       false,
       Path{PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4}), PathCmd::line_to({5, 0})}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(polyline_to_path(c.in, c.closed), c.out) << c.name;
}

TEST(PolystarPoints, CountsAndRadii) {
  struct Case {
    const char* name;
    std::uint32_t points;
    bool star;
    float ratio;
    std::size_t vertices;
    float inner_radius;  // of the odd vertices, as a share of the radius
  };
  const float cos36 = std::cos(std::numbers::pi_v<float> / 5);
  const Case cases[] = {
      {"0 gives a triangle", 0, false, 0.5f, 3, 1},
      {"1 gives a triangle", 1, false, 0.5f, 3, 1},
      {"2 gives a triangle", 2, false, 0.5f, 3, 1},
      {"hexagon", 6, false, 0.5f, 6, 1},
      {"1000 gives 256 sides", 1000, false, 0.5f, 256, 1},
      {"star of 5", 5, true, 0.4f, 10, 0.4f * cos36},
      {"NaN ratio is 0.5", 5, true, kNaN, 10, 0.5f * cos36},
      {"ratio above 1 is 1", 5, true, 7, 10, cos36},
      {"negative ratio is 0", 5, true, -1, 10, 0},
      {"star of 1000 points", 1000, true, 0.5f, 512,
       0.5f * std::cos(std::numbers::pi_v<float> / 256)},
      // The ratio plays no part without the star flag.
      {"polygon ignores the ratio", 5, false, 0.1f, 5, 1},
  };
  const float cx = 10, cy = -20, radius = 50;
  for (const Case& c : cases) {
    const Points v = polystar_points(cx, cy, radius, c.points, c.star, c.ratio);
    ASSERT_EQ(v.size(), c.vertices) << c.name;
    EXPECT_NEAR(v[0].x, cx, 1e-5f) << c.name;
    EXPECT_NEAR(v[0].y, cy - radius, 1e-5f) << c.name;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double r = std::hypot(v[i].x - cx, v[i].y - cy);
      const double want = (c.star && i % 2 == 1) ? c.inner_radius * radius : radius;
      EXPECT_NEAR(r, want, 1e-4) << c.name << " vertex " << i;
      const double angle =
          2 * std::numbers::pi * static_cast<double>(i) / v.size() - std::numbers::pi / 2;
      if (want > 0) {
        EXPECT_NEAR(std::atan2(v[i].y - cy, v[i].x - cx),
                    std::remainder(angle, 2 * std::numbers::pi), 1e-5)
            << c.name << " vertex " << i;
      }
    }
  }
}

TEST(PolystarPoints, RatioOnePutsInnerVerticesOnThePolygonEdges) {
  const Points star = polystar_points(0, 0, 10, 7, true, 1);
  const Points polygon = polystar_points(0, 0, 10, 7, false, 0.5f);
  ASSERT_EQ(star.size(), 14u);
  for (std::size_t k = 0; k < 7; ++k) {
    const Vec2 a = polygon[k];
    const Vec2 b = polygon[(k + 1) % 7];
    EXPECT_NEAR(star[2 * k + 1].x, (a.x + b.x) / 2, 1e-5f);
    EXPECT_NEAR(star[2 * k + 1].y, (a.y + b.y) / 2, 1e-5f);
  }
}

}  // namespace
}  // namespace kestrova
