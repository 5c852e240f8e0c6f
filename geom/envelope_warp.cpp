#include "geom/envelope_warp.hpp"

#include <cmath>

namespace kestrova {
namespace {

Point64 lerp(Point64 a, Point64 b, double t) {
  return a + (b - a) * t;
}

Point64 mid(Point64 a, Point64 b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

// The patch is a tensor product of these weights, in both directions.
CubicWeights<double> bernstein(double t) {
  return cubic_weights_t_first(t);
}

// The three probe parameters of the flatness and deviation tests.
constexpr double kProbes[3] = {0.25, 0.5, 0.75};

// The net and box widened once, so the recursion never converts them again.
class Patch {
 public:
  Patch(const EnvelopeNet& net, const Rect& box) {
    for (std::size_t i = 0; i < 16; ++i) {
      px_[i] = net.points[i].x;
      py_[i] = net.points[i].y;
    }
    x0_ = box.min_x;
    y0_ = box.min_y;
    w_ = std::fmax(static_cast<double>(box.max_x) - x0_, 0.0);
    h_ = std::fmax(static_cast<double>(box.max_y) - y0_, 0.0);
    passthrough_ = !(w_ > 1e-9) || !(h_ > 1e-9);
  }

  Vec2 map(Point64 p) const {
    if (passthrough_) return to_vec2(p);
    const CubicWeights<double> bu = bernstein((p.x - x0_) / w_);
    const CubicWeights<double> bv = bernstein((p.y - y0_) / h_);
    double x = 0;
    double y = 0;
    for (std::size_t r = 0; r < 4; ++r) {
      double rx = 0;
      double ry = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        rx += bu[c] * px_[r * 4 + c];
        ry += bu[c] * py_[r * 4 + c];
      }
      x += bv[r] * rx;
      y += bv[r] * ry;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
  }

 private:
  double px_[16];
  double py_[16];
  double x0_ = 0;
  double y0_ = 0;
  double w_ = 0;
  double h_ = 0;
  bool passthrough_ = false;
};

// How far the mapped segment strays: from the straight line between its
// mapped ends (flat) and from the cubic through its mapped control points.
struct Probe {
  Cubic m;
  bool flat = true;
  bool close_fit = true;
};

Probe probe(const Patch& patch, const Cubic64& seg, double tolerance, bool want_flat) {
  Probe out;
  for (std::size_t i = 0; i < 4; ++i)
    out.m[i] = patch.map(seg[i]);
  const Cubic64 m = to_cubic64(out.m);
  for (double t : kProbes) {
    const CubicWeights<double> b = bernstein(t);
    const Point64 bent = to_point64(patch.map(cubic_point(seg, b)));
    if (want_flat && out.flat && !(point64_distance(bent, lerp(m.p0, m.p3, t)) <= tolerance)) {
      out.flat = false;
    }
    if (out.close_fit && !(point64_distance(bent, cubic_point(m, b)) <= tolerance)) {
      out.close_fit = false;
    }
  }
  return out;
}

bool segment_is_flat(const Patch& patch, const Cubic64& seg, double tolerance) {
  const Point64 m0 = to_point64(patch.map(seg.p0));
  const Point64 m3 = to_point64(patch.map(seg.p3));
  for (double t : kProbes) {
    const Point64 bent = to_point64(patch.map(cubic_point(seg, bernstein(t))));
    if (!(point64_distance(bent, lerp(m0, m3, t)) <= tolerance)) return false;
  }
  return true;
}

void warp_segment(Path& out, const Patch& patch, const Cubic64& seg, bool is_line, double tolerance,
                  int depth) {
  const Probe p = probe(patch, seg, tolerance, is_line);
  if (is_line && p.flat) {
    out.line_to(p.m.p3);
    return;
  }
  if (depth < kEnvelopeMaxDepth && !p.close_fit && out.size() <= kEnvelopeMaxCommands) {
    // Halved by midpoints (a + b)·0.5, which cubic_split at 0.5 does not
    // reproduce to the bit.
    const Point64 ab = mid(seg.p0, seg.c1);
    const Point64 bc = mid(seg.c1, seg.c2);
    const Point64 cd = mid(seg.c2, seg.p3);
    const Point64 abc = mid(ab, bc);
    const Point64 bcd = mid(bc, cd);
    const Point64 centre = mid(abc, bcd);
    const Cubic64 first{seg.p0, ab, abc, centre};
    const Cubic64 second{centre, bcd, cd, seg.p3};
    warp_segment(out, patch, first, false, tolerance, depth + 1);
    warp_segment(out, patch, second, false, tolerance, depth + 1);
    return;
  }
  out.cubic_to(p.m.c1, p.m.c2, p.m.p3);
}

bool finite(float v) {
  return std::isfinite(v);
}

}  // namespace

EnvelopeNet envelope_from_box(const Rect& box) {
  const double x0 = box.min_x;
  const double y0 = box.min_y;
  const double w = std::fmax(static_cast<double>(box.max_x) - x0, 0.0);
  const double h = std::fmax(static_cast<double>(box.max_y) - y0, 0.0);
  EnvelopeNet net;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      net.at(r, c) = {static_cast<float>(x0 + c * w / 3), static_cast<float>(y0 + r * h / 3)};
    }
  }
  return net;
}

