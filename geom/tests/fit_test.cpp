#include "geom/fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

std::vector<PathTag> tags_of(const Path& p) {
  return {p.tags().begin(), p.tags().end()};
}

std::size_t count_tag(const Path& p, PathTag t) {
  std::size_t n = 0;
  for (PathTag x : p.tags())
    n += x == t;
  return n;
}

// Samples every `step` along the segments through `corners`.
std::vector<Vec2> sampled_polyline(const std::vector<Vec2>& corners, float step) {
  std::vector<Vec2> out{corners[0]};
  for (std::size_t k = 1; k < corners.size(); ++k) {
    const Vec2 a = corners[k - 1];
    const Vec2 b = corners[k];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = static_cast<int>(std::ceil(len / step));
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      out.push_back(i == n ? b : Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

std::vector<Vec2> circle(float r, int n, float cx = 0, float cy = 0) {
  std::vector<Vec2> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    pts.push_back(
        {cx + static_cast<float>(r * std::cos(a)), cy + static_cast<float>(r * std::sin(a))});
  }
  return pts;
}

// Cubic pieces of a fitted path as (start, c1, c2, end).
std::vector<std::array<Vec2, 4>> pieces_of(const Path& p) {
  std::vector<std::array<Vec2, 4>> out;
  Vec2 current{};
  for (const PathCmd& c : p) {
    if (c.tag == PathTag::CubicTo) out.push_back({current, c.p[0], c.p[1], c.p[2]});
    if (c.tag != PathTag::Close) current = c.end();
  }
  return out;
}

// Smallest distance from q to the fitted curves, each densely sampled.
double distance_to_pieces(const std::vector<std::array<Vec2, 4>>& pieces, Vec2 q) {
  double best = std::numeric_limits<double>::infinity();
  constexpr int kSteps = 400;
  for (const auto& c : pieces) {
    // The curve lies in the box of its control points: skip far pieces.
    Rect box;
    for (const Vec2& v : c)
      box.add(v);
    const double bx = std::max({box.min_x - q.x, q.x - box.max_x, 0.0f});
    const double by = std::max({box.min_y - q.y, q.y - box.max_y, 0.0f});
    if (std::hypot(bx, by) >= best) continue;
    auto at = [&](double s) {
      const double u = 1 - s;
      const double w[4] = {u * u * u, 3 * u * u * s, 3 * u * s * s, s * s * s};
      double x = 0, y = 0;
      for (int k = 0; k < 4; ++k) {
        x += w[k] * c[k].x;
        y += w[k] * c[k].y;
      }
      return std::pair{x, y};
    };
    auto [ax, ay] = at(0);
    for (int i = 1; i <= kSteps; ++i) {
      const auto [bx, by] = at(static_cast<double>(i) / kSteps);
      const double dx = bx - ax, dy = by - ay;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((q.x - ax) * dx + (q.y - ay) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(q.x - (ax + t * dx), q.y - (ay + t * dy)));
      ax = bx;
      ay = by;
    }
  }
  return best;
}

std::vector<Point64> to64(const std::vector<Vec2>& pts) {
  std::vector<Point64> out;
  for (Vec2 p : pts)
    out.push_back({p.x, p.y});
  return out;
}

TEST(FitPolylineCubics, ShortAndCleanedInput) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    bool closed;
    Path expected;
  };
  const Case cases[] = {
      {"empty", {}, false, {}},
      {"all non-finite", {{kNaN, 0}, {0, kInf}, {-kInf, kNaN}}, true, {}},
      {"one point", {{3, 4}}, false, {PathCmd::move_to({3, 4})}},
      {"one point closed", {{3, 4}}, true, {PathCmd::move_to({3, 4})}},
      {"two points", {{0, 0}, {5, 0}}, false, {PathCmd::move_to({0, 0}), PathCmd::line_to({5, 0})}},
      {"two points closed get no Close",
       {{0, 0}, {5, 0}},
       true,
       {PathCmd::move_to({0, 0}), PathCmd::line_to({5, 0})}},
      {"non-finite points are skipped",
       {{kNaN, 1}, {1, 1}, {2, kInf}, {4, 1}},
       false,
       {PathCmd::move_to({1, 1}), PathCmd::line_to({4, 1})}},
      {"closed three points whose last repeats the first",
       {{0, 0}, {10, 0}, {0.00005f, 0}},
       true,
       {PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0})}},
      // 8e-5 from the last retained point is dropped; the next point is 1.6e-4
      // from that retained point (though only 8e-5 from its input neighbour).
      {"closeness is measured to the last retained point",
       {{0, 0}, {0.00008f, 0}, {0.00016f, 0}},
       false,
       {PathCmd::move_to({0, 0}), PathCmd::line_to({0.00016f, 0})}},
      {"exactly-close repeats count as one point",
       {{1, 1}, {1, 1}, {1, 1}},
       false,
       {PathCmd::move_to({1, 1})}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_polyline_cubics(c.points, 1, 3, c.closed, 60), c.expected) << c.name;
  }
}

