#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "geom/planar_curves.hpp"
#include "geom/planar_map.hpp"

namespace kestrova {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kAllOnes = std::numeric_limits<std::uint64_t>::max();

Point64 at_third(Point64 a, Point64 b, double k) {
  return {a.x + (b.x - a.x) * k / 3, a.y + (b.y - a.y) * k / 3};
}

void expect_near(Point64 a, Point64 b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// ---------------------------------------------------------------------------
// Pushing segments.

TEST(PlanarSegments, PushDropsUnusablePieces) {
  struct Case {
    const char* name;
    Point64 p[4];
  };
  const Case cases[] = {
      {"NaN", {{0, 0}, {1, kNaN}, {2, 0}, {3, 0}}},
      {"infinite", {{0, 0}, {1, 0}, {2, 0}, {kInf, 0}}},
      {"tiny control polygon", {{0, 0}, {3e-10, 0}, {6e-10, 0}, {9e-10, 0}}},
      {"one point", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PlanarSegment> segs;
    planar_push_segment(segs, 0, c.p[0], c.p[1], c.p[2], c.p[3], false, true, 0);
    EXPECT_TRUE(segs.empty());
  }
}

TEST(PlanarSegments, PushSplitsNearlyClosedLongCurve) {
  std::vector<PlanarSegment> segs;
  const Cubic64 c{{0, 0}, {1, 0}, {1, 1}, {0.1, 0}};
  planar_push_segment(segs, 7, c.p0, c.c1, c.c2, c.p3, false, true, 3);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].t0, 3.0);
  EXPECT_EQ(segs[0].t1, 3.5);
  EXPECT_EQ(segs[1].t0, 3.5);
  EXPECT_EQ(segs[1].t1, 4.0);
  EXPECT_EQ(segs[0].p0, c.p0);
  EXPECT_EQ(segs[1].p3, c.p3);
  EXPECT_EQ(segs[0].p3, segs[1].p0);
  // B(0.5) = (p0 + 3 p1 + 3 p2 + p3) / 8.
  expect_near(segs[0].p3, {0.7625, 0.375}, 1e-15);
  for (const PlanarSegment& s : segs) {
    EXPECT_EQ(s.shape, 7u);
    EXPECT_EQ(s.is_line, 0);
    EXPECT_EQ(s.stroked, 1);
  }
}

TEST(PlanarSegments, PushKeepsShortLineWhole) {
  std::vector<PlanarSegment> segs;
  const Point64 a{0, 0};
  const Point64 b{0.15, 0};
  planar_push_segment(segs, 2, a, at_third(a, b, 1), at_third(a, b, 2), b, true, false, 9);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].t0, 9.0);
  EXPECT_EQ(segs[0].t1, 10.0);
  EXPECT_EQ(segs[0].is_line, 1);
  EXPECT_EQ(segs[0].stroked, 0);
  EXPECT_EQ(segs[0].p3, b);
}

// ---------------------------------------------------------------------------
// Flattening.

TEST(PlanarSegments, FlattenPieceCounts) {
  struct Case {
    const char* name;
    Point64 p[4];
    bool is_line;
    std::size_t pieces;
  };
  const Case cases[] = {
      {"line", {{0, 0}, {0, 9}, {9, 9}, {9, 0}}, true, 1},
      {"even points on a line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false, 1},
      // |p0 − 2 p1 + p2| = 1, |p1 − 2 p2 + p3| = 0: ceil(sqrt(75)) = 9.
      {"m = 1", {{0, 0}, {1, 0}, {2, 1}, {3, 2}}, false, 9},
      {"m = 1e6", {{0, 0}, {1, 0}, {2, 1e6}, {3, 2e6}}, false, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlanarSegment> segs = {
        {c.p[0], c.p[1], c.p[2], c.p[3], 0, 1, 4, std::uint8_t(c.is_line), 0}};
    const ShapeOutline out = planar_flatten_shape(segs, 4, true);
    ASSERT_EQ(out.pieces.size(), c.pieces);
    EXPECT_EQ(out.pieces.front().from, c.p[0]);
    expect_near(out.pieces.back().to, c.p[3], 1e-9);
    for (std::size_t k = 1; k < out.pieces.size(); ++k) {
      EXPECT_EQ(out.pieces[k].from, out.pieces[k - 1].to);
    }
  }
}

TEST(PlanarSegments, FlattenTakesOnlyTheShapeAndBoundsControlPoints) {
  const std::vector<PlanarSegment> segs = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, 1, 1, 1, 0},
      {{50, 50}, {60, 60}, {70, 70}, {80, 80}, 0, 1, 2, 1, 0},
      {{3, 0}, {3, -5}, {7, 8}, {4, 1}, 1, 2, 1, 0, 0},
  };
  const ShapeOutline out = planar_flatten_shape(segs, 1, true);
  EXPECT_GE(out.pieces.size(), 2u);
  EXPECT_EQ(out.pieces.front().from, (Point64{0, 0}));
  EXPECT_EQ(out.pieces[1].from, (Point64{3, 0}));
  EXPECT_EQ(out.min, (Point64{0, -5}));
  EXPECT_EQ(out.max, (Point64{7, 8}));

  for (const auto& [shape, collect] :
       {std::pair{std::uint64_t{1}, false}, {std::uint64_t{9}, true}}) {
    const ShapeOutline none = planar_flatten_shape(segs, shape, collect);
    EXPECT_TRUE(none.pieces.empty());
    EXPECT_EQ(none.min, (Point64{kInf, kInf}));
    EXPECT_EQ(none.max, (Point64{-kInf, -kInf}));
  }
}

