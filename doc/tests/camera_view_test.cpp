#include "doc/camera_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

// Stage centre (100, 50).
Stage test_stage() {
  Stage s;
  s.width = 200;
  s.height = 100;
  return s;
}

CameraView view_at(float x, float y, float zoom, float rotation = 0) {
  CameraView v;
  v.x = x;
  v.y = y;
  v.zoom = zoom;
  v.rotation = rotation;
  return v;
}

void expect_affine_near(const Affine& got, const Affine& want, const std::string& what) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(got.m[i], want.m[i], 1e-4f) << what << " m[" << i << "]";
  }
}

// The transform that scales by s about the stage centre and then shifts.
Affine scale_about_centre(float s, float shift_x = 0, float shift_y = 0) {
  return {{s, 0, 0, s, 100 - s * 100 + shift_x, 50 - s * 50 + shift_y}};
}

TEST(DepthViewTransform, ParallaxTable) {
  struct Case {
    std::string name;
    CameraView view;
    float depth;
    std::optional<Affine> want;
  };
  const std::vector<Case> cases = {
      {"zoom 2 at depth 0 scales about the centre", view_at(100, 50, 2), 0, scale_about_centre(2)},
      {"zoom 2 at depth 1000: n 1500, s 4/3", view_at(100, 50, 2), 1000,
       scale_about_centre(2000.0f / 1500.0f)},
      {"pan 100 right at depth 1000 moves 50 left", view_at(200, 50, 1), 1000,
       scale_about_centre(1, -50)},
      {"pan 100 right at depth 0 moves 100 left", view_at(200, 50, 1), 0,
       scale_about_centre(1, -100)},
      {"zoom 1 at depth -500: n 500, s 1", view_at(100, 50, 1), -500, scale_about_centre(1)},
      {"zoom 0.05 at depth -500 is still drawn", view_at(100, 50, 0.05f), -500,
       scale_about_centre(500.0f / 19500.0f)},
      {"depth -995 is clamped to -500 first", view_at(100, 50, 0.05f), -995,
       scale_about_centre(500.0f / 19500.0f)},
      {"zoom 2 at depth -495: n 5, not drawn", view_at(100, 50, 2), -495, std::nullopt},
      {"zoom 2 at depth -490: n exactly 10 is drawn", view_at(100, 50, 2), -490,
       scale_about_centre(51)},
      {"depth above the range is clamped to 10000", view_at(100, 50, 2), 20000,
       scale_about_centre(11000.0f / 10500.0f)},
      {"-0 is the plain view", view_at(100, 50, 2), -0.0f, scale_about_centre(2)},
      {"NaN depth is the plain view", view_at(100, 50, 2), kNaN, scale_about_centre(2)},
      {"+inf depth is the plain view", view_at(100, 50, 2), kInf, scale_about_centre(2)},
      {"-inf depth is the plain view", view_at(100, 50, 2), -kInf, scale_about_centre(2)},
      {"a view that is not finite gives the identity", view_at(kNaN, 50, 1), 100,
       Affine::identity()},
      {"a plain view that is not finite gives the identity", view_at(100, 50, kInf), 0,
       Affine::identity()},
  };
  for (const auto& c : cases) {
    const auto got = depth_view_transform(c.view, test_stage(), c.depth);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) expect_affine_near(*got, *c.want, c.name);
  }
}

TEST(DepthViewTransform, RotationTurnsTheViewTheOtherWay) {
  // A camera turned by +90° shows the stage turned by -90° about the centre.
  const auto got = depth_view_transform(view_at(100, 50, 1, kPi / 2), test_stage(), 0);
  ASSERT_TRUE(got);
  const Vec2 p = got->apply({110, 50});  // 10 right of what the camera looks at
  EXPECT_NEAR(p.x, 100, 1e-4f);
  EXPECT_NEAR(p.y, 40, 1e-4f);
}