TEST(FitPolylineCubics, ClosedEndPointNearTheStartIsDropped) {
  std::vector<Vec2> ring = circle(20, 40);
  const Path plain = fit_polyline_cubics(ring, 0.5f, 2, true, 60);
  ring.push_back({ring[0].x + 0.00009f, ring[0].y});
  EXPECT_EQ(fit_polyline_cubics(ring, 0.5f, 2, true, 60), plain);
}

TEST(FitPolylineCubics, SettingsFallBackToDefaults) {
  // Noisy enough that the tolerance and window change the fit, then a bend
  // of 0.75° (a corner only for angles below 0.75°) and a hairpin turning by
  // 170° (a corner only for angles below 170°).
  std::vector<Vec2> pts;
  for (int i = 0; i <= 60; ++i)
    pts.push_back({static_cast<float>(i), 0.6f * static_cast<float>(std::sin(i * 0.9))});
  const float bend = 0.75f * static_cast<float>(kPi / 180);
  for (int i = 1; i <= 60; ++i)
    pts.push_back({60 + i * std::cos(bend), i * std::sin(bend)});
  const Vec2 tip = pts.back();
  const float back = 10.0f * static_cast<float>(kPi / 180);
  for (int i = 1; i <= 30; ++i)
    pts.push_back({tip.x - i * std::cos(back), tip.y + i * std::sin(back)});

  struct Setting {
    float tolerance, window, degrees;
  };
  struct Case {
    const char* name;
    Setting given, same_as, differs_from;
  };
  const Case cases[] = {
      {"zero tolerance", {0, 3, 60}, {1, 3, 60}, {0.2f, 3, 60}},
      {"negative tolerance", {-2, 3, 60}, {1, 3, 60}, {0.2f, 3, 60}},
      {"NaN tolerance", {kNaN, 3, 60}, {1, 3, 60}, {0.2f, 3, 60}},
      {"infinite tolerance", {kInf, 3, 60}, {1, 3, 60}, {0.2f, 3, 60}},
      {"zero window", {0.3f, 0, 60}, {0.3f, 3, 60}, {0.3f, 12, 60}},
      {"NaN window", {0.3f, kNaN, 60}, {0.3f, 3, 60}, {0.3f, 12, 60}},
      {"corner 0.5 degrees", {1, 3, 0.5f}, {1, 3, 1}, {1, 3, 60}},
      {"corner 200 degrees", {1, 3, 200}, {1, 3, 179}, {1, 3, 160}},
      {"NaN corner angle", {1, 3, kNaN}, {1, 3, 60}, {1, 3, 175}},
  };
  for (const Case& c : cases) {
    auto fit = [&](Setting s) {
      return fit_polyline_cubics(pts, s.tolerance, s.window, false, s.degrees);
    };
    const Path got = fit(c.given);
    EXPECT_EQ(got, fit(c.same_as)) << c.name;
    EXPECT_NE(got, fit(c.differs_from)) << c.name << ": the input does not tell the settings apart";
  }
}

TEST(FitPolylineCubics, OpenCornerSplitsTheRun) {
  const std::vector<Vec2> pts = sampled_polyline({{0, 0}, {50, 0}, {50, 50}}, 1);
  const Path p = fit_polyline_cubics(pts, 0.5f, 2, false, 60);
  const auto pieces = pieces_of(p);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(p.size(), pieces.size() + 1);
  EXPECT_EQ(p[0], PathCmd::move_to({0, 0}));
  EXPECT_EQ(pieces.front()[3], (Vec2{50, 0}));
  EXPECT_EQ(pieces.back()[3], (Vec2{50, 50}));
  // Each run is straight, so every handle stays on its leg.
  for (const auto& c : pieces) {
    const bool first_leg = c[3].y == 0;
    for (const Vec2& q : c) {
      if (first_leg) {
        EXPECT_NEAR(q.y, 0, 1e-4);
      } else {
        EXPECT_NEAR(q.x, 50, 1e-4);
      }
    }
  }
}

