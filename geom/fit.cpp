#include "geom/fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geom/path.hpp"

namespace kestrova {

namespace {

constexpr double kMinStep = 1e-4;  // closer retained points are one point

Point64 normalize(Point64 v) {
  const double len = point64_length(v);
  if (!(len > 1e-12)) return {0, 0};
  return {v.x / len, v.y / len};
}

// Cumulative arc lengths over the polyline, laid out three turns long for a
// closed one (vertex i sits at slot n + i) so that walks either way never
// wrap an index.
class ArcIndex {
 public:
  ArcIndex(std::span<const Point64> points, bool closed)
      : points_(points), n_(points.size()), closed_(closed) {
    const std::size_t count = closed ? 3 * n_ : n_;
    std::vector<double> step(n_);
    for (std::size_t i = 1; i <= n_; ++i) {
      if (i < n_ || closed) step[i % n_] = point64_length(points_[i % n_] - points_[i - 1]);
    }
    cum_.resize(count);
    for (std::size_t k = 1; k < count; ++k)
      cum_[k] = cum_[k - 1] + step[k % n_];
  }

  std::size_t size() const { return cum_.size(); }
  std::size_t slot(std::size_t i) const { return closed_ ? n_ + i : i; }
  Point64 at(std::size_t k) const { return points_[closed_ ? k % n_ : k]; }
  double cum(std::size_t k) const { return cum_[k]; }

 private:
  std::span<const Point64> points_;
  std::size_t n_;
  bool closed_;
  std::vector<double> cum_;
};

inline constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Where walks of `distance` from every vertex end, found with pointers that
// only move forward (the reach of vertex i + 1 is never before that of i),
// so all vertices together cost linear time whatever the distance.
struct Reaches {
  // First slot after the vertex whose arc distance reaches `distance`, within
  // one turn (closed) or up to the last point (open); kNone when none does.
  std::vector<std::size_t> ahead;
  // Last slot before the vertex whose arc distance back reaches `distance`,
  // within one turn (closed) or down to the first point; kNone when none does.
  std::vector<std::size_t> behind;
};

Reaches walk_reaches(const ArcIndex& arcs, std::size_t n, bool closed, double distance) {
  Reaches r{std::vector<std::size_t>(n, kNone), std::vector<std::size_t>(n, kNone)};
  std::size_t fwd = 0;
  std::size_t back = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = arcs.slot(i);
    const double base = arcs.cum(k);
    const std::size_t hi = closed ? k + n : n - 1;
    fwd = std::max(fwd, k + 1);
    while (fwd <= hi && !(arcs.cum(fwd) - base >= distance))
      ++fwd;
    if (fwd <= hi) r.ahead[i] = fwd;

    const std::size_t lo = closed ? k - n : 0;
    back = std::max(back, lo);
    while (back + 1 < k && base - arcs.cum(back + 1) >= distance)
      ++back;
    if (back < k && base - arcs.cum(back) >= distance) r.behind[i] = back;
  }
  return r;
}

Point64 step_point(Point64 a, Point64 b, double rest) {
  const Point64 ab = b - a;
  return a + ab * (rest / std::max(point64_length(ab), 1e-12));
}

// Chord-length parameters; `total` receives the polyline's length.
std::vector<double> chord_params(std::span<const Point64> points, double& total) {
  std::vector<double> u(points.size());
  for (std::size_t i = 1; i < points.size(); ++i)
    u[i] = u[i - 1] + point64_length(points[i] - points[i - 1]);
  total = u.back();
  if (total > 0) {
    for (double& v : u)
      v /= total;
  }
  return u;
}

struct FitError {
  double error = 0;
  std::size_t split = 0;
};

// Largest squared distance of an inner point from the piece; ties go to the
// later point.
FitError max_error(std::span<const Point64> points, std::span<const double> u, const Cubic64& q) {
  FitError e{0, points.size() / 2};
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const Point64 d = cubic_point(q, cubic_weights_t_first(u[i])) - points[i];
    const double sq = point64_dot(d, d);
    if (sq >= e.error) {
      e.error = sq;
      e.split = i;
    }
  }
  return e;
}

