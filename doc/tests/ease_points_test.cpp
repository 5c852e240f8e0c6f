#include "doc/ease_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/easing_eval.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kThird = 1.0f / 3.0f;

// Checks every rule of a well-formed list; empty when it holds.
std::string well_formed_fault(const std::vector<EasePoint>& p) {
  if (p.size() < 2 || p.size() > kMaxEasePoints) return "count " + std::to_string(p.size());
  if (!(p.front().at == Vec2{0, 0})) return "first anchor";
  if (!(p.back().at == Vec2{1, 1})) return "last anchor";
  if (!(p.front().in == Vec2{0, 0})) return "first in";
  if (!(p.back().out == Vec2{0, 0})) return "last out";
  for (std::size_t k = 0; k < p.size(); ++k) {
    const EasePoint& q = p[k];
    const std::string at = " at point " + std::to_string(k);
    for (float v : {q.at.x, q.at.y, q.in.x, q.in.y, q.out.x, q.out.y}) {
      if (!std::isfinite(v)) return "not finite" + at;
    }
    if (q.at.x < 0 || q.at.x > 1 || q.at.y < -10 || q.at.y > 10) return "anchor range" + at;
    if (k > 0 && p[k - 1].at.x > q.at.x) return "order" + at;
    if (k > 0 && (q.in.x > 0 || q.in.x < p[k - 1].at.x - q.at.x)) return "in x" + at;
    if (k + 1 < p.size() && (q.out.x < 0 || q.out.x > p[k + 1].at.x - q.at.x)) return "out x" + at;
    for (float end : {q.at.y + q.in.y, q.at.y + q.out.y}) {
      if (end < -10 || end > 10) return "handle y" + at;
    }
  }
  return {};
}

Easing custom_of(std::vector<EasePoint> points) {
  return Easing::custom(Shared<std::vector<EasePoint>>::make(std::move(points)));
}

float custom_at(const std::vector<EasePoint>& points, float t) {
  return custom_ease_value(points, t);
}

// (0,0), a smooth anchor at (0.5, 0.5), (1,1).
std::vector<EasePoint> three_points() {
  return {{{0, 0}, {0, 0}, {0.1f, 0}, false},
          {{0.5f, 0.5f}, {-0.1f, -0.1f}, {0.1f, 0.1f}, true},
          {{1, 1}, {-0.1f, 0}, {0, 0}, false}};
}

TEST(EasingToEasePoints, QuadInIsTwoPointsAlongItsSlopes) {
  const auto p = easing_to_ease_points(Easing::preset(EasingKind::QuadIn));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].out.x, kThird, 1e-6);
  EXPECT_NEAR(p[0].out.y, 0, 1e-5);
  EXPECT_NEAR(p[1].in.x, -kThird, 1e-6);
  EXPECT_NEAR(p[1].in.y, -2 * kThird, 1e-5);
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    EXPECT_NEAR(custom_at(p, t), t * t, 1e-5) << t;
  }
}