TEST(FitPolylineCubics, ClosedWithOneCornerStartsAtIt) {
  // A teardrop, x = cos t, y = sin t · sin(t/2), scaled: smooth except for a
  // right-angled point at t = 0, which lands at sample 190 of 200.
  constexpr int kN = 200;
  std::vector<Vec2> pts;
  for (int k = 0; k < kN; ++k) {
    const double t = 2 * kPi * ((k + 10) % kN) / kN;
    pts.push_back({static_cast<float>(100 * std::cos(t)),
                   static_cast<float>(100 * std::sin(t) * std::sin(t / 2))});
  }
  const Vec2 corner = pts[kN - 10];
  EXPECT_EQ(polyline_corners(to64(pts), 3, true, std::cos(kPi / 3)),
            std::vector<std::size_t>{kN - 10});
  const Path p = fit_polyline_cubics(pts, 0.25f, 3, true, 60);
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], PathCmd::move_to(corner));
  EXPECT_EQ(p.back().tag, PathTag::Close);
  EXPECT_EQ(p[p.size() - 2].tag, PathTag::CubicTo);
  EXPECT_EQ(p[p.size() - 2].end(), corner);
}

TEST(FitPolylineCubics, SmoothLoopClosesAtTheFirstSample) {
  const std::vector<Vec2> pts = circle(50, 120, 10, -5);
  const Path p = fit_polyline_cubics(pts, 0.1f, 0.2f, true, 60);
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[0], PathCmd::move_to(pts[0]));
  EXPECT_EQ(p[p.size() - 2].tag, PathTag::CubicTo);
  EXPECT_EQ(p[p.size() - 2].end(), pts[0]);
  EXPECT_EQ(p.back().tag, PathTag::Close);
  EXPECT_EQ(count_tag(p, PathTag::CubicTo), p.size() - 2);
  // The seam tangent is shared: the loop leaves and returns along one line.
  const auto pieces = pieces_of(p);
  const Vec2 out = pieces.front()[1] - pieces.front()[0];
  const Vec2 in = pieces.back()[3] - pieces.back()[2];
  EXPECT_NEAR(out.x * in.y - out.y * in.x, 0, 1e-3);
  EXPECT_GT(out.x * in.x + out.y * in.y, 0);
}

TEST(FitPolylineCubics, CollinearSamplesGiveOneStraightCubic) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= 40; ++i)
    pts.push_back({3.0f * static_cast<float>(i), 2.0f * static_cast<float>(i) + 1});
  const Path p = fit_polyline_cubics(pts, 0.5f, 6, false, 60);
  ASSERT_EQ(tags_of(p), (std::vector<PathTag>{PathTag::MoveTo, PathTag::CubicTo}));
  for (const Vec2& q : p.points()) {
    // On y = 2x/3 + 1.
    EXPECT_NEAR(q.y, 2.0f * q.x / 3.0f + 1, 1e-3) << q.x;
  }
  EXPECT_EQ(p[1].end(), (Vec2{120, 81}));
}

TEST(FitPolylineCubics, StaysWithinToleranceOfRandomSmoothInput) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 12; ++trial) {
    const bool closed = trial % 3 == 2;
    const int n = 150 + static_cast<int>(unit(rng) * 400);
    const float tolerance = static_cast<float>(0.05 + unit(rng) * 2);
    double amp[3], freq[3], phase[3];
    for (int k = 0; k < 3; ++k) {
      amp[k] = 5 + unit(rng) * 40;
      freq[k] = 1 + std::floor(unit(rng) * 4);
      phase[k] = unit(rng) * 2 * kPi;
    }
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      double x, y;
      if (closed) {
        const double r = 120 + amp[0] * std::sin(2 * kPi * freq[0] * t + phase[0]) / 4;
        x = r * std::cos(2 * kPi * t);
        y = r * std::sin(2 * kPi * t);
      } else {
        x = 400 * t + amp[0] * std::sin(2 * kPi * freq[0] * t + phase[0]);
        y = amp[1] * std::sin(2 * kPi * freq[1] * t + phase[1]) +
            amp[2] * std::cos(2 * kPi * freq[2] * t + phase[2]);
      }
      pts.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    const Path p = fit_polyline_cubics(pts, tolerance, 2 * tolerance, closed, 60);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back().tag == PathTag::Close, closed);
    const auto pieces = pieces_of(p);
    ASSERT_FALSE(pieces.empty());
    if (!closed) {
      EXPECT_EQ(pieces.front()[0], pts.front()) << trial;
      EXPECT_EQ(pieces.back()[3], pts.back()) << trial;
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_LE(distance_to_pieces(pieces, pts[i]), tolerance + 2e-3)
          << "trial " << trial << " sample " << i;
    }
  }
}

