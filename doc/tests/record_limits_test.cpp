#include "doc/record_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/warp_mesh.hpp"
#include "doc/warp_ops.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kNaN64 = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf64 = std::numeric_limits<double>::infinity();

// ---- Joints

TEST(RecordLimits, JointAngleIsFiniteWithinTurnsAndLimits) {
  struct Case {
    float angle;
    std::optional<Limits> limits;
    float expected;
    const char* what;
  };
  const Case cases[] = {
      {500, std::nullopt, 402.12387f, "beyond 128π"},
      {-500, std::nullopt, -402.12387f, "beyond −128π"},
      {500, Limits{-1, 1}, 1, "within limits"},
      {kNaN, std::nullopt, 0, "NaN"},
      {kInf, std::nullopt, 0, "infinity"},
      {kNaN, Limits{0.5f, 1}, 0.5f, "NaN with 0 below the range"},
      {kNaN, Limits{-2, -1}, -1, "NaN with 0 above the range"},
      {0.25f, Limits{-1, 1}, 0.25f, "inside"},
  };
  for (const Case& c : cases) {
    Bone bone;
    bone.limits = c.limits;
    EXPECT_EQ(bone_angle_clamped(bone, c.angle), c.expected) << c.what;
  }
}

TEST(RecordLimits, JointSlidesOnlyAlongAxesWithARange) {
  struct Case {
    std::optional<Limits> slide_x;
    std::optional<Limits> slide_y;
    float x, y;
    float expected_x, expected_y;
    const char* what;
  };
  const Case cases[] = {
      {Limits{0, 2}, std::nullopt, 5, 5, 2, 0, "only an x range"},
      {std::nullopt, Limits{-3, 3}, 5, -5, 0, -3, "only a y range"},
      {Limits{-3, 3}, Limits{-3, 3}, kNaN, 1, 0, 1, "NaN slides nowhere"},
      {Limits{-1e6f, 1e6f}, std::nullopt, 20000, 0, 10000, 0, "held to ±10,000 first"},
      {std::nullopt, std::nullopt, 5, 5, 0, 0, "no ranges"},
  };
  for (const Case& c : cases) {
    Bone bone;
    bone.slide_x = c.slide_x;
    bone.slide_y = c.slide_y;
    const auto [x, y] = joint_offset_clamped(bone, c.x, c.y);
    EXPECT_EQ(x, c.expected_x) << c.what;
    EXPECT_EQ(y, c.expected_y) << c.what;
  }
}

TEST(RecordLimits, ReversedOrNaNRangesDoNotFail) {
  Bone bone;
  bone.limits = Limits{2, -2};
  bone.slide_x = Limits{kNaN, kNaN};
  const float angle = bone_angle_clamped(bone, 1);
  EXPECT_TRUE(angle >= -2 && angle <= 2);
  const auto [x, y] = joint_offset_clamped(bone, 1, 1);
  EXPECT_FALSE(std::isinf(x));
  EXPECT_EQ(y, 0);
}

// ---- Text runs

TEST(RecordLimits, TextRunIsHeldToItsLimits) {
  TextRun base;
  base.chars = 7;
  struct Case {
    void (*edit)(TextRun&);
    void (*check)(const TextRun&);
    const char* what;
  };
  const Case cases[] = {
      {[](TextRun& r) { r.size = 0; }, [](const TextRun& r) { EXPECT_EQ(r.size, 1); }, "size 0"},
      {[](TextRun& r) { r.size = kNaN; }, [](const TextRun& r) { EXPECT_EQ(r.size, 32); },
       "NaN size"},
      {[](TextRun& r) { r.size = 5000; }, [](const TextRun& r) { EXPECT_EQ(r.size, 2000); },
       "huge size"},
      {[](TextRun& r) {
         r.color = {kNaN, 2, -1, kNaN};
       },
       [](const TextRun& r) {
         EXPECT_EQ(r.color, (Rgba{0, 1, 0, 1}));
       },
       "colour channels"},
      {[](TextRun& r) { r.letter_spacing = kInf; },
       [](const TextRun& r) { EXPECT_EQ(r.letter_spacing, 0); }, "infinite spacing"},
      {[](TextRun& r) { r.letter_spacing = -5000; },
       [](const TextRun& r) { EXPECT_EQ(r.letter_spacing, -1000); }, "spacing below range"},
      {[](TextRun& r) { r.font = std::string(300, 'f'); },
       [](const TextRun& r) { EXPECT_EQ(r.font, std::string(256, 'f')); }, "long font"},
      {[](TextRun& r) { r.url = "https://a.example/\x01x"; },
       [](const TextRun& r) { EXPECT_EQ(r.url, "https://a.example/x"); }, "control character"},
      {[](TextRun& r) { r.url = std::string(3000, 'u'); },
       [](const TextRun& r) { EXPECT_EQ(r.url, std::string(2048, 'u')); }, "long url"},
      {[](TextRun& r) { r.url = "javascript:alert(1)"; },
       [](const TextRun& r) { EXPECT_EQ(r.url, ""); }, "script link"},
  };
  for (const Case& c : cases) {
    TextRun run = base;
    c.edit(run);
    const TextRun held = text_run_clamped(run);
    SCOPED_TRACE(c.what);
    c.check(held);
    EXPECT_EQ(held.chars, 7u);
    EXPECT_EQ(text_run_clamped(held), held);
  }
}