TEST(EasingToEasePoints, AnchorCountsAndSmoothness) {
  struct Case {
    EasingKind kind;
    std::size_t count;
  };
  const Case cases[] = {
      {EasingKind::QuadIn, 2},     {EasingKind::CubicOut, 2},      {EasingKind::BackIn, 2},
      {EasingKind::SineIn, 5},     {EasingKind::QuartOut, 5},      {EasingKind::QuintIn, 5},
      {EasingKind::ElasticIn, 25}, {EasingKind::BounceIn, 5},      {EasingKind::BounceOut, 5},
      {EasingKind::CircIn, 3},     {EasingKind::CircInOut, 5},     {EasingKind::QuadInOut, 3},
      {EasingKind::SineInOut, 9},  {EasingKind::ElasticInOut, 49}, {EasingKind::BounceInOut, 9},
  };
  for (const Case& c : cases) {
    const auto p = easing_to_ease_points(Easing::preset(c.kind));
    EXPECT_EQ(p.size(), c.count) << static_cast<int>(c.kind);
    EXPECT_EQ(well_formed_fault(p), "") << static_cast<int>(c.kind);
    EXPECT_FALSE(p.front().smooth);
    EXPECT_FALSE(p.back().smooth);
  }

  const auto in_out = easing_to_ease_points(Easing::preset(EasingKind::QuadInOut));
  ASSERT_EQ(in_out.size(), 3u);
  EXPECT_EQ(in_out[1].at, (Vec2{0.5f, 0.5f}));
  EXPECT_TRUE(in_out[1].smooth);

  // The sine's inner anchors lie on a smooth curve.
  const auto sine = easing_to_ease_points(Easing::preset(EasingKind::SineOut));
  for (std::size_t i = 1; i + 1 < sine.size(); ++i)
    EXPECT_TRUE(sine[i].smooth) << i;

  // The bounce's cusps, mirrored for Out to 4/11, 8/11 and 10/11, are corners.
  const auto bounce = easing_to_ease_points(Easing::preset(EasingKind::BounceOut));
  ASSERT_EQ(bounce.size(), 5u);
  const float cusps[] = {4.0f / 11, 8.0f / 11, 10.0f / 11};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(bounce[i + 1].at.x, cusps[i], 1e-6);
    EXPECT_NEAR(bounce[i + 1].at.y, 1.0f, 1e-6);
    EXPECT_FALSE(bounce[i + 1].smooth);
  }
}

// Every preset drawn as points stays close to the preset itself, so the
// sampling, mirroring and halving are right for each direction.
TEST(EasingToEasePoints, PresetPointsFollowTheirCurves) {
  for (int k = 0; k < kEasingKindCount; ++k) {
    const auto kind = static_cast<EasingKind>(k);
    if (!ease_preset_of(kind) && kind != EasingKind::Linear) continue;
    const Easing e = Easing::preset(kind);
    const auto p = easing_to_ease_points(e);
    // Cubic pieces fit the quartic, quintic and elastic curves to about 1e-3;
    // the polynomials of degree three or less and the bounce are exact.
    const float tolerance = 0.002f;
    for (int i = 0; i <= 200; ++i) {
      const float t = static_cast<float>(i) / 200;
      EXPECT_NEAR(custom_at(p, t), easing_value(e, t), tolerance) << k << " t=" << t;
    }
  }
}

TEST(EasingToEasePoints, BezierSampledAndCustomEases) {
  const auto linear = easing_to_ease_points(Easing::preset(EasingKind::Linear));
  EXPECT_EQ(linear, default_ease_points());

  const auto bezier = easing_to_ease_points(Easing::cubic_bezier(0.42f, 0, 0.58f, 1));
  ASSERT_EQ(bezier.size(), 2u);
  EXPECT_EQ(bezier[0].out, (Vec2{0.42f, 0}));
  EXPECT_EQ(bezier[1].in, (Vec2{0.58f - 1, 0}));

  // Controls outside the handle rules are cut; those not finite are dropped.
  const auto wild = easing_to_ease_points(Easing::cubic_bezier(1.5f, 30, kNaN, 0.5f));
  EXPECT_EQ(well_formed_fault(wild), "");
  EXPECT_EQ(wild[0].out, (Vec2{1, 10}));
  EXPECT_EQ(wild[1].in, (Vec2{0, 0}));

  const auto classic = easing_to_ease_points(Easing::classic(100));
  ASSERT_EQ(classic.size(), 2u);
  EXPECT_NEAR(classic[0].out.y, 2 * kThird, 1e-6);

  const auto sampled = easing_to_ease_points(
      Easing::from_samples(Shared<SampledEase>::make(SampledEase{"s", "", "", {0, 0.5f, 1}})));
  EXPECT_EQ(sampled, sampled_ease_points(std::vector<float>{0, 0.5f, 1}));

  // A Custom ease comes back as stored, even when it is not well formed.
  const std::vector<EasePoint> odd = {{{0.3f, 0.4f}, {5, 5}, {0, 0}, true},
                                      {{0.1f, kNaN}, {0, 0}, {0, 0}, false}};
  EXPECT_EQ(easing_to_ease_points(custom_of(odd)).size(), odd.size());
  EXPECT_EQ(easing_to_ease_points(custom_of(odd))[0], odd[0]);
}