// The corner rule read literally: step-by-step walks from each vertex.
std::vector<std::size_t> corners_by_walking(const std::vector<Point64>& pts, double window,
                                            bool closed, double corner_cos) {
  const std::size_t n = pts.size();
  auto unit = [](Point64 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 1e-12 ? Point64{v.x / l, v.y / l} : Point64{};
  };
  std::vector<double> turn(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) continue;
    const Point64 a = unit(pts[i] - polyline_point_along(pts, i, window, false, closed));
    const Point64 b = unit(polyline_point_along(pts, i, window, true, closed) - pts[i]);
    turn[i] = a.x * b.x + a.y * b.y;
  }
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) continue;
    if (!(turn[i] < corner_cos)) continue;
    bool keep = true;
    for (int dir = 0; dir < 2 && keep && window > 0; ++dir) {
      std::size_t v = i;
      double walked = 0;
      while (true) {
        std::size_t next;
        if (dir == 0) {
          if (!closed && v == n - 1) break;
          next = (v + 1) % n;
        } else {
          if (!closed && v == 0) break;
          next = (v + n - 1) % n;
        }
        if (next == i) break;
        if (dir == 0 ? turn[next] < turn[i] : turn[next] <= turn[i]) {
          keep = false;
          break;
        }
        const Point64 d = pts[next] - pts[v];
        walked += std::sqrt(d.x * d.x + d.y * d.y);
        v = next;
        if (!(walked < window)) break;
      }
    }
    if (keep) out.push_back(i);
  }
  return out;
}

TEST(FitPolylineCorners, EquallySharpNeighboursKeepTheEarlierOne) {
  // Along +x to A = (0, 0), up to B = (0, 1), back along −x: A and B turn by
  // exactly the same amount and lie within the window of each other.
  std::vector<Point64> pts;
  for (int x = -5; x <= 0; ++x)
    pts.push_back({static_cast<double>(x), 0});
  for (int x = 0; x >= -5; --x)
    pts.push_back({static_cast<double>(x), 1});
  const double cos60 = std::cos(kPi / 3);
  EXPECT_EQ(polyline_corners(pts, 1.5, false, cos60), std::vector<std::size_t>{5});
  // Run the other way, B comes first and is the one kept.
  const std::vector<Point64> reversed(pts.rbegin(), pts.rend());
  EXPECT_EQ(polyline_corners(reversed, 1.5, false, cos60), std::vector<std::size_t>{5});
}

TEST(FitPolylineCorners, MatchTheStepByStepWalk) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 60; ++trial) {
    const bool closed = trial % 2 == 1;
    const int n = 3 + static_cast<int>(unit(rng) * 80);
    std::vector<Point64> pts;
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < n; ++i) {
      pts.push_back({x, y});
      heading += (unit(rng) - 0.5) * (unit(rng) < 0.2 ? 5.0 : 0.6);
      const double step = 0.2 + unit(rng) * 2;
      x += step * std::cos(heading);
      y += step * std::sin(heading);
    }
    const double window = trial % 10 == 0 ? 1000 : 0.5 + unit(rng) * 6;
    const double corner_cos = std::cos((20 + unit(rng) * 120) * kPi / 180);
    EXPECT_EQ(polyline_corners(pts, window, closed, corner_cos),
              corners_by_walking(pts, window, closed, corner_cos))
        << "trial " << trial;
  }
}

