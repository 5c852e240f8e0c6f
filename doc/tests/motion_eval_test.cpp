#include "doc/motion_eval.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <variant>
#include <vector>

#include "doc/document.hpp"
#include "doc/motion_normal.hpp"
#include "doc/text_block.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kScaleX = PropertyId::element(ElementProperty::scale_x);
const PropertyId kScaleY = PropertyId::element(ElementProperty::scale_y);
const PropertyId kRotation = PropertyId::element(ElementProperty::rotation);
const PropertyId kSkew = PropertyId::element(ElementProperty::skew);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);
const PropertyId kBrightness = PropertyId::element(ElementProperty::brightness);
const PropertyId kTintRed = PropertyId::element(ElementProperty::tint_red);
const PropertyId kRedOffset = PropertyId::element(ElementProperty::red_offset);

struct K {
  std::uint32_t frame;
  float value;
  EasingKind ease = EasingKind::Linear;
};

Track track_of(PropertyId id, std::initializer_list<K> keys) {
  Track t{id, {}};
  for (const K& k : keys)
    t.keys.push_back({Easing::preset(k.ease), k.frame, k.value});
  return t;
}

Element instance_at(float x, float y, std::vector<Filter> filters = {}) {
  Element e;
  e.id = 5;
  e.transform = Affine::translate(x, y);
  SymbolInstance s;
  for (Filter& f : filters)
    s.filters.push_back({std::move(f), true});
  e.kind = std::move(s);
  return e;
}

void expect_affine_near(const Affine& got, const Affine& want, float tolerance,
                        const std::string& what) {
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(got.m[i], want.m[i], tolerance) << what << " m[" << i << "]";
}

Path quarter_arc() {
  constexpr float k = 55.228f;
  return Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({k, 0}, {100, 100 - k}, {100, 100})};
}

TEST(MotionEval, EmptyMotionGivesAnUnchangedCopy) {
  Element e = instance_at(3, 4, {BlurFilter{}});
  e.color = AlphaEffect{0.5f};
  const Element got = motion_element_at_frame(Motion{}, e, 7);
  EXPECT_EQ(got.transform, e.transform);
  EXPECT_EQ(got.color, e.color);
  EXPECT_EQ(std::get<SymbolInstance>(got.kind).filters, std::get<SymbolInstance>(e.kind).filters);
}

TEST(MotionEval, KeepAreaScaling) {
  const ElementPropertyValues own = neutral_property_values();
  struct Case {
    const char* what;
    std::vector<Track> tracks;
    float frame;
    MotionScale want;
  };
  const Case cases[] = {
      {"x animated, y follows, half way",
       {track_of(kScaleX, {{0, 100}, {10, 200}})},
       5,
       {141.421f, 70.711f}},
      {"x animated, y follows, end", {track_of(kScaleX, {{0, 100}, {10, 200}})}, 10, {200, 50}},
      {"y animated, x follows", {track_of(kScaleY, {{0, 100}, {10, 400}})}, 10, {25, 400}},
      {"both animated: each geometric",
       {track_of(kScaleX, {{0, 100}, {10, 400}}), track_of(kScaleY, {{0, 100}, {10, 25}})},
       5,
       {200, 50}},
      {"a flip is linear",
       {track_of(kScaleX, {{0, 100}, {10, -100}}), track_of(kScaleY, {{0, 100}, {10, 300}})},
       5,
       {0, 173.205f}},
      {"one key on y does not count as animated",
       {track_of(kScaleX, {{0, 100}, {10, 200}}), track_of(kScaleY, {{0, 80}})},
       10,
       {200, 40}},
  };
  for (const Case& c : cases) {
    Motion m;
    m.keep_area = true;
    m.tracks = c.tracks;
    const MotionScale s = motion_apply_scale(m, own, c.frame);
    EXPECT_NEAR(s.scale_x, c.want.scale_x, 1e-2f) << c.what;
    EXPECT_NEAR(s.scale_y, c.want.scale_y, 1e-2f) << c.what;
  }

  // Without keep area the tracks are read linearly and nothing follows.
  Motion plain;
  plain.tracks = {track_of(kScaleX, {{0, 100}, {10, 200}})};
  EXPECT_EQ(motion_apply_scale(plain, own, 5), (MotionScale{150, 100}));

  // x at 0 % cannot be followed: y stays.
  Motion zero;
  zero.keep_area = true;
  zero.tracks = {track_of(kScaleX, {{0, 100}, {10, 0}})};
  EXPECT_EQ(motion_apply_scale(zero, own, 10).scale_y, 100.0f);
}

