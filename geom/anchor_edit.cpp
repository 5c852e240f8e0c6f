#include "geom/anchor_edit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kSameAnchor = 0.001f;

bool is_drawing(PathTag t) {
  return t == PathTag::LineTo || t == PathTag::QuadTo || t == PathTag::CubicTo;
}

bool is_drawing_at(const Path& path, std::size_t i) {
  return i < path.size() && is_drawing(path.tag(i));
}

bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float distance(Vec2 a, Vec2 b) {
  return vec2_length(b.x - a.x, b.y - a.y);
}

float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// Closed flag and last drawing command of the subpath that a MoveTo at m
// begins.
SubpathClosedEnd closed_end_at_move(const Path& path, std::size_t m) {
  std::size_t last = m;
  std::size_t i = m + 1;
  while (i < path.size() && is_drawing(path.tag(i)))
    last = i++;
  if (last == m || i == path.size()) return {false, last};
  const bool closed =
      path.tag(i) == PathTag::Close && distance(path[last].end(), path[m].p[0]) <= kSameAnchor;
  return {closed, last};
}

// The anchor editing works with: a closed subpath's last anchor is its MoveTo.
std::size_t editing_anchor(const Path& path, std::size_t i) {
  if (i < path.size() && path.tag(i) != PathTag::MoveTo) {
    const SubpathClosedEnd end = subpath_closed_end(path, i);
    if (end.closed) return end.partner;
  }
  return i;
}

}  // namespace

SubpathClosedEnd subpath_closed_end(const Path& path, std::size_t index) {
  if (index >= path.size()) return {false, index};
  if (path.tag(index) == PathTag::MoveTo) return closed_end_at_move(path, index);
  if (!is_drawing(path.tag(index)) || index + 1 >= path.size() ||
      path.tag(index + 1) != PathTag::Close) {
    return {false, index};
  }
  std::size_t m = index;
  while (m > 0 && path.tag(m) != PathTag::MoveTo)
    --m;
  if (path.tag(m) != PathTag::MoveTo) return {false, index};
  const SubpathClosedEnd at_move = closed_end_at_move(path, m);
  return {at_move.closed && at_move.partner == index, m};
}

AnchorSegments path_anchor_segments(const Path& path, std::size_t anchor) {
  AnchorSegments s;
  const std::size_t a = editing_anchor(path, anchor);
  if (a >= path.size()) return s;
  if (is_drawing(path.tag(a))) {
    s.incoming = a;
  } else if (path.tag(a) == PathTag::MoveTo) {
    const SubpathClosedEnd end = closed_end_at_move(path, a);
    if (end.closed) s.incoming = end.partner;
  } else {
    return s;  // a Close has no anchor
  }
  if (is_drawing_at(path, a + 1)) s.outgoing = a + 1;
  return s;
}

std::vector<AnchorHandle> path_anchor_handles(const Path& path, std::size_t anchor) {
  const std::size_t a = editing_anchor(path, anchor);
  std::vector<AnchorHandle> handles{{a, HandleRole::anchor}};
  if (a >= path.size()) return handles;
  const SubpathClosedEnd end = subpath_closed_end(path, a);
  if (end.closed) handles.push_back({end.partner, HandleRole::anchor});
  const AnchorSegments s = path_anchor_segments(path, a);
  if (s.incoming && path.tag(*s.incoming) == PathTag::CubicTo) {
    handles.push_back({*s.incoming, HandleRole::second_control});
  }
  if (s.outgoing && path.tag(*s.outgoing) == PathTag::CubicTo) {
    handles.push_back({*s.outgoing, HandleRole::first_control});
  }
  return handles;
}

Vec2 path_command_start(const Path& path, std::size_t index) {
  Vec2 current{};
  Vec2 start{};
  const std::size_t n = std::min(index, path.size());
  auto it = path.begin();
  for (std::size_t i = 0; i < n; ++i, ++it) {
    const PathCmd cmd = *it;
    if (cmd.tag == PathTag::MoveTo) {
      current = start = cmd.p[0];
    } else if (cmd.tag == PathTag::Close) {
      current = start;
    } else {
      current = cmd.end();
    }
  }
  return current;
}

bool path_move_anchor(Path& path, std::size_t anchor, float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  bool moved = false;
  for (const AnchorHandle& h : path_anchor_handles(path, anchor)) {
    if (h.command >= path.size()) continue;
    const PathTag tag = path.tag(h.command);
    const int count = path_tag_points(tag);
    int point = -1;
    switch (h.role) {
      case HandleRole::anchor:
        point = count - 1;
        break;
      case HandleRole::first_control:
        if (tag == PathTag::QuadTo || tag == PathTag::CubicTo) point = 0;
        break;
      case HandleRole::second_control:
        if (tag == PathTag::CubicTo) point = 1;
        break;
    }
    if (point < 0) continue;
    Vec2& p = path.points_mut()[path.point_index(h.command) + static_cast<std::size_t>(point)];
    const Vec2 q{p.x + dx, p.y + dy};
    if (!finite(q)) continue;
    p = q;
    moved = true;
  }
  return moved;
}