TEST(FitPolylinePointAlong, WalksClampsAndWraps) {
  const std::vector<Point64> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* name;
    std::size_t start;
    double distance;
    bool forward, wrap;
    Point64 expected;
  };
  const Case cases[] = {
      {"inside the first segment", 0, 4, true, false, {4, 0}},
      {"into the second segment", 0, 15, true, false, {10, 5}},
      {"open walk stops at the end", 1, 100, true, false, {0, 10}},
      {"backward without wrap stops at the start", 2, 100, false, false, {0, 0}},
      {"backward with wrap crosses the seam", 0, 3, false, true, {0, 3}},
      {"forward with wrap crosses the seam", 3, 12, true, true, {2, 0}},
      {"a full turn and more stops at the start", 1, 100, true, true, {10, 0}},
      {"start clamped to the last index", 99, 5, false, false, {5, 10}},
      {"zero distance is the vertex", 2, 0, true, false, {10, 10}},
  };
  for (const Case& c : cases) {
    const Point64 p = polyline_point_along(sq, c.start, c.distance, c.forward, c.wrap);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.name;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.name;
  }
}

TEST(FitCubicWithTangents, RecoversACubicAndFallsBackToChordThirds) {
  // Samples of a known cubic at their true parameters fit back to it.
  const Cubic64 truth{Point64{0, 0}, Point64{30, 40}, Point64{70, 40}, Point64{100, 0}};
  std::vector<Point64> pts;
  std::vector<double> u;
  for (int i = 0; i <= 20; ++i) {
    const double s = i / 20.0, v = 1 - s;
    const double w[4] = {v * v * v, 3 * s * v * v, 3 * s * s * v, s * s * s};
    Point64 p{};
    for (int k = 0; k < 4; ++k)
      p = p + truth[k] * w[k];
    pts.push_back(p);
    u.push_back(s);
  }
  const double l = 50;  // |(30, 40)|
  const Cubic64 got = fit_cubic_with_tangents(pts, u, {30 / l, 40 / l}, {-30 / l, 40 / l});
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(got[k].x, truth[k].x, 1e-9) << k;
    EXPECT_NEAR(got[k].y, truth[k].y, 1e-9) << k;
  }
  // Zero tangents make the system singular: handles a third of the chord
  // along them, so both sit on the ends.
  const Cubic64 flat = fit_cubic_with_tangents(pts, u, {0, 0}, {0, 0});
  EXPECT_EQ(flat.c1, pts.front());
  EXPECT_EQ(flat.c2, pts.back());
  // Tangents pointing away from the samples give negative handles: chord
  // thirds along the tangents instead.
  const Cubic64 away = fit_cubic_with_tangents(pts, u, {0, -1}, {0, -1});
  EXPECT_NEAR(away.c1.y, -100.0 / 3, 1e-9);
  EXPECT_NEAR(away.c2.y, -100.0 / 3, 1e-9);
}

TEST(FitCubicRecursive, TwoPointsAndDepthLimitTakeChordThirds) {
  const std::vector<Point64> two{{0, 0}, {9, 0}};
  std::vector<Cubic64> out;
  fit_cubic_recursive(two, {1, 0}, {-1, 0}, 1e-6, out, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].c1, (Point64{3, 0}));
  EXPECT_EQ(out[0].c2, (Point64{6, 0}));

  // A zigzag far beyond the tolerance, fitted at the depth limit: one piece.
  std::vector<Point64> zig;
  for (int i = 0; i <= 30; ++i)
    zig.push_back({static_cast<double>(i), (i % 2) * 10.0});
  out.clear();
  fit_cubic_recursive(zig, {1, 0}, {-1, 0}, 1e-4, out, kFitMaxDepth);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].c1, (Point64{10, 0}));
  // Below the limit it splits until every sample is met: consecutive pieces
  // join, and every sample is an end point.
  out.clear();
  fit_cubic_recursive(zig, {1, 0}, {-1, 0}, 1e-4, out, 0);
  ASSERT_GT(out.size(), 1u);
  EXPECT_EQ(out.front().p0, zig.front());
  EXPECT_EQ(out.back().p3, zig.back());
  for (std::size_t k = 1; k < out.size(); ++k)
    EXPECT_EQ(out[k].p0, out[k - 1].p3);

  out.clear();
  fit_cubic_recursive(std::vector<Point64>{{1, 1}}, {1, 0}, {-1, 0}, 1, out, 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace kestrova
