#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "geom/path.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {
namespace {

const float kNaNf = std::numeric_limits<float>::quiet_NaN();

PlanarInput stroke_only(const Path& p, std::uint32_t key = 1) {
  return {std::nullopt, key, &p, false};
}
PlanarInput fill_only(const Path& p) {
  return {0u, std::nullopt, &p, false};
}
PlanarInput fill_and_stroke(const Path& p) {
  return {0u, 1u, &p, false};
}

Path polyline(std::initializer_list<Vec2> pts, bool closed = false) {
  Path p;
  bool first = true;
  for (Vec2 v : pts) {
    if (first) {
      p.move_to(v);
    } else {
      p.line_to(v);
    }
    first = false;
  }
  if (closed) p.close();
  return p;
}

const Path kSquare = polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);

std::size_t edges_from(const PlanarGraph& g, std::uint64_t segment) {
  return static_cast<std::size_t>(std::count_if(
      g.edges.begin(), g.edges.end(), [&](const MapEdge& e) { return e.source == segment; }));
}

std::size_t fixed_vertices(const PlanarGraph& g) {
  return static_cast<std::size_t>(std::count_if(g.vertices.begin(), g.vertices.end(),
                                                [](const MapVertex& v) { return v.fixed; }));
}

// Every map edge joins two distinct vertices and its ends sit on them.
void expect_consistent(const PlanarGraph& g) {
  for (const MapEdge& e : g.edges) {
    ASSERT_LT(e.a, g.vertices.size());
    ASSERT_LT(e.b, g.vertices.size());
    EXPECT_NE(e.a, e.b);
    EXPECT_EQ(e.p0, g.vertices[e.a].position);
    EXPECT_EQ(e.p3, g.vertices[e.b].position);
    EXPECT_LT(e.t_start, e.t_end);
    ASSERT_LT(e.source, g.segments.size());
  }
}

// ---------------------------------------------------------------------------
// Source segments.