TEST(EasePointsSanitized, RepairsToAWellFormedList) {
  // One point, or nothing usable: the default list.
  EXPECT_EQ(ease_points_sanitized({{{0.5f, 0.2f}, {0, 0}, {0, 0}, false}}), default_ease_points());
  EXPECT_EQ(ease_points_sanitized({}), default_ease_points());
  EXPECT_EQ(ease_points_sanitized(
                {{{kNaN, 0}, {0, 0}, {0, 0}, false}, {{0.5f, kInf}, {0, 0}, {0, 0}, false}}),
            default_ease_points());

  // The ends are put at (0,0) and (1,1) whatever they were.
  const auto moved = ease_points_sanitized({{{0.3f, 0.4f}, {0, 0}, {0.1f, 0}, false},
                                            {{0.6f, 0.5f}, {0, 0}, {0, 0}, false},
                                            {{0.9f, 0.7f}, {0, 0}, {0, 0}, false}});
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved[0].at, (Vec2{0, 0}));
  EXPECT_EQ(moved[1].at, (Vec2{0.6f, 0.5f}));
  EXPECT_EQ(moved[2].at, (Vec2{1, 1}));

  // Sorted by x, stably; anchors clamped; bad handles zeroed; handles cut.
  const auto mixed = ease_points_sanitized({{{1, 1}, {-5, 0}, {0, 0}, false},
                                            {{0.5f, 30}, {kNaN, 1}, {0.2f, 50}, true},
                                            {{-2, 0}, {0, 0}, {0.9f, 0}, false},
                                            {{0.5f, -30}, {0, 0}, {kInf, 0}, false}});
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_EQ(well_formed_fault(mixed), "");
  EXPECT_EQ(mixed[1].at, (Vec2{0.5f, 10}));
  EXPECT_TRUE(mixed[1].smooth);
  EXPECT_EQ(mixed[1].in, (Vec2{0, 0}));
  EXPECT_EQ(mixed[1].out, (Vec2{0, 0}));  // x cut to the next anchor at the same x; y to 10
  EXPECT_EQ(mixed[2].at, (Vec2{0.5f, -10}));
  EXPECT_EQ(mixed[2].out, (Vec2{0, 0}));
  EXPECT_EQ(mixed[0].out, (Vec2{0.5f, 0}));
  EXPECT_EQ(mixed[3].in, (Vec2{-0.5f, 0}));
}

TEST(EasePointsSanitized, NegativeZeroSortsFirst) {
  const auto p = ease_points_sanitized({{{0.0f, 0.2f}, {0, 0}, {0, 0}, false},
                                        {{-0.0f, 0.3f}, {0, 0}, {0, 0}, false},
                                        {{0.4f, 0.6f}, {0, 0}, {0, 0}, false},
                                        {{1, 1}, {0, 0}, {0, 0}, false}});
  ASSERT_EQ(p.size(), 4u);
  // The -0 anchor came first and became the start; the +0 one follows.
  EXPECT_EQ(p[1].at, (Vec2{0.0f, 0.2f}));
}