// One Newton step towards the parameter of the piece's point nearest p.
[[gnu::always_inline]] inline double newton_param(const Cubic64& q, Point64 p, double u) {
  const double v = 1 - u;
  const Point64 d0 = (q.c1 - q.p0) * 3;
  const Point64 d1 = (q.c2 - q.c1) * 3;
  const Point64 d2 = (q.p3 - q.c2) * 3;
  const Point64 q1 = d0 * (v * v) + d1 * (2 * u * v) + d2 * (u * u);
  const Point64 q2 = (d1 - d0) * (2 * v) + (d2 - d1) * (2 * u);
  const Point64 diff = cubic_point(q, cubic_weights_t_first(u)) - p;
  const double num = point64_dot(diff, q1);
  const double den = point64_dot(q1, q1) + point64_dot(diff, q2);
  if (std::fabs(den) < 1e-12) return u;
  return std::clamp(u - num / den, 0.0, 1.0);
}

Cubic64 chord_third(std::span<const Point64> points, Point64 t1, Point64 t2) {
  const Point64 first = points.front();
  const Point64 last = points.back();
  const double c = point64_length(last - first) / 3;
  return {first, first + t1 * c, last + t2 * c, last};
}

// The least-squares piece, given the run's polyline length.
Cubic64 least_squares_piece(std::span<const Point64> points, std::span<const double> params,
                            Point64 t1, Point64 t2, double polyline) {
  const Point64 first = points.front();
  const Point64 last = points.back();
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [b0, b1, b2, b3] = cubic_weights_t_first(params[i]);
    const Point64 a1 = t1 * b1;
    const Point64 a2 = t2 * b2;
    c11 += point64_dot(a1, a1);
    c12 += point64_dot(a1, a2);
    c22 += point64_dot(a2, a2);
    const Point64 t = points[i] - (first * (b0 + b1) + last * (b2 + b3));
    x1 += point64_dot(a1, t);
    x2 += point64_dot(a2, t);
  }
  const double det = c11 * c22 - c12 * c12;
  double alpha1 = 0;
  double alpha2 = 0;
  if (std::fabs(det) > 1e-12) {
    alpha1 = (x1 * c22 - x2 * c12) / det;
    alpha2 = (c11 * x2 - c12 * x1) / det;
  }
  const double chord = point64_length(last - first);
  // Too short (or backwards) handles make cusps and overlong ones loops; the
  // chord-third handles are the safe fallback, NaN included.
  const double lo = 1e-6 * chord;
  if (!(alpha1 >= lo && alpha2 >= lo && alpha1 <= polyline && alpha2 <= polyline)) {
    alpha1 = alpha2 = chord / 3;
  }
  return {first, first + t1 * alpha1, last + t2 * alpha2, last};
}

// Fits one run whose end tangents are found by walking the window inside it.
void fit_run(std::span<const Point64> run, double window, double sq_tolerance,
             std::vector<Cubic64>& out) {
  const std::size_t last = run.size() - 1;
  const Point64 t1 = normalize(polyline_point_along(run, 0, window, true, false) - run[0]);
  const Point64 t2 = normalize(polyline_point_along(run, last, window, false, false) - run[last]);
  fit_cubic_recursive(run, t1, t2, sq_tolerance, out, 0);
}

}  // namespace

Point64 polyline_point_along(std::span<const Point64> points, std::size_t start, double distance,
                             bool forward, bool wrap) {
  const std::size_t n = points.size();
  if (n == 0) return {};
  std::size_t i = std::min(start, n - 1);
  double walked = 0;
  for (std::size_t steps = 0;; ++steps) {
    std::size_t j;
    if (wrap) {
      if (steps >= n) break;
      j = forward ? (i + 1) % n : (i + n - 1) % n;
    } else {
      if (forward ? i + 1 >= n : i == 0) break;
      j = forward ? i + 1 : i - 1;
    }
    const Point64 a = points[i];
    const Point64 ab = points[j] - a;
    const double len = point64_length(ab);
    if (walked + len >= distance) return a + ab * ((distance - walked) / std::max(len, 1e-12));
    walked += len;
    i = j;
  }
  return points[i];
}

