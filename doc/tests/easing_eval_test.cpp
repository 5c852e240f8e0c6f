#include "doc/easing_eval.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Easing custom_of(std::vector<EasePoint> points) {
  return Easing::custom(Shared<std::vector<EasePoint>>::make(std::move(points)));
}

Easing sampled_of(std::vector<float> values) {
  return Easing::from_samples(Shared<SampledEase>::make(SampledEase{"s", "p", "e", values}));
}

// The well-formed default curve: a straight diagonal.
std::vector<EasePoint> diagonal() {
  return {{{0, 0}, {0, 0}, {1.0f / 3, 1.0f / 3}, false},
          {{1, 1}, {-1.0f / 3, -1.0f / 3}, {0, 0}, false}};
}

// One ease of every kind (all presets, a few of each payload kind).
std::vector<Easing> every_kind() {
  std::vector<Easing> out;
  for (int k = 0; k < kEasingKindCount; ++k) {
    const auto kind = static_cast<EasingKind>(k);
    switch (kind) {
      case EasingKind::Classic:
        for (float s : {-100.0f, -30.0f, 0.0f, 55.0f, 100.0f, 250.0f, kNaN})
          out.push_back(Easing::classic(s));
        break;
      case EasingKind::CubicBezier:
        out.push_back(Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f));
        out.push_back(Easing::cubic_bezier(0.6f, -0.5f, 0.3f, 1.6f));
        break;
      case EasingKind::Custom:
        out.push_back(custom_of(diagonal()));
        out.push_back(custom_of({{{0, 0}, {0, 0}, {0.2f, 0.9f}, false},
                                 {{0.4f, 0.7f}, {-0.1f, -0.2f}, {0.3f, 0.6f}, true},
                                 {{1, 1}, {-0.5f, 2.0f}, {0, 0}, false}}));
        break;
      case EasingKind::Sampled:
        out.push_back(sampled_of({0.0f, 0.3f, 1.4f, 1.0f}));
        break;
      default:
        out.push_back(Easing::preset(kind));
    }
  }
  return out;
}

TEST(EasingValue, EndpointsOfEveryKind) {
  for (const Easing& e : every_kind()) {
    const float at0 = easing_value(e, 0.0f);
    const float at1 = easing_value(e, 1.0f);
    EXPECT_LE(std::fabs(at0), 1e-15f) << static_cast<int>(e.kind);
    EXPECT_LE(std::fabs(at1 - 1.0f), 1e-15f) << static_cast<int>(e.kind);
    if (e.kind == EasingKind::Classic || e.kind == EasingKind::Custom ||
        e.kind == EasingKind::Linear || e.kind == EasingKind::ElasticIn) {
      EXPECT_EQ(at0, 0.0f) << static_cast<int>(e.kind);
      EXPECT_EQ(at1, 1.0f) << static_cast<int>(e.kind);
    }
  }
  // A sampled ease starts and ends on its own first and last samples.
  const Easing s = sampled_of({0.25f, 2.0f, 0.75f});
  EXPECT_EQ(easing_value(s, 0.0f), 0.25f);
  EXPECT_EQ(easing_value(s, 1.0f), 0.75f);
}

TEST(EasingValue, TimeOutsideTheSegmentOrNotFinite) {
  struct Case {
    float t;
    float same_as;
  };
  const Case cases[] = {
      {kNaN, 0}, {-kInf, 0}, {kInf, 0}, {-0.5f, 0}, {1.7f, 1}, {1e30f, 1},
  };
  for (const Easing& e : every_kind()) {
    for (const Case& c : cases) {
      EXPECT_EQ(easing_value(e, c.t), easing_value(e, c.same_as))
          << static_cast<int>(e.kind) << " t=" << c.t;
    }
  }
}