TEST(EasePointsSanitized, LongListsAreThinnedKeepingBothEnds) {
  std::vector<EasePoint> many;
  for (int i = 0; i < 100; ++i)
    many.push_back(
        {{static_cast<float>(i) / 99, static_cast<float>(i) / 10}, {0, 0}, {0, 0}, false});
  // Tag the ends by their handles: anchors are reset, handles survive.
  many.front().out = {0.001f, 0.25f};
  many.back().in = {-0.001f, -0.75f};
  const auto p = ease_points_sanitized(many);
  ASSERT_EQ(p.size(), 64u);
  EXPECT_EQ(p.front().out, (Vec2{0.001f, 0.25f}));
  EXPECT_EQ(p.back().in, (Vec2{-0.001f, -0.75f}));
  for (std::size_t j = 1; j + 1 < 64; ++j)
    EXPECT_EQ(p[j].at.y, static_cast<float>(j * 99 / 63) / 10);

  // Only the first 65,536 points are read.
  std::vector<EasePoint> hidden(65'536, EasePoint{{kNaN, 0}, {0, 0}, {0, 0}, false});
  hidden.push_back({{0.2f, 0.8f}, {0, 0}, {0, 0}, false});
  hidden.push_back({{0.7f, 0.1f}, {0, 0}, {0, 0}, false});
  EXPECT_EQ(ease_points_sanitized(hidden), default_ease_points());
}

TEST(EasePointsClampHandles, HandlesStayInTheirSegments) {
  std::vector<EasePoint> p = {{{0, 0}, {-3, 4}, {0.9f, 15}, false},
                              {{0.4f, 9}, {-0.7f, 3}, {-0.1f, -25}, true},
                              {{1, 1}, {0.2f, 0.1f}, {7, 7}, false}};
  ease_points_clamp_handles(p);
  EXPECT_EQ(p[0].in, (Vec2{0, 0}));
  EXPECT_EQ(p[0].out, (Vec2{0.4f, 10}));
  EXPECT_EQ(p[1].in, (Vec2{-0.4f, 1}));
  EXPECT_EQ(p[1].out, (Vec2{0, -19}));
  EXPECT_EQ(p[2].in, (Vec2{0, 0.1f}));
  EXPECT_EQ(p[2].out, (Vec2{0, 0}));

  std::vector<EasePoint> one = {{{0.5f, 0.5f}, {1, 1}, {1, 1}, true}};
  ease_points_clamp_handles(one);
  EXPECT_EQ(one[0].in, (Vec2{0, 0}));
  EXPECT_EQ(one[0].out, (Vec2{0, 0}));
}

TEST(SampledEasePoints, PolylineThroughTheSamples) {
  const std::vector<float> ramp = {0, 0.25f, 0.5f, 0.75f, 1};
  const auto p = sampled_ease_points(ramp);
  ASSERT_EQ(p.size(), 5u);
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].at, (Vec2{ramp[i], ramp[i]}));
    EXPECT_FALSE(p[i].smooth);
  }
  EXPECT_EQ(p[1].in, (Vec2{-0.25f / 3, -0.25f / 3}));
  EXPECT_EQ(p[1].out, (Vec2{0.25f / 3, 0.25f / 3}));

  // A bump: straight pieces between the samples.
  const auto bump = sampled_ease_points(std::vector<float>{0, 0.9f, 0.3f, 1});
  ASSERT_EQ(bump.size(), 4u);
  EXPECT_NEAR(custom_at(bump, 1.0f / 6), 0.45f, 1e-5);
  EXPECT_NEAR(custom_at(bump, 0.5f), 0.6f, 1e-5);

  // Long lists get 48 anchors at evenly spread sample indices.
  std::vector<float> long_list(200);
  for (std::size_t i = 0; i < long_list.size(); ++i)
    long_list[i] = static_cast<float>(i) / 199;
  const auto thin = sampled_ease_points(long_list);
  ASSERT_EQ(thin.size(), 48u);
  EXPECT_EQ(well_formed_fault(thin), "");
  EXPECT_FLOAT_EQ(thin[1].at.x, static_cast<float>(199 / 47) / 199);

  // Too few samples, or samples that are not finite: still a well-formed list.
  EXPECT_EQ(well_formed_fault(sampled_ease_points(std::vector<float>{})), "");
  EXPECT_EQ(well_formed_fault(sampled_ease_points(std::vector<float>{0.4f})), "");
  EXPECT_EQ(well_formed_fault(sampled_ease_points(std::vector<float>{0, kNaN, kInf, 1})), "");
}