std::vector<std::size_t> polyline_corners(std::span<const Point64> points, double window,
                                          bool closed, double corner_cos) {
  const std::size_t n = points.size();
  std::vector<std::size_t> corners;
  if (n == 0) return corners;
  const ArcIndex arcs(points, closed);
  const Reaches reach = walk_reaches(arcs, n, closed, window);

  // The turning cosine over the window, from the points polyline_point_along
  // would reach either way.
  std::vector<double> turn(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) {
      turn[i] = 1;
      continue;
    }
    const std::size_t k = arcs.slot(i);
    const std::size_t a = reach.ahead[i];
    const Point64 ahead = a == kNone ? arcs.at(closed ? k + n : n - 1)
                                     : step_point(arcs.at(a - 1), arcs.at(a),
                                                  window - (arcs.cum(a - 1) - arcs.cum(k)));
    const std::size_t b = reach.behind[i];
    const Point64 behind = b == kNone ? arcs.at(closed ? k - n : 0)
                                      : step_point(arcs.at(b + 1), arcs.at(b),
                                                   window - (arcs.cum(k) - arcs.cum(b + 1)));
    turn[i] = point64_dot(normalize(points[i] - behind), normalize(ahead - points[i]));
  }

  // Candidates, with the slot ranges their neighbourhood walks examine: a
  // walk looks at each vertex, then stops once it is a window away (that
  // vertex included), at the end, or just before coming round.
  struct Candidate {
    std::size_t index, slot, ahead_end, behind_end;
  };
  std::vector<Candidate> candidates;
  std::size_t walk_steps = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!closed && (i == 0 || i == n - 1)) continue;
    if (!(turn[i] < corner_cos)) continue;
    const std::size_t k = arcs.slot(i);
    const std::size_t ahead_limit = closed ? k + n - 1 : n - 1;
    const std::size_t behind_limit = closed ? k - n + 1 : 0;
    const std::size_t ahead_end = std::min(reach.ahead[i], ahead_limit);
    const std::size_t behind_end =
        reach.behind[i] == kNone ? behind_limit : std::max(reach.behind[i], behind_limit);
    candidates.push_back({i, k, ahead_end, behind_end});
    walk_steps += ahead_end - k + k - behind_end;
  }
  if (!(window > 0)) {
    for (const Candidate& c : candidates)
      corners.push_back(c.index);
    return corners;
  }

  // The sharpest-nearby rule: a vertex within the window ahead that is
  // strictly sharper, or one behind that is at least as sharp, rejects the
  // candidate. Few short walks are taken as they are; when they would cost
  // more than a few passes over the polyline, the nearest such vertices on
  // either side of every slot come from monotone stacks instead.
  auto turn_at = [&](std::size_t k) {
    if (k >= n) k -= k >= 2 * n ? 2 * n : n;
    return turn[k];
  };
  if (walk_steps <= 4 * n) {
    for (const Candidate& c : candidates) {
      const double own = turn[c.index];
      bool sharpest = true;
      for (std::size_t v = c.slot + 1; sharpest && v <= c.ahead_end; ++v)
        sharpest = !(turn_at(v) < own);
      for (std::size_t v = c.slot; sharpest && v-- > c.behind_end;)
        sharpest = !(turn_at(v) <= own);
      if (sharpest) corners.push_back(c.index);
    }
    return corners;
  }

  // Walks ahead start in the middle turn and stay below the end; walks back
  // stay below the middle turn's end.
  const std::size_t middle = closed ? n : 0;
  const std::size_t ahead_end = arcs.size();
  const std::size_t behind_end = closed ? 2 * n : n;
  std::vector<std::size_t> next_sharper(ahead_end - middle, kNone);
  std::vector<std::size_t> prev_as_sharp(behind_end, kNone);
  std::vector<std::size_t> stack;
  for (std::size_t k = ahead_end; k-- > middle;) {
    const double t = turn_at(k);
    while (!stack.empty() && turn_at(stack.back()) >= t)
      stack.pop_back();
    if (!stack.empty()) next_sharper[k - middle] = stack.back();
    stack.push_back(k);
  }
  stack.clear();
  for (std::size_t k = 0; k < behind_end; ++k) {
    const double t = turn_at(k);
    while (!stack.empty() && turn_at(stack.back()) > t)
      stack.pop_back();
    if (!stack.empty()) prev_as_sharp[k] = stack.back();
    stack.push_back(k);
  }
  for (const Candidate& c : candidates) {
    const std::size_t ahead = next_sharper[c.slot - middle];
    if (ahead != kNone && ahead <= c.ahead_end) continue;
    const std::size_t behind = prev_as_sharp[c.slot];
    if (behind != kNone && behind >= c.behind_end) continue;
    corners.push_back(c.index);
  }
  return corners;
}

Cubic64 fit_cubic_with_tangents(std::span<const Point64> points, std::span<const double> params,
                                Point64 t1, Point64 t2) {
  double polyline = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    polyline += point64_length(points[i] - points[i - 1]);
  return least_squares_piece(points, params, t1, t2, polyline);
}

