#include "doc/camera_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/layer_parenting.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

using Elements = std::vector<Shared<Element>>;

// Stage centre (320, 240).
Stage test_stage() {
  Stage s;
  s.width = 640;
  s.height = 480;
  return s;
}

Shared<Element> camera_element(Affine transform, ColorEffect color = NoColorEffect{},
                               std::uint64_t id = 1) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.color = color;
  e.kind = Camera{};
  return Shared<Element>::make(std::move(e));
}

Shared<Element> shape_element(Affine transform) {
  Element e;
  e.transform = transform;
  e.kind = Shape{};
  return Shared<Element>::make(std::move(e));
}

// Scale by sx, sy, then turn by `angle`, then move to (x, y).
Affine placed(float sx, float sy, float angle, float x, float y) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {{sx * c, sx * s, -sy * s, sy * c, x, y}};
}

TEST(CameraViewFromElements, TransformGivesCentreZoomAndTurn) {
  struct Case {
    std::string name;
    Affine transform;
    float x, y, zoom, rotation;
  };
  const std::vector<Case> cases = {
      {"at rest", {}, 0, 0, 1, 0},
      {"moved", Affine::translate(50, -20), 50, -20, 1, 0},
      {"300 %", Affine::scale(3, 3), 0, 0, 3, 0},
      {"1 % held to 5 %", Affine::scale(0.01f, 0.01f), 0, 0, 0.05f, 0},
      {"5,000 % held to 2,000 %", Affine::scale(50, 50), 0, 0, 20, 0},
      {"mirrored keeps its size", Affine::scale(-2, 2), 0, 0, 2, kPi},
      {"turned 90°", placed(1, 1, kPi / 2, 10, 20), 10, 20, 1, kPi / 2},
      {"turned -45° and zoomed", placed(2, 2, -kPi / 4, 0, 0), 0, 0, 2, -kPi / 4},
      {"squashed to zero width still turns", placed(0, 1, kPi / 3, 0, 0), 0, 0, 0.05f, kPi / 3},
      {"NaN first axis: turn from the second, zoom 1", Affine{{kNaN, 0, -1, 0, 5, 6}}, 5, 6, 1,
       kPi / 2},
      {"infinite first axis: zoom 1", Affine{{kInf, 0, 0, 1, 0, 0}}, 0, 0, 1, 0},
      {"NaN position: the stage centre", Affine{{1, 0, 0, 1, kNaN, 7}}, 320, 7, 1, 0},
      {"infinite position: the stage centre", Affine{{1, 0, 0, 1, 9, -kInf}}, 9, 240, 1, 0},
      {"all NaN", Affine{{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}}, 320, 240, 1, 0},
  };
  for (const Case& c : cases) {
    const CameraView v =
        camera_view_from_elements(Elements{camera_element(c.transform)}, test_stage());
    EXPECT_FLOAT_EQ(v.x, c.x) << c.name;
    EXPECT_FLOAT_EQ(v.y, c.y) << c.name;
    EXPECT_NEAR(v.zoom, c.zoom, 1e-5f) << c.name;
    EXPECT_NEAR(v.rotation, c.rotation, 1e-5f) << c.name;
  }
}

TEST(CameraViewFromElements, WithoutCameraElementTheStageAsItIs) {
  for (const Elements& elements : {Elements{}, Elements{shape_element(Affine::scale(4, 4))}}) {
    const CameraView v = camera_view_from_elements(elements, test_stage());
    EXPECT_EQ(v.x, 320);
    EXPECT_EQ(v.y, 240);
    EXPECT_EQ(v.zoom, 1);
    EXPECT_EQ(v.rotation, 0);
    const ColorEffect neutral = TintEffect{0, Rgba{1, 1, 1, 1}};
    EXPECT_EQ(v.color, neutral);
  }
}

TEST(CameraViewFromElements, FirstCameraElementCounts) {
  const Elements elements = {shape_element(Affine::scale(9, 9)),
                             camera_element(Affine::scale(2, 2)),
                             camera_element(Affine::scale(4, 4))};
  EXPECT_FLOAT_EQ(camera_view_from_elements(elements, test_stage()).zoom, 2);
}

TEST(CameraViewFromElements, EffectLosesItsTransparency) {
  AdvancedEffect adv;
  adv.multipliers = {0.5f, 1, 1, 0.2f};
  adv.offsets = {0.1f, 0, 0, -0.3f};
  AdvancedEffect adv_opaque = adv;
  adv_opaque.multipliers[3] = 1;
  adv_opaque.offsets[3] = 0;
  struct Case {
    std::string name;
    ColorEffect given;
    ColorEffect want;
  };
  const std::vector<Case> cases = {
      {"alpha 50 % shows no transparency", AlphaEffect{0.5f}, NoColorEffect{}},
      {"tint kept", TintEffect{0.4f, Rgba{1, 0, 0, 1}}, TintEffect{0.4f, Rgba{1, 0, 0, 1}}},
      {"brightness kept", BrightnessEffect{-0.5f}, BrightnessEffect{-0.5f}},
      {"brightness clamped", BrightnessEffect{3}, BrightnessEffect{1}},
      {"advanced loses its alpha parts", adv, adv_opaque},
      {"none stays none", NoColorEffect{}, NoColorEffect{}},
  };
  for (const Case& c : cases) {
    const CameraView v =
        camera_view_from_elements(Elements{camera_element({}, c.given)}, test_stage());
    EXPECT_EQ(v.color, c.want) << c.name;
  }
}