bool path_command_to_cubic(Path& path, std::size_t index) {
  if (index >= path.size()) return false;
  const PathCmd cmd = path[index];
  if (cmd.tag == PathTag::CubicTo) return true;
  const Vec2 s = path_command_start(path, index);
  Cubic c;
  if (cmd.tag == PathTag::LineTo) {
    c = cubic_from_line(s, cmd.p[0]);
  } else if (cmd.tag == PathTag::QuadTo) {
    c = cubic_from_quad(s, cmd.p[0], cmd.p[1]);
  } else {
    return false;
  }
  path.set(index, PathCmd::cubic_to(c.c1, c.c2, c.p3));
  return true;
}

bool path_bend_segment(Path& path, std::size_t index, float t, float dx, float dy) {
  if (!std::isfinite(t) || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  if (!is_drawing_at(path, index)) return false;
  path_command_to_cubic(path, index);
  const float u = std::clamp(t, 0.08f, 0.92f);
  const float k = 1.0f / ((1.0f - u) * 3.0f * u);
  const Vec2 delta{dx * k, dy * k};
  const PathCmd cmd = path[index];
  const Vec2 c1 = cmd.p[0] + delta;
  const Vec2 c2 = cmd.p[1] + delta;
  // Both controls are checked before either is stored: a refused bend
  // leaves the curve as it was.
  if (!finite(c1) || !finite(c2)) return false;
  path.set(index, PathCmd::cubic_to(c1, c2, cmd.p[2]));
  return true;
}

std::optional<Vec2> path_command_point_at(const Path& path, std::size_t index, float t) {
  if (!is_drawing_at(path, index)) return std::nullopt;
  const Vec2 s = path_command_start(path, index);
  const PathCmd cmd = path[index];
  const float m = 1.0f - t;
  switch (cmd.tag) {
    case PathTag::LineTo:
      return s + (cmd.p[0] - s) * t;
    case PathTag::QuadTo:
      return s * (m * m) + cmd.p[0] * (2.0f * m * t) + cmd.p[1] * (t * t);
    default:
      return cubic_point(Cubic{s, cmd.p[0], cmd.p[1], cmd.p[2]}, t);
  }
}

bool path_split_command(Path& path, std::size_t index, float t) {
  if (!std::isfinite(t) || !is_drawing_at(path, index)) return false;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec2 s = path_command_start(path, index);
  const PathCmd cmd = path[index];
  switch (cmd.tag) {
    case PathTag::LineTo: {
      const Vec2 e = cmd.p[0];
      path.set(index, PathCmd::line_to(s + (e - s) * t));
      path.insert(index + 1, PathCmd::line_to(e));
      break;
    }
    case PathTag::QuadTo: {
      const Vec2 q = cmd.p[0];
      const Vec2 e = cmd.p[1];
      const Vec2 l = s + (q - s) * t;
      const Vec2 m = q + (e - q) * t;
      const Vec2 o = l + (m - l) * t;
      path.set(index, PathCmd::quad_to(l, o));
      path.insert(index + 1, PathCmd::quad_to(m, e));
      break;
    }
    default: {
      const CubicHalves h = cubic_split(Cubic{s, cmd.p[0], cmd.p[1], cmd.p[2]}, t);
      path.set(index, PathCmd::cubic_to(h.first.c1, h.first.c2, h.first.p3));
      path.insert(index + 1, PathCmd::cubic_to(h.second.c1, h.second.c2, h.second.p3));
      break;
    }
  }
  return true;
}

bool path_merge_at_anchor(Path& path, std::size_t anchor) {
  const std::size_t i = anchor;
  if (!is_drawing_at(path, i) || !is_drawing_at(path, i + 1)) return false;
  path_command_to_cubic(path, i);
  path_command_to_cubic(path, i + 1);
  const PathCmd first = path[i];
  const PathCmd second = path[i + 1];
  const Vec2 s = path_command_start(path, i);
  const Vec2 p = first.p[2];
  const auto joined =
      merge_cubic_pair({s, first.p[0], first.p[1], p}, {p, second.p[0], second.p[1], second.p[2]});
  if (!joined) return false;
  path.set(i + 1, PathCmd::cubic_to(joined->c1, joined->c2, joined->p3));
  path.erase(i, i + 1);
  return true;
}

std::vector<std::pair<std::size_t, Vec2>> path_indexed_end_points(const Path& path) {
  std::vector<std::pair<std::size_t, Vec2>> out;
  out.reserve(path.size());
  std::size_t i = 0;
  for (const PathCmd cmd : path) {
    if (cmd.tag != PathTag::Close) out.emplace_back(i, cmd.end());
    ++i;
  }
  return out;
}

std::optional<Vec2> first_long_direction(Vec2 u, Vec2 v, Vec2 w) {
  for (const Vec2 d : {u, v, w}) {
    if (vec2_length(d.x, d.y) > 1e-4f) return vec2_normalize(d.x, d.y);
  }
  return std::nullopt;
}

std::optional<Cubic> merge_cubic_pair(const Cubic& a, const Cubic& b) {
  for (const Cubic* c : {&a, &b}) {
    if (!finite(c->p0) || !finite(c->c1) || !finite(c->c2) || !finite(c->p3)) return std::nullopt;
  }
  const Vec2 p0 = a.p0;
  const Vec2 p1 = a.p3;
  const Vec2 p2 = b.p3;
  const Vec2 c = p2 - p0;
  const float chord = vec2_length(c.x, c.y);

  const Vec2 t1 =
      first_long_direction(a.c1 - p0, a.c2 - p0, p1 - p0).value_or(vec2_normalize(c.x, c.y));
  const Vec2 back = p0 - p2;
  const Vec2 t2 =
      first_long_direction(b.c2 - p2, b.c1 - p2, p1 - p2).value_or(vec2_normalize(back.x, back.y));

  const float la = distance(a.p0, a.c1) + distance(a.c1, a.c2) + distance(a.c2, a.p3);
  const float lb = distance(b.p0, b.c1) + distance(b.c1, b.c2) + distance(b.c2, b.p3);
  if (la + lb <= 1e-6f) return cubic_from_line(p0, p2);

  // Where the joint sits on the joined curve: by the handle lengths there,
  // or by the two curves' sizes when the joint is sharp.
  const float ha = distance(a.c2, a.p3);
  const float hb = distance(b.p0, b.c1);
  float r = ha + hb > 1e-6f ? ha / (ha + hb) : la / (la + lb);
  r = std::isfinite(r) ? std::clamp(r, 0.02f, 0.98f) : 0.5f;

  constexpr int kSteps = 24;
  constexpr int kSamples = 2 * kSteps + 1;
  std::array<Vec2, kSamples> pts;
  std::array<float, kSamples> u;
  for (int k = 0; k <= kSteps; ++k) {
    const float s = static_cast<float>(k) / kSteps;
    pts[k] = cubic_point(a, s);
    u[k] = r * s;
  }
  for (int k = 1; k <= kSteps; ++k) {
    const float s = static_cast<float>(k) / kSteps;
    pts[kSteps + k] = cubic_point(b, s);
    u[kSteps + k] = r + (1.0f - r) * s;
  }

  Cubic q{p0, p0, p2, p2};
  for (int pass = 0; pass < 16; ++pass) {
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (int k = 0; k < kSamples; ++k) {
      const auto [b0, b1, b2, b3] = cubic_weights(u[k]);
      const Vec2 a1 = t1 * b1;
      const Vec2 a2 = t2 * b2;
      const Vec2 tk = pts[k] - (p0 * (b0 + b1) + p2 * (b2 + b3));
      c11 += double{a1.x} * a1.x + double{a1.y} * a1.y;
      c12 += double{a1.x} * a2.x + double{a1.y} * a2.y;
      c22 += double{a2.x} * a2.x + double{a2.y} * a2.y;
      x1 += double{a1.x} * tk.x + double{a1.y} * tk.y;
      x2 += double{a2.x} * tk.x + double{a2.y} * tk.y;
    }
    const double det = c11 * c22 - c12 * c12;
    float alpha1 = chord / 3.0f;
    float alpha2 = chord / 3.0f;
    if (std::fabs(det) > 1e-12) {
      alpha1 = static_cast<float>((x1 * c22 - x2 * c12) / det);
      alpha2 = static_cast<float>((c11 * x2 - c12 * x1) / det);
    }
    const float shortest = 0.001f * chord;
    if (!std::isfinite(alpha1) || !std::isfinite(alpha2) || alpha1 < shortest ||
        alpha2 < shortest) {
      alpha1 = alpha2 = chord / 3.0f;
    }
    q = {p0, p0 + t1 * alpha1, p2 + t2 * alpha2, p2};

    for (int k = 0; k < kSamples; ++k) {
      const Vec2 off = cubic_point(q, u[k]) - pts[k];
      const Vec2 d1 = cubic_derivative(q, u[k]);
      const Vec2 d2 = cubic_second_derivative(q, u[k]);
      const float num = dot(off, d1);
      const float den = dot(d1, d1) + dot(off, d2);
      const float next = u[k] - num / den;
      if (std::fabs(den) > 1e-9f && std::isfinite(next)) u[k] = std::clamp(next, 0.0f, 1.0f);
    }
  }
  if (!finite(q.c1) || !finite(q.c2)) return std::nullopt;
  return q;
}

}  // namespace kestrova
