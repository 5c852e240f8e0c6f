// Last stage of the planar map: which inputs cover each region, which edges
// stay visible as strokes, merging of equal fills and the output outlines.
#include "geom/planar_faces.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "geom/planar_curves.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kNoOwner = std::numeric_limits<std::uint64_t>::max();

// Winding number of the point against a flattened outline: upward pieces
// with the point on their left count +1, downward ones with it on their
// right −1.
std::int64_t winding_at(const ShapeOutline& outline, Point64 p) {
  std::int64_t w = 0;
  for (const LinePiece& s : outline.pieces) {
    const double x0 = s.from.x, y0 = s.from.y, x1 = s.to.x, y1 = s.to.y;
    const double side = (x1 - x0) * (p.y - y0) - (p.x - x0) * (y1 - y0);
    if (y0 <= p.y && p.y < y1) {
      if (side > 0) ++w;
    } else if (y1 <= p.y && p.y < y0) {
      if (side < 0) --w;
    }
  }
  return w;
}

bool box_holds(const ShapeOutline& outline, Point64 p) {
  return outline.min.x <= p.x && p.x <= outline.max.x && outline.min.y <= p.y &&
         p.y <= outline.max.y;
}

// Inside the cutter: within its box and an odd crossing count.
bool in_cutter(const ShapeOutline& cutter, Point64 p) {
  if (cutter.pieces.empty() || !box_holds(cutter, p)) return false;
  return (winding_at(cutter, p) & 1) != 0;
}

std::size_t find_group(std::vector<std::size_t>& parent, std::size_t r) {
  while (parent[r] != r) {
    parent[r] = parent[parent[r]];
    r = parent[r];
  }
  return r;
}

// Everything the output steps share.
struct OutputState {
  std::span<const PlanarInput> inputs;
  const PlanarGraph& graph;
  const PlanarFaces& faces;

  std::vector<std::vector<std::uint64_t>> cover;  // per region, ascending
  std::vector<std::uint64_t> owner;               // per edge, kNoOwner when none
  std::vector<std::uint8_t> visible;              // per edge
  std::vector<std::uint8_t> cutter_edge;          // per edge
  std::vector<std::size_t> group;                 // per region, its root
  ShapeOutline cutter;

  std::size_t region_of(HalfEdgeId h) const { return faces.faces[faces.half_edge_face[h]].region; }
  // The region's top input when it has a fill, else none.
  std::optional<std::uint64_t> filled_top(std::size_t r) const {
    if (r == kNoRegion || cover[r].empty()) return std::nullopt;
    const std::uint64_t top = cover[r].back();
    if (!inputs[top].fill) return std::nullopt;
    return top;
  }
  // The filled group the face of h belongs to, else kNoRegion.
  std::size_t filled_group(HalfEdgeId h) const {
    const std::size_t r = region_of(h);
    return filled_top(r) ? group[r] : kNoRegion;
  }
};

// The segments of each shape: one contiguous run each, since inputs are cut
// into segments in order (the cutter last). Should that ever not hold, every
// shape is looked up in the whole list, which gives the same outlines.
std::vector<std::span<const PlanarSegment>> segments_by_shape(const PlanarGraph& graph,
                                                              std::size_t shapes) {
  const std::span<const PlanarSegment> all = graph.segments;
  std::vector<std::span<const PlanarSegment>> out(shapes, all);
  for (std::size_t k = 1; k < all.size(); ++k) {
    if (all[k].shape < all[k - 1].shape) return out;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < shapes; ++i) {
    while (k < all.size() && all[k].shape < i)
      ++k;
    std::size_t end = k;
    while (end < all.size() && all[end].shape == i)
      ++end;
    out[i] = all.subspan(k, end - k);
    k = end;
  }
  return out;
}

void compute_cover(OutputState& s) {
  const std::vector<MapRegion>& regions = s.faces.regions;
  s.cover.assign(regions.size(), {});
  const std::vector<std::span<const PlanarSegment>> runs =
      segments_by_shape(s.graph, s.inputs.size());
  std::vector<ShapeOutline> outlines(s.inputs.size());
  std::vector<PlanarBoxGrid::Box> boxes(s.inputs.size());
  for (std::uint64_t i = 0; i < s.inputs.size(); ++i) {
    outlines[i] = planar_flatten_shape(runs[i], i, s.inputs[i].fill.has_value());
    const ShapeOutline& o = outlines[i];
    if (o.pieces.empty()) {
      boxes[i] = {1.0, 1.0, 0.0, 0.0};  // holds nothing
    } else {
      boxes[i] = {o.min.x, o.min.y, o.max.x, o.max.y};
    }
  }
  const PlanarBoxGrid grid(boxes);

  std::vector<std::size_t> candidates;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    if (!regions[r].has_sample) continue;
    const Point64 p = regions[r].sample;
    grid.query(p, candidates);
    for (std::size_t i : candidates) {
      const ShapeOutline& o = outlines[i];
      if (o.pieces.empty() || !box_holds(o, p)) continue;
      const std::int64_t w = winding_at(o, p);
      if (s.inputs[i].even_odd ? (w & 1) != 0 : w != 0) s.cover[r].push_back(i);
    }
  }
}