TEST(EasePointsMove, MovesInnerAnchorsOnly) {
  const auto base = three_points();
  struct Refusal {
    std::size_t index;
    float x, y;
    EaseEditRefusal why;
  };
  const Refusal refusals[] = {
      {0, 0.2f, 0.2f, EaseEditRefusal::end_point},
      {2, 0.2f, 0.2f, EaseEditRefusal::end_point},
      {3, 0.2f, 0.2f, EaseEditRefusal::no_such_point},
      {1, kNaN, 0.2f, EaseEditRefusal::not_finite},
      {1, 0.2f, kInf, EaseEditRefusal::not_finite},
      {1, -kInf, 0.2f, EaseEditRefusal::not_finite},
  };
  for (const Refusal& r : refusals) {
    const auto result = ease_points_move(base, r.index, r.x, r.y);
    ASSERT_FALSE(result.has_value()) << r.index;
    EXPECT_EQ(result.error(), r.why) << r.index;
  }
  EXPECT_EQ(base, three_points());

  // x stops at the next anchor, y at 10; the handles are cut, not scaled.
  const auto far = ease_points_move(base, 1, 5, 40);
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ((*far)[1].at, (Vec2{1, 10}));
  EXPECT_EQ((*far)[1].in, (Vec2{-0.1f, -0.1f}));
  EXPECT_EQ((*far)[1].out, (Vec2{0, 0}));
  EXPECT_EQ((*far)[1].smooth, true);

  const auto near = ease_points_move(base, 1, 0.3f, 0.8f);
  ASSERT_TRUE(near.has_value());
  EXPECT_EQ((*near)[1].at, (Vec2{0.3f, 0.8f}));
  EXPECT_EQ((*near)[1].out, (Vec2{0.1f, 0.1f}));
  EXPECT_EQ(well_formed_fault(*near), "");
}

TEST(EasePointsConvert, SmoothAndCorner) {
  std::vector<EasePoint> base = {{{0, 0}, {0, 0}, {0, 0}, false},
                                 {{0.3f, 0.6f}, {0, 0}, {0, 0}, false},
                                 {{1, 1}, {0, 0}, {0, 0}, false}};
  // Inner: handles along the chord from (0,0) to (1,1), a third of each segment.
  const auto inner = ease_points_convert(base, 1, true);
  ASSERT_TRUE(inner.has_value());
  EXPECT_TRUE((*inner)[1].smooth);
  EXPECT_NEAR((*inner)[1].in.x, -0.1f, 1e-7);
  EXPECT_NEAR((*inner)[1].in.y, -0.1f, 1e-7);
  EXPECT_NEAR((*inner)[1].out.x, 0.7f / 3, 1e-7);
  EXPECT_NEAR((*inner)[1].out.y, 0.7f / 3, 1e-7);

  // The first point gets an outgoing handle toward its neighbour but stays a corner.
  const auto first = ease_points_convert(base, 0, true);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE((*first)[0].smooth);
  EXPECT_NEAR((*first)[0].out.x, 0.1f, 1e-7);
  EXPECT_NEAR((*first)[0].out.y, 0.2f, 1e-7);
  EXPECT_EQ((*first)[0].in, (Vec2{0, 0}));

  const auto last = ease_points_convert(base, 2, true);
  ASSERT_TRUE(last.has_value());
  EXPECT_FALSE((*last)[2].smooth);
  EXPECT_EQ((*last)[2].out, (Vec2{0, 0}));

  // A corner drops both handles.
  const auto corner = ease_points_convert(three_points(), 1, false);
  ASSERT_TRUE(corner.has_value());
  EXPECT_FALSE((*corner)[1].smooth);
  EXPECT_EQ((*corner)[1].in, (Vec2{0, 0}));
  EXPECT_EQ((*corner)[1].out, (Vec2{0, 0}));

  // Neighbours on one x: no slope to follow.
  std::vector<EasePoint> stacked = {{{0, 0}, {0, 0}, {0, 0}, false},
                                    {{0, 0.5f}, {0, 0}, {0, 0}, false},
                                    {{0, 0.7f}, {0, 0}, {0, 0}, false},
                                    {{1, 1}, {0, 0}, {0, 0}, false}};
  const auto flat = ease_points_convert(stacked, 1, true);
  ASSERT_TRUE(flat.has_value());
  EXPECT_EQ((*flat)[1].in, (Vec2{0, 0}));
  EXPECT_EQ((*flat)[1].out, (Vec2{0, 0}));

  const auto missing = ease_points_convert(base, 3, true);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), EaseEditRefusal::no_such_point);
}

