#include "geom/planar_uses.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geom/path.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {
namespace {

Path polygon(const std::vector<Vec2>& pts) {
  Path p;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (i == 0) {
      p.move_to(pts[i]);
    } else {
      p.line_to(pts[i]);
    }
  }
  p.close();
  return p;
}

Path rect(float x0, float y0, float x1, float y1) {
  return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The subpaths of a path of lines as point lists (closing implied).
std::vector<std::vector<Vec2>> rings(const Path& p) {
  std::vector<std::vector<Vec2>> out;
  for (PathCmd c : p) {
    if (c.tag == PathTag::MoveTo) out.emplace_back();
    if (c.tag == PathTag::MoveTo || c.tag == PathTag::LineTo) out.back().push_back(c.p[0]);
    EXPECT_NE(c.tag, PathTag::CubicTo) << "only lines expected here";
  }
  return out;
}

double ring_area(const std::vector<Vec2>& r) {
  double sum = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const Vec2 a = r[i], b = r[(i + 1) % r.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return 0.5 * sum;
}

double signed_area(const Path& p) {
  double sum = 0;
  for (const auto& r : rings(p))
    sum += ring_area(r);
  return sum;
}

// ---------------------------------------------------------------------------
// Reference: the covered area of polygons under their fill rules, integrated
// exactly over horizontal slabs. Between consecutive heights where a vertex
// lies or two edges cross, the covered width is linear in y, so its value at
// the slab's middle times the slab's height is exact.

struct RefShape {
  std::vector<std::vector<double>> xs, ys;  // rings
  bool even_odd = false;
};

RefShape ref_shape(const std::vector<std::vector<Vec2>>& rs, bool even_odd) {
  RefShape s;
  s.even_odd = even_odd;
  for (const auto& r : rs) {
    s.xs.emplace_back();
    s.ys.emplace_back();
    for (Vec2 v : r) {
      s.xs.back().push_back(v.x);
      s.ys.back().push_back(v.y);
    }
  }
  return s;
}

// Covered intervals of one shape on the line at height y.
void covered_at(const RefShape& s, double y, std::vector<std::pair<double, double>>& out) {
  std::vector<std::pair<double, int>> cross;
  for (std::size_t r = 0; r < s.xs.size(); ++r) {
    const auto& xs = s.xs[r];
    const auto& ys = s.ys[r];
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const std::size_t j = (i + 1) % xs.size();
      if ((ys[i] <= y) == (ys[j] <= y)) continue;
      const double x = xs[i] + (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]);
      cross.push_back({x, ys[j] > ys[i] ? 1 : -1});
    }
  }
  std::sort(cross.begin(), cross.end());
  int w = 0;
  for (std::size_t i = 0; i + 1 < cross.size(); ++i) {
    w += cross[i].second;
    const bool in = s.even_odd ? (w & 1) != 0 : w != 0;
    if (in) out.push_back({cross[i].first, cross[i + 1].first});
  }
}

double reference_union_area(const std::vector<RefShape>& shapes) {
  struct Seg {
    double x0, y0, x1, y1;
  };
  std::vector<Seg> segs;
  std::vector<double> heights;
  for (const RefShape& s : shapes) {
    for (std::size_t r = 0; r < s.xs.size(); ++r) {
      const std::size_t n = s.xs[r].size();
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        segs.push_back({s.xs[r][i], s.ys[r][i], s.xs[r][j], s.ys[r][j]});
        heights.push_back(s.ys[r][i]);
      }
    }
  }
  for (std::size_t a = 0; a < segs.size(); ++a) {
    for (std::size_t b = a + 1; b < segs.size(); ++b) {
      const Seg& p = segs[a];
      const Seg& q = segs[b];
      const double rx = p.x1 - p.x0, ry = p.y1 - p.y0, sx = q.x1 - q.x0, sy = q.y1 - q.y0;
      const double den = rx * sy - ry * sx;
      if (den == 0) continue;
      const double t = ((q.x0 - p.x0) * sy - (q.y0 - p.y0) * sx) / den;
      const double u = ((q.x0 - p.x0) * ry - (q.y0 - p.y0) * rx) / den;
      if (t > 0 && t < 1 && u > 0 && u < 1) heights.push_back(p.y0 + t * ry);
    }
  }
  std::sort(heights.begin(), heights.end());
  double area = 0;
  std::vector<std::pair<double, double>> spans;
  for (std::size_t k = 0; k + 1 < heights.size(); ++k) {
    const double h = heights[k + 1] - heights[k];
    if (h <= 0) continue;
    const double y = heights[k] + h / 2;
    spans.clear();
    for (const RefShape& s : shapes)
      covered_at(s, y, spans);
    std::sort(spans.begin(), spans.end());
    double width = 0, lo = 0, hi = 0;
    bool open = false;
    for (const auto& [a, b] : spans) {
      if (open && a <= hi) {
        hi = std::max(hi, b);
        continue;
      }
      if (open) width += hi - lo;
      lo = a;
      hi = b;
      open = true;
    }
    if (open) width += hi - lo;
    area += width * h;
  }
  return area;
}