TEST(EasingValue, FamilyCurvesAndTheirDirections) {
  struct Case {
    EasingKind kind;
    float t;
    double expected;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {EasingKind::Linear, 0.3f, 0.3},
      {EasingKind::QuadIn, 0.5f, 0.25},
      {EasingKind::QuadOut, 0.5f, 0.75},
      {EasingKind::QuadInOut, 0.25f, 0.125},
      {EasingKind::QuadInOut, 0.75f, 0.875},
      {EasingKind::QuadInOut, 0.5f, 0.5},
      {EasingKind::CubicIn, 0.5f, 0.125},
      {EasingKind::CubicOut, 0.5f, 0.875},
      {EasingKind::QuartIn, 0.5f, 0.0625},
      {EasingKind::QuintIn, 0.5f, 0.03125},
      {EasingKind::QuintInOut, 0.75f, 1 - 0.5 * 0.03125},
      {EasingKind::SineIn, 0.5f, 1 - std::cos(pi / 4)},
      {EasingKind::SineOut, 0.5f, std::sin(pi / 4)},
      {EasingKind::BackIn, 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},
      {EasingKind::CircIn, 0.6f, 0.2},
      {EasingKind::CircOut, 0.4f, 0.8},
      // Bounce out is B itself: 7.5625·u² on the first arc, then the next
      // arc's parabola peaking at 1 - 1/4.
      {EasingKind::BounceOut, 0.2f, 7.5625 * 0.2 * 0.2},
      {EasingKind::BounceOut, 0.5f, 0.765625},
      {EasingKind::BounceIn, 0.5f, 1 - 0.765625},
      // sin((5 - 10.75)·(-2π/3)) = sin(-π/6) = -1/2, times 2^-5.
      {EasingKind::ElasticIn, 0.5f, -1.0 / 64},
      {EasingKind::ElasticOut, 0.5f, 1 + 1.0 / 64},
      // The first half of InOut is half the In curve at 2t, no period of its own.
      {EasingKind::ElasticInOut, 0.25f, -1.0 / 128},
      {EasingKind::ElasticInOut, 0.75f, 1 + 1.0 / 128},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(easing_value(Easing::preset(c.kind), c.t), c.expected, 1e-6)
        << static_cast<int>(c.kind) << " t=" << c.t;
  }
}

TEST(EasingValue, OvershootingPresets) {
  float lowest = 1;
  float lowest_at = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000;
    const float v = easing_value(Easing::preset(EasingKind::BackIn), t);
    if (v < lowest) {
      lowest = v;
      lowest_at = t;
    }
  }
  EXPECT_NEAR(lowest, -0.1f, 0.001f);
  EXPECT_NEAR(lowest_at, 0.42f, 0.005f);
  EXPECT_GT(easing_value(Easing::preset(EasingKind::BackOut), 0.58f), 1.09f);
  EXPECT_GT(easing_value(Easing::preset(EasingKind::ElasticOut), 0.5f), 1.0f);
}

TEST(EasingValue, FamilyInCurveInDoublePrecision) {
  EXPECT_EQ(ease_family_in(EaseFamily::Elastic, 0.0), 0.0);
  EXPECT_EQ(ease_family_in(EaseFamily::Elastic, -3.0), 0.0);
  EXPECT_EQ(ease_family_in(EaseFamily::Elastic, 1.0), 1.0);
  EXPECT_EQ(ease_family_in(EaseFamily::Elastic, 7.0), 1.0);
  // Circ never takes the root of a negative number.
  EXPECT_EQ(ease_family_in(EaseFamily::Circ, 1.5), 1.0);
  EXPECT_EQ(ease_family_in(EaseFamily::Quad, 0.1), 0.1 * 0.1);
  // Bounce at the start of its last arc.
  EXPECT_NEAR(ease_family_in(EaseFamily::Bounce, 1 - 0.9545454545454546), 1 - 0.984375, 1e-15);
}

TEST(EasingValue, PresetKindsMapToFamilyAndDirection) {
  int presets = 0;
  for (int k = 0; k < kEasingKindCount; ++k) {
    const auto kind = static_cast<EasingKind>(k);
    const auto preset = ease_preset_of(kind);
    if (!preset) continue;
    ++presets;
    EXPECT_EQ(ease_preset_kind(*preset), kind);
  }
  EXPECT_EQ(presets, 27);
  EXPECT_EQ(ease_preset_of(EasingKind::QuartIn),
            (EasePreset{EaseFamily::Quart, EaseDirection::In}));
  EXPECT_EQ(ease_preset_of(EasingKind::CubicInOut),
            (EasePreset{EaseFamily::Cubic, EaseDirection::InOut}));
  EXPECT_EQ(ease_preset_of(EasingKind::ElasticOut),
            (EasePreset{EaseFamily::Elastic, EaseDirection::Out}));
  for (EasingKind k : {EasingKind::Linear, EasingKind::Classic, EasingKind::CubicBezier,
                       EasingKind::Custom, EasingKind::Sampled}) {
    EXPECT_FALSE(ease_preset_of(k).has_value());
  }
}