TEST(DepthViewTransform, DeeperLayersPanLessAndNearerMore) {
  const CameraView v = view_at(200, 50, 1);  // panned 100 right
  for (float depth : {-400.0f, -100.0f, 500.0f, 5000.0f}) {
    const auto t = depth_view_transform(v, test_stage(), depth);
    ASSERT_TRUE(t);
    // The stage centre moves by the pan scaled by 1000 / (1000 + depth).
    EXPECT_NEAR(t->apply({100, 50}).x - 100, -100 * 1000 / (1000 + depth), 1e-3f) << depth;
    EXPECT_NEAR(t->apply({100, 50}).y, 50, 1e-4f) << depth;
  }
}

Layer layer_with_keys(std::vector<DepthKey> keys, float depth = 0) {
  Layer l;
  l.depth = depth;
  l.depth_keys = std::move(keys);
  return l;
}

TEST(LayerDepthTransform, DepthAtFrame) {
  struct Case {
    std::string name;
    Layer layer;
    std::uint32_t frame;
    float want_depth;
  };
  const std::vector<Case> cases = {
      {"no keys: the layer's depth", layer_with_keys({}, 300), 7, 300},
      {"between keys, evenly", layer_with_keys({{0, 0}, {10, 100}}, 999), 5, 50},
      {"on the last key", layer_with_keys({{0, 0}, {10, 100}}), 10, 100},
      {"after the last key", layer_with_keys({{0, 0}, {10, 100}}), 4000000000u, 100},
      {"before the first key", layer_with_keys({{4, 20}, {10, 100}}), 0, 20},
      {"on the first key", layer_with_keys({{4, 20}, {10, 100}}), 4, 20},
      {"three keys use the pair around the frame", layer_with_keys({{0, 0}, {10, 100}, {20, -100}}),
       15, 0},
      {"NaN depth is 0", layer_with_keys({}, kNaN), 0, 0},
      {"NaN key depth is 0", layer_with_keys({{0, kNaN}, {10, 100}}), 5, 0},
      {"+inf depth is held to 10000", layer_with_keys({}, kInf), 0, 10000},
      {"-inf depth is held to -500", layer_with_keys({}, -kInf), 0, -500},
      {"depth below the range", layer_with_keys({}, -995), 0, -500},
  };
  const CameraView v = view_at(130, 40, 1.5f, 0.3f);
  for (const auto& c : cases) {
    const auto got = layer_depth_transform(v, test_stage(), c.layer, c.frame);
    const auto want = depth_view_transform(v, test_stage(), c.want_depth);
    ASSERT_EQ(got.has_value(), want.has_value()) << c.name;
    if (got) expect_affine_near(*got, *want, c.name);
  }
}

TEST(LayerDepthTransform, AttachedLayerIgnoresTheCamera) {
  Layer l = layer_with_keys({}, -495);
  const CameraView v = view_at(30, 20, 2, 1);
  ASSERT_FALSE(layer_depth_transform(v, test_stage(), l, 0));  // too close to draw
  l.attached = true;
  const auto got = layer_depth_transform(v, test_stage(), l, 0);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->is_identity());
  l.depth = -500;
  EXPECT_TRUE(layer_depth_transform(v, test_stage(), l, 0)->is_identity());
}