// Whether some input above `owner` covers both regions (both lists ascending).
bool covered_above(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b,
                   std::uint64_t owner) {
  auto i = std::upper_bound(a.begin(), a.end(), owner);
  auto j = std::upper_bound(b.begin(), b.end(), owner);
  while (i != a.end() && j != b.end()) {
    if (*i == *j) return true;
    if (*i < *j) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

void compute_visibility(OutputState& s) {
  const std::vector<MapEdge>& edges = s.graph.edges;
  s.owner.assign(edges.size(), kNoOwner);
  s.visible.assign(edges.size(), 0);
  s.cutter_edge.assign(edges.size(), 0);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    for (std::uint64_t shape : edges[e].shapes) {
      if (shape == kNoShape) s.cutter_edge[e] = 1;
      if (shape < s.inputs.size() && (s.owner[e] == kNoOwner || shape > s.owner[e])) {
        s.owner[e] = shape;
      }
    }
    if (s.owner[e] == kNoOwner) continue;
    const std::size_t ra = s.region_of(2 * e);
    const std::size_t rb = s.region_of(2 * e + 1);
    const bool hidden =
        ra != kNoRegion && rb != kNoRegion && covered_above(s.cover[ra], s.cover[rb], s.owner[e]);
    s.visible[e] = hidden ? 0 : 1;
  }
}

void merge_regions(OutputState& s) {
  const std::size_t n = s.faces.regions.size();
  s.group.resize(n);
  for (std::size_t r = 0; r < n; ++r)
    s.group[r] = r;
  for (std::size_t e = 0; e < s.graph.edges.size(); ++e) {
    if (s.cutter_edge[e] || s.visible[e]) continue;
    const std::size_t ra = s.region_of(2 * e);
    const std::size_t rb = s.region_of(2 * e + 1);
    if (ra == kNoRegion || rb == kNoRegion || ra == rb) continue;
    const std::optional<std::uint64_t> ta = s.filled_top(ra);
    const std::optional<std::uint64_t> tb = s.filled_top(rb);
    if (!ta || !tb || *s.inputs[*ta].fill != *s.inputs[*tb].fill) continue;
    const std::size_t ga = find_group(s.group, ra);
    const std::size_t gb = find_group(s.group, rb);
    if (ga < gb) {
      s.group[gb] = ga;
    } else if (gb < ga) {
      s.group[ga] = gb;
    }
  }
  for (std::size_t r = 0; r < n; ++r)
    s.group[r] = find_group(s.group, r);
}

struct GroupInfo {
  bool seen = false;
  std::uint32_t key = 0;
  bool inside = false;
  std::uint64_t top = 0;
  std::size_t output = kNoRegion;  // index into fills once written
};

std::vector<GroupInfo> group_attributes(const OutputState& s) {
  std::vector<GroupInfo> info(s.faces.regions.size());
  for (std::size_t r = 0; r < s.faces.regions.size(); ++r) {
    const std::optional<std::uint64_t> top = s.filled_top(r);
    if (!top) continue;
    GroupInfo& g = info[s.group[r]];
    if (!g.seen) {
      const MapRegion& region = s.faces.regions[r];
      g.seen = true;
      g.key = *s.inputs[*top].fill;
      g.inside = region.has_sample && in_cutter(s.cutter, region.sample);
      g.top = *top;
    } else {
      g.top = std::max(g.top, *top);
    }
  }
  return info;
}

void write_fills(const OutputState& s, std::vector<GroupInfo>& info, PlanarOutput& out) {
  const std::vector<MapEdge>& edges = s.graph.edges;
  const std::size_t half_count = edges.size() * 2;
  std::vector<std::uint8_t> visited(half_count, 0);
  std::vector<HalfEdgeId> loop;
  for (HalfEdgeId h = 0; h < half_count; ++h) {
    const std::size_t g = s.filled_group(h);
    if (g == kNoRegion || visited[h] || s.filled_group(half_edge_twin(h)) == g) continue;

    loop.clear();
    HalfEdgeId cur = h;
    while (true) {
      visited[cur] = 1;
      loop.push_back(cur);
      const HalfEdgeId face_next = planar_face_next(s.faces, edges, cur);
      // Edges inside the group are stepped over: turn on around the vertex
      // until an edge on the group's boundary, at most once per half-edge of
      // the map. Past a full turn the turning only cycles, so where it stops
      // is computed instead of walked.
      const std::vector<HalfEdgeId>& around =
          s.faces.outgoing[half_edge_origin(edges[half_edge_edge(face_next)], face_next)];
      const std::size_t degree = around.size();
      const std::size_t first = s.faces.position[face_next];
      std::size_t at = first;
      for (std::size_t i = 0; i < half_count && s.filled_group(half_edge_twin(around[at])) == g;
           ++i) {
        if (i == degree) {
          at = (first + degree - half_count % degree) % degree;
          break;
        }
        at = (at + degree - 1) % degree;
      }
      const HalfEdgeId next = around[at];
      if (visited[next] || loop.size() >= half_count) break;
      cur = next;
    }

    ChainPath chain = chain_to_path(edges, loop, true, s.graph.segments);
    GroupInfo& gi = info[g];
    if (gi.output != kNoRegion) {
      out.fills[gi.output].path.append(chain.path);
      continue;
    }
    gi.output = out.fills.size();
    out.fills.push_back({std::move(chain.path), {}, gi.top, gi.key, gi.inside});
  }
}

void write_strokes(const OutputState& s, PlanarOutput& out) {
  const std::vector<MapEdge>& edges = s.graph.edges;
  const std::size_t vertex_count = s.graph.vertices.size();

  std::vector<std::uint8_t> touches_cutter(vertex_count, 0);
  std::vector<std::vector<HalfEdgeId>> stroke_list(vertex_count);
  for (std::size_t v = 0; v < vertex_count; ++v) {
    for (HalfEdgeId h : s.faces.outgoing[v]) {
      const std::uint64_t e = half_edge_edge(h);
      if (s.cutter_edge[e]) touches_cutter[v] = 1;
      if (s.visible[e] && s.inputs[s.owner[e]].stroke) stroke_list[v].push_back(h);
    }
  }
  std::vector<std::optional<std::uint64_t>> edge_shape(edges.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    if (s.visible[e]) edge_shape[e] = s.owner[e];
  }
  const StrokeChainContext ctx{edges, stroke_list, touches_cutter, edge_shape, s.inputs};

  std::vector<std::uint8_t> used(edges.size(), 0);
  std::vector<HalfEdgeId> chain;
  for (std::uint64_t e = 0; e < edges.size(); ++e) {
    if (!s.visible[e] || used[e]) continue;
    const std::optional<std::uint32_t> key = s.inputs[s.owner[e]].stroke;
    if (!key) continue;

    // Back to where the chain begins, or once round when it is closed.
    HalfEdgeId start = 2 * e;
    bool closed = false;
    for (std::size_t steps = 0; steps < edges.size(); ++steps) {
      const StrokeChainStep step = stroke_chain_next(ctx, half_edge_twin(start));
      if (!step.found) break;
      start = half_edge_twin(step.next);
      if (half_edge_edge(step.next) == e) {
        closed = true;
        break;
      }
    }

    chain.clear();
    chain.push_back(start);
    used[half_edge_edge(start)] = 1;
    while (true) {
      const StrokeChainStep step = stroke_chain_next(ctx, chain.back());
      if (!step.found || used[half_edge_edge(step.next)]) break;
      chain.push_back(step.next);
      used[half_edge_edge(step.next)] = 1;
    }

    std::uint64_t owner = 0;
    bool inside = false;
    for (HalfEdgeId h : chain) {
      const std::uint64_t k = half_edge_edge(h);
      owner = std::max(owner, s.owner[k]);
      if (s.cutter_edge[k]) inside = true;
    }
    if (!inside) {
      const HalfEdgeId mid = chain[chain.size() / 2];
      const MapEdge& me = edges[half_edge_edge(mid)];
      const Cubic64 c = half_edge_cubic(me, mid);
      inside = in_cutter(s.cutter, cubic_point_exact_ends(c, 0.5));
    }

    ChainPath path = chain_to_path(edges, chain, closed, s.graph.segments);
    out.strokes.push_back({std::move(path.path), std::move(path.ranges), owner, *key, inside});
  }
}

}  // namespace

PlanarOutput planar_output_build(std::span<const PlanarInput> inputs, const PlanarGraph& graph,
                                 const PlanarFaces& faces) {
  OutputState s{inputs, graph, faces, {}, {}, {}, {}, {}, {}};
  compute_cover(s);
  compute_visibility(s);
  const bool has_cutter_edge =
      std::find(s.cutter_edge.begin(), s.cutter_edge.end(), 1) != s.cutter_edge.end();
  s.cutter = planar_flatten_shape(graph.segments, kNoShape, has_cutter_edge);
  merge_regions(s);
  std::vector<GroupInfo> info = group_attributes(s);

  PlanarOutput out;
  write_fills(s, info, out);
  write_strokes(s, out);
  return out;
}

std::optional<PlanarOutput> planar_map_build(std::span<const PlanarInput> inputs,
                                             const Path* cutter) {
  std::optional<PlanarGraph> graph = planar_map_edges(inputs, cutter);
  if (!graph) return std::nullopt;
  std::optional<PlanarFaces> faces = planar_faces_build(graph->vertices, graph->edges);
  if (!faces) return std::nullopt;
  return planar_output_build(inputs, *graph, *faces);
}

}  // namespace kestrova