TEST(EasingValue, ClassicStrength) {
  struct Case {
    float strength;
    float t;
    float expected;
  };
  const Case cases[] = {
      {0, 0.3f, 0.3f},
      {kNaN, 0.3f, 0.3f},
      {kInf, 0.3f, 0.3f},
      {-kInf, 0.7f, 0.7f},
      {100, 0.3f, 2 * 0.3f - 0.09f},
      {250, 0.3f, 2 * 0.3f - 0.09f},
      {-100, 0.3f, 0.09f},
      {-1e9f, 0.3f, 0.09f},
      {50, 0.5f, 0.625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(easing_value(Easing::classic(c.strength), c.t), c.expected, 1e-7)
        << c.strength << " t=" << c.t;
  }
}

TEST(EasingValue, CssCubicBezier) {
  EXPECT_NEAR(easing_value(Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f), 0.5f), 0.8024f, 1e-4);
  // x controls beyond the unit span are held to it; y controls are not.
  for (float t : {0.1f, 0.35f, 0.8f}) {
    EXPECT_EQ(easing_value(Easing::cubic_bezier(1.5f, 0.2f, 0.5f, 0.9f), t),
              easing_value(Easing::cubic_bezier(1.0f, 0.2f, 0.5f, 0.9f), t));
    EXPECT_EQ(easing_value(Easing::cubic_bezier(0.3f, 0.2f, -2.0f, 0.9f), t),
              easing_value(Easing::cubic_bezier(0.3f, 0.2f, 0.0f, 0.9f), t));
  }
  EXPECT_GT(easing_value(Easing::cubic_bezier(0.3f, 2.5f, 0.6f, 1.0f), 0.4f), 1.0f);
  // Controls that are not finite leave the time as it is.
  for (float bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(easing_value(Easing::cubic_bezier(0.25f, bad, 0.25f, 1.0f), 0.37f), 0.37f);
    EXPECT_EQ(easing_value(Easing::cubic_bezier(bad, 0.1f, 0.25f, 1.0f), 0.37f), 0.37f);
    EXPECT_EQ(easing_value(Easing::cubic_bezier(0.25f, 0.1f, 0.25f, bad), 0.37f), 0.37f);
  }
}

