#include "geom/planar_faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "geom/path.hpp"
#include "geom/planar_map.hpp"
#include "geom/planar_uses.hpp"

namespace kestrova {
namespace {

Path polygon(std::initializer_list<Vec2> pts) {
  Path p;
  bool first = true;
  for (Vec2 v : pts) {
    if (first) {
      p.move_to(v);
      first = false;
    } else {
      p.line_to(v);
    }
  }
  p.close();
  return p;
}

Path rect(float x0, float y0, float x1, float y1) {
  return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::size_t subpaths(const Path& p) {
  std::size_t n = 0;
  for (PathCmd c : p)
    n += c.tag == PathTag::MoveTo ? 1 : 0;
  return n;
}

// Signed area (y up: counter-clockwise positive) of every subpath together,
// curves sampled finely enough for the tolerances used here.
double signed_area(const Path& p) {
  double sum = 0;
  Vec2 start{}, cur{};
  const auto edge = [&](Vec2 a, Vec2 b) {
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  };
  for (PathCmd c : p) {
    switch (c.tag) {
      case PathTag::MoveTo:
        if (!(cur == start)) edge(cur, start);
        start = cur = c.p[0];
        break;
      case PathTag::LineTo:
        edge(cur, c.p[0]);
        cur = c.p[0];
        break;
      case PathTag::QuadTo:
      case PathTag::CubicTo: {
        const Vec2 c1 = c.tag == PathTag::CubicTo ? c.p[0] : cur + (c.p[0] - cur) * (2.f / 3);
        const Vec2 end = c.end();
        const Vec2 c2 = c.tag == PathTag::CubicTo ? c.p[1] : end + (c.p[0] - end) * (2.f / 3);
        Vec2 prev = cur;
        for (int k = 1; k <= 256; ++k) {
          const float t = k / 256.f, s = 1 - t;
          const Vec2 q =
              cur * (s * s * s) + c1 * (3 * s * s * t) + c2 * (3 * s * t * t) + end * (t * t * t);
          edge(prev, q);
          prev = q;
        }
        cur = end;
        break;
      }
      case PathTag::Close:
        edge(cur, start);
        cur = start;
        break;
    }
  }
  if (!(cur == start)) edge(cur, start);
  return 0.5 * sum;
}

std::optional<PlanarFaces> faces_of(const PlanarGraph& g) {
  return planar_faces_build(g.vertices, g.edges);
}

PlanarGraph graph_of(std::initializer_list<const Path*> paths) {
  std::vector<PlanarInput> inputs;
  for (const Path* p : paths)
    inputs.push_back({0u, std::nullopt, p, false});
  std::optional<PlanarGraph> g = planar_map_edges(inputs, nullptr);
  EXPECT_TRUE(g.has_value());
  return g ? std::move(*g) : PlanarGraph{};
}

// ---------------------------------------------------------------------------
// Faces and regions.

TEST(PlanarFaces, SquareHasAnInsideAndAnOutside) {
  const Path square = rect(0, 0, 10, 10);
  const PlanarGraph g = graph_of({&square});
  ASSERT_EQ(g.vertices.size(), 4u);
  ASSERT_EQ(g.edges.size(), 4u);
  const std::optional<PlanarFaces> f = faces_of(g);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->faces.size(), 2u);
  ASSERT_EQ(f->regions.size(), 1u);
  const MapRegion& region = f->regions[0];
  ASSERT_EQ(region.faces.size(), 1u);
  const MapFace& inside = f->faces[region.faces[0]];
  const MapFace& outside = f->faces[1 - region.faces[0]];
  EXPECT_NEAR(inside.area, 100.0, 1e-9);
  EXPECT_NEAR(outside.area, -100.0, 1e-9);
  EXPECT_EQ(outside.region, kNoRegion);
  ASSERT_TRUE(region.has_sample);
  EXPECT_GT(region.sample.x, 0);
  EXPECT_LT(region.sample.x, 10);
  EXPECT_GT(region.sample.y, 0);
  EXPECT_LT(region.sample.y, 10);
  // Every half-edge sits in exactly one face, and the faces close up.
  for (const MapFace& face : f->faces) {
    for (std::size_t i = 0; i < face.half_edges.size(); ++i) {
      const HalfEdgeId h = face.half_edges[i];
      const HalfEdgeId next = face.half_edges[(i + 1) % face.half_edges.size()];
      EXPECT_EQ(planar_face_next(*f, g.edges, h), next);
    }
  }
}

TEST(PlanarFaces, ComponentsAndHolesMakeRegions) {
  const Path big = rect(0, 0, 10, 10);
  const Path small = rect(3, 3, 6, 6);
  const Path apart = rect(20, 0, 30, 10);

  // Square with a square inside: the inner component's outer face is the
  // big square's hole; the inner square is a region of its own.
  {
    const PlanarGraph g = graph_of({&big, &small});
    const std::optional<PlanarFaces> f = faces_of(g);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->faces.size(), 4u);
    ASSERT_EQ(f->regions.size(), 2u);
    const MapRegion* ring = nullptr;
    const MapRegion* inner = nullptr;
    for (const MapRegion& r : f->regions) {
      (f->faces[r.faces[0]].area > 50 ? ring : inner) = &r;
    }
    ASSERT_TRUE(ring && inner);
    ASSERT_EQ(ring->faces.size(), 2u);
    EXPECT_NEAR(f->faces[ring->faces[1]].area, -9.0, 1e-9);
    EXPECT_NE(f->faces[ring->faces[0]].component, f->faces[ring->faces[1]].component);
    EXPECT_EQ(inner->faces.size(), 1u);
    // The ring's sample point lies in the ring, not in the hole.
    ASSERT_TRUE(ring->has_sample);
    const Point64 s = ring->sample;
    EXPECT_FALSE(s.x > 3 && s.x < 6 && s.y > 3 && s.y < 6);
  }
  // Two squares apart: two components whose outer faces have no region.
  {
    const PlanarGraph g = graph_of({&big, &apart});
    const std::optional<PlanarFaces> f = faces_of(g);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->faces.size(), 4u);
    EXPECT_EQ(f->regions.size(), 2u);
    for (const MapFace& face : f->faces) {
      EXPECT_EQ(face.region == kNoRegion, face.area < 0);
    }
  }
}

