#include "geom/cubic_contour.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geom/cubic.hpp"
#include "geom/orderings.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

float distance(Vec2 a, Vec2 b) {
  return vec2_length(b.x - a.x, b.y - a.y);
}

// The chain form drops the start, which the previous segment ends at.
CubicSeg chain_segment(const Cubic& c) {
  return {c.c1, c.c2, c.p3};
}

float control_polygon_length(Vec2 p0, const CubicSeg& s) {
  return distance(p0, s.c1) + distance(s.c1, s.c2) + distance(s.c2, s.end);
}

Vec2 segment_start(const CubicContour& c, std::size_t i) {
  return i == 0 ? c.start : c.segments[i - 1].end;
}

Cubic segment_cubic(const CubicContour& c, std::size_t i) {
  const CubicSeg& s = c.segments[i];
  return {segment_start(c, i), s.c1, s.c2, s.end};
}

// ---- Nearest point, in doubles so squared distances of large drawings do
// not overflow.

double dist_sq(Point64 a, Point64 p) {
  const double dx = a.x - p.x, dy = a.y - p.y;
  return dx * dx + dy * dy;
}

// Squared distance from p to a box; a box that never grew (every point NaN)
// is infinitely far.
double box_distance_sq(const Rect& r, Point64 p) {
  const double dx = std::max({static_cast<double>(r.min_x) - p.x, p.x - r.max_x, 0.0});
  const double dy = std::max({static_cast<double>(r.min_y) - p.y, p.y - r.max_y, 0.0});
  return dx * dx + dy * dy;
}

struct SegmentNearest {
  double t;
  Point64 point;
  double d_sq;
};

SegmentNearest segment_nearest(const Cubic64& c, Point64 p) {
  constexpr double kStep = 1.0 / 16;
  double tc = 0;
  double dc = dist_sq(cubic_point(c, 0.0), p);
  for (int j = 1; j <= 16; ++j) {
    const double t = j * kStep;
    const double d = dist_sq(cubic_point(c, t), p);
    if (d < dc) {
      dc = d;
      tc = t;
    }
  }
  const double bracket_lo = std::max(tc - kStep, 0.0);
  const double bracket_hi = std::min(tc + kStep, 1.0);
  double lo = bracket_lo, hi = bracket_hi;
  for (int k = 0; k < 10; ++k) {
    const double u = (hi - lo) / 3;
    if (dist_sq(cubic_point(c, hi - u), p) > dist_sq(cubic_point(c, lo + u), p)) {
      hi -= u;
    } else {
      lo += u;
    }
  }
  double t = (lo + hi) / 2;
  for (int k = 0; k < 4; ++k) {
    const Point64 b = cubic_point(c, t);
    const Point64 d1 = cubic_derivative(c, t);
    const Point64 d2 = cubic_second_derivative(c, t);
    const Point64 r{b.x - p.x, b.y - p.y};
    const double f = r.x * d1.x + r.y * d1.y;
    const double fp = d1.x * d1.x + d1.y * d1.y + r.x * d2.x + r.y * d2.y;
    if (!std::isfinite(fp) || std::fabs(fp) < 1e-12) break;
    t = std::clamp(t - f / fp, bracket_lo, bracket_hi);
  }
  const Point64 point = cubic_point(c, t);
  const double d = dist_sq(point, p);
  if (dc < d) return {tc, cubic_point(c, tc), dc};
  return {t, point, d};
}

}  // namespace

std::vector<CubicContour> path_to_contours(const Path& path) {
  std::vector<CubicContour> out;
  std::optional<CubicContour> open;
  Vec2 cur{0, 0};
  const auto finish = [&](bool closed) {
    if (open && !open->segments.empty()) {
      open->closed = closed;
      out.push_back(std::move(*open));
    }
    open.reset();
  };
  const auto begin_if_needed = [&] {
    if (!open) open = CubicContour{{}, cur, false};
  };
  for (const PathCmd cmd : path) {
    switch (cmd.tag) {
      case PathTag::MoveTo:
        finish(false);
        open = CubicContour{{}, cmd.p[0], false};
        cur = cmd.p[0];
        break;
      case PathTag::LineTo:
        begin_if_needed();
        open->segments.push_back(chain_segment(cubic_from_line(cur, cmd.p[0])));
        cur = cmd.p[0];
        break;
      case PathTag::QuadTo: {
        begin_if_needed();
        open->segments.push_back(chain_segment(cubic_from_quad(cur, cmd.p[0], cmd.p[1])));
        cur = cmd.p[1];
        break;
      }
      case PathTag::CubicTo:
        begin_if_needed();
        open->segments.push_back({cmd.p[0], cmd.p[1], cmd.p[2]});
        cur = cmd.p[2];
        break;
      case PathTag::Close: {
        if (!open) break;
        const Vec2 start = open->start;
        if (distance(cur, start) > 1e-6f) {
          open->segments.push_back(chain_segment(cubic_from_line(cur, start)));
        }
        finish(true);
        cur = start;
        break;
      }
    }
  }
  finish(false);
  return out;
}