// ---- View aids

TEST(RecordLimits, AidsSpacingsAndColoursAreHeld) {
  struct Case {
    float spacing;
    float expected;
  };
  const Case cases[] = {{0, 1},  {kNaN, 20},     {10000, 4096}, {kInf, 20},
                        {-5, 1}, {12.5f, 12.5f}, {4096, 4096},  {-kInf, 20}};
  for (const Case& c : cases) {
    Aids aids;
    aids.grid.spacing_x = c.spacing;
    aids.grid.spacing_y = c.spacing;
    const Aids held = aids_clamped(aids);
    EXPECT_EQ(held.grid.spacing_x, c.expected) << c.spacing;
    EXPECT_EQ(held.grid.spacing_y, c.expected) << c.spacing;
  }

  Aids aids;
  aids.grid.color = {kNaN, 2, -1, kNaN};
  aids.guide_color = {0.5f, kInf, 0.25f, 3};
  aids.grid.over_objects = true;
  const Aids held = aids_clamped(aids);
  EXPECT_EQ(held.grid.color, (Rgba{0, 1, 0, 0}));  // a NaN alpha becomes 0 here
  EXPECT_EQ(held.guide_color, (Rgba{0.5f, 0, 0.25f, 1}));
  EXPECT_TRUE(held.grid.over_objects);
  EXPECT_EQ(aids_clamped(Aids{}), Aids{});
}

// ---- Reference video

VideoRef good_video() {
  VideoRef v;
  v.id = 9;
  v.path = "clips/take 1.mp4";
  v.width = 1920;
  v.height = 1080;
  v.transform = Affine::translate(10, 20);
  v.start = 12;
  v.offset = 1.5;
  v.duration = 30;
  return v;
}

TEST(RecordLimits, UnusableVideosAreRefused) {
  struct Case {
    void (*edit)(VideoRef&);
    const char* what;
  };
  const Case cases[] = {
      {[](VideoRef& v) { v.path.clear(); }, "no path"},
      {[](VideoRef& v) { v.path = std::string(4097, 'p'); }, "path over 4096 bytes"},
      {[](VideoRef& v) { v.width = 0; }, "width 0"},
      {[](VideoRef& v) { v.height = 0; }, "height 0"},
      {[](VideoRef& v) { v.width = 8193; }, "width over 8192"},
      {[](VideoRef& v) { v.duration = 0; }, "duration 0"},
      {[](VideoRef& v) { v.duration = -3; }, "negative duration"},
      {[](VideoRef& v) { v.duration = kNaN64; }, "NaN duration"},
      {[](VideoRef& v) { v.duration = kInf64; }, "infinite duration"},
  };
  for (const Case& c : cases) {
    VideoRef v = good_video();
    c.edit(v);
    EXPECT_FALSE(video_ref_check(v)) << c.what;
  }
}

