#include "doc/element_lerp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/warp_mesh.hpp"
#include "doc/warp_ops.hpp"
#include "geom/flatten.hpp"
#include "geom/shape_morph.hpp"

namespace kestrova {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TweenProgress uniform(float t, bool keep_area = false) {
  return {t, t, t, t, t, t, keep_area};
}

// translate · rotate · scale, as the tween decomposes transforms.
Affine placed(float tx, float ty, float degrees, float sx = 1, float sy = 1) {
  const float c = std::cos(degrees * kDeg);
  const float s = std::sin(degrees * kDeg);
  return {{sx * c, sx * s, -sy * s, sy * c, tx, ty}};
}

Shared<Path> square(float size) {
  return Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({size, 0}),
                                 PathCmd::line_to({size, size}), PathCmd::line_to({0, size}),
                                 PathCmd::close()});
}

Shared<Path> triangle() {
  return Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
                                 PathCmd::line_to({5, 8}), PathCmd::close()});
}

Element shape_element(Shared<Path> path, std::optional<Paint> fill = std::nullopt,
                      std::optional<Stroke> stroke = std::nullopt, Affine transform = {}) {
  Shape s;
  s.path = std::move(path);
  s.fill = std::move(fill);
  s.stroke = std::move(stroke);
  Element e;
  e.id = 7;
  e.name = "piece";
  e.transform = transform;
  e.kind = std::move(s);
  return e;
}

Element symbol_element(std::uint64_t symbol, Affine transform,
                       std::optional<Vec2> pivot = std::nullopt,
                       std::vector<FilterEntry> filters = {}) {
  SymbolInstance s;
  s.symbol = symbol;
  s.pivot = pivot;
  s.filters = std::move(filters);
  Element e;
  e.id = 9;
  e.name = "ball";
  e.transform = transform;
  e.kind = std::move(s);
  return e;
}

const Shape& shape_of(const Element& e) {
  return std::get<Shape>(e.kind);
}

const SymbolInstance& symbol_of(const Element& e) {
  return std::get<SymbolInstance>(e.kind);
}

void expect_affine_near(const Affine& got, const Affine& want, float tol, const std::string& what) {
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(got.m[i], want.m[i], tol) << what << " m[" << i << "]";
}

std::optional<Element> classic(const Element& a, const Element& b, const TweenProgress& p) {
  return element_lerp(a, b, p, false, {}, nullptr, GuideMode::none);
}

TEST(ElementLerp, ElementsOfOtherKindsOrSymbolsDoNotBlend) {
  TextBlock block;
  Element text;
  text.kind = Shared<TextBlock>::make(block);
  Element group;
  group.kind = Group{};
  Element camera;
  camera.kind = Camera{};
  const Element shape = shape_element(square(10));
  const Element ball = symbol_element(1, placed(5, 5, 30));
  const Element other_symbol = symbol_element(2, placed(50, 5, 60));
  struct Case {
    const char* name;
    const Element* a;
    const Element* b;
  };
  const Case cases[] = {
      {"shape and instance", &shape, &ball},
      {"instance and shape", &ball, &shape},
      {"instances of different symbols", &ball, &other_symbol},
      {"shape and group", &shape, &group},
      {"text and camera", &text, &camera},
  };
  for (const Case& c : cases) {
    const Element copy = *c.a;
    EXPECT_FALSE(classic(*c.a, *c.b, uniform(0.5f))) << c.name;
    EXPECT_TRUE(element_eq(*c.a, copy)) << c.name;
  }
}

TEST(ElementLerp, RotationTakesTheShortWayRound) {
  struct Case {
    float from;
    float to;
    float progress;
    float want;  // degrees
  };
  const Case cases[] = {
      {170, -170, 0.5f, 180},  // 20° through 180°, not 340° back through 0
      {-170, 170, 0.5f, -180}, {170, -170, 0.25f, 175},   {10, 80, 0.5f, 45},
      {0, 179, 1, 179},        {-90, 135, 0.5f, -157.5f},  // 225° apart: the other way, -135°
  };
  for (const Case& c : cases) {
    const Element a = symbol_element(1, placed(0, 0, c.from));
    const Element b = symbol_element(1, placed(0, 0, c.to));
    TweenProgress p = uniform(0);
    p.rotation = c.progress;
    const auto got = classic(a, b, p);
    ASSERT_TRUE(got);
    expect_affine_near(got->transform, placed(0, 0, c.want), 1e-5f,
                       std::to_string(c.from) + " to " + std::to_string(c.to));
  }
}