Path contours_to_path(std::span<const CubicContour> contours) {
  Path path;
  std::size_t cmds = 0;
  for (const CubicContour& c : contours)
    cmds += c.segments.size() + 2;
  path.reserve(cmds, cmds * 3);
  for (const CubicContour& c : contours) {
    path.move_to(c.start);
    for (const CubicSeg& s : c.segments)
      path.cubic_to(s.c1, s.c2, s.end);
    if (c.closed) path.close();
  }
  return path;
}

std::vector<Vec2> contour_anchor_points(const CubicContour& contour) {
  std::vector<Vec2> out;
  out.reserve(contour.segments.size() + 1);
  out.push_back(contour.start);
  for (const CubicSeg& s : contour.segments)
    out.push_back(s.end);
  return out;
}

CubicContour contour_reversed(const CubicContour& contour) {
  const std::size_t n = contour.segments.size();
  CubicContour out;
  out.closed = contour.closed;
  out.start = n == 0 ? contour.start : contour.segments[n - 1].end;
  out.segments.reserve(n);
  for (std::size_t k = n; k-- > 0;) {
    const CubicSeg& s = contour.segments[k];
    out.segments.push_back({s.c2, s.c1, segment_start(contour, k)});
  }
  return out;
}

std::optional<std::vector<float>> contour_length_params(const CubicContour& contour) {
  const std::size_t n = contour.segments.size();
  if (n == 0) return std::nullopt;
  std::vector<float> params(n + 1);
  params[0] = 0;
  float total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p0 = segment_start(contour, i);
    const CubicSeg& s = contour.segments[i];
    total += (control_polygon_length(p0, s) + distance(p0, s.end)) / 2;
    params[i + 1] = total;
  }
  if (!(total > 1e-6f) || !std::isfinite(total)) return std::nullopt;
  for (float& p : params)
    p /= total;
  return params;
}

void contour_subdivide_to(CubicContour& contour, std::uint64_t target) {
  target = std::min(target, kContourMaxSegments);
  std::vector<CubicSeg>& segs = contour.segments;
  if (segs.empty() || segs.size() >= target) return;
  segs.reserve(target);
  // Lengths kept beside the segments so each round is one scan.
  std::vector<float> lengths(segs.size());
  for (std::size_t i = 0; i < segs.size(); ++i)
    lengths[i] = control_polygon_length(segment_start(contour, i), segs[i]);
  while (segs.size() < target) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < lengths.size(); ++i) {
      if (lengths[i] > lengths[best]) best = i;
    }
    const CubicHalves h = cubic_split(segment_cubic(contour, best), 0.5f);
    segs[best] = chain_segment(h.first);
    segs.insert(segs.begin() + static_cast<std::ptrdiff_t>(best) + 1, chain_segment(h.second));
    lengths[best] = control_polygon_length(h.first.p0, segs[best]);
    lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(best) + 1,
                   control_polygon_length(h.second.p0, segs[best + 1]));
  }
}