TEST(EasePointsSetHandle, Refusals) {
  const auto base = three_points();
  struct Refusal {
    std::size_t index;
    EaseHandleSide side;
    float x, y;
    EaseEditRefusal why;
  };
  const Refusal refusals[] = {
      {0, EaseHandleSide::In, 0.1f, 0.1f, EaseEditRefusal::end_point},
      {2, EaseHandleSide::Out, 0.9f, 0.9f, EaseEditRefusal::end_point},
      {3, EaseHandleSide::In, 0.9f, 0.9f, EaseEditRefusal::no_such_point},
      {1, EaseHandleSide::In, kNaN, 0.9f, EaseEditRefusal::not_finite},
      {1, EaseHandleSide::Out, 0.9f, -kInf, EaseEditRefusal::not_finite},
  };
  for (const Refusal& r : refusals) {
    const auto result = ease_points_set_handle(base, r.index, r.side, r.x, r.y);
    ASSERT_FALSE(result.has_value()) << r.index;
    EXPECT_EQ(result.error(), r.why) << r.index;
  }
  EXPECT_EQ(base, three_points());
}

TEST(EasePointsSetHandle, SmoothPointTurnsItsOtherHandle) {
  const auto base = three_points();
  const float in_length = std::hypot(0.1f, 0.1f);

  // Out handle dragged straight up: the in handle points straight down.
  const auto up = ease_points_set_handle(base, 1, EaseHandleSide::Out, 0.5f, 0.75f);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ((*up)[1].out, (Vec2{0, 0.25f}));
  EXPECT_NEAR((*up)[1].in.x, 0, 1e-7);
  EXPECT_NEAR((*up)[1].in.y, -in_length, 1e-6);

  // The end of a handle is given in absolute coordinates and cut to the segment.
  const auto wide = ease_points_set_handle(base, 1, EaseHandleSide::In, -2.0f, 0.5f);
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ((*wide)[1].in, (Vec2{-0.5f, 0}));
  EXPECT_NEAR((*wide)[1].out.x, std::hypot(0.1f, 0.1f), 1e-6);
  EXPECT_NEAR((*wide)[1].out.y, 0, 1e-7);

  // A collapsed opposite handle comes back 0.001 long.
  auto collapsed = base;
  collapsed[1].in = {0, 0};
  const auto grown = ease_points_set_handle(collapsed, 1, EaseHandleSide::Out, 0.6f, 0.5f);
  ASSERT_TRUE(grown.has_value());
  EXPECT_NEAR((*grown)[1].in.x, -0.001f, 1e-7);
  EXPECT_NEAR((*grown)[1].in.y, 0, 1e-7);

  // A handle dropped onto its anchor gives no direction: the other stays.
  const auto dropped = ease_points_set_handle(base, 1, EaseHandleSide::Out, 0.5f, 0.5f);
  ASSERT_TRUE(dropped.has_value());
  EXPECT_EQ((*dropped)[1].out, (Vec2{0, 0}));
  EXPECT_EQ((*dropped)[1].in, base[1].in);

  // The turned handle is still cut to its segment and to y -10..10.
  auto tall = base;
  tall[1].in = {-0.1f, -20};
  const auto cut = ease_points_set_handle(tall, 1, EaseHandleSide::Out, 0.5f, 0.75f);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ((*cut)[1].in.y, -10.5f);
  EXPECT_EQ(well_formed_fault(*cut), "");
}

TEST(EasePointsSetHandle, CornerAndEndPointsMoveOneHandle) {
  auto base = three_points();
  base[1].smooth = false;
  const auto corner = ease_points_set_handle(base, 1, EaseHandleSide::Out, 0.5f, 0.75f);
  ASSERT_TRUE(corner.has_value());
  EXPECT_EQ((*corner)[1].out, (Vec2{0, 0.25f}));
  EXPECT_EQ((*corner)[1].in, base[1].in);

  const auto start = ease_points_set_handle(base, 0, EaseHandleSide::Out, 0.2f, 0.3f);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ((*start)[0].out, (Vec2{0.2f, 0.3f}));
  const auto end = ease_points_set_handle(base, 2, EaseHandleSide::In, 0.8f, 1.5f);
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR((*end)[2].in.x, -0.2f, 1e-7);
  EXPECT_NEAR((*end)[2].in.y, 0.5f, 1e-7);
}

}  // namespace
}  // namespace kestrova