TEST(ElementLerp, EachPartFollowsItsOwnGroupProgress) {
  Element a = symbol_element(1, placed(0, 0, 0, 1, 1));
  Element b = symbol_element(1, placed(100, 40, 90, 3, 2));
  a.color = AlphaEffect{1};
  b.color = AlphaEffect{0};
  TweenProgress p;
  p.base = 0.9f;
  p.position = 0.5f;
  p.rotation = 0.25f;
  p.scale = 0.5f;
  p.color = 0.75f;
  const auto got = classic(a, b, p);
  ASSERT_TRUE(got);
  expect_affine_near(got->transform, placed(50, 20, 22.5f, 2, 1.5f), 1e-5f, "transform");
  EXPECT_EQ(std::get<AlphaEffect>(got->color).alpha, 0.25f);
  EXPECT_EQ(got->id, a.id);
  EXPECT_EQ(got->name, a.name);

  // Skew follows the rotation progress.
  Element sheared = a;
  sheared.transform = {{1, 0, 1, 1, 0, 0}};  // shear factor 1
  const auto skewed = classic(a, sheared, p);
  ASSERT_TRUE(skewed);
  expect_affine_near(skewed->transform, {{1, 0, 0.25f, 1, 0, 0}}, 1e-6f, "skew");
}

TEST(ElementLerp, KeepAreaScalesGeometrically) {
  struct Case {
    const char* name;
    float sx1, sy1, sx2, sy2, u;
    float want_sx, want_sy;
  };
  const Case cases[] = {
      {"equal areas keep the area", 1, 1, 2, 0.5f, 0.5f, std::sqrt(2.0f), std::sqrt(0.5f)},
      {"start exactly", 1, 1, 2, 0.5f, 0, 1, 1},
      {"end exactly", 1, 1, 2, 0.5f, 1, 2, 0.5f},
      {"mirrored key goes linearly through 0", 1, 1, 1, -1, 0.5f, 1, 0},
      {"a zero scale goes linearly", 0, 1, 2, 1, 0.5f, 1, 1},
  };
  for (const Case& c : cases) {
    const Element a = symbol_element(1, placed(0, 0, 0, c.sx1, c.sy1));
    const Element b = symbol_element(1, placed(0, 0, 0, c.sx2, c.sy2));
    const auto got = classic(a, b, uniform(c.u, true));
    ASSERT_TRUE(got) << c.name;
    expect_affine_near(got->transform, placed(0, 0, 0, c.want_sx, c.want_sy), 1e-6f, c.name);
  }
  // Without keep area the same keys tween linearly.
  const auto linear = classic(symbol_element(1, placed(0, 0, 0, 1, 1)),
                              symbol_element(1, placed(0, 0, 0, 2, 0.5f)), uniform(0.5f));
  ASSERT_TRUE(linear);
  expect_affine_near(linear->transform, placed(0, 0, 0, 1.5f, 0.75f), 1e-6f, "linear");
}

TEST(ElementLerp, PivotTravelsInAStraightLine) {
  const Vec2 pivot{10, 0};
  const Element a = symbol_element(1, placed(0, 0, 0), pivot);
  const Element b = symbol_element(1, placed(50, 50, 90), pivot);
  const Vec2 q1 = a.transform.apply(pivot);  // (10, 0)
  const Vec2 q2 = b.transform.apply(pivot);  // (50, 60)
  for (float u : {0.0f, 0.3f, 0.5f, 1.0f}) {
    const auto got = classic(a, b, uniform(u));
    ASSERT_TRUE(got);
    const Vec2 at = got->transform.apply(pivot);
    EXPECT_NEAR(at.x, q1.x + u * (q2.x - q1.x), 1e-4f) << u;
    EXPECT_NEAR(at.y, q1.y + u * (q2.y - q1.y), 1e-4f) << u;
    ASSERT_TRUE(symbol_of(*got).pivot);
    EXPECT_EQ(*symbol_of(*got).pivot, pivot);
    // The instance still turns by the rotation progress about that point.
    EXPECT_NEAR(std::atan2(got->transform.m[1], got->transform.m[0]), 90 * u * kDeg, 1e-5f);
  }

  // Only one side with a pivot: both keys use it; the pivot is then kept.
  const Element plain = symbol_element(1, placed(50, 50, 90));
  const auto one = classic(a, plain, uniform(0.5f));
  ASSERT_TRUE(one);
  const Vec2 mid = one->transform.apply(pivot);
  EXPECT_NEAR(mid.x, 30, 1e-4f);
  EXPECT_NEAR(mid.y, 30, 1e-4f);

  // Pivots that move blend too; an unusable pivot counts as none.
  const Element moved = symbol_element(1, placed(0, 0, 0), Vec2{30, 20});
  const auto travel = classic(a, moved, uniform(0.5f));
  ASSERT_TRUE(travel);
  EXPECT_EQ(*symbol_of(*travel).pivot, (Vec2{20, 10}));
  const Element far = symbol_element(1, placed(50, 50, 90), Vec2{2e6f, 0});
  const Element lost = symbol_element(1, placed(50, 50, 90), Vec2{kNaN, 0});
  for (const Element* bad : {&far, &lost}) {
    const auto got = classic(a, *bad, uniform(0.5f));
    ASSERT_TRUE(got);
    expect_affine_near(got->transform, one->transform, 1e-5f, "unusable pivot on b");
  }
  const auto neither = classic(plain, far, uniform(0.5f));
  ASSERT_TRUE(neither);
  expect_affine_near(neither->transform, placed(50, 50, 90), 1e-5f, "no pivot");
}