// ---------------------------------------------------------------------------
// Hole placement.

TEST(PlanarChains, RingMayHoldHole) {
  const std::vector<Point64> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<Point64> diamond = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
  struct Case {
    const char* name;
    double area;
    std::uint64_t label;
    std::vector<Point64> polygon;
    Point64 point;
    bool expected;
  };
  const Case cases[] = {
      {"inside", 16, 1, square, {2, 2}, true},
      {"outside", 16, 1, square, {5, 2}, false},
      {"area zero", 0, 1, square, {2, 2}, false},
      {"area NaN", kNaN, 1, square, {2, 2}, false},
      {"same component", 16, 0, square, {2, 2}, false},
      {"empty polygon", 16, 1, {}, {2, 2}, false},
      {"one point", 16, 1, {{2, 2}}, {1, 2}, false},
      // A point on the bottom edge is inside, on the top edge outside: a
      // vertex at the point's height belongs to the upper side.
      {"on bottom edge", 16, 1, square, {2, 0}, true},
      {"on top edge", 16, 1, square, {2, 4}, false},
      // The ray through the diamond's side corner crosses two edges there.
      {"level with a corner, left of it", 8, 1, diamond, {-1, 2}, false},
      {"level with a corner, inside", 8, 1, diamond, {1, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ring 0 is the hole being placed (component 0); ring 1 is tested.
    const std::vector<double> areas = {-4, c.area};
    const std::vector<std::uint64_t> labels = {0, c.label};
    const std::vector<std::vector<Point64>> polygons = {{}, c.polygon};
    const RingHoleContext ctx{areas, labels, 0, polygons, c.point};
    EXPECT_EQ(ring_may_hold_hole(ctx, 1), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Stroke chains.

MapEdge line_edge(Point64 a, Point64 b, std::uint64_t va, std::uint64_t vb) {
  MapEdge e;
  e.p0 = a;
  e.c1 = at_third(a, b, 1);
  e.c2 = at_third(a, b, 2);
  e.p3 = b;
  e.a = va;
  e.b = vb;
  e.t_end = 1;
  e.is_line = true;
  return e;
}

TEST(PlanarChains, StrokeChainNext) {
  const double kDeg = std::acos(-1.0) / 180;
  struct Case {
    const char* name;
    double turn_degrees;
    bool reversed_in;                       // the arriving edge is stored backwards
    std::optional<std::uint64_t> shape_in;  // input whose stroke each edge shows
    std::optional<std::uint64_t> shape_out;
    bool stop_flag;
    bool third_edge;
    bool found;
  };
  const Case cases[] = {
      {"straight", 0, false, 0, 0, false, false, true},
      {"19 degrees", 19, false, 0, 0, false, false, true},
      {"21 degrees", 21, false, 0, 0, false, false, false},
      {"19 degrees, arriving backwards", 19, true, 0, 0, false, false, true},
      {"21 degrees, arriving backwards", 21, true, 0, 0, false, false, false},
      {"stroked to unstroked", 0, false, 0, std::nullopt, false, false, false},
      {"unstroked to stroked", 0, false, std::nullopt, 0, false, false, false},
      {"neither stroked", 0, false, std::nullopt, std::nullopt, false, false, true},
      {"different keys", 0, false, 0, 1, false, false, false},
      {"equal keys of two inputs", 0, false, 0, 2, false, false, true},
      {"input without stroke", 0, false, 0, 3, false, false, false},
      {"stop flag", 0, false, 0, 0, true, false, false},
      {"three edges", 0, false, 0, 0, false, true, false},
  };
  std::vector<PlanarInput> inputs(4);
  inputs[0].stroke = 7;
  inputs[1].stroke = 8;
  inputs[2].stroke = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Vertex 1 at the origin joins edge 0 (from vertex 0 at (−1, 0)) and
    // edge 1 (to vertex 2, turned by the case's angle).
    const Point64 v0{-1, 0};
    const Point64 v2{std::cos(c.turn_degrees * kDeg), std::sin(c.turn_degrees * kDeg)};
    std::vector<MapEdge> edges = {
        c.reversed_in ? line_edge({0, 0}, v0, 1, 0) : line_edge(v0, {0, 0}, 0, 1),
        line_edge({0, 0}, v2, 1, 2)};
    const HalfEdgeId h = c.reversed_in ? 1 : 0;
    std::vector<std::vector<HalfEdgeId>> out(4);
    out[1] = {half_edge_twin(h), 2};
    if (c.third_edge) {
      edges.push_back(line_edge({0, 0}, {0, 1}, 1, 3));
      out[1].push_back(4);
    }
    std::vector<std::uint8_t> stop(4, 0);
    stop[1] = c.stop_flag ? 1 : 0;
    std::vector<std::optional<std::uint64_t>> shapes = {c.shape_in, c.shape_out, 0};
    const StrokeChainContext ctx{edges, out, stop, shapes, inputs};
    const StrokeChainStep step = stroke_chain_next(ctx, h);
    EXPECT_EQ(step.found, c.found);
    if (c.found) {
      EXPECT_EQ(step.next, 2u);
    }
  }
}

TEST(PlanarChains, StrokeChainStopsOnLoopEdge) {
  // Both outgoing half-edges at the vertex belong to the arriving edge.
  MapEdge loop;
  loop.p0 = {0, 0};
  loop.c1 = {1, 1};
  loop.c2 = {-1, 1};
  loop.p3 = {0, 0};
  loop.a = 0;
  loop.b = 0;
  const std::vector<MapEdge> edges = {loop};
  const std::vector<std::vector<HalfEdgeId>> out = {{0, 1}};
  const std::vector<std::uint8_t> stop = {0};
  const std::vector<std::optional<std::uint64_t>> shapes = {std::nullopt};
  const StrokeChainContext ctx{edges, out, stop, shapes, {}};
  EXPECT_FALSE(stroke_chain_next(ctx, 0).found);
  EXPECT_FALSE(stroke_chain_next(ctx, 1).found);
}

// ---------------------------------------------------------------------------
// Chain pieces and paths.

TEST(PlanarChains, RangesConcatenate) {
  struct Case {
    std::vector<SourceRange> first;
    std::vector<SourceRange> second;
    std::vector<SourceRange> expected;
  };
  const Case cases[] = {
      {{{0, 1}}, {{1, 2}}, {{0, 2}}},
      {{{2, 1.5}}, {{1.5, 1}}, {{2, 1}}},
      {{{0, 1}}, {{1, 0.5}}, {{0, 1}, {1, 0.5}}},
      {{{0, 1}}, {{1.5, 2}}, {{0, 1}, {1.5, 2}}},
      {{{0, 1}}, {{1, 2}, {5, 4}}, {{0, 2}, {5, 4}}},
      {{{1, 0}}, {{0, 0.5}}, {{1, 0}, {0, 0.5}}},
      {{}, {{3, 4}, {4 + 5e-10, 6}}, {{3, 6}}},
      {{{2, 2}}, {{2, 3}}, {{2, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(param_spans_append(c.first, c.second), c.expected);
  }
}

ChainPiece piece_on(const PlanarSegment& s, std::uint64_t source, double t0, double t1) {
  const Cubic64 q = cubic_sub_segment({s.p0, s.p1, s.p2, s.p3}, t0, t1);
  ChainPiece p;
  p.p0 = q.p0;
  p.p1 = q.c1;
  p.p2 = q.c2;
  p.p3 = q.p3;
  p.source = source;
  p.t0 = t0;
  p.t1 = t1;
  p.ranges = {{s.t0 + t0 * (s.t1 - s.t0), s.t0 + t1 * (s.t1 - s.t0)}};
  return p;
}

TEST(PlanarChains, PiecesOnOneSourceCurveJoin) {
  std::vector<PlanarSegment> segs(6);
  segs[5] = {{0, 0}, {1, 3}, {4, -2}, {5, 1}, 2, 3, 0, 0, 1};
  const ChainPiece a = piece_on(segs[5], 5, 0.2, 0.5);
  const ChainPiece b = piece_on(segs[5], 5, 0.5, 0.9);
  const std::optional<ChainPiece> j = chain_piece_join(a, b, segs);
  ASSERT_TRUE(j.has_value());
  const Cubic64 whole =
      cubic_sub_segment({segs[5].p0, segs[5].p1, segs[5].p2, segs[5].p3}, 0.2, 0.9);
  EXPECT_EQ(j->p0, a.p0);
  EXPECT_EQ(j->p3, b.p3);
  expect_near(j->p1, whole.c1, 1e-12);
  expect_near(j->p2, whole.c2, 1e-12);
  EXPECT_EQ(j->source, 5u);
  EXPECT_EQ(j->t0, 0.2);
  EXPECT_EQ(j->t1, 0.9);
  EXPECT_EQ(j->is_line, 0);
  ASSERT_EQ(j->ranges.size(), 1u);
  EXPECT_NEAR(j->ranges[0].start, 2.2, 1e-12);
  EXPECT_NEAR(j->ranges[0].end, 2.9, 1e-12);

  // Opposite directions meeting at 0.2 are not one run of the curve.
  const ChainPiece back = piece_on(segs[5], 5, 0.5, 0.2);
  const ChainPiece fwd = piece_on(segs[5], 5, 0.2, 0.6);
  EXPECT_FALSE(chain_piece_join(back, fwd, segs).has_value());
  // A gap in the parameters is not a join either.
  EXPECT_FALSE(
      chain_piece_join(piece_on(segs[5], 5, 0.2, 0.5), piece_on(segs[5], 5, 0.6, 0.9), segs)
          .has_value());
  // A source past the list gives no result.
  std::vector<PlanarSegment> few(2);
  EXPECT_FALSE(chain_piece_join(a, b, few).has_value());
}

ChainPiece line_piece(Point64 a, Point64 b) {
  ChainPiece p;
  p.p0 = a;
  p.p1 = at_third(a, b, 1);
  p.p2 = at_third(a, b, 2);
  p.p3 = b;
  p.is_line = 1;
  return p;
}

TEST(PlanarChains, CollinearLinesJoin) {
  struct Case {
    const char* name;
    Point64 a0, a1, b1;
    bool joins;
  };
  const Case cases[] = {
      {"joint 0.005 off the line", {0, 0}, {1, 0.005}, {2, 0}, true},
      {"joint 0.02 off the line", {0, 0}, {1, 0.02}, {2, 0}, false},
      {"turning back", {0, 0}, {1, 0}, {0.5, 0}, false},
      {"back to the start", {0, 0}, {1, 0}, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainPiece a = line_piece(c.a0, c.a1);
    ChainPiece b = line_piece(c.a1, c.b1);
    a.ranges = {{0, 1}};
    b.ranges = {{1, 2}};
    const std::optional<ChainPiece> j = chain_piece_join(a, b, {});
    ASSERT_EQ(j.has_value(), c.joins);
    if (!j) continue;
    EXPECT_EQ(j->p0, c.a0);
    EXPECT_EQ(j->p3, c.b1);
    expect_near(j->p1, at_third(c.a0, c.b1, 1), 1e-15);
    expect_near(j->p2, at_third(c.a0, c.b1, 2), 1e-15);
    EXPECT_EQ(j->source, kAllOnes);
    EXPECT_EQ(j->t0, 0.0);
    EXPECT_EQ(j->t1, 0.0);
    EXPECT_EQ(j->is_line, 1);
    EXPECT_EQ(j->ranges, (std::vector<SourceRange>{{0, 2}}));
  }
}

std::vector<PathTag> tags_of(const Path& p) {
  return {p.tags().begin(), p.tags().end()};
}

TEST(PlanarChains, ChainToPathEmptyAndSingle) {
  const std::vector<PlanarSegment> segs = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 4, 5, 0, 1, 1},
      {{0, 0}, {0, 2}, {3, 2}, {3, 0}, 5, 6, 0, 0, 1},
  };
  std::vector<MapEdge> edges(2);
  edges[0] = line_edge({0, 0}, {3, 0}, 0, 1);
  edges[0].source = 0;
  edges[1].p0 = {0, 0};
  edges[1].c1 = {0, 2};
  edges[1].c2 = {3, 2};
  edges[1].p3 = {3, 0};
  edges[1].b = 1;
  edges[1].source = 1;
  edges[1].t_end = 1;

  const ChainPath empty = chain_to_path(edges, {}, true, segs);
  EXPECT_TRUE(empty.path.empty());
  EXPECT_TRUE(empty.ranges.empty());

  const ChainPath one_line = chain_to_path(edges, std::vector<HalfEdgeId>{1}, true, segs);
  EXPECT_EQ(tags_of(one_line.path),
            (std::vector{PathTag::MoveTo, PathTag::LineTo, PathTag::Close}));
  EXPECT_EQ(one_line.path[0].p[0], (Vec2{3, 0}));
  EXPECT_EQ(one_line.path[1].p[0], (Vec2{0, 0}));
  EXPECT_EQ(one_line.ranges, (std::vector<SourceRange>{{5, 4}}));

  const ChainPath one_curve = chain_to_path(edges, std::vector<HalfEdgeId>{2}, true, segs);
  EXPECT_EQ(tags_of(one_curve.path),
            (std::vector{PathTag::MoveTo, PathTag::CubicTo, PathTag::Close}));
  EXPECT_EQ(one_curve.path[1].p[0], (Vec2{0, 2}));
  EXPECT_EQ(one_curve.ranges, (std::vector<SourceRange>{{5, 6}}));
}

TEST(PlanarChains, ChainToPathRejoinsCutPieces) {
  // A square's bottom side (segment 0, positions 0..1) was cut at x = 1 into
  // edges 0 and 4; the chain starts on the second half, so only the closing
  // join brings the side back together.
  const std::vector<PlanarSegment> segs = {
      {{0, 0}, {2.0 / 3, 0}, {4.0 / 3, 0}, {2, 0}, 0, 1, 0, 1, 1},
      {{2, 0}, {2, 2.0 / 3}, {2, 4.0 / 3}, {2, 2}, 1, 2, 0, 1, 1},
      {{2, 2}, {4.0 / 3, 2}, {2.0 / 3, 2}, {0, 2}, 2, 3, 0, 1, 1},
      {{0, 2}, {0, 4.0 / 3}, {0, 2.0 / 3}, {0, 0}, 3, 4, 0, 1, 1},
  };
  std::vector<MapEdge> edges = {
      line_edge({1, 0}, {2, 0}, 1, 2), line_edge({2, 0}, {2, 2}, 2, 3),
      line_edge({2, 2}, {0, 2}, 3, 4), line_edge({0, 2}, {0, 0}, 4, 0),
      line_edge({0, 0}, {1, 0}, 0, 1),
  };
  edges[0].source = 0;
  edges[0].t_start = 0.5;
  edges[0].t_end = 1;
  for (std::uint64_t k = 1; k < 4; ++k)
    edges[k].source = k;
  edges[4].source = 0;
  edges[4].t_start = 0;
  edges[4].t_end = 0.5;

  const std::vector<HalfEdgeId> chain = {0, 2, 4, 6, 8};
  const ChainPath closed = chain_to_path(edges, chain, true, segs);
  EXPECT_EQ(tags_of(closed.path), (std::vector{PathTag::MoveTo, PathTag::LineTo, PathTag::LineTo,
                                               PathTag::LineTo, PathTag::LineTo, PathTag::Close}));
  EXPECT_EQ(closed.path[0].p[0], (Vec2{0, 0}));
  EXPECT_EQ(closed.path[1].p[0], (Vec2{2, 0}));
  // The rejoined bottom, right, top and left cover the path's positions in
  // one run.
  EXPECT_EQ(closed.ranges, (std::vector<SourceRange>{{0, 4}}));

  // Open, the halves stay apart; walked backwards, ranges run backwards.
  const ChainPath open = chain_to_path(edges, chain, false, segs);
  EXPECT_EQ(open.path.size(), 6u);
  const std::vector<HalfEdgeId> back = {9, 7, 5, 3, 1};
  const ChainPath reversed = chain_to_path(edges, back, false, segs);
  EXPECT_EQ(reversed.path[0].p[0], (Vec2{1, 0}));
  EXPECT_EQ(reversed.ranges, (std::vector<SourceRange>{{0.5, 0}, {4, 0.5}}));
}

}  // namespace
}  // namespace kestrova