TEST(PlanarEdges, SourceSegmentsFromPaths) {
  const Path open = polyline({{0, 0}, {4, 0}, {4, 4}});
  const Path closed = polyline({{0, 0}, {4, 0}, {4, 4}}, true);
  const Path two_open = polyline({{0, 0}, {4, 0}, {4, 4}});
  Path two = two_open;
  two.move_to({10, 0});
  two.line_to({14, 0});
  two.line_to({14, 4});
  const Path with_nan = polyline({{0, 0}, {kNaNf, 0}, {4, 4}, {4, 8}});

  struct Case {
    const char* name;
    PlanarInput input;
    // Per segment: t0, stroked.
    std::vector<std::pair<double, int>> expected;
  };
  const Case cases[] = {
      // A filled open path gets an invisible closing line at the path's end.
      {"open filled and stroked", fill_and_stroke(open), {{1, 1}, {2, 1}, {3, 0}}},
      {"open filled", fill_only(open), {{1, 0}, {2, 0}, {3, 0}}},
      {"open stroke only", stroke_only(open), {{1, 1}, {2, 1}}},
      // A Close draws the closing line with the shape's stroke.
      {"closed", fill_and_stroke(closed), {{1, 1}, {2, 1}, {3, 1}}},
      {"two open subpaths filled",
       fill_and_stroke(two),
       {{1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}}},
      {"neither fill nor stroke", {std::nullopt, std::nullopt, &open, false}, {}},
      {"no path", {0u, 1u, nullptr, false}, {}},
      // Both lines touching the NaN point are dropped.
      {"non-finite point", stroke_only(with_nan), {{3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::vector<PlanarSegment>> segs = planar_source_edges({&c.input, 1});
    ASSERT_TRUE(segs.has_value());
    ASSERT_EQ(segs->size(), c.expected.size());
    for (std::size_t k = 0; k < segs->size(); ++k) {
      const PlanarSegment& s = (*segs)[k];
      EXPECT_EQ(s.t0, c.expected[k].first);
      EXPECT_EQ(s.t1, c.expected[k].first + 1);
      EXPECT_EQ(s.stroked, c.expected[k].second);
      EXPECT_EQ(s.is_line, 1);
      EXPECT_EQ(s.shape, 0u);
    }
  }
}

TEST(PlanarEdges, QuadraticBecomesCubicAndLoopIsSplit) {
  Path p;
  p.move_to({0, 0});
  p.quad_to({3, 6}, {6, 0});
  p.cubic_to({16, 0}, {16, 10}, {6.1f, 0});
  const PlanarInput in = stroke_only(p);
  const std::optional<std::vector<PlanarSegment>> segs = planar_source_edges({&in, 1});
  ASSERT_TRUE(segs.has_value());
  ASSERT_EQ(segs->size(), 3u);
  const PlanarSegment& q = (*segs)[0];
  EXPECT_EQ(q.is_line, 0);
  EXPECT_NEAR(q.p1.x, 2, 1e-12);
  EXPECT_NEAR(q.p1.y, 4, 1e-12);
  EXPECT_NEAR(q.p2.x, 4, 1e-12);
  EXPECT_NEAR(q.p2.y, 4, 1e-12);
  // The loop's ends are 0.1 apart: split in two halves before anything else.
  EXPECT_EQ((*segs)[1].t0, 2.0);
  EXPECT_EQ((*segs)[1].t1, 2.5);
  EXPECT_EQ((*segs)[2].t0, 2.5);
  EXPECT_EQ((*segs)[2].t1, 3.0);
}

// ---------------------------------------------------------------------------
// The cut-up map.

TEST(PlanarEdges, MapStructure) {
  const Path diag1 = polyline({{0, 0}, {2, 2}});
  const Path diag2 = polyline({{0, 2}, {2, 0}});
  const Path horiz = polyline({{0, 0}, {2, 0}});
  const Path near_miss = polyline({{1, 0.1f}, {1, 2}});
  const Path short_gap = polyline({{2.1f, 0}, {4, 0}});
  const Path long_line = polyline({{0, 0}, {4, 0}});
  const Path cross_a = polyline({{1, -1}, {3, 1}});
  const Path cross_b = polyline({{3.1f, -1}, {1.1f, 1}});
  Path loop;
  loop.move_to({0, 0});
  loop.cubic_to({10, 0}, {10, 10}, {0.1f, 0});
  Path self_cross;
  self_cross.move_to({0, 0});
  self_cross.cubic_to({10, 10}, {-10, 10}, {1, 0});

  struct Case {
    const char* name;
    std::vector<PlanarInput> inputs;
    std::size_t segments;
    std::size_t vertices;
    std::size_t edges;
    std::size_t fixed;
  };
  const Case cases[] = {
      {"X crossing", {stroke_only(diag1), stroke_only(diag2)}, 2, 5, 4, 1},
      {"identical squares", {fill_and_stroke(kSquare), fill_and_stroke(kSquare)}, 8, 4, 4, 0},
      {"near miss of 0.1 welded", {stroke_only(horiz), stroke_only(near_miss)}, 2, 4, 3, 1},
      {"ends 0.1 apart weld", {stroke_only(horiz), stroke_only(short_gap)}, 2, 3, 2, 0},
      // Three crossings within 0.2 of each other make one vertex; the short
      // pieces between them vanish.
      {"crossings welded together",
       {stroke_only(long_line), stroke_only(cross_a), stroke_only(cross_b)},
       3,
       7,
       6,
       1},
      {"loop with close ends", {stroke_only(loop)}, 2, 2, 2, 0},
      {"self-crossing cubic is not cut", {stroke_only(self_cross)}, 1, 2, 1, 0},
      {"nothing", {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PlanarGraph> g = planar_map_edges(c.inputs, nullptr);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->segments.size(), c.segments);
    EXPECT_EQ(g->vertices.size(), c.vertices);
    EXPECT_EQ(g->edges.size(), c.edges);
    EXPECT_EQ(fixed_vertices(*g), c.fixed);
    expect_consistent(*g);
  }
}

TEST(PlanarEdges, XCrossingIsTheExactIntersection) {
  const Path a = polyline({{0, 0}, {2, 2}});
  const Path b = polyline({{0, 2}, {2, 0}});
  const std::vector<PlanarInput> inputs = {stroke_only(a), stroke_only(b)};
  const std::optional<PlanarGraph> g = planar_map_edges(inputs, nullptr);
  ASSERT_TRUE(g.has_value());
  const auto fixed = std::find_if(g->vertices.begin(), g->vertices.end(),
                                  [](const MapVertex& v) { return v.fixed; });
  ASSERT_NE(fixed, g->vertices.end());
  EXPECT_NEAR(fixed->position.x, 1.0, 1e-12);
  EXPECT_NEAR(fixed->position.y, 1.0, 1e-12);
  const std::uint64_t centre = static_cast<std::uint64_t>(fixed - g->vertices.begin());
  for (const MapEdge& e : g->edges) {
    EXPECT_TRUE(e.a == centre || e.b == centre);
    EXPECT_EQ(e.shapes, (std::vector<std::uint64_t>{g->segments[e.source].shape}));
  }
  EXPECT_EQ(edges_from(*g, 0), 2u);
  EXPECT_EQ(edges_from(*g, 1), 2u);
}

TEST(PlanarEdges, SharedEdgesCarryEveryStrokedShape) {
  struct Case {
    const char* name;
    PlanarInput lower;
    PlanarInput upper;
    std::vector<std::uint64_t> shapes;
  };
  const Case cases[] = {
      {"both stroked", fill_and_stroke(kSquare), fill_and_stroke(kSquare), {0, 1}},
      {"lower stroked", fill_and_stroke(kSquare), fill_only(kSquare), {0}},
      {"upper stroked", fill_only(kSquare), fill_and_stroke(kSquare), {1}},
      {"neither stroked", fill_only(kSquare), fill_only(kSquare), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlanarInput> inputs = {c.lower, c.upper};
    const std::optional<PlanarGraph> g = planar_map_edges(inputs, nullptr);
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->edges.size(), 4u);
    for (const MapEdge& e : g->edges) {
      EXPECT_EQ(e.shapes, c.shapes);
      // The lower square's segments made the edges; the upper one's folded in.
      EXPECT_LT(e.source, 4u);
    }
  }
}

TEST(PlanarEdges, NearMissWeldsOntoTheCrossedLine) {
  const Path horiz = polyline({{0, 0}, {2, 0}});
  const Path near_miss = polyline({{1, 0.1f}, {1, 2}});
  const std::vector<PlanarInput> inputs = {stroke_only(horiz), stroke_only(near_miss)};
  const std::optional<PlanarGraph> g = planar_map_edges(inputs, nullptr);
  ASSERT_TRUE(g.has_value());
  ASSERT_EQ(edges_from(*g, 1), 1u);
  const MapEdge& up = *std::find_if(g->edges.begin(), g->edges.end(),
                                    [](const MapEdge& e) { return e.source == 1; });
  // The touch cut the horizontal line at its middle and pinned the vertex
  // there; the vertical line's end moved onto it.
  EXPECT_NEAR(up.p0.x, 1.0, 1e-12);
  EXPECT_NEAR(up.p0.y, 0.0, 1e-12);
  EXPECT_EQ(edges_from(*g, 0), 2u);
  for (const MapEdge& e : g->edges) {
    if (e.source == 0) {
      EXPECT_TRUE(e.a == up.a || e.b == up.a);
    }
  }
  // A line keeps its control points at the thirds of its new chord.
  EXPECT_NEAR(up.c1.y, up.p0.y + (up.p3.y - up.p0.y) / 3, 1e-12);
}

TEST(PlanarEdges, EndsWithinSnapMeetAtTheMeanOfTheirSamples) {
  const Path a = polyline({{0, 0}, {2, 0}});
  const Path b = polyline({{2.1f, 0}, {4, 0}});
  const std::vector<PlanarInput> inputs = {stroke_only(a), stroke_only(b)};
  const std::optional<PlanarGraph> g = planar_map_edges(inputs, nullptr);
  ASSERT_TRUE(g.has_value());
  ASSERT_EQ(g->edges.size(), 2u);
  EXPECT_EQ(g->edges[0].b, g->edges[1].a);
  const MapVertex& joint = g->vertices[g->edges[0].b];
  EXPECT_EQ(joint.samples.size(), 2u);
  EXPECT_NEAR(joint.position.x, (2.0 + static_cast<double>(2.1f)) / 2, 1e-12);
  EXPECT_EQ(joint.position.y, 0.0);
}

TEST(PlanarEdges, CutterSegmentsCarryNoShape) {
  const Path cutter = polyline({{2, -1}, {2, 5}, {6, 5}});
  const std::vector<PlanarInput> inputs = {fill_only(kSquare)};
  const std::optional<PlanarGraph> g = planar_map_edges(inputs, &cutter);
  ASSERT_TRUE(g.has_value());
  // The cutter has no fill, so its open outline gets no closing line.
  ASSERT_EQ(g->segments.size(), 6u);
  for (std::size_t k = 4; k < 6; ++k) {
    EXPECT_EQ(g->segments[k].shape, kNoShape);
    EXPECT_EQ(g->segments[k].stroked, 1);
  }
  std::size_t cutter_edges = 0;
  for (const MapEdge& e : g->edges) {
    const bool on_cutter = g->segments[e.source].shape == kNoShape;
    EXPECT_EQ(e.shapes,
              on_cutter ? std::vector<std::uint64_t>{kNoShape} : std::vector<std::uint64_t>{});
    cutter_edges += on_cutter ? 1 : 0;
  }
  // The vertical cut crosses the square's bottom and top: three pieces; the
  // top line lies outside and stays whole.
  EXPECT_EQ(cutter_edges, 4u);
  EXPECT_EQ(fixed_vertices(*g), 2u);
  expect_consistent(*g);
}

// ---------------------------------------------------------------------------
// Limits.

Path zigzag(std::size_t lines) {
  Path p;
  p.reserve(lines + 1, lines + 1);
  p.move_to({0, 0});
  for (std::size_t k = 1; k <= lines; ++k)
    p.line_to({static_cast<float>(k), static_cast<float>(k % 2)});
  return p;
}

TEST(PlanarEdges, EdgeLimit) {
  const Path at_limit = zigzag(20'000);
  const Path over_limit = zigzag(20'001);
  const Path one = polyline({{0, -5}, {1, -5}});

  const std::vector<PlanarInput> fits = {stroke_only(at_limit)};
  const std::optional<PlanarGraph> g = planar_map_edges(fits, nullptr);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->edges.size(), 20'000u);
  EXPECT_EQ(g->vertices.size(), 20'001u);

  const std::vector<PlanarInput> too_many = {stroke_only(over_limit)};
  EXPECT_FALSE(planar_source_edges(too_many).has_value());
  EXPECT_FALSE(planar_map_edges(too_many, nullptr).has_value());
  // Counted over all inputs, and with the cutter.
  const std::vector<PlanarInput> split = {stroke_only(at_limit), stroke_only(one)};
  EXPECT_FALSE(planar_map_edges(split, nullptr).has_value());
  EXPECT_FALSE(planar_map_edges(fits, &one).has_value());
  // A path far beyond the limit is refused without building all of it.
  const Path huge = zigzag(1'000'000);
  const std::vector<PlanarInput> far_too_many = {fill_and_stroke(huge)};
  EXPECT_FALSE(planar_map_edges(far_too_many, nullptr).has_value());
}

TEST(PlanarEdges, PairLimit) {
  // 2,900 overlapping lines make 4,203,550 candidate pairs.
  std::vector<Path> lines;
  lines.reserve(2'900);
  for (int k = 0; k < 2'900; ++k)
    lines.push_back(polyline({{0, k * 5e-5f}, {10, k * 5e-5f}}));
  std::vector<PlanarInput> inputs;
  for (const Path& p : lines)
    inputs.push_back(stroke_only(p));
  EXPECT_FALSE(planar_map_edges(inputs, nullptr).has_value());
}

TEST(PlanarEdges, CrossingSearchOutOfStepsGivesNone) {
  // Two long parabolas touching at the origin, curvatures 2^-20 apart: they
  // stay within the search's slack too long, while their ends lie too far
  // apart for a touch.
  const float s = 33554432.0f;  // 2^25
  Path a;
  a.move_to({-s, 524288.0f});
  a.quad_to({0, -524288.0f}, {s, 524288.0f});
  Path b;
  b.move_to({-s, 524287.5f});
  b.quad_to({0, -524287.5f}, {s, 524287.5f});
  const std::vector<PlanarInput> inputs = {stroke_only(a), stroke_only(b)};
  EXPECT_FALSE(planar_map_edges(inputs, nullptr).has_value());
}

TEST(PlanarEdges, SameInputSameMap) {
  const Path a = polyline({{0, 0}, {3, 3}, {0, 3}}, true);
  Path b;
  b.move_to({-1, 1});
  b.cubic_to({2, -2}, {4, 6}, {5, 1});
  const std::vector<PlanarInput> inputs = {fill_and_stroke(a), stroke_only(b), fill_only(kSquare)};
  const std::optional<PlanarGraph> g1 = planar_map_edges(inputs, &kSquare);
  const std::optional<PlanarGraph> g2 = planar_map_edges(inputs, &kSquare);
  ASSERT_TRUE(g1.has_value() && g2.has_value());
  ASSERT_EQ(g1->edges.size(), g2->edges.size());
  for (std::size_t k = 0; k < g1->edges.size(); ++k) {
    EXPECT_EQ(g1->edges[k].a, g2->edges[k].a);
    EXPECT_EQ(g1->edges[k].b, g2->edges[k].b);
    EXPECT_EQ(g1->edges[k].shapes, g2->edges[k].shapes);
  }
  expect_consistent(*g1);
}

}  // namespace
}  // namespace kestrova
