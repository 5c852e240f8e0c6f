#pragma once
// Cubic Bézier primitives in 64-bit floats that the planar map is built
// from. Evaluation is by de Casteljau's construction everywhere, so t = 0 and
// t = 1 reproduce the end points exactly.

#include <cstdint>
#include <vector>

#include "geom/planar_map.hpp"

namespace kestrova {

struct Cubic64 {
  Point64 p0;
  Point64 c1;
  Point64 c2;
  Point64 p3;
};

// The point at t by de Casteljau's construction.
Point64 cubic_point_at(const Cubic64& c, double t);

// The halves of the cubic at t (de Casteljau).
struct CubicHalves {
  Cubic64 first;
  Cubic64 second;
};
CubicHalves cubic_split(const Cubic64& c, double t);

// The piece between parameters a and b; for a > b the piece over [b, a] with
// its points in reverse order.
Cubic64 cubic_sub_segment(const Cubic64& c, double a, double b);

struct NearestOnEdge {
  double t = 0;
  double distance = 0;
};

// The parameter in [0, 1] of the edge's point nearest to (x, y), and the
// distance to it. Curves are sampled, then refined by golden-section search.
NearestOnEdge edge_nearest_point(const Cubic64& c, bool is_line, double x, double y);

struct CrossingParams {
  double first = 0;
  double second = 0;
};

// Appends (t on first, t on second) for each crossing of the two cubics over
// their parameter ranges [a, b] and [c, d]; each subdivision step takes one
// unit of `budget`, and the search stops when it reaches 0.
void cubic_intersections(const Cubic64& first, double a, double b, const Cubic64& second, double c,
                         double d, unsigned depth, std::uint64_t& budget,
                         std::vector<CrossingParams>& out);

}  // namespace kestrova
