#pragma once
// The planar map's records and the routines that build its edges.
//
// The map merges and cuts shapes by working on one flat list of cubic
// segments in 64-bit floats: every source outline becomes segments, the
// segments are cut where they cross or touch, nearby points are welded into
// vertices, and the pieces between vertices become the map's edges. Faces,
// regions and output are built on these records elsewhere. Everything here is
// working data of one call; nothing is cached between calls.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "geom/cubic.hpp"
#include "geom/path.hpp"
#include "geom/point64.hpp"

namespace kestrova {

// ---------------------------------------------------------------------------
// Constants.

// Touch distance of edges, weld distance of vertices, box slack and the
// duplicate-edge test: 0.2 as a 32-bit float, widened.
inline constexpr double kPlanarSnap = static_cast<double>(0.2f);
// Shape index of the cutter's segments (all 64 bits set).
inline constexpr std::uint64_t kNoShape = std::numeric_limits<std::uint64_t>::max();
// Beyond these the build gives up with no result.
inline constexpr std::size_t kPlanarEdgeLimit = 20'000;
inline constexpr std::size_t kPlanarPairLimit = 4'000'000;
// Subdivision steps the crossing search of one edge pair may take.
inline constexpr std::uint64_t kPlanarCrossingBudget = 4'096;
// Split parameters closer than this are one.
inline constexpr double kPlanarParamMerge = 1e-12;
// End-point samples of a vertex closer than this are one; at most this many.
inline constexpr double kPlanarSampleMerge = 1e-9;
inline constexpr std::size_t kPlanarSampleCap = 64;

// ---------------------------------------------------------------------------
// Records.

// One cubic piece of an input outline (a source edge of the map). A straight
// line is stored as a cubic with its control points on the line, at 1/3 and
// 2/3. `t0`/`t1` place it on its source path as command index plus fraction.
struct PlanarSegment {
  Point64 p0;
  Point64 p1;
  Point64 p2;
  Point64 p3;
  double t0 = 0;
  double t1 = 0;
  std::uint64_t shape = 0;  // input index, kNoShape for the cutter
  std::uint8_t is_line = 0;
  std::uint8_t stroked = 0;  // carries its shape's stroke into the map
};

// One input shape of the map; its position in the input list is its shape
// index, and a larger index lies above a smaller one. Keys are the caller's
// opaque identifiers: equal keys mean equal appearance.
struct PlanarInput {
  std::optional<std::uint32_t> fill;
  std::optional<std::uint32_t> stroke;
  const Path* path = nullptr;  // borrowed; null reads as an empty path
  bool even_odd = false;
};

// A welded vertex. `position` is final once the edges are built.
struct MapVertex {
  Point64 position;
  bool fixed = false;  // a true crossing pins the vertex
  Point64 fixed_position;
  std::vector<Point64> samples;  // edge ends welded here, at most 64
};

// An edge of the map: a cubic between two distinct vertices, cut from one
// source segment over [t_start, t_end]. `p0`/`p3` equal the vertices'
// positions.
struct MapEdge {
  std::vector<std::uint64_t> shapes;  // stroked inputs running along it, no duplicates
  Point64 p0;
  Point64 c1;
  Point64 c2;
  Point64 p3;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::uint64_t source = 0;  // index into the segment list
  double t_start = 0;
  double t_end = 0;
  bool is_line = false;
};

// One direction of a map edge: 2·k runs edge k from `a` to `b`, 2·k + 1 back.
using HalfEdgeId = std::uint64_t;

constexpr HalfEdgeId half_edge_twin(HalfEdgeId h) {
  return h ^ 1u;
}
constexpr std::uint64_t half_edge_edge(HalfEdgeId h) {
  return h / 2;
}
constexpr std::uint64_t half_edge_origin(const MapEdge& e, HalfEdgeId h) {
  return (h & 1u) ? e.b : e.a;
}
constexpr std::uint64_t half_edge_end(const MapEdge& e, HalfEdgeId h) {
  return (h & 1u) ? e.a : e.b;
}

constexpr Cubic64 planar_segment_cubic(const PlanarSegment& s) {
  return {s.p0, s.p1, s.p2, s.p3};
}
constexpr Cubic64 map_edge_cubic(const MapEdge& e) {
  return {e.p0, e.c1, e.c2, e.p3};
}
// The edge's curve as run along half-edge h.
constexpr Cubic64 half_edge_cubic(const MapEdge& e, HalfEdgeId h) {
  if (h & 1u) return {e.p3, e.c2, e.c1, e.p0};
  return map_edge_cubic(e);
}

// A stretch of a source path in segment position units (command index plus
// fraction). Runs forward when end >= start.
struct SourceRange {
  double start = 0;
  double end = 0;
  friend constexpr bool operator==(SourceRange a, SourceRange b) {
    return a.start == b.start && a.end == b.end;
  }
};

// The cut-up map before faces are traced: the source segments (inputs, then
// the cutter), the welded vertices in creation order and the map edges in
// creation order.
struct PlanarGraph {
  std::vector<PlanarSegment> segments;
  std::vector<MapVertex> vertices;
  std::vector<MapEdge> edges;
};

// ---------------------------------------------------------------------------
// Segments.

// Appends zero, one or two segments for the cubic p0..p3 drawn by command
// `command`: nothing for a non-finite point or a control polygon no longer
// than 1e-9; two halves (split at t = 0.5) for a nearly closed long curve;
// otherwise the cubic whole, over [command, command + 1].
void planar_push_segment(std::vector<PlanarSegment>& segments, std::uint64_t shape, Point64 p0,
                         Point64 p1, Point64 p2, Point64 p3, bool is_line, bool stroked,
                         std::uint64_t command);

struct LinePiece {
  Point64 from;
  Point64 to;
};

// The flattened outline of one shape and the bounds of its control points.
struct ShapeOutline {
  std::vector<LinePiece> pieces;
  Point64 min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  Point64 max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
};

// The segments of shape `shape`, in list order, as line pieces (a curve in at
// most 256 pieces, 0.01 tolerance). Empty with empty bounds when `collect` is
// false or no segment carries that index.
ShapeOutline planar_flatten_shape(std::span<const PlanarSegment> segments, std::uint64_t shape,
                                  bool collect);

// ---------------------------------------------------------------------------
// Chains.

// What the hole placement reads: per ring its area, its component label and
// its polygon; the ring being placed and the test point.
struct RingHoleContext {
  std::span<const double> areas;
  std::span<const std::uint64_t> labels;
  std::size_t hole = 0;
  std::span<const std::vector<Point64>> polygons;
  Point64 point;
};

// Whether ring `r` may contain the current hole: positive area, another
// component, a non-empty polygon and the point inside it (even-odd).
bool ring_may_hold_hole(const RingHoleContext& ctx, std::size_t r);

// What the stroke chain step reads. `vertex_out[v]` lists the outgoing
// half-edges a chain may continue along at v; `vertex_stop[v]` set ends every
// chain at v. `edge_shape[k]` is the input whose stroke edge k shows (none for
// an edge showing no stroke); the input's `stroke` is its key.
struct StrokeChainContext {
  std::span<const MapEdge> edges;
  std::span<const std::vector<HalfEdgeId>> vertex_out;
  std::span<const std::uint8_t> vertex_stop;
  std::span<const std::optional<std::uint64_t>> edge_shape;
  std::span<const PlanarInput> inputs;
};

struct StrokeChainStep {
  bool found = false;
  HalfEdgeId next = 0;  // the continuation when found
};

// The half-edge that continues a stroke chain after `h`, when the far vertex
// joins exactly two candidates, the stroke keys agree and the turn is gentle
// (no more than acos(0.94)).
StrokeChainStep stroke_chain_next(const StrokeChainContext& ctx, HalfEdgeId h);

// A piece of a chain as a cubic oriented along the chain. `source` is the
// segment it lies on (all ones when none: a joined run of lines), with its
// parameters at p0 and p3.
struct ChainPiece {
  std::vector<SourceRange> ranges;
  Point64 p0;
  Point64 p1;
  Point64 p2;
  Point64 p3;
  std::uint64_t source = std::numeric_limits<std::uint64_t>::max();
  double t0 = 0;
  double t1 = 0;
  std::uint8_t is_line = 0;
};

// Joins two consecutive pieces back into one when they continue each other on
// the same source segment, or are nearly collinear lines; none otherwise.
std::optional<ChainPiece> chain_piece_join(const ChainPiece& a, const ChainPiece& b,
                                           std::span<const PlanarSegment> segments);

struct ChainPath {
  Path path;
  std::vector<SourceRange> ranges;
};

// The chain of half-edges as a path of MoveTo, LineTo/CubicTo and (when
// closed) Close, pieces rejoined where the cutting separated them, with the
// stretches of source paths it covers.
ChainPath chain_to_path(std::span<const MapEdge> edges, std::span<const HalfEdgeId> chain,
                        bool closed, std::span<const PlanarSegment> segments);

// A copy of `first` with the ranges of `second` appended, each merged into
// the last one when it continues it in the same direction (ends within 1e-9).
std::vector<SourceRange> param_spans_append(std::span<const SourceRange> first,
                                            std::span<const SourceRange> second);

// ---------------------------------------------------------------------------
// Edges, crossings and vertices.

// The source segments of the inputs, in input order; none beyond 20,000.
std::optional<std::vector<PlanarSegment>> planar_source_edges(std::span<const PlanarInput> inputs);

// The inputs (and the cutter, when given) cut into welded vertices and map
// edges. None when a limit is exceeded: more than 20,000 source segments,
// more than 4,000,000 candidate pairs, or a pair whose crossing search runs
// out of steps.
std::optional<PlanarGraph> planar_map_edges(std::span<const PlanarInput> inputs,
                                            const Path* cutter);

}  // namespace kestrova