TEST(MotionEval, ScaleLinkAndValueQueries) {
  Motion m;
  m.keep_area = true;
  m.tracks = {track_of(kScaleX, {{0, 100}, {10, 200}}), track_of(kAlpha, {{0, 100}, {10, 0}})};
  EXPECT_TRUE(motion_scale_linked(m, kScaleY));
  EXPECT_FALSE(motion_scale_linked(m, kScaleX));
  EXPECT_FALSE(motion_scale_linked(m, kAlpha));
  m.keep_area = false;
  EXPECT_FALSE(motion_scale_linked(m, kScaleY));
  m.keep_area = true;

  ElementPropertyValues own = neutral_property_values();
  own[0] = 12;
  EXPECT_NEAR(motion_property_value_at(m, own, kScaleY, 10), 50, 1e-3f);
  EXPECT_EQ(motion_property_value_at(m, own, kAlpha, 5), 50.0f);
  EXPECT_EQ(motion_property_value_at(m, own, kX, 5), 12.0f);
  EXPECT_EQ(motion_property_value_at(m, own, PropertyId::filter(0, FilterField::blur_x), 5), 0.0f);

  const ElementPropertyValues v = motion_property_values_at(m, own, 10);
  EXPECT_EQ(v[0], 12.0f);
  EXPECT_EQ(v[2], 200.0f);
  EXPECT_NEAR(v[3], 50.0f, 1e-3f);
  EXPECT_EQ(v[6], 0.0f);
}

TEST(MotionEval, ColourStyles) {
  using S = ColorEffectStyle;
  struct Case {
    const char* what;
    std::vector<PropertyId> tracks;
    S own;
    std::vector<S> want;
  };
  const Case cases[] = {
      {"no colour track keeps the own style", {kX}, S::tint, {S::tint}},
      {"no colour track and no style", {kX}, S::none, {}},
      {"in track order without repeats",
       {kAlpha, kBrightness, kTintRed, kRedOffset, PropertyId::filter(0, FilterField::hue)},
       S::none,
       {S::alpha, S::brightness, S::tint, S::advanced}},
      {"tint channels are one style",
       {PropertyId::element(ElementProperty::tint), kTintRed},
       S::alpha,
       {S::tint}},
  };
  for (const Case& c : cases) {
    Motion m;
    for (PropertyId id : c.tracks)
      m.tracks.push_back(track_of(id, {{0, 1}}));
    EXPECT_EQ(motion_color_styles(m, c.own), c.want) << c.what;
  }
}

TEST(MotionEval, ColourTracksRebuildTheEffect) {
  const Element e = instance_at(0, 0);
  Motion both;
  both.tracks = {track_of(kAlpha, {{0, 100}, {10, 50}}), track_of(kBrightness, {{0, 0}, {10, 20}})};
  const Element a = motion_element_at_frame(both, e, 10);
  ASSERT_TRUE(std::holds_alternative<AdvancedEffect>(a.color));
  EXPECT_NEAR(std::get<AdvancedEffect>(a.color).multipliers[3], 0.5f, 1e-6f);
  EXPECT_NEAR(std::get<AdvancedEffect>(a.color).offsets[0], 0.2f, 1e-6f);

  Motion alpha;
  alpha.tracks = {track_of(kAlpha, {{0, 100}, {10, 50}})};
  const Element b = motion_element_at_frame(alpha, e, 5);
  ASSERT_TRUE(std::holds_alternative<AlphaEffect>(b.color));
  EXPECT_EQ(std::get<AlphaEffect>(b.color).alpha, 0.75f);
  // No transform track and no path: the transform is left alone.
  EXPECT_EQ(b.transform, e.transform);
}

