#pragma once
// The later stages of the planar map: faces and regions traced from the map
// edges, and the fill and stroke outlines written from them. Working data of
// one `planar_map_build` call; callers outside the map use planar_uses.hpp.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "geom/planar_map.hpp"
#include "geom/planar_uses.hpp"

namespace kestrova {

inline constexpr std::size_t kNoRegion = std::numeric_limits<std::size_t>::max();

// A face: a closed cycle of half-edges, each keeping the face on its left.
struct MapFace {
  std::vector<HalfEdgeId> half_edges;
  // The boundary flattened (curves within 0.01), from the origin of the first
  // half-edge; not repeated at the end.
  std::vector<Point64> polygon;
  // Positive for a bounded face, at most 0 for a component's outer boundary.
  double area = -0.0;
  std::uint64_t component = 0;  // smallest vertex number of its component
  std::size_t region = kNoRegion;
};

// A bounded face together with the outer boundaries of the components lying
// directly inside it (its holes), and a point inside it.
struct MapRegion {
  std::vector<std::size_t> faces;  // the bounded face first
  bool has_sample = false;
  Point64 sample;
};

struct PlanarFaces {
  // Per vertex, its outgoing half-edges counter-clockwise from +x (y up).
  std::vector<std::vector<HalfEdgeId>> outgoing;
  // Per half-edge, its place in its origin's `outgoing` list.
  std::vector<std::size_t> position;
  std::vector<MapFace> faces;
  std::vector<std::size_t> half_edge_face;
  std::vector<MapRegion> regions;
};

// Finds which of many boxes may hold a point: a uniform grid over the boxes,
// each entered in the cells it overlaps; boxes spanning many cells, and boxes
// with a non-finite side, sit on one list that every query sees. Queries
// answer a superset of the boxes that hold the point (bounds included), so
// exact tests on the answer give the same result as tests on every box.
class PlanarBoxGrid {
 public:
  struct Box {
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
  };

  explicit PlanarBoxGrid(std::span<const Box> boxes);

  // Replaces `out` with the candidates for p, in ascending index order.
  void query(Point64 p, std::vector<std::size_t>& out) const;

 private:
  std::uint64_t cell_x(double x) const;
  std::uint64_t cell_y(double y) const;

  double min_x_ = 0;
  double min_y_ = 0;
  double max_x_ = 0;
  double max_y_ = 0;
  double cell_w_ = 1;
  double cell_h_ = 1;
  std::uint64_t nx_ = 0;
  std::uint64_t ny_ = 0;
  std::vector<std::size_t> offsets_;  // per cell, into entries_; one more at the end
  std::vector<std::size_t> entries_;
  std::vector<std::size_t> everywhere_;
};

// Rotation system, faces, components, the Euler check, regions and sample
// points. None when a component breaks Euler's formula or an edge names a
// vertex that does not exist.
std::optional<PlanarFaces> planar_faces_build(std::span<const MapVertex> vertices,
                                              std::span<const MapEdge> edges);

// The half-edge that follows `h` around its face: at h's far end, the
// outgoing half-edge just before h's twin in angular order.
HalfEdgeId planar_face_next(const PlanarFaces& faces, std::span<const MapEdge> edges, HalfEdgeId h);

// Cover, visibility, region merging and the output outlines. Cannot fail.
PlanarOutput planar_output_build(std::span<const PlanarInput> inputs, const PlanarGraph& graph,
                                 const PlanarFaces& faces);

}  // namespace kestrova