// ---------------------------------------------------------------------------

struct UnionCase {
  std::string name;
  std::vector<std::pair<Path, bool>> shapes;  // path, even-odd
  std::size_t subpaths;
  double area;
};

// A five-pointed star drawn as one self-crossing path (every second point).
Path star() {
  std::vector<Vec2> pts;
  for (int k = 0; k < 5; ++k) {
    const double a = std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
    pts.push_back({static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))});
  }
  return polygon(pts);
}

TEST(PlanarFillUnion, ResolvesOverlapsTouchesAndFillRules) {
  const Path bow_tie = polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const Path five = star();
  const double star_nonzero = reference_union_area({ref_shape(rings(five), false)});
  const double star_even_odd = reference_union_area({ref_shape(rings(five), true)});
  ASSERT_GT(star_nonzero, star_even_odd + 100);  // the centre pentagon

  const std::vector<UnionCase> cases = {
      {"figure-eight, non-zero: both lobes", {{bow_tie, false}}, 2, 50.0},
      {"five-pointed star, non-zero: one outline", {{five, false}}, 1, star_nonzero},
      {"five-pointed star, even-odd: five points", {{five, true}}, 5, star_even_odd},
      {"two disjoint squares",
       {{rect(0, 0, 10, 10), false}, {rect(20, 0, 30, 10), false}},
       2,
       200.0},
      {"two squares sharing an edge",
       {{rect(0, 0, 10, 10), false}, {rect(10, 0, 20, 10), false}},
       1,
       200.0},
      {"square with a hole drawn as one even-odd path",
       {{[] {
           Path p = rect(0, 0, 10, 10);
           p.append(rect(3, 3, 7, 7));
           return p;
         }(),
         true}},
       2,
       84.0},
      {"overlapping squares", {{rect(0, 0, 10, 10), false}, {rect(5, 5, 15, 15), true}}, 1, 175.0},
  };
  for (const UnionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PlanarFillShape> shapes;
    for (const auto& [path, eo] : c.shapes)
      shapes.push_back({&path, eo});
    const std::optional<Path> u = planar_fill_union(shapes);
    ASSERT_TRUE(u);
    const auto rs = rings(*u);
    EXPECT_EQ(rs.size(), c.subpaths);
    EXPECT_NEAR(signed_area(*u), c.area, 1e-3);
  }
}

TEST(PlanarFillUnion, NearMissOfATenthIsWelded) {
  // 0.1 apart is within the weld distance: the two squares become one.
  const Path a = rect(0, 0, 10, 10);
  const Path b = rect(10.1f, 0, 20, 10);
  const PlanarFillShape shapes[] = {{&a, false}, {&b, false}};
  const std::optional<Path> u = planar_fill_union(shapes);
  ASSERT_TRUE(u);
  EXPECT_EQ(rings(*u).size(), 1u);
  EXPECT_NEAR(signed_area(*u), 199.0, 2.0);
}

