#pragma once
// Cubic Bézier curves: the one type, in 32-bit floats (`Cubic`, the storage
// precision) or 64-bit floats (`Cubic64`, for work that needs the headroom),
// and the evaluators every curve routine shares.
//
// Results here are pinned to the bit: each formula is one fixed order of
// operations, evaluated at the precision of its points. Where two orders are
// both in use, both are kept under their own names, because changing either
// would change results that saved documents and tests depend on.

#include <array>
#include <cstddef>

#include "geom/point64.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Start, first control, second control, end.
template <class P>
struct CubicOf {
  P p0;
  P c1;
  P c2;
  P p3;

  // Point i of the four, in the order above.
  constexpr const P& operator[](std::size_t i) const {
    return i == 0 ? p0 : i == 1 ? c1 : i == 2 ? c2 : p3;
  }
  constexpr P& operator[](std::size_t i) { return i == 0 ? p0 : i == 1 ? c1 : i == 2 ? c2 : p3; }

  friend constexpr bool operator==(const CubicOf&, const CubicOf&) = default;
};

using Cubic = CubicOf<Vec2>;
using Cubic64 = CubicOf<Point64>;

template <class P>
struct CubicHalvesOf {
  CubicOf<P> first;
  CubicOf<P> second;
};

using CubicHalves = CubicHalvesOf<Vec2>;
using CubicHalves64 = CubicHalvesOf<Point64>;

// float for Cubic, double for Cubic64.
template <class P>
using CubicScalar = decltype(P::x);

// Exact: every float is a double.
constexpr Cubic64 to_cubic64(const Cubic& c) {
  return {to_point64(c.p0), to_point64(c.c1), to_point64(c.c2), to_point64(c.p3)};
}

// ---------------------------------------------------------------------------
// Raising lines and quadratics.

// The line a → b as a cubic: controls at one and two thirds of the way.
template <class P>
constexpr CubicOf<P> cubic_from_line(P a, P b) {
  using S = CubicScalar<P>;
  const P d = b - a;
  return {a, a + d * (S(1) / 3), a + d * (S(2) / 3), b};
}

// The quadratic a, q, b as the cubic drawing the same curve.
template <class P>
constexpr CubicOf<P> cubic_from_quad(P a, P q, P b) {
  using S = CubicScalar<P>;
  constexpr S k = S(2) / 3;
  return {a, a + (q - a) * k, b + (q - b) * k, b};
}

// ---------------------------------------------------------------------------
// Bernstein form. S is float, double, or a vector of floats evaluating
// several parameters at once, lane by lane with the scalar operations.

template <class S>
using CubicWeights = std::array<S, 4>;

// (1 − t)³, 3(1 − t)²t, 3(1 − t)t², t³, each product taken left to right.
template <class S>
constexpr CubicWeights<S> cubic_weights(S t) {
  const S u = 1 - t;
  return {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
}

// The same weights with t leading each product (3t(1 − t)², 3t²(1 − t)).
// They can differ from cubic_weights in the last bit; curve fitting and the
// envelope were built and tuned on these.
template <class S>
constexpr CubicWeights<S> cubic_weights_t_first(S t) {
  const S u = 1 - t;
  return {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
}

// w0·a + w1·b + w2·c + w3·d, summed left to right.
template <class S, class V>
constexpr S cubic_blend(const CubicWeights<S>& w, V a, V b, V c, V d) {
  return w[0] * a + w[1] * b + w[2] * c + w[3] * d;
}

template <class P, class S>
constexpr P cubic_point(const CubicOf<P>& c, const CubicWeights<S>& w) {
  return {cubic_blend(w, c.p0.x, c.c1.x, c.c2.x, c.p3.x),
          cubic_blend(w, c.p0.y, c.c1.y, c.c2.y, c.p3.y)};
}

// The point at t (not clamped) with cubic_weights.
template <class P>
constexpr P cubic_point(const CubicOf<P>& c, CubicScalar<P> t) {
  return cubic_point(c, cubic_weights(t));
}

// d/dt of one coordinate: 3(1 − t)²(b − a) + 6(1 − t)t(c − b) + 3t²(d − c).
template <class S>
constexpr S cubic_axis_derivative(S t, S a, S b, S c, S d) {
  const S u = 1 - t;
  return 3 * u * u * (b - a) + 6 * u * t * (c - b) + 3 * t * t * (d - c);
}

// d²/dt² of one coordinate: 6(1 − t)(c − 2b + a) + 6t(d − 2c + b).
template <class S>
constexpr S cubic_axis_second_derivative(S t, S a, S b, S c, S d) {
  return 6 * (1 - t) * (c - 2 * b + a) + 6 * t * (d - 2 * c + b);
}

template <class P>
constexpr P cubic_derivative(const CubicOf<P>& c, CubicScalar<P> t) {
  return {cubic_axis_derivative(t, c.p0.x, c.c1.x, c.c2.x, c.p3.x),
          cubic_axis_derivative(t, c.p0.y, c.c1.y, c.c2.y, c.p3.y)};
}

template <class P>
constexpr P cubic_second_derivative(const CubicOf<P>& c, CubicScalar<P> t) {
  return {cubic_axis_second_derivative(t, c.p0.x, c.c1.x, c.c2.x, c.p3.x),
          cubic_axis_second_derivative(t, c.p0.y, c.c1.y, c.c2.y, c.p3.y)};
}

// ---------------------------------------------------------------------------
// De Casteljau's construction.

// The halves at t, each step a + (b − a)·t. At t = 1 the end may come out an
// ulp away from p3; see cubic_split_exact_ends.
template <class P>
constexpr CubicHalvesOf<P> cubic_split(const CubicOf<P>& c, CubicScalar<P> t) {
  const auto lerp = [t](P a, P b) { return a + (b - a) * t; };
  const P l = lerp(c.p0, c.c1);
  const P m = lerp(c.c1, c.c2);
  const P v = lerp(c.c2, c.p3);
  const P o = lerp(l, m);
  const P n = lerp(m, v);
  const P mid = lerp(o, n);
  return {{c.p0, l, o, mid}, {mid, n, v, c.p3}};
}

// The point and halves with each step (1 − t)·a + t·b, so that t = 0 and
// t = 1 reproduce the end points exactly: the planar map welds on that.
Point64 cubic_point_exact_ends(const Cubic64& c, double t);
CubicHalves64 cubic_split_exact_ends(const Cubic64& c, double t);

// The piece between parameters a and b (cut with cubic_split_exact_ends);
// for a > b the piece over [b, a] with its points in reverse order.
Cubic64 cubic_sub_segment(const Cubic64& c, double a, double b);

// ---------------------------------------------------------------------------
// Bounds.

// The box of the four points, which holds the whole curve.
constexpr Rect cubic_control_box(const Cubic& c) {
  Rect b;
  b.add(c.p0);
  b.add(c.c1);
  b.add(c.c2);
  b.add(c.p3);
  return b;
}

constexpr Rect64 cubic_control_box(const Cubic64& c) {
  Rect64 b;
  b.add(c.p0);
  b.add(c.c1);
  b.add(c.c2);
  b.add(c.p3);
  return b;
}

}  // namespace kestrova
