// The union of stroke pieces through Clipper, on integer coordinates.
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/stroke_polyline.hpp"

namespace kestrova {
namespace {

// 2^16 steps a device pixel; coordinates up to 1e12 stay inside Clipper's
// 62-bit range.
constexpr double kScale = 65536.0;

bool usable(const Polygon& p) {
  if (p.size() < 3) return false;
  for (Vec2 q : p)
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
  return true;
}

bool beyond_range(const std::vector<Polygon>& polygons) {
  for (const Polygon& p : polygons)
    for (Vec2 q : p)
      if (std::fabs(q.x) > 1e12f || std::fabs(q.y) > 1e12f) return true;
  return false;
}

ClipperLib::Paths to_paths(const std::vector<Polygon>& polygons) {
  ClipperLib::Paths paths;
  paths.reserve(polygons.size());
  for (const Polygon& p : polygons) {
    ClipperLib::Path path;
    path.reserve(p.size());
    for (Vec2 q : p)
      path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(double(q.x) * kScale)),
                        static_cast<ClipperLib::cInt>(std::llround(double(q.y) * kScale)));
    paths.push_back(std::move(path));
  }
  return paths;
}

std::vector<Polygon> from_paths(const ClipperLib::Paths& paths) {
  std::vector<Polygon> out;
  out.reserve(paths.size());
  for (const ClipperLib::Path& path : paths) {
    Polygon p;
    p.reserve(path.size());
    for (const ClipperLib::IntPoint& q : path)
      p.push_back(
          {static_cast<float>(double(q.X) / kScale), static_cast<float>(double(q.Y) / kScale)});
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<Polygon> clipper_union(std::vector<Polygon> polygons) {
  if (polygons.size() == 1 && polygon_is_convex(polygons.front())) return polygons;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(to_paths(polygons), ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    if (!clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero,
                         ClipperLib::pftNonZero))
      return polygons;
    return from_paths(solution);
  } catch (const ClipperLib::clipperException&) {
    // Out-of-range coordinates: the non-zero fill of the unmerged pieces
    // paints the same area.
    return polygons;
  }
}

Rect bounds(const Polygon& p) {
  Rect r;
  for (Vec2 q : p)
    r.add(q);
  return r;
}

std::size_t find_root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i)
    i = parent[i] = parent[parent[i]];
  return i;
}

// Pieces whose boxes touch, found by a sweep along x. Pieces that touch no
// other one (most dashes) never reach the polygon engine, whose cost grows
// badly with many edges crossing one scan line.
std::vector<std::vector<std::size_t>> overlap_clusters(const std::vector<Polygon>& polygons) {
  const std::size_t n = polygons.size();
  std::vector<Rect> box(n);
  std::vector<std::size_t> order(n);
  std::vector<std::size_t> parent(n);
  for (std::size_t i = 0; i < n; ++i) {
    box[i] = bounds(polygons[i]);
    order[i] = parent[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return box[a].min_x < box[b].min_x || (box[a].min_x == box[b].min_x && a < b);
  });
  for (std::size_t k = 0; k < n; ++k) {
    const Rect& a = box[order[k]];
    for (std::size_t m = k + 1; m < n && box[order[m]].min_x <= a.max_x; ++m) {
      const Rect& b = box[order[m]];
      if (b.min_y <= a.max_y && a.min_y <= b.max_y)
        parent[find_root(parent, order[m])] = find_root(parent, order[k]);
    }
  }
  std::vector<std::vector<std::size_t>> clusters;
  std::vector<std::size_t> slot(n, SIZE_MAX);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = find_root(parent, i);
    if (slot[r] == SIZE_MAX) {
      slot[r] = clusters.size();
      clusters.emplace_back();
    }
    clusters[slot[r]].push_back(i);
  }
  return clusters;
}

}  // namespace

std::vector<Polygon> merge_outline_polygons(std::vector<Polygon> polygons) {
  std::erase_if(polygons, [](const Polygon& p) { return !usable(p); });
  if (polygons.empty()) return {};
  if (polygons.size() == 1 && polygon_is_convex(polygons.front())) return polygons;
  if (beyond_range(polygons)) return polygons;
  std::vector<Polygon> out;
  for (const auto& cluster : overlap_clusters(polygons)) {
    std::vector<Polygon> part;
    part.reserve(cluster.size());
    for (std::size_t i : cluster)
      part.push_back(std::move(polygons[i]));
    for (Polygon& p : clipper_union(std::move(part)))
      out.push_back(std::move(p));
  }
  return out;
}

}  // namespace kestrova