TEST(CameraViewFromElements, ReadsBackTheElementAView) {
  CameraView view;
  view.x = 120;
  view.y = -35;
  view.zoom = 1.75f;
  view.rotation = 0.6f;
  view.color = TintEffect{0.25f, Rgba{0, 1, 0, 1}};
  const Shared<Element> e = Shared<Element>::make(camera_element_from_view(view, 4));
  const CameraView back = camera_view_from_elements(Elements{e}, test_stage());
  EXPECT_FLOAT_EQ(back.x, 120);
  EXPECT_FLOAT_EQ(back.y, -35);
  EXPECT_NEAR(back.zoom, 1.75f, 1e-5f);
  EXPECT_NEAR(back.rotation, 0.6f, 1e-5f);
  EXPECT_EQ(back.color, view.color);
}

TEST(CameraViewFromElements, DrawContextTakesTheEffectAsColourTransform) {
  struct Case {
    std::string name;
    ColorEffect effect;
    ColorTransform want;
  };
  const std::vector<Case> cases = {
      {"brightness -0.5 halves the colour",
       BrightnessEffect{-0.5f},
       {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}}},
      {"brightness 0.5 moves halfway to white",
       BrightnessEffect{0.5f},
       {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}}},
      {"alpha does nothing", AlphaEffect{0.25f}, {}},
      {"no camera element: nothing", NoColorEffect{}, {}},
  };
  for (const Case& c : cases) {
    const Elements elements =
        c.effect.index() == 0 ? Elements{} : Elements{camera_element({}, c.effect)};
    const CameraView view = camera_view_from_elements(elements, test_stage());
    ItemBudget budget;
    const DrawContext ctx = draw_context_new(view, budget);
    EXPECT_EQ(ctx.color, c.want) << c.name;
    EXPECT_TRUE(ctx.transform.is_identity()) << c.name;
    EXPECT_EQ(ctx.depth, 0u) << c.name;
    ASSERT_TRUE(ctx.camera) << c.name;
  }
}

Shared<Keyframe> keyframe_of(std::uint32_t start, std::uint32_t duration, Elements elements,
                             bool tweened = false) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  if (tweened) k.tween = Tween{};
  return Shared<Keyframe>::make(std::move(k));
}

Shared<Layer> layer_of(std::uint64_t id, LayerKind kind,
                       std::vector<Shared<Keyframe>> keyframes = {}) {
  Layer layer;
  layer.id = id;
  layer.kind = kind;
  layer.keyframes = std::move(keyframes);
  return Shared<Layer>::make(std::move(layer));
}

TEST(CameraAtFrame, ReadsTheTopCameraLayer) {
  const Shared<Layer> camera = layer_of(
      1, LayerKind::Camera,
      {keyframe_of(0, 10, {camera_element(Affine{{3, 0, 0, 3, 40, 50}})}), keyframe_of(10, 5, {})});
  const Shared<Layer> art = layer_of(2, LayerKind::Normal, {keyframe_of(0, 40, {})});
  const Stage stage = test_stage();

  Timeline timeline;
  timeline.layers = {camera, art};
  const std::optional<CameraView> at_3 = camera_at_frame(timeline, 3, stage);
  ASSERT_TRUE(at_3);
  EXPECT_FLOAT_EQ(at_3->zoom, 3);
  EXPECT_FLOAT_EQ(at_3->x, 40);
  EXPECT_FLOAT_EQ(at_3->y, 50);

  // A keyframe without a camera object: the stage as it is.
  const std::optional<CameraView> at_12 = camera_at_frame(timeline, 12, stage);
  ASSERT_TRUE(at_12);
  EXPECT_EQ(at_12->zoom, 1);
  EXPECT_EQ(at_12->x, 320);
  EXPECT_EQ(at_12->y, 240);

  // Nothing shown: no view.
  EXPECT_FALSE(camera_at_frame(timeline, 15, stage));

  // No camera layer on top: no view, until the repair moves it there.
  EXPECT_FALSE(camera_at_frame(Timeline{}, 0, stage));
  Timeline below;
  below.layers = {art, camera, layer_of(3, LayerKind::Camera, {keyframe_of(0, 40, {})})};
  EXPECT_FALSE(camera_at_frame(below, 3, stage));
  camera_layer_repair(below);
  const std::optional<CameraView> repaired = camera_at_frame(below, 3, stage);
  ASSERT_TRUE(repaired);
  EXPECT_FLOAT_EQ(repaired->zoom, 3);
  EXPECT_EQ(below.layers[2]->kind, LayerKind::Normal);
}

TEST(CameraAtFrame, FollowsATweenedCamera) {
  Timeline timeline;
  timeline.layers = {layer_of(
      1, LayerKind::Camera,
      {keyframe_of(0, 10, {camera_element(Affine::translate(0, 0), NoColorEffect{}, 5)}, true),
       keyframe_of(10, 1, {camera_element(Affine::translate(100, 0), NoColorEffect{}, 5)})})};
  const std::optional<CameraView> view = camera_at_frame(timeline, 5, test_stage());
  ASSERT_TRUE(view);
  EXPECT_GT(view->x, 0);
  EXPECT_LT(view->x, 100);
  EXPECT_FLOAT_EQ(view->y, 0);
}

}  // namespace
}  // namespace kestrova