TEST(ElementLerp, MotionGuideCarriesThePosition) {
  const std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}};
  const auto guide = polyline_with_lengths(pts);
  ASSERT_TRUE(guide);
  // Off the guide at both keys: it starts on the nearest guide point.
  const Element a = symbol_element(1, placed(10, 30, 0));
  const Element b = symbol_element(1, placed(130, 90, 0));  // nearest (100, 90): length 190
  struct Case {
    float position;
    GuideMode mode;
    Affine want;
  };
  const Case cases[] = {
      {0, GuideMode::follow, placed(10, 0, 0)},        {0.5f, GuideMode::follow, placed(100, 0, 0)},
      {1, GuideMode::follow, placed(100, 90, 0)},      {0.25f, GuideMode::orient, placed(55, 0, 0)},
      {0.75f, GuideMode::orient, placed(100, 45, 90)},  // turned with the guide
      {0.5f, GuideMode::none, placed(70, 60, 0)},
  };
  for (const Case& c : cases) {
    TweenProgress p = uniform(0);
    p.position = c.position;
    const auto got = element_lerp(a, b, p, false, {}, &*guide, c.mode);
    ASSERT_TRUE(got);
    expect_affine_near(got->transform, c.want, 1e-4f,
                       "position " + std::to_string(c.position) + " mode " +
                           std::to_string(static_cast<int>(c.mode)));
  }
  // A guide with a single point holds the element there.
  MeasuredPolyline dot;
  dot.points = {{5, 6}};
  dot.lengths = {0};
  const auto held = element_lerp(a, b, uniform(0.5f), false, {}, &dot, GuideMode::follow);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->transform.m[4], 5);
  EXPECT_EQ(held->transform.m[5], 6);
}

TEST(ElementLerp, SymbolFiltersBlendWithTheFiltersProgress) {
  const std::vector<FilterEntry> fa{{BlurFilter{1, 0, 0}, true}};
  const std::vector<FilterEntry> fb{{BlurFilter{1, 8, 8}, true}};
  const Element a = symbol_element(1, {}, std::nullopt, fa);
  const Element b = symbol_element(1, {}, std::nullopt, fb);
  TweenProgress p = uniform(0.5f);
  p.filters = 0.25f;
  const auto got = classic(a, b, p);
  ASSERT_TRUE(got);
  ASSERT_EQ(symbol_of(*got).filters.size(), 1u);
  EXPECT_EQ(std::get<BlurFilter>(symbol_of(*got).filters[0].filter).blur_x, 2);
  EXPECT_EQ(symbol_of(a).filters, fa);

  // Lists that do not blend keep the first.
  const Element wider = symbol_element(1, {}, std::nullopt, {fb[0], fb[0]});
  const auto kept = classic(a, wider, uniform(0));
  ASSERT_TRUE(kept);
  EXPECT_EQ(symbol_of(*kept).filters, fa);
}

TEST(ElementLerp, TextGetsANewBlockOnlyWhenItsFiltersChange) {
  TextBlock block;
  block.text = "hello";
  block.filters = {{GlowFilter{}, true}};
  TextBlock other = block;
  std::get<GlowFilter>(other.filters[0].filter).strength = 3;
  Element a;
  a.kind = Shared<TextBlock>::make(block);
  Element same_filters;
  same_filters.kind = Shared<TextBlock>::make(block);
  Element b;
  b.kind = Shared<TextBlock>::make(other);
  const auto& block_a = std::get<Shared<TextBlock>>(a.kind);

  const auto shared = classic(a, same_filters, uniform(0.5f));
  ASSERT_TRUE(shared);
  EXPECT_TRUE(std::get<Shared<TextBlock>>(shared->kind).same(block_a));

  const auto changed = classic(a, b, uniform(0.5f));
  ASSERT_TRUE(changed);
  const auto& block_out = std::get<Shared<TextBlock>>(changed->kind);
  EXPECT_FALSE(block_out.same(block_a));
  EXPECT_EQ(block_out->text, "hello");
  EXPECT_EQ(std::get<GlowFilter>(block_out->filters[0].filter).strength, 2);
  EXPECT_EQ(std::get<GlowFilter>(block_a->filters[0].filter).strength, 1);
}