TEST(MotionEval, FilterTracks) {
  DropShadowFilter ds;
  const Element e = instance_at(0, 0, {ds, AdjustColorFilter{}});
  Motion m;
  m.tracks = {
      track_of(PropertyId::filter(0, FilterField::strength), {{0, 100}, {20, 300}}),
      track_of(PropertyId::filter(0, FilterField::color, FilterColor::color, ColorChannel::alpha),
               {{0, 100}, {20, 0}}),
      track_of(PropertyId::filter(0, FilterField::quality), {{0, 1}, {20, 3}}),
      track_of(PropertyId::filter(0, FilterField::knockout), {{0, 0}, {20, 1}}),
      track_of(PropertyId::filter(1, FilterField::quality), {{0, 3}}),
      track_of(PropertyId::filter(1, FilterField::hue), {{0, 10}, {20, 30}}),
      track_of(PropertyId::filter(4, FilterField::blur_x), {{0, 10}})};
  struct Case {
    float frame;
    float strength;
    float alpha;
    int quality;
    bool knockout;
    float hue;
  };
  const Case cases[] = {
      {0, 1, 1, 1, false, 10},
      {10, 2, 0.5f, 1, false, 20},
      {19.9f, 2.99f, 0.005f, 1, false, 29.9f},
      {20, 3, 0, 3, true, 30},
  };
  for (const Case& c : cases) {
    const Element got = motion_element_at_frame(m, e, c.frame);
    const auto& filters = std::get<SymbolInstance>(got.kind).filters;
    ASSERT_EQ(filters.size(), 2u);
    const auto& shadow = std::get<DropShadowFilter>(filters[0].filter);
    EXPECT_NEAR(shadow.strength, c.strength, 1e-4f) << c.frame;
    EXPECT_NEAR(shadow.color.a, c.alpha, 1e-4f) << c.frame;
    EXPECT_EQ(shadow.quality, c.quality) << c.frame;
    EXPECT_EQ(shadow.knockout, c.knockout) << c.frame;
    EXPECT_NEAR(std::get<AdjustColorFilter>(filters[1].filter).hue, c.hue, 1e-4f) << c.frame;
  }
}

TEST(MotionEval, FilterTracksThatReachNoFilterChangeNothing) {
  Motion m;
  m.tracks = {track_of(PropertyId::filter(3, FilterField::blur_x), {{0, 10}, {10, 20}})};
  const Element inst = instance_at(0, 0, {BlurFilter{}});
  const Element got = motion_element_at_frame(m, inst, 5);
  EXPECT_EQ(std::get<SymbolInstance>(got.kind).filters,
            std::get<SymbolInstance>(inst.kind).filters);

  Element shape;
  shape.kind = Shape{};
  EXPECT_TRUE(std::holds_alternative<Shape>(motion_element_at_frame(m, shape, 5).kind));

  // A text whose filters the tracks miss keeps sharing its block.
  Element text;
  TextBlock block;
  block.filters.push_back({BlurFilter{}, true});
  text.kind = make_shared_record<TextBlock>(std::move(block));
  const Element t = motion_element_at_frame(m, text, 5);
  EXPECT_TRUE(std::get<Shared<TextBlock>>(t.kind).same(std::get<Shared<TextBlock>>(text.kind)));
  // One that reaches them gets its own copy.
  m.tracks[0].property = PropertyId::filter(0, FilterField::blur_x);
  const Element u = motion_element_at_frame(m, text, 5);
  EXPECT_FALSE(std::get<Shared<TextBlock>>(u.kind).same(std::get<Shared<TextBlock>>(text.kind)));
  EXPECT_EQ(std::get<BlurFilter>(std::get<Shared<TextBlock>>(u.kind)->filters[0].filter).blur_x,
            15.0f);
}