TEST(PlanarFaces, SameTangentCurvesAreOrderedWhereTheyPart) {
  // Both curves leave the origin along +x; the one bending down comes first
  // in the path, so a tangent-only order would keep it first.
  Path p;
  p.move_to({0, 0});
  p.cubic_to({5, 0}, {8, -2}, {10, -5});
  p.line_to({10, 5});
  p.cubic_to({8, 2}, {5, 0}, {0, 0});
  p.close();
  const PlanarGraph g = graph_of({&p});
  const std::optional<PlanarFaces> f = faces_of(g);
  ASSERT_TRUE(f);
  std::size_t origin = g.vertices.size();
  for (std::size_t v = 0; v < g.vertices.size(); ++v) {
    if (g.vertices[v].position == Point64{0, 0}) origin = v;
  }
  ASSERT_LT(origin, g.vertices.size());
  const std::vector<HalfEdgeId>& out = f->outgoing[origin];
  ASSERT_EQ(out.size(), 2u);
  // Counter-clockwise from +x: the upward curve (y > 0 at the common
  // distance) before the downward one.
  const auto bends_up = [&](HalfEdgeId h) {
    const MapEdge& e = g.edges[half_edge_edge(h)];
    const Point64 far = (h & 1u) ? e.p0 : e.p3;
    return far.y > 0;
  };
  EXPECT_TRUE(bends_up(out[0]));
  EXPECT_FALSE(bends_up(out[1]));
  EXPECT_GT(out[0], out[1]);  // the opposite of half-edge order
  EXPECT_EQ(f->regions.size(), 1u);
}