TEST(PlanarFillUnion, OuterBoundariesRunCounterClockwiseAndHolesClockwise) {
  Path framed = rect(0, 0, 10, 10);
  framed.append(rect(3, 3, 7, 7));
  const PlanarFillShape shapes[] = {{&framed, true}};
  const std::optional<Path> u = planar_fill_union(shapes);
  ASSERT_TRUE(u);
  const auto rs = rings(*u);
  ASSERT_EQ(rs.size(), 2u);
  EXPECT_NEAR(ring_area(rs[0]) + ring_area(rs[1]), 84.0, 1e-3);
  EXPECT_NEAR(std::max(ring_area(rs[0]), ring_area(rs[1])), 100.0, 1e-3);
  EXPECT_NEAR(std::min(ring_area(rs[0]), ring_area(rs[1])), -16.0, 1e-3);
}

TEST(PlanarFillUnion, GivesUpOnTooManyEdges) {
  // 20,001 separate line pieces: one past the edge limit.
  Path many;
  many.move_to({0, 0});
  for (int i = 1; i <= 20'001; ++i)
    many.line_to({static_cast<float>(i), static_cast<float>((i % 2) * 10)});
  const PlanarFillShape shapes[] = {{&many, false}};
  EXPECT_FALSE(planar_fill_union(shapes));
  // Under the limit the same zigzag works.
  Path fewer;
  fewer.move_to({0, 0});
  for (int i = 1; i <= 100; ++i)
    fewer.line_to({static_cast<float>(i), static_cast<float>((i % 2) * 10)});
  const PlanarFillShape ok[] = {{&fewer, false}};
  EXPECT_TRUE(planar_fill_union(ok));
}

TEST(PlanarFillUnion, NonFiniteAndEmptyInputNeverCrash) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Path paths[] = {
      polygon({{0, 0}, {kNan, 0}, {10, 10}, {0, 10}}),
      polygon({{0, 0}, {kInf, 0}, {10, 10}}),
      polygon({{-kInf, kNan}, {kInf, kInf}}),
      Path{},
      polygon({{5, 5}}),
  };
  for (const Path& p : paths) {
    const PlanarFillShape shapes[] = {{&p, false}, {nullptr, true}};
    const std::optional<Path> u = planar_fill_union(shapes);
    if (!u) continue;  // giving up is allowed; a partial or broken answer is not
    for (Vec2 v : u->points()) {
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
  }
}

// Whether every vertex and every crossing of the polygons' edges lies at
// least `gap` from every edge it is not on: then no weld moves anything and
// the map's area must match the reference to rounding.
bool well_separated(const std::vector<std::vector<Vec2>>& polys, double gap) {
  struct Seg {
    Point64 a, b;
  };
  std::vector<Seg> segs;
  for (const auto& poly : polys) {
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
      segs.push_back({{a.x, a.y}, {b.x, b.y}});
    }
  }
  const auto dist = [](Point64 p, const Seg& s) {
    const Point64 d = s.b - s.a;
    const double len2 = d.x * d.x + d.y * d.y;
    double t = len2 > 0 ? ((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s.a.x + d.x * t - p.x, s.a.y + d.y * t - p.y);
  };
  // Points with the two segments they lie on (or one, for a vertex's start).
  struct Mark {
    Point64 p;
    std::size_t s1, s2;
  };
  std::vector<Mark> marks;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    // The vertex at a's start belongs to this edge and the one before it in
    // its ring; checking it against all others but these is enough.
    marks.push_back({segs[i].a, i, i});
    for (std::size_t j = i + 1; j < segs.size(); ++j) {
      const Point64 r = segs[i].b - segs[i].a, q = segs[j].b - segs[j].a;
      const Point64 w = segs[j].a - segs[i].a;
      const double den = r.x * q.y - r.y * q.x;
      if (std::abs(den) < 1e-12) continue;
      const double t = (w.x * q.y - w.y * q.x) / den;
      const double u = (w.x * r.y - w.y * r.x) / den;
      if (t > 0 && t < 1 && u > 0 && u < 1) marks.push_back({segs[i].a + r * t, i, j});
    }
  }
  for (const Mark& m : marks) {
    for (std::size_t k = 0; k < segs.size(); ++k) {
      if (k == m.s1 || k == m.s2) continue;
      if (dist(m.p, segs[k]) < gap &&
          !(std::hypot(segs[k].a.x - m.p.x, segs[k].a.y - m.p.y) < 1e-9 ||
            std::hypot(segs[k].b.x - m.p.x, segs[k].b.y - m.p.y) < 1e-9)) {
        return false;
      }
    }
  }
  return true;
}