TEST(MotionEval, PathWithOrientTurnsWithTheTangent) {
  const Element e = instance_at(0, 0);
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {20, 100}}), track_of(kY, {{0, 0}, {20, 100}})};
  m.path = quarter_arc();
  m.orient = true;
  const Element first = motion_element_at_frame(m, e, 0);
  expect_affine_near(first.transform, Affine::identity(), 1e-4f, "frame 0");
  const Element last = motion_element_at_frame(m, e, 20);
  expect_affine_near(last.transform, Affine{{0, 1, -1, 0, 100, 100}}, 1e-3f, "frame 20");

  m.orient = false;
  const Element plain = motion_element_at_frame(m, e, 20);
  expect_affine_near(plain.transform, Affine::translate(100, 100), 1e-3f, "no orient");
}

TEST(MotionEval, PivotIsKeptWhileRotating) {
  Element e = instance_at(100, 50);
  std::get<SymbolInstance>(e.kind).pivot = Vec2{20, 10};
  Motion m;
  m.tracks = {track_of(kRotation, {{0, 0}, {10, 90}})};
  const Element got = motion_element_at_frame(m, e, 10);
  const Vec2 p = got.transform.apply({20, 10});
  EXPECT_NEAR(p.x, 120, 1e-3f);
  EXPECT_NEAR(p.y, 60, 1e-3f);
}