void fit_cubic_recursive(std::span<const Point64> points, Point64 t1, Point64 t2,
                         double sq_tolerance, std::vector<Cubic64>& out, std::uint32_t depth) {
  const std::size_t n = points.size();
  if (n < 2) return;
  if (n == 2 || depth >= kFitMaxDepth) {
    out.push_back(chord_third(points, t1, t2));
    return;
  }
  double polyline = 0;
  std::vector<double> u = chord_params(points, polyline);
  Cubic64 piece = least_squares_piece(points, u, t1, t2, polyline);
  FitError e = max_error(points, u, piece);
  if (e.error < sq_tolerance) {
    out.push_back(piece);
    return;
  }
  if (e.error < 16 * sq_tolerance) {
    for (int pass = 0; pass < 6; ++pass) {
      for (std::size_t i = 0; i < n; ++i)
        u[i] = newton_param(piece, points[i], u[i]);
      piece = least_squares_piece(points, u, t1, t2, polyline);
      e = max_error(points, u, piece);
      if (e.error < sq_tolerance) {
        out.push_back(piece);
        return;
      }
    }
  }
  const std::size_t s = std::clamp<std::size_t>(e.split, 1, n - 2);
  Point64 centre = normalize(points[s - 1] - points[s + 1]);
  if (point64_length(centre) < 0.5) centre = normalize(points[s - 1] - points[s]);
  fit_cubic_recursive(points.first(s + 1), t1, centre, sq_tolerance, out, depth + 1);
  fit_cubic_recursive(points.subspan(s), centre * -1.0, t2, sq_tolerance, out, depth + 1);
}

Path fit_polyline_cubics(std::span<const Vec2> input, float tolerance, float window, bool closed,
                         float corner_degrees) {
  const double tol = std::isfinite(tolerance) && tolerance > 0 ? tolerance : 1.0;
  const double sq_tolerance = tol * tol;
  const double win = std::isfinite(window) && window > 0 ? window : 3.0;
  const double corner_cos =
      std::isfinite(corner_degrees)
          ? std::cos(static_cast<double>(std::clamp(corner_degrees, 1.0f, 179.0f)) *
                     std::numbers::pi / 180)
          : std::cos(60 * std::numbers::pi / 180);

  std::vector<Point64> pts;
  pts.reserve(input.size());
  for (Vec2 v : input) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    const Point64 p = to_point64(v);
    if (pts.empty() || point64_length(p - pts.back()) > kMinStep) pts.push_back(p);
  }
  if (closed && pts.size() >= 3 && !(point64_length(pts.back() - pts.front()) > kMinStep))
    pts.pop_back();

  Path path;
  if (pts.empty()) return path;
  path.move_to(to_vec2(pts[0]));
  if (pts.size() < 3) {
    if (pts.size() == 2) path.line_to(to_vec2(pts[1]));
    return path;
  }

  const std::size_t n = pts.size();
  std::vector<Cubic64> pieces;
  if (!closed) {
    std::vector<std::size_t> cuts = polyline_corners(pts, win, false, corner_cos);
    cuts.insert(cuts.begin(), 0);
    cuts.push_back(n - 1);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const std::span<const Point64> run(pts.data() + cuts[k], cuts[k + 1] - cuts[k] + 1);
      fit_run(run, win, sq_tolerance, pieces);
    }
  } else {
    const std::vector<std::size_t> corners = polyline_corners(pts, win, true, corner_cos);
    std::vector<Point64> run;
    if (corners.empty()) {
      run.assign(pts.begin(), pts.end());
      run.push_back(pts[0]);
      const Point64 before = polyline_point_along(pts, 0, win, false, true);
      const Point64 after = polyline_point_along(pts, 0, win, true, true);
      const Point64 seam = normalize(after - before);
      fit_cubic_recursive(run, seam, seam * -1.0, sq_tolerance, pieces, 0);
    } else {
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::size_t from = corners[k];
        const std::size_t to = corners[(k + 1) % corners.size()];
        // With one corner the run goes once round, back to where it began.
        const std::size_t span = to > from ? to - from : to + n - from;
        run.clear();
        for (std::size_t j = 0; j <= span; ++j)
          run.push_back(pts[(from + j) % n]);
        fit_run(run, win, sq_tolerance, pieces);
      }
    }
  }

  if (!pieces.empty()) {
    path.points_mut()[0] = to_vec2(pieces[0].p0);
    path.reserve(1 + pieces.size() + 1, 1 + 3 * pieces.size());
  }
  for (const Cubic64& q : pieces)
    path.cubic_to(to_vec2(q.c1), to_vec2(q.c2), to_vec2(q.p3));
  if (closed) path.close();
  return path;
}

}  // namespace kestrova
