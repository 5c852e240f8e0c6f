#pragma once
// The curve searches the planar map is built from, in 64-bit floats. Points
// are taken by cubic_point_exact_ends throughout, so t = 0 and t = 1
// reproduce the end points exactly.

#include <cstdint>
#include <vector>

#include "geom/cubic.hpp"

namespace kestrova {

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