// Hand-made maps: shapes the edge stage would never hand over.
TEST(PlanarFaces, HandMadeMaps) {
  const auto vertex = [](double x, double y) {
    MapVertex v;
    v.position = {x, y};
    return v;
  };
  const auto line = [](const std::vector<MapVertex>& vs, std::uint64_t a, std::uint64_t b) {
    MapEdge e;
    e.a = a;
    e.b = b;
    e.p0 = vs[a].position;
    e.p3 = vs[b].position;
    e.c1 = e.p0 + (e.p3 - e.p0) * (1.0 / 3);
    e.c2 = e.p0 + (e.p3 - e.p0) * (2.0 / 3);
    e.is_line = true;
    return e;
  };

  // No edges at all passes the check.
  {
    const std::vector<MapVertex> vs{vertex(0, 0)};
    const std::optional<PlanarFaces> f = planar_faces_build(vs, {});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->faces.empty());
    EXPECT_TRUE(f->regions.empty());
  }
  // A sliver no scan line crosses wider than 1e-6 gets no sample point.
  {
    const std::vector<MapVertex> vs{vertex(0, 0), vertex(1e-7, 5), vertex(0, 10)};
    const std::vector<MapEdge> es{line(vs, 0, 1), line(vs, 1, 2), line(vs, 2, 0)};
    const std::optional<PlanarFaces> f = planar_faces_build(vs, es);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->regions.size(), 1u);
    EXPECT_FALSE(f->regions[0].has_sample);
  }
  // Square with both diagonals and no vertex where they cross: the rotation
  // is no plane embedding and Euler's formula fails.
  {
    const std::vector<MapVertex> vs{vertex(0, 0), vertex(10, 0), vertex(10, 10), vertex(0, 10)};
    const std::vector<MapEdge> es{line(vs, 0, 1), line(vs, 1, 2), line(vs, 2, 3),
                                  line(vs, 3, 0), line(vs, 0, 2), line(vs, 1, 3)};
    EXPECT_FALSE(planar_faces_build(vs, es));
  }
  // An edge naming a vertex that does not exist.
  {
    const std::vector<MapVertex> vs{vertex(0, 0), vertex(10, 0)};
    std::vector<MapEdge> es{line(vs, 0, 1)};
    es[0].b = 7;
    EXPECT_FALSE(planar_faces_build(vs, es));
  }
}

// The grid may answer extra boxes but never miss one that holds the point,
// corners and sides included, and answers in ascending order.
TEST(PlanarBoxGrid, NeverMissesABoxThatHoldsThePoint) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(7);
  const auto coord = [&] { return static_cast<double>(rng() % 1000) / 10.0; };
  std::vector<PlanarBoxGrid::Box> boxes;
  for (int i = 0; i < 400; ++i) {
    const double x = coord(), y = coord();
    const double w = (i % 10 == 0) ? 90.0 : static_cast<double>(rng() % 50) / 10.0;
    boxes.push_back({x, y, x + w, y + w / 2});
  }
  boxes.push_back({kInf, kInf, -kInf, -kInf});  // empty
  boxes.push_back({-kInf, 0, kInf, 1});         // unbounded
  boxes.push_back({kNan, 0, 1, 1});             // NaN side
  boxes.push_back({5, 5, 5, 5});                // a point
  const PlanarBoxGrid grid(boxes);

  std::vector<Point64> points{{5, 5}, {-1, 0.5}, {1000, 0.5}, {kNan, 1}};
  for (const PlanarBoxGrid::Box& b : boxes) {
    points.push_back({b.min_x, b.min_y});
    points.push_back({b.max_x, b.max_y});
    points.push_back({b.min_x, b.max_y});
  }
  for (int i = 0; i < 2000; ++i)
    points.push_back({coord(), coord()});

  std::vector<std::size_t> found;
  for (const Point64 p : points) {
    grid.query(p, found);
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const PlanarBoxGrid::Box& b = boxes[i];
      const bool holds = b.min_x <= p.x && p.x <= b.max_x && b.min_y <= p.y && p.y <= b.max_y;
      if (holds) {
        EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
            << "box " << i << " at " << p.x << ", " << p.y;
      }
    }
    // The NaN box is offered for every point.
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), boxes.size() - 2));
  }
}

// ---------------------------------------------------------------------------
// Fills, strokes and output.

struct Shape {
  Path path;
  std::optional<std::uint32_t> fill;
  std::optional<std::uint32_t> stroke;
  bool even_odd = false;
};

std::optional<PlanarOutput> build(const std::vector<Shape>& shapes, const Path* cutter = nullptr) {
  std::vector<PlanarInput> inputs;
  for (const Shape& s : shapes)
    inputs.push_back({s.fill, s.stroke, &s.path, s.even_odd});
  return planar_map_build(inputs, cutter);
}

double length(const Path& p) {
  double sum = 0;
  Vec2 cur{}, start{};
  for (PathCmd c : p) {
    if (c.tag == PathTag::MoveTo) start = cur = c.p[0];
    if (c.tag == PathTag::LineTo) {
      sum += std::hypot(c.p[0].x - cur.x, c.p[0].y - cur.y);
      cur = c.p[0];
    }
    if (c.tag == PathTag::Close) {
      sum += std::hypot(start.x - cur.x, start.y - cur.y);
      cur = start;
    }
  }
  return sum;
}

// One expected fill: the input it belongs to, its key, subpath count, area.
struct FillWant {
  std::uint64_t shape;
  std::uint32_t key;
  std::size_t subpaths;
  double area;
  bool inside = false;
};