TEST(RecordLimits, UsableVideosAreNormalised) {
  struct Case {
    void (*edit)(VideoRef&);
    void (*check)(const VideoRef&);
    const char* what;
  };
  const Case cases[] = {
      {[](VideoRef&) {}, [](const VideoRef& v) { EXPECT_EQ(v, good_video()); }, "clean"},
      {[](VideoRef& v) { v.duration = 100'000; },
       [](const VideoRef& v) { EXPECT_EQ(v.duration, 86'400); }, "longer than a day"},
      {[](VideoRef& v) { v.offset = -1; }, [](const VideoRef& v) { EXPECT_EQ(v.offset, 0); },
       "negative offset"},
      {[](VideoRef& v) { v.offset = kNaN64; }, [](const VideoRef& v) { EXPECT_EQ(v.offset, 0); },
       "NaN offset"},
      {[](VideoRef& v) { v.offset = 30; }, [](const VideoRef& v) { EXPECT_EQ(v.offset, 0); },
       "offset at the end"},
      {[](VideoRef& v) {
         v.duration = 100'000;
         v.offset = 90'000;
       },
       [](const VideoRef& v) { EXPECT_EQ(v.offset, 0); }, "offset past the kept duration"},
      {[](VideoRef& v) { v.transform.m[3] = kNaN; },
       [](const VideoRef& v) { EXPECT_EQ(v.transform, Affine::identity()); },
       "non-finite transform"},
      {[](VideoRef& v) { v.start = 200'000; },
       [](const VideoRef& v) { EXPECT_EQ(v.start, 100'000u); }, "late start"},
      {[](VideoRef& v) { v.path = std::string(4096, 'p'); },
       [](const VideoRef& v) { EXPECT_EQ(v.path.size(), 4096u); }, "path of 4096 bytes"},
      {[](VideoRef& v) { v.width = 8192; }, [](const VideoRef& v) { EXPECT_EQ(v.width, 8192u); },
       "width 8192"},
  };
  for (const Case& c : cases) {
    VideoRef v = good_video();
    c.edit(v);
    const std::optional<VideoRef> checked = video_ref_check(v);
    ASSERT_TRUE(checked) << c.what;
    SCOPED_TRACE(c.what);
    c.check(*checked);
    EXPECT_EQ(checked->id, 9u);
    EXPECT_EQ(video_ref_check(*checked), checked);
  }
}

// ---- Publish formats

TEST(RecordLimits, PublishFormatNamesMatchExactly) {
  const char* names[] = {"html",         "gif",          "apng", "webp", "video", "lottie",
                         "sprite_sheet", "png_sequence", "png",  "svg",  "audio"};
  for (int i = 0; i < kPublishTargetCount; ++i)
    EXPECT_EQ(publish_format_from_name(names[i]), static_cast<PublishTarget>(i)) << names[i];
  for (const char* other : {"Sprite_Sheet", "HTML", " html", "html ", "", "sprite sheet", "mp4"})
    EXPECT_FALSE(publish_format_from_name(other)) << '"' << other << '"';
}

// ---- Warped shapes

Shared<Path> square(float size) {
  return make_shared_record<Path>(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({size, 0}),
                                       PathCmd::line_to({size, size}), PathCmd::line_to({0, size}),
                                       PathCmd::close()});
}

TEST(ShapeApplyWarp, TheShapeShowsTheWarpedOutlineAndTheWarpItsHash) {
  Warp warp;
  warp.rest = square(100);
  warp.pins = {{4, {0, 0}, {10, 5}}};  // one pin: the whole outline moves by (10, 5)
  Shape shape;
  shape.path = warp.rest;
  shape_apply_warp(shape, warp);

  ASSERT_TRUE(shape.warp);
  ASSERT_TRUE(shape.path);
  EXPECT_FALSE(shape.path.same(warp.rest));
  EXPECT_EQ(shape.warp->outline_hash, path_hash(*shape.path));
  EXPECT_EQ(shape.warp->pins, warp.pins);
  EXPECT_TRUE(shape.warp->rest.same(warp.rest));
  const Rect box = path_bounds(*shape.path);
  EXPECT_NEAR(box.min_x, 10, 1e-3);
  EXPECT_NEAR(box.min_y, 5, 1e-3);
  EXPECT_NEAR(box.max_x, 110, 1e-3);
  EXPECT_NEAR(box.max_y, 105, 1e-3);
}

TEST(ShapeApplyWarp, PinsAtRestGiveTheRestOutlineItself) {
  Warp warp;
  warp.rest = square(50);
  warp.pins = {{1, {25, 25}, {25, 25}}};
  Shape shape;
  shape.path = square(80);
  shape_apply_warp(shape, warp);
  EXPECT_TRUE(shape.path.same(warp.rest));
  EXPECT_EQ(shape.warp->outline_hash, path_hash(*warp.rest));
}

TEST(ShapeApplyWarp, AWarpWithoutOutlineKeepsTheShapesOwn) {
  Shape shape;
  shape.path = square(80);
  const Shared<Path> own = shape.path;
  shape_apply_warp(shape, Warp{});
  EXPECT_TRUE(shape.path.same(own));
  ASSERT_TRUE(shape.warp);
  EXPECT_EQ(shape.warp->outline_hash, path_hash(*own));
}

}  // namespace
}  // namespace kestrova
