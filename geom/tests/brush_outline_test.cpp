#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "geom/brush.hpp"
#include "geom/flatten.hpp"
#include "geom/noise.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kPi = std::numbers::pi;

StrokePoint pt(float x, float y, float pressure = 1, std::optional<PenTilt> tilt = {}) {
  return {x, y, pressure, tilt};
}

bool inside(const Path& p, double x, double y) {
  return path_contains_point(p, static_cast<float>(x), static_cast<float>(y), Affine::identity(),
                             false);
}

// The outline's contours, each flattened finely.
std::vector<std::vector<Vec2>> contours_of(const Path& p) {
  std::vector<std::vector<Vec2>> out;
  for (Polyline& l : path_flatten(p, Affine::identity(), 0.01f))
    out.push_back(std::move(l.points));
  return out;
}

std::size_t closes(const Path& p) {
  std::size_t n = 0;
  for (PathTag t : p.tags())
    n += t == PathTag::Close;
  return n;
}

double signed_area(const std::vector<Vec2>& c) {
  double a = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec2 p = c[i], q = c[(i + 1) % c.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return a / 2;
}

// The SplitMix64 mixer written out once more, so the tests do not lean on the
// code under test for expected values.
double mix_unit(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

TEST(BrushValueNoise, SplitMixAndLatticeValues) {
  // The first output of SplitMix64 seeded with 0 is the mix of its first step.
  EXPECT_EQ(splitmix64_unit(0x9E3779B97F4A7C15ULL),
            static_cast<double>(0xE220A8397B1DCDAFULL >> 11) * 0x1.0p-53);
  EXPECT_EQ(splitmix64_unit(12345), mix_unit(12345));

  // At lattice points the noise is the hashed lattice value itself.
  struct Case {
    std::int64_t i, j;
    double spacing;
    std::uint64_t seed;
  };
  const Case cases[] = {{0, 0, 1, 0}, {3, -7, 0.5, 1}, {-12, 40, 0.2, 7}, {100000, 5, 0.35, 8}};
  for (const Case& c : cases) {
    const std::uint64_t h =
        static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ULL ^
        ((c.seed << 52) + static_cast<std::uint64_t>(c.j)) * 0xC2B2AE3D27D4EB4FULL;
    EXPECT_EQ(value_noise(static_cast<double>(c.i) * c.spacing,
                          static_cast<double>(c.j) * c.spacing, c.spacing, c.seed),
              mix_unit(h))
        << c.i << "," << c.j;
  }
}

TEST(BrushValueNoise, RangeContinuityAndOddInput) {
  ValueNoiseSampler sampler(0.35, 7);
  double lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = -50 + i * 0.0071, y = 13 - i * 0.0029;
    const double v = value_noise(x, y, 0.35, 7);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_EQ(sampler.at(x, y), v) << i;
    // Smooth across lattice lines: nearby points give nearby values.
    EXPECT_NEAR(value_noise(x + 1e-9, y, 0.35, 7), v, 1e-6);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LT(hi, 1);
  EXPECT_GT(hi - lo, 0.5);  // it does vary
  EXPECT_NE(value_noise(0.3, 0.4, 0.5, 0), value_noise(0.3, 0.4, 0.5, 1));
  // NaN reads as lattice cell 0 at its start; huge coordinates stay in range.
  EXPECT_EQ(value_noise(kNaN, 0.4, 0.5, 3), value_noise(0, 0.4, 0.5, 3));
  for (double big : {1e300, -1e300, double{kInf}}) {
    const double v = value_noise(big, 2, 0.5, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
}

TEST(BrushThinStampRecords, KeepsSpacingAndTheEnd) {
  auto rec = [](double x) { return StampRecord{x, 0, 1, 0}; };
  struct Case {
    const char* name;
    std::vector<double> xs;
    double min;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"empty", {}, 1, {}},
      {"one", {5}, 1, {5}},
      {"far apart", {0, 2, 4}, 1, {0, 2, 4}},
      {"exactly the minimum is kept", {0, 1, 2}, 1, {0, 1, 2}},
      {"close ones dropped against the last kept", {0, 0.4, 0.8, 1.2, 3}, 1, {0, 1.2, 3}},
      {"a close last record replaces the last kept", {0, 2, 2.5}, 1, {0, 2.5}},
      {"two close records keep the later", {0, 0.5}, 1, {0.5}},
  };
  for (const Case& c : cases) {
    std::vector<StampRecord> in;
    for (double x : c.xs)
      in.push_back(rec(x));
    const std::vector<StampRecord> out = thin_stamp_records(in, c.min);
    ASSERT_EQ(out.size(), c.kept.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i].x, c.kept[i]) << c.name;
  }
}

// Every grid value a stamp writes against the distance found by brute force
// (the least, over many t, of the distance to the disc or square at t).
TEST(BrushStampCapsule, ValuesMatchBruteForceDistance) {
  struct Case {
    const char* name;
    BrushTipShape shape;
    double x0, y0, r0, x1, y1, r1;
    StampRotation rot;
    double roundness;
  };
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const Case cases[] = {
      {"round dab", BrushTipShape::round, 4, 4, 1.5, 4, 4, 1.5, {}, 1},
      {"round taper", BrushTipShape::round, 2, 3, 0.5, 6, 5, 1.5, {}, 1},
      {"round, one disc holds the other", BrushTipShape::round, 4, 4, 2.5, 4.5, 4, 0.5, {}, 1},
      {"square dab", BrushTipShape::square, 4, 4, 1.5, 4, 4, 1.5, {}, 1},
      {"square sweep", BrushTipShape::square, 2, 2, 1, 6, 5, 0.6, {}, 1},
      {"turned squashed square", BrushTipShape::square, 3, 3, 1, 5, 6, 1, {true, c30, s30}, 0.4},
      {"turned squashed round", BrushTipShape::round, 3, 3, 1, 5, 6, 1.2, {true, c30, s30}, 0.4},
  };
  for (const Case& c : cases) {
    constexpr std::size_t kCols = 40, kRows = 36;
    std::vector<float> grid(kCols * kRows, -2.5f);
    StampContext ctx{0.25, 0, 0, kCols, kRows, c.roundness, 4, grid, c.shape};
    stamp_capsule(ctx, c.x0, c.y0, c.r0, c.x1, c.y1, c.r1, c.rot);
    auto local = [&](double x, double y) {
      if (!c.rot.rotated) return std::pair{x, y};
      return std::pair{x * c.rot.cos + y * c.rot.sin,
                       (y * c.rot.cos - x * c.rot.sin) / c.roundness};
    };
    const auto [ax, ay] = local(c.x0, c.y0);
    const auto [bx, by] = local(c.x1, c.y1);
    const double d = c.rot.rotated ? c.roundness : 1;
    // Only the rows and columns within the larger radius plus two cells of
    // the ends are visited; the rest keep the floor value.
    const double margin = std::max(c.r0, c.r1) + 0.5;
    const double row_lo = std::floor((std::min(c.y0, c.y1) - margin) / 0.25);
    const double row_hi = std::ceil((std::max(c.y0, c.y1) + margin) / 0.25);
    const double col_lo = std::floor((std::min(c.x0, c.x1) - margin) / 0.25);
    const double col_hi = std::ceil((std::max(c.x0, c.x1) + margin) / 0.25);
    int painted = 0;
    for (std::size_t r = 0; r < kRows; ++r) {
      for (std::size_t col = 0; col < kCols; ++col) {
        const double ri = static_cast<double>(r), ci = static_cast<double>(col);
        if (ri < row_lo || ri > row_hi || ci < col_lo || ci > col_hi) {
          EXPECT_EQ(grid[r * kCols + col], -2.5f) << c.name << " at " << col << "," << r;
          continue;
        }
        const auto [px, py] = local((col + 0.5) * 0.25, (r + 0.5) * 0.25);
        // Distance to the stamp at t minus its radius is convex in t:
        // ternary search finds the least value.
        auto at = [&](double t) {
          const double qx = px - (ax + t * (bx - ax)), qy = py - (ay + t * (by - ay));
          const double rad = c.r0 + t * (c.r1 - c.r0);
          const double e = c.shape == BrushTipShape::round ? std::hypot(qx, qy)
                                                           : std::max(std::fabs(qx), std::fabs(qy));
          return e - rad;
        };
        double lo = 0, hi = 1;
        for (int k = 0; k < 100; ++k) {
          const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
          if (at(m1) < at(m2)) {
            hi = m2;
          } else {
            lo = m1;
          }
        }
        const double best = std::min({at(0), at(1), at((lo + hi) / 2)});
        const double expect = std::clamp(0.5 - best * d / 0.25, -2.5, 4.0);
        EXPECT_NEAR(grid[r * kCols + col], expect, 2e-3) << c.name << " at " << col << "," << r;
        painted += grid[r * kCols + col] >= 0.5f;
      }
    }
    EXPECT_GT(painted, 4) << c.name;
  }
}

TEST(BrushStampCapsule, UnionSkipsFullCellsAndClipsToTheGrid) {
  std::vector<float> grid(10 * 10, -2.5f);
  StampContext ctx{1, 0, 0, 10, 10, 1, 4, grid, BrushTipShape::round};
  stamp_capsule(ctx, 5, 5, 3, 5, 5, 3, {});
  const std::vector<float> once = grid;
  // A smaller stamp inside changes nothing: stamps form their union.
  stamp_capsule(ctx, 5, 5, 1, 5, 5, 1, {});
  EXPECT_EQ(grid, once);
  // The centre cell: 0.5 − (0.707 − 3) = 2.79.
  EXPECT_NEAR(grid[5 * 10 + 5], 0.5 - (std::sqrt(0.5) - 3), 1e-5);
  // Stamps off the grid, or partly off it, stay in bounds.
  stamp_capsule(ctx, -50, -50, 2, -40, -40, 2, {});
  EXPECT_EQ(grid, once);
  stamp_capsule(ctx, 0, 0, 2, 12, 0, 2, {});
  EXPECT_GT(grid[0], 0.5f);
  // Cells already at vmax are left alone.
  std::vector<float> full(4, 4.0f);
  StampContext top{1, 0, 0, 2, 2, 1, 4, full, BrushTipShape::round};
  stamp_capsule(top, 1, 1, 5, 1, 1, 5, {});
  EXPECT_EQ(full, std::vector<float>(4, 4.0f));
}

TEST(BrushStampDabs, EachRecordTurnsByItsOwnAngle) {
  std::vector<float> grid(40 * 20, -2.5f);
  StampContext ctx{0.25, 0, 0, 40, 20, 0.2, 4, grid, BrushTipShape::square};
  const std::vector<StampRecord> recs{{2.5, 2.5, 2, 0}, {7.5, 2.5, 2, kPi / 2}};
  stamp_dabs(recs, ctx, true);
  auto at = [&](double x, double y) {
    return grid[static_cast<std::size_t>(y / 0.25) * 40 + static_cast<std::size_t>(x / 0.25)];
  };
  // The first bar lies along x, the second along y.
  EXPECT_GT(at(4.1, 2.6), 0.5f);
  EXPECT_LT(at(2.6, 4.1), 0.5f);
  EXPECT_GT(at(7.6, 4.1), 0.5f);
  EXPECT_LT(at(9.1, 2.6), 0.5f);
  // Unrotated, both lie along x.
  std::vector<float> plain(40 * 20, -2.5f);
  StampContext ctx2{0.25, 0, 0, 40, 20, 0.2, 4, plain, BrushTipShape::square};
  stamp_dabs(recs, ctx2, false);
  EXPECT_GT(plain[static_cast<std::size_t>(2.6 / 0.25) * 40 + static_cast<std::size_t>(9.1 / 0.25)],
            0.5f);
}

TEST(BrushStrokeOutline, SingleDabIsTheTipShape) {
  struct Case {
    const char* name;
    BrushTip tip;
    double angle_deg, roundness;  // the tip as drawn
    bool square;
  };
  const Case cases[] = {
      {"round", {40, 0, 1, BrushTipShape::round}, 0, 1, false},
      {"square", {40, 0, 1, BrushTipShape::square}, 0, 1, true},
      {"squashed and turned", {40, 30, 0.5f, BrushTipShape::round}, 30, 0.5, false},
      {"squashed square turned back", {30, -60, 0.4f, BrushTipShape::square}, 120, 0.4, true},
      {"roundness held to 0.05", {40, 10, 0.01f, BrushTipShape::round}, 10, 0.05, false},
  };
  const Vec2 centre{10, 20};
  for (const Case& c : cases) {
    const Path p = brush_stroke_outline(std::vector{pt(centre.x, centre.y)}, c.tip, {}, 1, 0.05f);
    ASSERT_EQ(closes(p), 1u) << c.name;
    const double rho = c.tip.size / 2;
    const double th = c.angle_deg * kPi / 180;
    // Along rays from the centre: inside a little short of the ideal edge,
    // outside a little past it.
    for (int k = 0; k < 72; ++k) {
      const double a = k * kPi / 36;
      const double ux = std::cos(a), uy = std::sin(a);
      // The ray in tip coordinates (turned back, minor axis stretched).
      const double lx = (ux * std::cos(th) + uy * std::sin(th)) / rho;
      const double ly = (-ux * std::sin(th) + uy * std::cos(th)) / (rho * c.roundness);
      const double edge =
          c.square ? 1 / std::max(std::fabs(lx), std::fabs(ly)) : 1 / std::hypot(lx, ly);
      const double margin = 0.6 + 0.04 * edge;
      EXPECT_TRUE(inside(p, centre.x + ux * (edge - margin), centre.y + uy * (edge - margin)))
          << c.name << " ray " << k;
      EXPECT_FALSE(inside(p, centre.x + ux * (edge + margin), centre.y + uy * (edge + margin)))
          << c.name << " ray " << k;
    }
  }
}

TEST(BrushStrokeOutline, TipSettingsThatDrawAlike) {
  const std::vector<StrokePoint> stroke{pt(0, 0), pt(60, 25, 0.4f), pt(120, 0)};
  auto outline = [&](BrushTip tip) { return brush_stroke_outline(stroke, tip, {}, 1, 0.5f); };
  struct Case {
    const char* name;
    BrushTip given, same_as;
  };
  const Case cases[] = {
      {"angle 190 is 10",
       {20, 190, 0.5f, BrushTipShape::round},
       {20, 10, 0.5f, BrushTipShape::round}},
      {"angle -170 is 10",
       {20, -170, 0.5f, BrushTipShape::square},
       {20, 10, 0.5f, BrushTipShape::square}},
      {"roundness 0.01 is 0.05",
       {20, 45, 0.01f, BrushTipShape::round},
       {20, 45, 0.05f, BrushTipShape::round}},
      {"NaN roundness is 1",
       {20, 45, kNaN, BrushTipShape::round},
       {20, 45, 1, BrushTipShape::round}},
      {"NaN angle is 0",
       {20, kNaN, 0.5f, BrushTipShape::round},
       {20, 0, 0.5f, BrushTipShape::round}},
  };
  for (const Case& c : cases) {
    const Path got = outline(c.given);
    EXPECT_FALSE(got.empty()) << c.name;
    EXPECT_EQ(got, outline(c.same_as)) << c.name;
  }
}

TEST(BrushStrokeOutline, NothingToPaint) {
  const std::vector<StrokePoint> stroke{pt(0, 0), pt(50, 0)};
  struct Case {
    const char* name;
    std::vector<StrokePoint> points;
    float size;
  };
  const Case cases[] = {
      {"no points", {}, 10},
      {"only non-finite points", {pt(kNaN, 0), pt(1, kInf)}, 10},
      {"size 0", stroke, 0},
      {"negative size", stroke, -5},
      {"NaN size", stroke, kNaN},
      {"infinite size", stroke, kInf},
      {"size too small to invert", stroke, 1e-7f},
      {"size too large to invert", stroke, 1e30f},
  };
  for (const Case& c : cases) {
    const BrushTip tip{c.size, 0, 1, BrushTipShape::round};
    EXPECT_TRUE(brush_stroke_outline(c.points, tip, {}, 1, 1).empty()) << c.name;
    EXPECT_EQ(brush_stroke_grid_cells(c.points, tip, {}, 1, 1), 0u) << c.name;
  }
}

TEST(BrushStrokeOutline, TwoPointsMakeACapsule) {
  const BrushTip tip{40, 0, 1, BrushTipShape::round};
  const Path p = brush_stroke_outline(std::vector{pt(0, 0), pt(200, 0)}, tip, {}, 1, 0.1f);
  ASSERT_EQ(closes(p), 1u);
  for (double x : {-15.0, 0.0, 100.0, 200.0, 215.0})
    EXPECT_TRUE(inside(p, x, 0)) << x;
  EXPECT_TRUE(inside(p, 100, 19));
  EXPECT_FALSE(inside(p, 100, 21));
  // Round ends: 19.8 from the end centre is in, the box corner is out.
  EXPECT_TRUE(inside(p, 214, 14));
  EXPECT_FALSE(inside(p, 218, 18));
  EXPECT_FALSE(inside(p, -18, -18));
  // A square tip keeps the corner.
  const BrushTip square{40, 0, 1, BrushTipShape::square};
  EXPECT_TRUE(inside(brush_stroke_outline(std::vector{pt(0, 0), pt(200, 0)}, square, {}, 1, 0.1f),
                     218, 18));
}

TEST(BrushStrokeOutline, SpacingPlacesSeparateDabs) {
  // Eleven sizes long with dabs two sizes apart: 0, 40, ..., 200; none at 220.
  const BrushTip tip{20, 0, 1, BrushTipShape::round};
  BrushDynamics dyn;
  dyn.spacing = 2;
  const Path p = brush_stroke_outline(std::vector{pt(0, 0), pt(220, 0)}, tip, dyn, 1, 0.1f);
  const auto contours = contours_of(p);
  ASSERT_EQ(contours.size(), 6u);
  for (std::size_t k = 0; k < contours.size(); ++k) {
    Rect box;
    for (Vec2 v : contours[k])
      box.add(v);
    EXPECT_NEAR((box.min_x + box.max_x) / 2, 40.0 * k, 0.2) << k;
    EXPECT_NEAR(box.width(), 20, 0.4) << k;
    EXPECT_NEAR(box.height(), 20, 0.4) << k;
  }
  EXPECT_FALSE(inside(p, 220, 0));
}

TEST(BrushStrokeOutline, ScatterIsDeterministicAndFollowsTheDabRule) {
  // Spacing 0 with scatter: a dab every quarter size (5 units) along a
  // stroke 400 long, each pushed sideways and shrunk by its own numbers.
  const BrushTip tip{20, 0, 1, BrushTipShape::round};
  BrushDynamics dyn;
  dyn.scatter = 2;
  const std::vector<StrokePoint> stroke{pt(0, 0), pt(400, 0)};
  const Path p = brush_stroke_outline(stroke, tip, dyn, 1, 0.1f);
  EXPECT_EQ(p, brush_stroke_outline(stroke, tip, dyn, 1, 0.1f));

  struct Dab {
    double x, y, r;
  };
  std::vector<Dab> dabs;
  for (std::uint64_t k = 0; k <= 80; ++k) {
    const std::uint64_t z = k * 0x9E3779B97F4A7C15ULL;
    const double r1 = mix_unit(z ^ 0xD1B54A32D192ED03ULL);
    const double r2 = mix_unit(z ^ 0xA36A9465A325DA06ULL);
    dabs.push_back({5.0 * k, (2 * r1 - 1) * 40, 10 * (0.6 + 0.4 * r2)});
  }
  int checked_in = 0, checked_out = 0;
  for (double x = -20; x <= 420; x += 4.3) {
    for (double y = -55; y <= 55; y += 3.1) {
      double d = std::numeric_limits<double>::infinity();
      for (const Dab& b : dabs)
        d = std::min(d, std::hypot(x - b.x, y - b.y) - b.r);
      if (d < -0.6) {
        EXPECT_TRUE(inside(p, x, y)) << x << "," << y;
        ++checked_in;
      } else if (d > 0.6) {
        EXPECT_FALSE(inside(p, x, y)) << x << "," << y;
        ++checked_out;
      }
    }
  }
  EXPECT_GT(checked_in, 300);
  EXPECT_GT(checked_out, 300);
}

TEST(BrushStrokeOutline, PenTiltTurnsTheTipAlongTheSweep) {
  // A thin square tip on a stroke one unit long whose pen turns from
  // azimuth 0 to 90: the sweep steps through the turn, filling a fan.
  const BrushTip tip{40, 0, 0.1f, BrushTipShape::square};
  BrushDynamics dyn;
  dyn.tilt_angle = true;
  auto outline = [&](float az_end) {
    return brush_stroke_outline(
        std::vector{pt(0, 0, 1, PenTilt{0, 0}), pt(1, 0, 1, PenTilt{0, az_end})}, tip, dyn, 1,
        0.1f);
  };
  const Path quarter = outline(90);
  for (double deg : {5.0, 30.0, 60.0, 85.0}) {
    const double a = deg * kPi / 180;
    EXPECT_TRUE(inside(quarter, 0.5 + 15 * std::cos(a), 15 * std::sin(a))) << deg;
  }
  EXPECT_FALSE(inside(quarter, 0.5 + 15 * std::cos(2.1), 15 * std::sin(2.1)));
  // A half turn counts as no turn: the bar stays along x.
  const Path half = outline(180);
  EXPECT_TRUE(inside(half, 15, 0));
  EXPECT_FALSE(inside(half, 0.5 + 15 * std::cos(0.8), 15 * std::sin(0.8)));
}

TEST(BrushStrokeOutline, JitterPullsTheEdgeInwards) {
  const BrushTip tip{40, 0, 1, BrushTipShape::round};
  BrushDynamics dyn;
  dyn.jitter = 0.2f;  // at most 8 units inwards
  const std::vector<StrokePoint> stroke{pt(0, 0), pt(200, 0)};
  const Path p = brush_stroke_outline(stroke, tip, dyn, 1, 0.1f);
  EXPECT_EQ(p, brush_stroke_outline(stroke, tip, dyn, 1, 0.1f));
  double least = 1e9, most = 0;
  for (const auto& c : contours_of(p)) {
    for (Vec2 v : c) {
      const double along = std::clamp(static_cast<double>(v.x), 0.0, 200.0);
      const double d = std::hypot(v.x - along, v.y);
      least = std::min(least, d);
      most = std::max(most, d);
    }
  }
  EXPECT_LE(most, 20.3);
  EXPECT_GE(least, 20 - 8 - 0.3);
  EXPECT_LT(least, 17);  // ragged, not just a thinner capsule
}

TEST(BrushStrokeOutline, FullTextureGivesHoles) {
  const BrushTip tip{40, 0, 1, BrushTipShape::round};
  BrushDynamics dyn;
  dyn.texture = 1;
  const Path p = brush_stroke_outline(std::vector{pt(0, 0), pt(300, 0)}, tip, dyn, 1, 0.25f);
  const auto contours = contours_of(p);
  EXPECT_EQ(contours.size(), closes(p));
  int positive = 0, negative = 0;
  for (const auto& c : contours)
    (signed_area(c) > 0 ? positive : negative)++;
  EXPECT_GT(positive, 0);
  EXPECT_GT(negative, 0);
  // Texture only removes paint: nothing lies outside the plain capsule.
  for (const auto& c : contours) {
    for (Vec2 v : c) {
      const double along = std::clamp(static_cast<double>(v.x), 0.0, 300.0);
      EXPECT_LE(std::hypot(v.x - along, v.y), 20.4);
    }
  }
}

TEST(BrushStrokeOutline, LongStrokesCoarsenUntilTheGridIsTooBig) {
  const BrushTip tip{1, 0, 1, BrushTipShape::round};
  // 60,000 tip units long: the first grid estimate is over the target, so the
  // cell grows, and the grid still fits.
  const std::vector<StrokePoint> long_stroke{pt(0, 0), pt(30000, 0)};
  const std::uint64_t cells = brush_stroke_grid_cells(long_stroke, tip, {}, 1, 1);
  EXPECT_GT(cells, 3'000'000u);
  EXPECT_LE(cells, 4'200'000u);
  // So long that four rounds of coarsening cannot bring the grid under the
  // limit: nothing, and no huge allocation.
  const std::vector<StrokePoint> huge{pt(0, 0), pt(1e9f, 0)};
  EXPECT_EQ(brush_stroke_grid_cells(huge, tip, {}, 1, 1), 0u);
  EXPECT_TRUE(brush_stroke_outline(huge, tip, {}, 1, 1).empty());
}

TEST(BrushStrokeOutline, ThreadsDrawAtTheSameTime) {
  // The UI thread and the ink worker draw at once; each thread's scratch
  // grid is its own, so results match a lone run.
  std::vector<std::vector<StrokePoint>> strokes;
  for (int s = 0; s < 4; ++s) {
    std::vector<StrokePoint> pts;
    for (int i = 0; i <= 60; ++i)
      pts.push_back(pt(4.0f * i, 30 * std::sin(i * 0.1f + s), 0.3f + 0.01f * i));
    strokes.push_back(pts);
  }
  BrushDynamics dyn;
  dyn.jitter = 0.1f;
  const BrushTip tip{12 + 0.0f, 20, 0.7f, BrushTipShape::round};
  std::vector<Path> alone;
  for (const auto& s : strokes)
    alone.push_back(brush_stroke_outline(s, tip, dyn, 1, 0.5f));
  std::vector<std::vector<Path>> got(strokes.size());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < strokes.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (std::size_t s = 0; s < strokes.size(); ++s)
          got[t].push_back(
              brush_stroke_outline(strokes[(s + t) % strokes.size()], tip, dyn, 1, 0.5f));
      }
    });
  }
  for (std::thread& th : threads)
    th.join();
  for (std::size_t t = 0; t < strokes.size(); ++t) {
    for (std::size_t k = 0; k < got[t].size(); ++k)
      EXPECT_EQ(got[t][k], alone[(k % strokes.size() + t) % strokes.size()]) << t << " " << k;
  }
}

}  // namespace
}  // namespace kestrova