TEST(CameraViewIsIdentity, Table) {
  AdvancedEffect alpha_only;
  alpha_only.multipliers = {1, 1, 1, 0.2f};
  alpha_only.offsets = {0, 0, 0, 0.5f};
  AdvancedEffect red_offset;
  red_offset.offsets = {0.1f, 0, 0, 0};

  struct Case {
    std::string name;
    CameraView view;
    bool want;
  };
  auto with = [](CameraView v, ColorEffect e) {
    v.color = e;
    return v;
  };
  const CameraView rest = view_at(100, 50, 1);
  const std::vector<Case> cases = {
      {"at rest without effect", rest, true},
      {"a tint of amount 0", with(rest, TintEffect{0, {1, 1, 1, 1}}), true},
      {"only an alpha of 0.5", with(rest, AlphaEffect{0.5f}), true},
      {"advanced with only alpha parts", with(rest, alpha_only), true},
      {"brightness 0.2", with(rest, BrightnessEffect{0.2f}), false},
      {"advanced with a red offset", with(rest, red_offset), false},
      {"NaN brightness clamps to none", with(rest, BrightnessEffect{kNaN}), true},
      {"zoom 2", view_at(100, 50, 2), false},
      {"panned by 1", view_at(101, 50, 1), false},
      {"turned", view_at(100, 50, 1, 0.5f), false},
      {"zoom -0 is not at rest", view_at(100, 50, -0.0f), false},
      {"a transform that is not finite counts as identity", view_at(kNaN, 50, 1), true},
      {"infinite zoom counts as identity", view_at(100, 50, kInf), true},
      {"not finite but coloured", with(view_at(kNaN, 50, 1), BrightnessEffect{0.2f}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(camera_view_is_identity(c.view, test_stage()), c.want) << c.name;
  }
}

TEST(CameraFrameCorners, Table) {
  using Corners = std::array<Vec2, 4>;
  struct Case {
    std::string name;
    CameraView view;
    Corners want;
  };
  const Corners stage_corners{{{0, 0}, {200, 0}, {200, 100}, {0, 100}}};
  const std::vector<Case> cases = {
      {"at rest", view_at(100, 50, 1), stage_corners},
      {"zoom 2 sees the middle half", view_at(100, 50, 2),
       Corners{{{50, 25}, {150, 25}, {150, 75}, {50, 75}}}},
      {"panned right", view_at(130, 60, 1), Corners{{{30, 10}, {230, 10}, {230, 110}, {30, 110}}}},
      {"turned by 90 degrees", view_at(100, 50, 1, kPi / 2),
       Corners{{{150, -50}, {150, 150}, {50, 150}, {50, -50}}}},
      {"not finite: the stage", view_at(kNaN, 50, 1), stage_corners},
      {"zoom 0 cannot be inverted: the stage", view_at(30, 20, 0), stage_corners},
  };
  for (const auto& c : cases) {
    const Corners got = camera_frame_corners(c.view, test_stage());
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i].x, c.want[i].x, 1e-3f) << c.name << " corner " << i;
      EXPECT_NEAR(got[i].y, c.want[i].y, 1e-3f) << c.name << " corner " << i;
    }
  }
}

TEST(CameraElementFromView, BuildsACameraElement) {
  CameraView v = view_at(10, 20, 2, kPi / 2);
  v.color = BrightnessEffect{3};
  const Element e = camera_element_from_view(v, 42);
  EXPECT_EQ(e.id, 42u);
  EXPECT_TRUE(e.name.empty());
  EXPECT_EQ(e.kind_index(), ElementKindIndex::Camera);
  expect_affine_near(e.transform, Affine{{0, 2, -2, 0, 10, 20}}, "transform");
  EXPECT_EQ(e.color, ColorEffect{BrightnessEffect{1}});

  // Reading the element back the way a camera is read gives the view again.
  const float zoom = std::hypot(e.transform.m[0], e.transform.m[1]);
  const float rotation = std::atan2(e.transform.m[1], e.transform.m[0]);
  EXPECT_NEAR(zoom, 2, 1e-5f);
  EXPECT_NEAR(rotation, kPi / 2, 1e-5f);
}

TEST(CameraElementFromView, DropsAlphaParts) {
  AdvancedEffect adv;
  adv.multipliers = {0.5f, kNaN, 1, 0.25f};
  adv.offsets = {0.1f, 0, 2, 0.75f};
  AdvancedEffect want;
  want.multipliers = {0.5f, 1, 1, 1};
  want.offsets = {0.1f, 0, 1, 0};

  struct Case {
    std::string name;
    ColorEffect in;
    ColorEffect want;
  };
  const std::vector<Case> cases = {
      {"alpha becomes none", AlphaEffect{0.5f}, NoColorEffect{}},
      {"advanced loses its alpha parts and is clamped", adv, want},
      {"tint is kept, its colour alpha 1", TintEffect{0.5f, {1, 0, 0, 0.2f}},
       TintEffect{0.5f, {1, 0, 0, 1}}},
      {"none stays none", NoColorEffect{}, NoColorEffect{}},
  };
  for (const auto& c : cases) {
    CameraView v = view_at(100, 50, 1);
    v.color = c.in;
    EXPECT_EQ(camera_element_from_view(v, 1).color, c.want) << c.name;
    EXPECT_EQ(camera_color_effect(c.in), c.want) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
