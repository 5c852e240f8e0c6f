#pragma once
// The named orderings of geometric records and the one stable sort they run
// under.
//
// Every geometric sort in the system is stable and compares floating-point
// keys by the IEEE 754 totalOrder predicate, so results never depend on the
// sort implementation, and a NaN key has a fixed place instead of breaking
// the sort. Each ordering below is a strict "a comes before b" test.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geom/cubic_contour.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Path;

// ---------------------------------------------------------------------------
// The stable sort.

// Sorts `items` stably by `less(a, b)` ("a comes before b"): a merge sort of
// our own, so the order is the same with every standard library, and a
// comparator that is not a strict weak order (angles of zero or NaN vectors)
// only yields some permutation of the input, never undefined behaviour.
// T must be copyable.
template <class T, class Less>
void stable_sort_by(std::span<T> items, Less&& less) {
  const std::size_t n = items.size();
  if (n < 2) return;

  // Short runs by insertion sort: stable, and safe under any comparator.
  constexpr std::size_t kRun = 16;
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = lo + kRun < n ? lo + kRun : n;
    for (std::size_t i = lo + 1; i < hi; ++i) {
      T v = std::move(items[i]);
      std::size_t j = i;
      for (; j > lo && less(std::as_const(v), std::as_const(items[j - 1])); --j) {
        items[j] = std::move(items[j - 1]);
      }
      items[j] = std::move(v);
    }
  }
  if (n <= kRun) return;

  // Bottom-up merges, alternating between the items and one buffer. The left
  // run wins unless the right element strictly comes first: that is the
  // stability.
  std::vector<T> buffer(items.begin(), items.end());
  T* src = items.data();
  T* dst = buffer.data();
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = lo + width < n ? lo + width : n;
      const std::size_t hi = mid + width < n ? mid + width : n;
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) {
        if (less(std::as_const(src[b]), std::as_const(src[a]))) {
          dst[out++] = src[b++];
        } else {
          dst[out++] = src[a++];
        }
      }
      while (a < mid)
        dst[out++] = src[a++];
      while (b < hi)
        dst[out++] = src[b++];
    }
    std::swap(src, dst);
  }
  if (src != items.data()) {
    for (std::size_t i = 0; i < n; ++i)
      items[i] = std::move(src[i]);
  }
}

template <class T, class Less>
void stable_sort_by(std::vector<T>& items, Less&& less) {
  stable_sort_by(std::span<T>(items), std::forward<Less>(less));
}

// ---------------------------------------------------------------------------
// totalOrder keys: signed integers that compare like the floats under
// totalOrder (-NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN).

constexpr std::int32_t total_order_key(float v) {
  const auto k = std::bit_cast<std::int32_t>(v);
  return k ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(k >> 31) >> 1);
}

constexpr std::int64_t total_order_key(double v) {
  const auto k = std::bit_cast<std::int64_t>(v);
  return k ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(k >> 63) >> 1);
}

constexpr bool total_order_less(float a, float b) {
  return total_order_key(a) < total_order_key(b);
}
constexpr bool total_order_less(double a, double b) {
  return total_order_key(a) < total_order_key(b);
}

// ---------------------------------------------------------------------------
// Records the orderings sort.

// A place on a path: a segment index and a parameter inside that segment.
struct PathPosition {
  std::uint64_t segment = 0;
  float t = 0;
};

// Corresponding places on two paths.
struct PositionPair {
  PathPosition first;
  PathPosition second;
};

// An outgoing half-edge at a planar-map vertex with its direction from the
// vertex towards a point of the edge near it.
struct HalfEdgeDirection {
  std::uint64_t half_edge = 0;  // 2·k forward along edge k, 2·k + 1 backward
  double dx = 0;
  double dy = 0;
};

// ---------------------------------------------------------------------------
// Keys.

// The single number a path position sorts by: the segment index rounded to
// the nearest float, plus t, in 32-bit arithmetic.
float path_position_key(const PathPosition& p);

// Min x of the path's bounds grown by 0.4 on every side (control points
// included, NaN skipped); +inf for a path that names no point.
float path_grown_min_x(const Path& path);

// ---------------------------------------------------------------------------
// The orderings. Records with equal keys keep their input order under the
// stable sort; index orderings read the list their indices point into.

// Pressure-curve points by x, ascending.
bool order_curve_points_by_x(Vec2 a, Vec2 b);
// Position pairs by their position on the first path, ascending.
bool order_pairs_by_first_position(const PositionPair& a, const PositionPair& b);
// Half-edges counter-clockwise from the positive x axis (angles measured
// towards +y). Two directions on one ray keep their input order.
bool order_directions_by_angle(const HalfEdgeDirection& a, const HalfEdgeDirection& b);
bool order_f64_ascending(double a, double b);
bool order_f32_ascending(float a, float b);

// Ring indices, largest absolute anchor area first; NaN areas come first and
// an index outside the list counts as area +0.
bool order_rings_by_area_desc(std::span<const CubicContour> rings, std::size_t a, std::size_t b);
// Hit indices by their path position, ascending; outside the list counts +0.
bool order_hits_by_position(std::span<const PathPosition> hits, std::size_t a, std::size_t b);
// Segment indices by the smallest x of each segment's four points, which the
// caller has computed once into `min_x`; outside the list counts +0.
bool order_segments_by_min_x(std::span<const double> min_x, std::size_t a, std::size_t b);
// Path indices by `path_grown_min_x`, ascending; outside the list counts +0.
// Empty paths sort last.
bool order_paths_by_min_x(std::span<const Path> paths, std::size_t a, std::size_t b);

}  // namespace kestrova