TEST(ElementLerp, ShapesBlendPathFillAndStroke) {
  Stroke thin;
  thin.width = 1;
  thin.color = {0, 0, 0, 1};
  Stroke thick = thin;
  thick.width = 5;
  const Paint red = SolidPaint{{1, 0, 0, 1}};
  const Paint blue = SolidPaint{{0, 0, 1, 1}};
  const Element a = shape_element(square(10), red, thin, placed(0, 0, 0));
  const Element b = shape_element(square(20), blue, thick, placed(10, 0, 0));
  const auto got = classic(a, b, uniform(0.5f));
  ASSERT_TRUE(got);
  EXPECT_EQ(*shape_of(*got).path, *square(15));
  EXPECT_EQ(std::get<SolidPaint>(*shape_of(*got).fill).color, (Rgba{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(shape_of(*got).stroke->width, 3);
  EXPECT_EQ(got->transform.m[4], 5);
  EXPECT_EQ(*shape_of(a).path, *square(10));

  // Paths of different command counts: the first path stays, the rest blends.
  const Element tri = shape_element(triangle(), blue, thick, placed(10, 0, 0));
  const auto kept = classic(a, tri, uniform(0.5f));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(shape_of(*kept).path.same(shape_of(a).path));
  EXPECT_EQ(std::get<SolidPaint>(*shape_of(*kept).fill).color, (Rgba{0.5f, 0, 0.5f, 1}));
  EXPECT_EQ(shape_of(*kept).stroke->width, 3);
  EXPECT_EQ(kept->transform.m[4], 5);

  // One path shared by both keys is shared by the result.
  const Element twin = shape_element(shape_of(a).path, blue);
  const auto same = classic(a, twin, uniform(0.5f));
  ASSERT_TRUE(same);
  EXPECT_TRUE(shape_of(*same).path.same(shape_of(a).path));

  // Fill and stroke present on one side only.
  struct Case {
    const char* name;
    std::optional<Paint> fill_a, fill_b;
    std::optional<Stroke> stroke_a, stroke_b;
    bool want_fill, want_stroke;
  };
  const Case cases[] = {
      {"only a", red, std::nullopt, thin, std::nullopt, true, true},
      {"only b", std::nullopt, blue, std::nullopt, thick, false, false},
  };
  for (const Case& c : cases) {
    const auto r = classic(shape_element(square(10), c.fill_a, c.stroke_a),
                           shape_element(square(10), c.fill_b, c.stroke_b), uniform(0.5f));
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(shape_of(*r).fill.has_value(), c.want_fill) << c.name;
    EXPECT_EQ(shape_of(*r).stroke.has_value(), c.want_stroke) << c.name;
    if (c.want_fill) {
      EXPECT_EQ(shape_of(*r).fill, c.fill_a) << c.name;
    }
  }
}

TEST(ElementLerp, ShapeTweenMorphsWithTheHints) {
  const Element a = shape_element(square(10));
  const Element b = shape_element(triangle());
  const std::vector<HintPair> hints{{0, {0, 0}, {5, 8}}};
  const std::vector<MorphHint> morph{{{0, 0}, {5, 8}}};
  for (float t : {0.0f, 0.4f, 1.0f}) {
    const auto got = element_lerp(a, b, uniform(t), true, hints, nullptr, GuideMode::none);
    ASSERT_TRUE(got);
    const auto want = path_morph_hinted(*shape_of(a).path, *shape_of(b).path, morph, t);
    ASSERT_TRUE(want);
    EXPECT_EQ(*shape_of(*got).path, *want) << t;
  }
  // Hints force the morph even for one shared path.
  const Element twin = shape_element(shape_of(a).path);
  const auto got = element_lerp(a, twin, uniform(0.5f), true, hints, nullptr, GuideMode::none);
  ASSERT_TRUE(got);
  EXPECT_FALSE(shape_of(*got).path.same(shape_of(a).path));
}

// A shape whose warp describes its path: the path is the warp's bent rest.
Element warped_shape(const Shared<Path>& rest, Vec2 pin_at) {
  Warp w;
  w.rest = rest;
  w.resolution = 8;
  w.pins = {{1, {0, 0}, pin_at}, {2, {10, 10}, {10, 10}}};
  Element e = shape_element(warp_apply(w));
  w.outline_hash = path_hash(*shape_of(e).path);
  std::get<Shape>(e.kind).warp = Shared<Warp>::make(w);
  return e;
}

TEST(ElementLerp, WarpsBlendByTheirPins) {
  const Shared<Path> rest = square(10);
  const Element a = warped_shape(rest, {0, 0});
  const Element b = warped_shape(rest, {-4, 2});
  const auto got = classic(a, b, uniform(0.5f));
  ASSERT_TRUE(got);
  const Shape& s = shape_of(*got);
  ASSERT_TRUE(s.warp);
  ASSERT_EQ(s.warp->pins.size(), 2u);
  EXPECT_EQ(s.warp->pins[0].at, (Vec2{-2, 1}));
  EXPECT_EQ(*s.path, *warp_apply(*s.warp));
  EXPECT_EQ(s.warp->outline_hash, path_hash(*s.path));

  // A warp that no longer matches its path is not used, and is dropped when
  // the resulting path is not its outline either. The bent outline has more
  // commands than the rest square, so the classic blend keeps a's path.
  Element stale = a;
  std::get<Shape>(stale.kind).warp.make_mut().outline_hash ^= 1;
  ASSERT_NE(shape_of(b).path->size(), shape_of(a).path->size());
  const auto plain = classic(stale, b, uniform(0.5f));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(shape_of(*plain).warp);
  EXPECT_TRUE(shape_of(*plain).path.same(shape_of(a).path));

  // Hinted shape tweens never blend warps; a warp valid for the unchanged
  // path stays.
  const Element twin = shape_element(shape_of(a).path);
  const auto kept = classic(a, twin, uniform(0.5f));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(shape_of(*kept).warp.same(shape_of(a).warp));
  const std::vector<HintPair> hints{{0, {0, 0}, {0, 0}}};
  const auto hinted = element_lerp(a, b, uniform(0.5f), true, hints, nullptr, GuideMode::none);
  ASSERT_TRUE(hinted);
  EXPECT_FALSE(shape_of(*hinted).warp);
  EXPECT_FALSE(shape_of(*hinted).path.same(shape_of(a).path));
}

Shared<Layer> member_layer(std::uint64_t id, std::uint32_t start,
                           std::vector<Shared<Element>> elements) {
  Layer layer;
  layer.id = id;
  Keyframe key;
  key.start = start;
  key.elements = std::move(elements);
  layer.keyframes.push_back(Shared<Keyframe>::make(std::move(key)));
  return Shared<Layer>::make(std::move(layer));
}

TEST(ElementLerp, GroupMembersBlendPairwiseAndStayShared) {
  const auto member = [](float x) {
    return Shared<Element>::make(symbol_element(1, placed(x, 0, 0)));
  };
  Group ga;
  ga.members.layers = {member_layer(1, 0, {member(0), member(100)}),
                       member_layer(2, 2, {member(0)}), member_layer(3, 0, {member(0)})};
  Group gb;
  gb.members.layers = {member_layer(1, 0, {member(10)}), member_layer(2, 0, {member(50)})};
  Element a;
  a.kind = ga;
  Element b;
  b.kind = gb;
  b.transform = placed(20, 0, 0);

  TweenProgress p = uniform(0.5f, true);
  p.base = 0.25f;
  const auto got = classic(a, b, p);
  ASSERT_TRUE(got);
  const auto& layers = std::get<Group>(got->kind).members.layers;
  ASSERT_EQ(layers.size(), 3u);
  // The first pair: its first element blended at the base progress, the
  // element without a counterpart kept as it was.
  EXPECT_FALSE(layers[0].same(ga.members.layers[0]));
  const auto& elements = layers[0]->keyframes[0]->elements;
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->transform.m[4], 2.5f);
  EXPECT_TRUE(elements[1].same(ga.members.layers[0]->keyframes[0]->elements[1]));
  // No frame-0 keyframe on one side, or no partner layer: shared as it was.
  EXPECT_TRUE(layers[1].same(ga.members.layers[1]));
  EXPECT_TRUE(layers[2].same(ga.members.layers[2]));
  // The group itself moves by the position progress; a's records are intact.
  EXPECT_EQ(got->transform.m[4], 10);
  EXPECT_EQ(ga.members.layers[0]->keyframes[0]->elements[0]->transform.m[4], 0);
  EXPECT_EQ(std::get<Group>(a.kind).members.layers[0]->keyframes[0]->elements[0]->transform.m[4],
            0);
}

}  // namespace
}  // namespace kestrova