// One expected group of strokes of one input.
struct StrokeWant {
  std::uint64_t shape;
  std::uint32_t key;
  std::size_t count;
  double total_length;
};

struct OutputCase {
  std::string name;
  std::vector<Shape> shapes;
  std::optional<Path> cutter;
  std::vector<FillWant> fills;
  std::vector<StrokeWant> strokes;
};

TEST(PlanarOutput, MergeDrawingCases) {
  Path open_line;
  open_line.move_to({-5, 5});
  open_line.line_to({15, 5});
  Path diag1, diag2;
  diag1.move_to({0, 0});
  diag1.line_to({10, 10});
  diag2.move_to({0, 10});
  diag2.line_to({10, 0});

  const std::vector<OutputCase> cases = {
      {"overlapping squares, different fills, stroked",
       {{rect(0, 0, 10, 10), 1u, 7u}, {rect(5, 5, 15, 15), 2u, 8u}},
       std::nullopt,
       {{0, 1, 1, 75.0}, {1, 2, 1, 100.0}},
       // A's sides outside B (cut at the two crossings) and B's six pieces;
       // corners and three-way vertices end every chain.
       {{0, 7, 4, 30.0}, {1, 8, 6, 40.0}}},
      {"overlapping squares, equal fills, no strokes",
       {{rect(0, 0, 10, 10), 3u, std::nullopt}, {rect(5, 5, 15, 15), 3u, std::nullopt}},
       std::nullopt,
       {{1, 3, 1, 175.0}},
       {}},
      {"identical squares: the upper one wins fill and outline",
       {{rect(0, 0, 10, 10), 1u, 7u}, {rect(0, 0, 10, 10), 2u, 8u}},
       std::nullopt,
       {{1, 2, 1, 100.0}},
       {{1, 8, 4, 40.0}}},
      {"stroked line above a square cuts it in two and stays one stroke",
       {{rect(0, 0, 10, 10), 1u, std::nullopt}, {open_line, std::nullopt, 5u}},
       std::nullopt,
       {{0, 1, 1, 50.0}, {0, 1, 1, 50.0}},
       {{1, 5, 1, 20.0}}},
      {"stroked line below a square is hidden inside it",
       {{open_line, std::nullopt, 5u}, {rect(0, 0, 10, 10), 1u, std::nullopt}},
       std::nullopt,
       {{1, 1, 1, 100.0}},
       {{0, 5, 2, 10.0}}},
      {"square with a square of another fill inside",
       {{rect(0, 0, 10, 10), 1u, std::nullopt}, {rect(3, 3, 7, 7), 2u, std::nullopt}},
       std::nullopt,
       {{0, 1, 2, 84.0}, {1, 2, 1, 16.0}},
       {}},
      {"X of two strokes meets at one exact crossing",
       {{diag1, std::nullopt, 1u}, {diag2, std::nullopt, 2u}},
       std::nullopt,
       {},
       {{0, 1, 2, std::sqrt(200.0)}, {1, 2, 2, std::sqrt(200.0)}}},
      {"half-square cutter splits the fill and never shows",
       {{rect(0, 0, 10, 10), 4u, std::nullopt}},
       rect(-5, -5, 5, 15),
       {{0, 4, 1, 50.0, true}, {0, 4, 1, 50.0, false}},
       {}},
      {"stroke-only square covers nothing",
       {{rect(0, 0, 10, 10), std::nullopt, 9u}},
       std::nullopt,
       {},
       {{0, 9, 4, 40.0}}},
  };

  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlanarOutput> out = build(c.shapes, c.cutter ? &*c.cutter : nullptr);
    ASSERT_TRUE(out);

    ASSERT_EQ(out->fills.size(), c.fills.size());
    std::vector<bool> matched(out->fills.size(), false);
    for (const FillWant& want : c.fills) {
      bool found = false;
      for (std::size_t i = 0; i < out->fills.size() && !found; ++i) {
        const PlanarPath& f = out->fills[i];
        if (matched[i] || f.shape != want.shape || f.key != want.key || f.inside != want.inside ||
            subpaths(f.path) != want.subpaths || std::abs(signed_area(f.path) - want.area) > 1e-3) {
          continue;
        }
        EXPECT_TRUE(f.spans.empty());
        matched[i] = found = true;
      }
      EXPECT_TRUE(found) << "fill of shape " << want.shape << " with area " << want.area;
    }

    std::size_t strokes = 0;
    for (const StrokeWant& want : c.strokes) {
      std::size_t count = 0;
      double total = 0;
      for (const PlanarPath& s : out->strokes) {
        if (s.shape != want.shape) continue;
        EXPECT_EQ(s.key, want.key);
        EXPECT_FALSE(s.inside);
        EXPECT_EQ(subpaths(s.path), 1u);
        ++count;
        total += length(s.path);
      }
      EXPECT_EQ(count, want.count) << "strokes of shape " << want.shape;
      EXPECT_NEAR(total, want.total_length, 1e-3) << "strokes of shape " << want.shape;
      strokes += count;
    }
    EXPECT_EQ(out->strokes.size(), strokes);
  }
}