void envelope_coons_inner(EnvelopeNet& net) {
  auto& p = net.points;
  // Per coordinate in 32 bits, each sum scaled by the float nearest 1/9.
  constexpr float kNinth = 1.0f / 9.0f;
  auto rule = [&](std::size_t side_a, std::size_t side_b, std::size_t cross_a, std::size_t cross_b,
                  std::size_t corner, std::size_t beside_a, std::size_t beside_b,
                  std::size_t opposite) {
    auto axis = [&](float Vec2::*f) {
      return (6 * (p[side_a].*f + p[side_b].*f) + 3 * (p[cross_a].*f + p[cross_b].*f) -
              4 * p[corner].*f - 2 * (p[beside_a].*f + p[beside_b].*f) - p[opposite].*f) *
             kNinth;
    };
    return Vec2{axis(&Vec2::x), axis(&Vec2::y)};
  };
  p[5] = rule(1, 4, 7, 13, 0, 3, 12, 15);
  p[6] = rule(2, 7, 4, 14, 3, 0, 15, 12);
  p[9] = rule(8, 13, 1, 11, 12, 0, 15, 3);
  p[10] = rule(11, 14, 2, 8, 15, 3, 12, 0);
}

bool envelope_is_valid(const EnvelopeNet& net, const Rect& box) {
  for (const Vec2& q : net.points) {
    if (!finite(q.x) || !finite(q.y)) return false;
  }
  if (!finite(box.min_x) || !finite(box.min_y) || !finite(box.max_x) || !finite(box.max_y)) {
    return false;
  }
  const double w = static_cast<double>(box.max_x) - box.min_x;
  const double h = static_cast<double>(box.max_y) - box.min_y;
  return w > 1e-6 && h > 1e-6;
}

Vec2 envelope_map_point(const EnvelopeNet& net, const Rect& box, Vec2 p) {
  return Patch(net, box).map(to_point64(p));
}

bool envelope_segment_is_flat(const Cubic& segment, const EnvelopeNet& net, const Rect& box,
                              double tolerance) {
  return segment_is_flat(Patch(net, box), to_cubic64(segment), tolerance);
}

void envelope_warp_segment(Path& out, const Cubic& segment, bool is_line, const EnvelopeNet& net,
                           const Rect& box, double tolerance, int depth) {
  warp_segment(out, Patch(net, box), to_cubic64(segment), is_line, tolerance, depth);
}

std::optional<Path> envelope_warp_path(const Path& path, const EnvelopeNet& net, const Rect& box,
                                       float tolerance) {
  if (!envelope_is_valid(net, box)) return std::nullopt;
  const double tol = std::isfinite(tolerance) ? std::fmax(tolerance, 0.0001) : 0.05;
  const Patch patch(net, box);

  Path out;
  out.reserve(path.size(), path.points().size());
  Point64 current;
  Point64 start;
  for (const PathCmd& cmd : path) {
    switch (cmd.tag) {
      case PathTag::MoveTo:
        current = start = to_point64(cmd.p[0]);
        out.move_to(patch.map(current));
        break;
      case PathTag::LineTo: {
        const Point64 end = to_point64(cmd.p[0]);
        warp_segment(out, patch, cubic_from_line(current, end), true, tol, 0);
        current = end;
        break;
      }
      case PathTag::QuadTo: {
        const Point64 end = to_point64(cmd.p[1]);
        warp_segment(out, patch, cubic_from_quad(current, to_point64(cmd.p[0]), end), false, tol,
                     0);
        current = end;
        break;
      }
      case PathTag::CubicTo: {
        const Cubic64 seg{current, to_point64(cmd.p[0]), to_point64(cmd.p[1]),
                          to_point64(cmd.p[2])};
        warp_segment(out, patch, seg, false, tol, 0);
        current = seg.p3;
        break;
      }
      case PathTag::Close:
        // The close itself draws a straight edge, so one that maps straight
        // needs no segment of its own.
        if (current.x != start.x || current.y != start.y) {
          const Cubic64 seg = cubic_from_line(current, start);
          if (!segment_is_flat(patch, seg, tol)) warp_segment(out, patch, seg, true, tol, 0);
        }
        out.close();
        current = start;
        break;
    }
    if (out.size() > kEnvelopeMaxCommands) return std::nullopt;
  }
  return out;
}

}  // namespace kestrova