TEST(MotionEval, MovePath) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0, EasingKind::QuadIn}, {10, 50}, {20, 100}}),
              track_of(kY, {{0, 0}, {20, 40}})};
  Path p;
  p.move_to({0, 0});
  p.cubic_to({20, 0}, {40, 10}, {50, 20});
  p.cubic_to({60, 30}, {80, 40}, {100, 40});
  m.path = p;
  m.pins = {{10, 1}};
  Motion moved = m;
  ASSERT_TRUE(motion_move_path(moved, 10, 0));
  EXPECT_EQ(moved.tracks[0].keys[0].value, 10.0f);
  EXPECT_EQ(moved.tracks[0].keys[2].value, 110.0f);
  EXPECT_EQ(moved.tracks[0].keys[0].ease, m.tracks[0].keys[0].ease);
  EXPECT_EQ(moved.tracks[1], m.tracks[1]);
  EXPECT_EQ(moved.pins, m.pins);
  EXPECT_EQ(*moved.path, path_transform(p, Affine::translate(10, 0)));

  struct Case {
    const char* what;
    float dx;
    float dy;
  };
  const Case refused[] = {
      {"an X key beyond 1,000,000", 999'950, 0},
      {"NaN", kNaN, 0},
      {"infinite", 0, std::numeric_limits<float>::infinity()},
      {"a Y key beyond the limit", 0, -1'000'001},
  };
  for (const Case& c : refused) {
    Motion copy = m;
    EXPECT_FALSE(motion_move_path(copy, c.dx, c.dy)) << c.what;
    EXPECT_EQ(copy.tracks, m.tracks) << c.what;
    EXPECT_EQ(copy.path, m.path) << c.what;
    EXPECT_EQ(copy.pins, m.pins) << c.what;
  }
  // The path alone can go beyond the limit too.
  Motion path_only;
  path_only.path = p;
  EXPECT_FALSE(motion_move_path(path_only, 999'950, 0));
  EXPECT_EQ(path_only.path, p);
  EXPECT_TRUE(motion_move_path(path_only, 999'900, 0));
}

Shared<Layer> layer_of(Element e, Motion m) {
  Keyframe k;
  k.duration = 25;
  k.elements.push_back(make_shared_record<Element>(std::move(e)));
  k.motion = std::move(m);
  Layer layer;
  layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
  return make_shared_record<Layer>(std::move(layer));
}

TEST(MotionEval, LayerUnderARotatedParentLooksTheSame) {
  const Element e = instance_at(0, 0);
  Motion m;
  m.target = e.id;
  m.tracks = {track_of(kX, {{0, 0}, {24, 100}}), track_of(kY, {{0, 0}, {24, 50}}),
              track_of(kRotation, {{0, 0}, {24, 720}})};
  const Shared<Layer> before = layer_of(e, m);
  Shared<Layer> after = before;
  const Affine a{{0, 1, -1, 0, 7, 3}};  // 90 degrees, then a move
  layer_apply_affine(after.make_mut(), a);

  // The earlier copy is untouched.
  EXPECT_EQ(before->keyframes[0]->elements[0]->transform, e.transform);
  EXPECT_EQ(before->keyframes[0]->motion->tracks, m.tracks);

  const Keyframe& k = *after->keyframes[0];
  const Element& moved = *k.elements[0];
  expect_affine_near(moved.transform, affine_mul(a, e.transform), 1e-6f, "element");
  const Motion& got = *k.motion;
  std::vector<PropertyId> animated;
  for (const Track& t : got.tracks)
    animated.push_back(t.property);
  // Scales and skew stay equal to the element's new values: no tracks.
  EXPECT_EQ(animated, (std::vector<PropertyId>{kX, kY, kRotation}));
  for (const Track& t : got.tracks) {
    ASSERT_EQ(t.keys.size(), 2u);
    EXPECT_EQ(t.keys[0].frame, 0u);
    EXPECT_EQ(t.keys[1].frame, 24u);
  }
  EXPECT_NEAR(got.tracks[2].keys[1].value, 810.0f, 1e-3f);
  EXPECT_NEAR(got.tracks[2].keys[0].value, 90.0f, 1e-3f);

  for (float f : {0.0f, 6.0f, 12.0f, 24.0f}) {
    const Affine old_stage = affine_mul(a, motion_element_at_frame(m, e, f).transform);
    const Affine new_stage = motion_element_at_frame(got, moved, f).transform;
    expect_affine_near(new_stage, old_stage, 1e-3f, "frame " + std::to_string(f));
  }
}

TEST(MotionEval, ApplyAffineMapsThePathAndKeepsSkewScaleUnanimated) {
  const Element e = instance_at(0, 0);
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {20, 100}}), track_of(kY, {{0, 0}, {20, 100}})};
  m.path = quarter_arc();
  Motion got = m;
  const Affine a = Affine::scale(2, 2);
  motion_apply_affine(got, e, a);
  EXPECT_EQ(*got.path, path_transform(*m.path, a));
  EXPECT_EQ(motion_track_for_property(got, kX)->keys[1].value, 200.0f);
  // Scale changed the same way at every key: equal to the new own value.
  EXPECT_FALSE(motion_track_for_property(got, kScaleX));
  EXPECT_FALSE(motion_track_for_property(got, kSkew));

  // A translation moves the keys and the path only.
  Motion shifted = m;
  motion_apply_affine(shifted, e, Affine::translate(5, 0));
  EXPECT_EQ(shifted.tracks[0].keys[1].value, 105.0f);
  EXPECT_EQ(shifted.tracks[1], m.tracks[1]);

  // A non-finite affine changes nothing.
  Motion same = m;
  motion_apply_affine(same, e, Affine{{kNaN, 0, 0, 1, 0, 0}});
  EXPECT_EQ(same.tracks, m.tracks);
  EXPECT_EQ(same.path, m.path);
}

TEST(MotionEval, IdentityOrNaNAffineLeavesTheLayerUntouched) {
  Motion m;
  m.tracks = {track_of(kX, {{0, 0}, {24, 100}})};
  const Shared<Layer> before = layer_of(instance_at(1, 2), m);
  for (const Affine& a : {Affine::identity(), Affine{{1, 0, 0, 1, kNaN, 0}}}) {
    Shared<Layer> layer = before;
    layer_apply_affine(layer.make_mut(), a);
    EXPECT_TRUE(layer->keyframes[0].same(before->keyframes[0]));
  }
}

}  // namespace
}  // namespace kestrova