TEST(EasingValue, CustomCurve) {
  // The diagonal with handles on it is the identity.
  const Easing line = custom_of(diagonal());
  for (float t : {0.01f, 0.25f, 0.5f, 0.9f})
    EXPECT_NEAR(easing_value(line, t), t, 1e-6);

  // A segment narrower than 1e-9 gives its right point's y.
  const std::vector<EasePoint> sliver = {{{0, 0}, {0, 0}, {0, 0}, false},
                                         {{1e-10f, 0.7f}, {0, 0}, {0, 0}, false},
                                         {{1, 1}, {0, 0}, {0, 0}, false}};
  EXPECT_EQ(custom_ease_value(sliver, 5e-11f), 0.7f);

  // Handles reaching past their segment are held inside it: the same curve as
  // handles ending exactly on the neighbouring anchors' x.
  const std::vector<EasePoint> wide = {{{0, 0}, {0, 0}, {3.0f, 0.5f}, false},
                                       {{1, 1}, {-4.0f, 0.2f}, {0, 0}, false}};
  const std::vector<EasePoint> cut = {{{0, 0}, {0, 0}, {1.0f, 0.5f}, false},
                                      {{1, 1}, {-1.0f, 0.2f}, {0, 0}, false}};
  for (float t : {0.2f, 0.5f, 0.7f})
    EXPECT_EQ(custom_ease_value(wide, t), custom_ease_value(cut, t));

  // A straight two-segment polyline through (0.5, 0.8).
  const std::vector<EasePoint> knee = {
      {{0, 0}, {0, 0}, {0.5f / 3, 0.8f / 3}, false},
      {{0.5f, 0.8f}, {-0.5f / 3, -0.8f / 3}, {0.5f / 3, 0.2f / 3}, false},
      {{1, 1}, {-0.5f / 3, -0.2f / 3}, {0, 0}, false}};
  struct Case {
    float x;
    float expected;
  };
  const Case cases[] = {
      {0.25f, 0.4f}, {0.5f, 0.8f}, {0.75f, 0.9f}, {kNaN, 0}, {-kInf, 0},
      {kInf, 0},     {-0.2f, 0},   {0, 0},        {1, 1},    {1.3f, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(custom_ease_value(knee, c.x), c.expected, 1e-6) << c.x;

  // Fewer than two points answer x itself; a Custom ease with no list is linear.
  EXPECT_EQ(custom_ease_value({}, 0.4f), 0.4f);
  const std::vector<EasePoint> one = {{{0.5f, 0.9f}, {0, 0}, {0, 0}, false}};
  EXPECT_EQ(custom_ease_value(one, 0.4f), 0.4f);
  EXPECT_EQ(easing_value(Easing::custom({}), 0.4f), 0.4f);
}

TEST(EasingValue, SampledCurve) {
  const Easing peak = sampled_of({0, 1, 0});
  EXPECT_EQ(easing_value(peak, 0.5f), 1.0f);
  EXPECT_EQ(easing_value(peak, 0.25f), 0.5f);
  EXPECT_EQ(easing_value(peak, 0.75f), 0.5f);
  // One value, none, or no record at all: linear.
  EXPECT_EQ(easing_value(sampled_of({0.9f}), 0.3f), 0.3f);
  EXPECT_EQ(easing_value(sampled_of({}), 0.3f), 0.3f);
  EXPECT_EQ(easing_value(Easing::from_samples({}), 0.3f), 0.3f);
  // Two values: a straight line between them.
  EXPECT_NEAR(easing_value(sampled_of({0.2f, 0.6f}), 0.5f), 0.4f, 1e-7);
}

TEST(BezierTForX, SolvesTheCurveForX) {
  // X(t) at the answer is x, for monotonic and flat-ended curves alike.
  const double controls[][4] = {
      {0, 0.25, 0.25, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 1, 1}, {0.2, 0.2, 0.7, 0.7},
  };
  for (const auto& c : controls) {
    for (double x : {0.0, 0.001, 0.3, 0.5, 0.77, 0.999, 1.0}) {
      if (x < c[0] || x > c[3]) continue;
      const double t = bezier_t_for_x(x, c[0], c[1], c[2], c[3]);
      const double r = 1 - t;
      const double at =
          r * r * r * c[0] + 3 * r * r * t * c[1] + 3 * r * t * t * c[2] + t * t * t * c[3];
      EXPECT_NEAR(at, x, 1e-9) << c[1] << "," << c[2] << " x=" << x;
      EXPECT_GE(t, 0.0);
      EXPECT_LE(t, 1.0);
    }
  }
  // A span of no width starts, and here stays, at 0.5.
  EXPECT_EQ(bezier_t_for_x(0.3, 0.3, 0.3, 0.3, 0.3), 0.5);
  // Inputs that cannot be solved still give a parameter inside 0..1.
  for (double x : {std::nan(""), 5.0, -5.0}) {
    const double t = bezier_t_for_x(x, 0, 0.3, 0.6, 1);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
  }
}

TEST(EaseSlopeAt, OneSidedDifferences) {
  struct Case {
    EaseFamily family;
    double x, lo, hi;
    double expected;
  };
  const Case cases[] = {
      {EaseFamily::Quad, 0.5, 0, 1, 1.0},
      {EaseFamily::Quad, 0.0, 0, 1, 0.0},
      {EaseFamily::Quad, 1.0, 0, 1, 2.0},  // no room above: measured from below
      {EaseFamily::Cubic, 1.0, 0.5, 1, 3.0},
      {EaseFamily::Sine, 0.0, 0, 0.25, 0.0},
      {EaseFamily::Sine, 1.0, 0.75, 1, std::numbers::pi / 2},
      {EaseFamily::Quad, 0.5, 0.5, 0.5, 0.0},  // no room on either side
      // The first hop ends at the cusp x = 1/11 coming down: In'(x) = B'(1 - x)
      // on the last arc of B.
      {EaseFamily::Bounce, 1.0 / 11, 0, 1.0 / 11, 2 * 7.5625 * (10.0 / 11 - 0.9545454545454546)},
      {EaseFamily::Bounce, 1.0 / 11, 1.0 / 11, 3.0 / 11,
       2 * 7.5625 * (10.0 / 11 - 0.8181818181818182)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease_slope_at(c.family, c.x, c.lo, c.hi), c.expected, 1e-5)
        << static_cast<int>(c.family) << " x=" << c.x;
  }
  const double before = ease_slope_at(EaseFamily::Bounce, 1.0 / 11, 0, 1.0 / 11);
  const double after = ease_slope_at(EaseFamily::Bounce, 1.0 / 11, 1.0 / 11, 3.0 / 11);
  EXPECT_LT(before, 0.0);
  EXPECT_GT(after, 0.0);
  EXPECT_EQ(ease_slope_at(EaseFamily::Quad, std::nan(""), 0, 1), 0.0);
}

}  // namespace
}  // namespace kestrova