// Random polygons, star-shaped or self-crossing, under both rules: the
// union's area from the map matches the exact slab integral. Inputs where a
// weld would move geometry are drawn again, so the allowance is rounding.
TEST(PlanarFillUnion, AreaMatchesAnIndependentIntegral) {
  std::mt19937 rng(20240611);
  const auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
  };
  const auto random_polygon = [&] {
    const int n = 3 + static_cast<int>(rng() % 6);
    const bool star_shaped = rng() % 2 == 0;
    const double cx = uniform(100, 400), cy = uniform(100, 400);
    std::vector<Vec2> pts;
    for (int k = 0; k < n; ++k) {
      if (star_shaped) {
        const double a = 2 * std::numbers::pi * (k + uniform(0.1, 0.9)) / n;
        const double r = uniform(30, 150);
        pts.push_back(
            {static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
      } else {
        pts.push_back({static_cast<float>(uniform(0, 500)), static_cast<float>(uniform(0, 500))});
      }
    }
    return pts;
  };

  int checked = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int count = 1 + static_cast<int>(rng() % 5);
    std::vector<std::vector<Vec2>> polys;
    for (int s = 0; s < count; ++s)
      polys.push_back(random_polygon());
    if (!well_separated(polys, 1.0)) continue;
    ++checked;

    std::vector<Path> paths;
    std::vector<RefShape> refs;
    std::vector<PlanarFillShape> shapes;
    for (const auto& pts : polys) {
      paths.push_back(polygon(pts));
      refs.push_back(ref_shape({pts}, rng() % 2 == 0));
    }
    for (std::size_t s = 0; s < paths.size(); ++s)
      shapes.push_back({&paths[s], refs[s].even_odd});

    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::optional<Path> u = planar_fill_union(shapes);
    ASSERT_TRUE(u);
    const double want = reference_union_area(refs);
    EXPECT_NEAR(signed_area(*u), want, 1e-6 * want + 0.01);
  }
  EXPECT_GT(checked, 100);
}

TEST(PlanarFillInsideCutter, KeepsWhatLiesInside) {
  const Path square = rect(0, 0, 10, 10);
  struct Case {
    const char* name;
    Path cutter;
    std::size_t subpaths;
    double area;
    float max_x;
  };
  const Case cases[] = {
      {"left half", rect(-5, -5, 5, 15), 1, 50.0, 5.0f},
      {"far away", rect(100, 100, 110, 110), 0, 0.0, 0.0f},
      {"covering all", rect(-5, -5, 15, 15), 1, 100.0, 10.0f},
      {"inside, leaving a ring outside", rect(2, 2, 8, 8), 1, 36.0, 8.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Path> in = planar_fill_inside_cutter(square, false, c.cutter);
    ASSERT_TRUE(in);
    EXPECT_EQ(rings(*in).size(), c.subpaths);
    EXPECT_NEAR(signed_area(*in), c.area, 1e-3);
    for (Vec2 v : in->points())
      EXPECT_LE(v.x, c.max_x);
  }
}

TEST(ParamSpansAppend, MergesContinuingSpansOfOneDirection) {
  struct Case {
    std::vector<SourceRange> first, second, want;
  };
  const Case cases[] = {
      {{{0, 1}}, {{1, 2}, {5, 4}}, {{0, 2}, {5, 4}}},
      {{{1, 0}}, {{0, 0.5}}, {{1, 0}, {0, 0.5}}},
      {{{2, 1.5}}, {{1.5, 1}}, {{2, 1}}},
      {{{0, 1}}, {{1.5, 2}}, {{0, 1}, {1.5, 2}}},
      {{}, {{3, 4}, {4, 4.5}}, {{3, 4.5}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(param_spans_append(c.first, c.second), c.want);
  }
}

}  // namespace
}  // namespace kestrova
