#include "geom/envelope_warp.hpp"

#include <cmath>

namespace kestrova {
namespace {

struct D2 {
  double x = 0;
  double y = 0;
};

D2 widen(Vec2 p) {
  return {p.x, p.y};
}

D2 lerp(D2 a, D2 b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

D2 mid(D2 a, D2 b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

double distance(D2 a, D2 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

struct Bernstein {
  double w[4];
};

Bernstein bernstein(double t) {
  const double s = 1 - t;
  return {{s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t}};
}

// The three probe parameters of the flatness and deviation tests.
constexpr double kProbes[3] = {0.25, 0.5, 0.75};

D2 cubic_at(const D2 (&c)[4], const Bernstein& b) {
  return {b.w[0] * c[0].x + b.w[1] * c[1].x + b.w[2] * c[2].x + b.w[3] * c[3].x,
          b.w[0] * c[0].y + b.w[1] * c[1].y + b.w[2] * c[2].y + b.w[3] * c[3].y};
}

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

  Vec2 map(D2 p) const {
    if (passthrough_) return {static_cast<float>(p.x), static_cast<float>(p.y)};
    const Bernstein bu = bernstein((p.x - x0_) / w_);
    const Bernstein bv = bernstein((p.y - y0_) / h_);
    double x = 0;
    double y = 0;
    for (std::size_t r = 0; r < 4; ++r) {
      double rx = 0;
      double ry = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        rx += bu.w[c] * px_[r * 4 + c];
        ry += bu.w[c] * py_[r * 4 + c];
      }
      x += bv.w[r] * rx;
      y += bv.w[r] * ry;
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
  Vec2 m[4];
  bool flat = true;
  bool close_fit = true;
};

Probe probe(const Patch& patch, const D2 (&seg)[4], double tolerance, bool want_flat) {
  Probe out;
  D2 m[4];
  for (std::size_t i = 0; i < 4; ++i) {
    out.m[i] = patch.map(seg[i]);
    m[i] = widen(out.m[i]);
  }
  for (double t : kProbes) {
    const Bernstein b = bernstein(t);
    const D2 bent = widen(patch.map(cubic_at(seg, b)));
    if (want_flat && out.flat && !(distance(bent, lerp(m[0], m[3], t)) <= tolerance)) {
      out.flat = false;
    }
    if (out.close_fit && !(distance(bent, cubic_at(m, b)) <= tolerance)) out.close_fit = false;
  }
  return out;
}

bool segment_is_flat(const Patch& patch, const D2 (&seg)[4], double tolerance) {
  D2 m0 = widen(patch.map(seg[0]));
  D2 m3 = widen(patch.map(seg[3]));
  for (double t : kProbes) {
    const D2 bent = widen(patch.map(cubic_at(seg, bernstein(t))));
    if (!(distance(bent, lerp(m0, m3, t)) <= tolerance)) return false;
  }
  return true;
}

void warp_segment(Path& out, const Patch& patch, const D2 (&seg)[4], bool is_line, double tolerance,
                  int depth) {
  const Probe p = probe(patch, seg, tolerance, is_line);
  if (is_line && p.flat) {
    out.line_to(p.m[3]);
    return;
  }
  if (depth < kEnvelopeMaxDepth && !p.close_fit && out.size() <= kEnvelopeMaxCommands) {
    const D2 ab = mid(seg[0], seg[1]);
    const D2 bc = mid(seg[1], seg[2]);
    const D2 cd = mid(seg[2], seg[3]);
    const D2 abc = mid(ab, bc);
    const D2 bcd = mid(bc, cd);
    const D2 centre = mid(abc, bcd);
    const D2 first[4] = {seg[0], ab, abc, centre};
    const D2 second[4] = {centre, bcd, cd, seg[3]};
    warp_segment(out, patch, first, false, tolerance, depth + 1);
    warp_segment(out, patch, second, false, tolerance, depth + 1);
    return;
  }
  out.cubic_to(p.m[1], p.m[2], p.m[3]);
}

void line_as_cubic(D2 a, D2 b, D2 (&seg)[4]) {
  seg[0] = a;
  seg[1] = lerp(a, b, 1.0 / 3);
  seg[2] = lerp(a, b, 2.0 / 3);
  seg[3] = b;
}

void to_wide(const EnvelopeSegment& segment, D2 (&seg)[4]) {
  for (std::size_t i = 0; i < 4; ++i)
    seg[i] = widen(segment[i]);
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
  return Patch(net, box).map(widen(p));
}

bool envelope_segment_is_flat(const EnvelopeSegment& segment, const EnvelopeNet& net,
                              const Rect& box, double tolerance) {
  D2 seg[4];
  to_wide(segment, seg);
  return segment_is_flat(Patch(net, box), seg, tolerance);
}

void envelope_warp_segment(Path& out, const EnvelopeSegment& segment, bool is_line,
                           const EnvelopeNet& net, const Rect& box, double tolerance, int depth) {
  D2 seg[4];
  to_wide(segment, seg);
  warp_segment(out, Patch(net, box), seg, is_line, tolerance, depth);
}

std::optional<Path> envelope_warp_path(const Path& path, const EnvelopeNet& net, const Rect& box,
                                       float tolerance) {
  if (!envelope_is_valid(net, box)) return std::nullopt;
  const double tol = std::isfinite(tolerance) ? std::fmax(tolerance, 0.0001) : 0.05;
  const Patch patch(net, box);

  Path out;
  out.reserve(path.size(), path.points().size());
  D2 current;
  D2 start;
  D2 seg[4];
  for (const PathCmd& cmd : path) {
    switch (cmd.tag) {
      case PathTag::MoveTo:
        current = start = widen(cmd.p[0]);
        out.move_to(patch.map(current));
        break;
      case PathTag::LineTo: {
        const D2 end = widen(cmd.p[0]);
        line_as_cubic(current, end, seg);
        warp_segment(out, patch, seg, true, tol, 0);
        current = end;
        break;
      }
      case PathTag::QuadTo: {
        const D2 q = widen(cmd.p[0]);
        const D2 end = widen(cmd.p[1]);
        seg[0] = current;
        seg[1] = lerp(current, q, 2.0 / 3);
        seg[2] = lerp(end, q, 2.0 / 3);
        seg[3] = end;
        warp_segment(out, patch, seg, false, tol, 0);
        current = end;
        break;
      }
      case PathTag::CubicTo: {
        seg[0] = current;
        seg[1] = widen(cmd.p[0]);
        seg[2] = widen(cmd.p[1]);
        seg[3] = widen(cmd.p[2]);
        warp_segment(out, patch, seg, false, tol, 0);
        current = seg[3];
        break;
      }
      case PathTag::Close:
        // The close itself draws a straight edge, so one that maps straight
        // needs no segment of its own.
        if (current.x != start.x || current.y != start.y) {
          line_as_cubic(current, start, seg);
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