TEST(PlanarOutput, StrokeAboveSquareKeepsItsSourceSpan) {
  Path line;
  line.move_to({-5, 5});
  line.line_to({15, 5});
  const std::optional<PlanarOutput> out =
      build({{rect(0, 0, 10, 10), 1u, std::nullopt}, {line, std::nullopt, 5u}});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->strokes.size(), 1u);
  const PlanarPath& s = out->strokes[0];
  // Three pieces rejoined into the one line they were cut from.
  ASSERT_EQ(s.path.size(), 2u);
  EXPECT_EQ(s.path.tag(1), PathTag::LineTo);
  // One span over the whole LineTo (command 1), in one direction or the
  // other.
  ASSERT_EQ(s.spans.size(), 1u);
  EXPECT_NEAR(std::min(s.spans[0].start, s.spans[0].end), 1.0, 1e-9);
  EXPECT_NEAR(std::max(s.spans[0].start, s.spans[0].end), 2.0, 1e-9);
}

TEST(PlanarOutput, XCrossingIsExact) {
  Path d1, d2;
  d1.move_to({0, 0});
  d1.line_to({10, 10});
  d2.move_to({0, 10});
  d2.line_to({10, 0});
  const std::optional<PlanarOutput> out = build({{d1, std::nullopt, 1u}, {d2, std::nullopt, 2u}});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->strokes.size(), 4u);
  for (const PlanarPath& s : out->strokes) {
    ASSERT_EQ(s.path.size(), 2u);
    const bool starts = s.path[0].p[0] == Vec2{5, 5};
    const bool ends = s.path[1].p[0] == Vec2{5, 5};
    EXPECT_TRUE(starts != ends);
    // Each half maps back to half of its source line.
    ASSERT_EQ(s.spans.size(), 1u);
    EXPECT_NEAR(std::abs(s.spans[0].end - s.spans[0].start), 0.5, 1e-9);
  }
}

TEST(PlanarOutput, StrokedCircleIsOneClosedStroke) {
  // Four smooth quarter arcs.
  constexpr float k = 0.5522847f * 10;
  Path circle;
  circle.move_to({10, 0});
  circle.cubic_to({10, k}, {k, 10}, {0, 10});
  circle.cubic_to({-k, 10}, {-10, k}, {-10, 0});
  circle.cubic_to({-10, -k}, {-k, -10}, {0, -10});
  circle.cubic_to({k, -10}, {10, -k}, {10, 0});
  circle.close();
  const std::optional<PlanarOutput> out = build({{circle, 1u, 2u}});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->fills.size(), 1u);
  EXPECT_NEAR(signed_area(out->fills[0].path), 314.16, 0.5);
  ASSERT_EQ(out->strokes.size(), 1u);
  const Path& s = out->strokes[0].path;
  EXPECT_EQ(subpaths(s), 1u);
  EXPECT_EQ(s.tag(s.size() - 1), PathTag::Close);
  EXPECT_EQ(s.size(), 6u);  // MoveTo, four curves, Close
}

TEST(PlanarOutput, StrokesCrossingTheCutterSayWhetherInside) {
  // A stroke-only line crossing a cutter: the piece within it is inside.
  Path line;
  line.move_to({-10, 5});
  line.line_to({20, 5});
  const Path cutter = rect(0, 0, 10, 10);
  const std::optional<PlanarOutput> out = build({{line, std::nullopt, 3u}}, &cutter);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->fills.empty());
  ASSERT_EQ(out->strokes.size(), 3u);
  std::size_t inside = 0;
  for (const PlanarPath& s : out->strokes) {
    const float mid_x = (s.path[0].p[0].x + s.path[1].p[0].x) / 2;
    EXPECT_EQ(s.inside, mid_x > 0 && mid_x < 10);
    inside += s.inside ? 1 : 0;
  }
  EXPECT_EQ(inside, 1u);
}

}  // namespace
}  // namespace kestrova