std::vector<std::uint64_t> contour_split_at(CubicContour& contour,
                                            std::span<const PathPosition> positions) {
  std::vector<std::uint64_t> anchors(positions.size(), 0);
  const std::size_t n = contour.segments.size();
  if (n == 0 || positions.empty()) return anchors;

  std::vector<std::size_t> order(positions.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto segment_of = [&](std::size_t i) {
    return positions[i].segment < n ? static_cast<std::size_t>(positions[i].segment) : n - 1;
  };
  stable_sort_by(
      order, [&](std::size_t a, std::size_t b) { return order_hits_by_position(positions, a, b); });
  // Each segment takes its positions in that order; a t outside 0..1 can
  // put a position's key among another segment's.
  stable_sort_by(order,
                 [&](std::size_t a, std::size_t b) { return segment_of(a) < segment_of(b); });

  std::vector<CubicSeg> rebuilt;
  rebuilt.reserve(n + positions.size());
  std::size_t next = 0;  // into `order`
  for (std::size_t s = 0; s < n; ++s) {
    Cubic rest = segment_cubic(contour, s);
    float l = 0;
    for (; next < order.size(); ++next) {
      const PathPosition& pos = positions[order[next]];
      if (segment_of(order[next]) != s) break;
      // NaN reads as the segment's start.
      const float t = pos.t == pos.t ? std::clamp(pos.t, 0.0f, 1.0f) : 0.0f;
      const float h = l >= 0.9999f ? 1.0f : std::max((t - l) / (1 - l), 0.0f);
      if (l >= 0.9999f || h > 1 || h >= 0.9999f) {
        anchors[order[next]] = rebuilt.size() + 1;
      } else if (h <= 1e-4f) {
        anchors[order[next]] = rebuilt.size();
      } else {
        const CubicHalves halves = cubic_split(rest, h);
        rebuilt.push_back(chain_segment(halves.first));
        anchors[order[next]] = rebuilt.size();
        rest = halves.second;
        l = t;
      }
    }
    rebuilt.push_back(chain_segment(rest));
  }
  contour.segments = std::move(rebuilt);

  const std::uint64_t count = contour.segments.size();
  for (std::uint64_t& a : anchors) {
    a = std::min(a, count);
    if (contour.closed && a == count) a = 0;
  }
  return anchors;
}

ContourBoxes contour_boxes(const CubicContour& contour) {
  ContourBoxes out;
  const std::size_t n = contour.segments.size();
  out.segments.reserve(n);
  out.blocks.reserve((n + kContourBoxBlock - 1) / kContourBoxBlock);
  for (std::size_t i = 0; i < n; ++i) {
    const Rect box = cubic_control_box(segment_cubic(contour, i));
    out.segments.push_back(box);
    if (i % kContourBoxBlock == 0) out.blocks.emplace_back();
    Rect& block = out.blocks.back();
    block.add(box.min_x, box.min_y);
    block.add(box.max_x, box.max_y);
  }
  return out;
}

std::optional<ContourNearest> contour_nearest_point(const CubicContour& contour, Vec2 p,
                                                    const ContourBoxes* boxes) {
  const std::size_t n = contour.segments.size();
  if (n == 0) return std::nullopt;
  std::optional<ContourBoxes> own_boxes;
  if (!boxes || boxes->segments.size() != n) boxes = &own_boxes.emplace(contour_boxes(contour));
  const Point64 q = to_point64(p);
  const auto cubic_at = [&](std::size_t i) { return to_cubic64(segment_cubic(contour, i)); };
  const auto box_d = [&](const Rect& r) { return box_distance_sq(r, q); };

  // A segment's answer is never nearer than its control box, so the segment
  // whose box lies nearest gives a good first answer and the boxes then pass
  // over almost every other segment. The answer is still the first segment,
  // by index, of those nearest: what a scan in index order finds.
  std::size_t first_block = 0;
  for (std::size_t b = 1; b < boxes->blocks.size(); ++b) {
    if (box_d(boxes->blocks[b]) < box_d(boxes->blocks[first_block])) first_block = b;
  }
  std::size_t first = first_block * kContourBoxBlock;
  const std::size_t first_end = std::min(n, first + kContourBoxBlock);
  for (std::size_t i = first + 1; i < first_end; ++i) {
    if (box_d(boxes->segments[i]) < box_d(boxes->segments[first])) first = i;
  }

  SegmentNearest best = segment_nearest(cubic_at(first), q);
  std::size_t best_segment = first;
  if (!std::isfinite(best.d_sq)) {
    // A non-finite outline: the plain scan in index order.
    best = segment_nearest(cubic_at(0), q);
    best_segment = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (box_d(boxes->segments[i]) > best.d_sq) continue;
      const SegmentNearest found = segment_nearest(cubic_at(i), q);
      if (found.d_sq < best.d_sq) {
        best = found;
        best_segment = i;
      }
    }
  } else {
    for (std::size_t b = 0; b < boxes->blocks.size(); ++b) {
      if (box_d(boxes->blocks[b]) > best.d_sq) continue;
      const std::size_t end = std::min(n, (b + 1) * kContourBoxBlock);
      for (std::size_t i = b * kContourBoxBlock; i < end; ++i) {
        if (i == first || box_d(boxes->segments[i]) > best.d_sq) continue;
        const SegmentNearest found = segment_nearest(cubic_at(i), q);
        if (found.d_sq < best.d_sq || (found.d_sq == best.d_sq && i < best_segment)) {
          best = found;
          best_segment = i;
        }
      }
    }
  }
  const ContourNearest out{best_segment,
                           static_cast<float>(best.t),
                           {static_cast<float>(best.point.x), static_cast<float>(best.point.y)},
                           static_cast<float>(best.d_sq)};
  if (!std::isfinite(out.point.x) || !std::isfinite(out.point.y) ||
      !std::isfinite(out.distance_sq)) {
    return std::nullopt;
  }
  return out;
}

float contour_signed_area(const CubicContour& contour) {
  if (contour.segments.empty()) return 0;
  float sum = 0;
  Vec2 prev = contour.start;
  for (const CubicSeg& seg : contour.segments) {
    sum += prev.x * seg.end.y - seg.end.x * prev.y;
    prev = seg.end;
  }
  sum += prev.x * contour.start.y - contour.start.x * prev.y;
  return sum * 0.5f;
}

}  // namespace kestrova
