#include "geom/nine_slice_path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace kestrova {
namespace {

NineSliceMap map_of(std::array<float, 4> src_x, std::array<float, 4> dst_x,
                    std::array<float, 4> src_y, std::array<float, 4> dst_y) {
  return {src_x, dst_x, src_y, dst_y};
}

// Guides at 10 and 90 on both axes of a 100 × 100 box.
constexpr std::array<float, 4> kBox{0, 10, 90, 100};

NineSliceMap identity_map() {
  return map_of(kBox, kBox, kBox, kBox);
}

// The middle band of x doubled: 0..100 becomes 0..180.
NineSliceMap wide_map() {
  return map_of(kBox, {0, 10, 170, 180}, kBox, kBox);
}

std::vector<PathTag> tags_of(const Path& p) {
  return {p.tags().begin(), p.tags().end()};
}

void expect_near(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

Vec2 cubic_at(const std::array<Vec2, 4>& c, float t) {
  const float u = 1 - t;
  return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

TEST(NineSlicePath, LineAcrossBothGuidesComesOutInThreeMappedPieces) {
  const Path line{PathCmd::move_to({0, 50}), PathCmd::line_to({100, 50})};
  const Path out = nine_slice_path(line, Affine::identity(), wide_map());
  ASSERT_EQ(tags_of(out), (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo, PathTag::LineTo,
                                                PathTag::LineTo}));
  EXPECT_EQ(out[0].p[0], (Vec2{0, 50}));
  expect_near(out[1].p[0], {10, 50}, "left guide");
  expect_near(out[2].p[0], {170, 50}, "right guide, stretched");
  EXPECT_EQ(out[3].p[0], (Vec2{180, 50}));
  EXPECT_EQ(path_nine_slice_map(line, Affine::identity(), wide_map()), out);
}

TEST(NineSlicePath, IdentityMapMovesNothingButStillCutsCurves) {
  // x runs from 0 to 100 without turning back; y stays inside the middle band.
  const std::array<Vec2, 4> curve{Vec2{0, 50}, Vec2{30, 60}, Vec2{70, 40}, Vec2{100, 50}};
  Path p;
  p.move_to(curve[0]);
  p.cubic_to(curve[1], curve[2], curve[3]);
  const Path out = nine_slice_path(p, Affine::identity(), identity_map());
  ASSERT_EQ(tags_of(out), (std::vector<PathTag>{PathTag::MoveTo, PathTag::CubicTo, PathTag::CubicTo,
                                                PathTag::CubicTo}));
  EXPECT_EQ(out[0].p[0], curve[0]);
  EXPECT_NEAR(out[1].p[2].x, 10, 1e-3f);
  EXPECT_NEAR(out[2].p[2].x, 90, 1e-3f);
  EXPECT_EQ(out[3].p[2], curve[3]);
  // Each piece is the original curve between its cuts: its points sampled
  // at a few parameters lie on the original.
  for (std::size_t i = 1; i < out.size(); ++i) {
    const std::array<Vec2, 4> piece{out[i - 1].end(), out[i].p[0], out[i].p[1], out[i].p[2]};
    for (const float t : {0.25f, 0.5f, 0.75f}) {
      const Vec2 q = cubic_at(piece, t);
      float best = 1e9f;
      for (int k = 0; k <= 20000; ++k) {
        const Vec2 r = cubic_at(curve, static_cast<float>(k) / 20000);
        best = std::min(best, vec2_length(r.x - q.x, r.y - q.y));
      }
      EXPECT_LT(best, 0.02f) << "piece " << i << " at " << t;
    }
  }
}

TEST(NineSlicePath, PointsOnGuidesBelongToTheMiddleSlice) {
  // A middle band of no width uses the overall slope, so the right guide's
  // value tells the middle slice (50) from the outer one (150).
  const NineSliceMap map = map_of({0, 50, 50, 100}, {0, 50, 150, 200}, kBox, kBox);
  const Path p{PathCmd::move_to({50, 50})};
  EXPECT_EQ(nine_slice_path(p, Affine::identity(), map)[0].p[0], (Vec2{50, 50}));
  // On the left guide both neighbours agree.
  const Path left{PathCmd::move_to({10, 10})};
  EXPECT_EQ(nine_slice_path(left, Affine::identity(), wide_map())[0].p[0], (Vec2{10, 10}));
}

TEST(NineSlicePath, ZeroWidthOuterSliceUsesTheOverallSlopeFromTheGuide) {
  // Overall slope (200 − 20) / (100 − 10) = 2, anchored at the guide (10 → 20).
  const NineSliceMap map = map_of({10, 10, 90, 100}, {20, 20, 180, 200}, kBox, kBox);
  const Path p{PathCmd::move_to({5, 50})};
  EXPECT_EQ(nine_slice_path(p, Affine::identity(), map)[0].p[0], (Vec2{10, 50}));
}

TEST(NineSlicePath, TransformComesBeforeTheMap) {
  const Path p{PathCmd::move_to({-50, 0}), PathCmd::line_to({-40, 0})};
  const Path out = nine_slice_path(p, Affine::translate(140, 50), wide_map());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].p[0], (Vec2{170, 50}));
  EXPECT_EQ(out[1].p[0], (Vec2{180, 50}));
}

TEST(NineSlicePath, EndTouchingAGuideIsNotCut) {
  const Path p{PathCmd::move_to({0, 50}), PathCmd::line_to({10, 50})};
  const Path out = nine_slice_path(p, Affine::identity(), wide_map());
  EXPECT_EQ(tags_of(out), (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo}));

  struct Case {
    std::string what;
    std::vector<float> values;
    float v;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"line ending on the value", {0, 10}, 10, {}},
      {"line starting on the value", {10, 20}, 10, {}},
      {"line crossing half way", {0, 20}, 10, {0.5f}},
      {"quadratic rising and falling", {0, 20, 0}, 5, {0.146447f, 0.853553f}},
      {"quadratic staying below", {0, 10, 0}, 6, {}},
      {"cubic crossing once", {0, 0, 20, 20}, 10, {0.5f}},
  };
  for (const Case& c : cases) {
    std::vector<float> got;
    bezier_axis_crossings(c.values, c.v, got);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << c.what;
  }
}

TEST(NineSlicePath, CloseAddsALineOnlyWhenTheSubpathIsOpen) {
  const Path shut{PathCmd::move_to({0, 50}), PathCmd::line_to({5, 50}), PathCmd::line_to({0, 50}),
                  PathCmd::close()};
  EXPECT_EQ(
      tags_of(nine_slice_path(shut, Affine::identity(), wide_map())),
      (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo, PathTag::LineTo, PathTag::Close}));

  const Path open{PathCmd::move_to({0, 50}), PathCmd::line_to({100, 50}), PathCmd::close()};
  const Path out = nine_slice_path(open, Affine::identity(), wide_map());
  ASSERT_EQ(out.size(), 8u);  // move, three pieces out, three pieces back, close
  expect_near(out[4].p[0], {170, 50}, "back across the right guide");
  expect_near(out[5].p[0], {10, 50}, "back across the left guide");
  EXPECT_EQ(out[6].p[0], (Vec2{0, 50}));
  EXPECT_EQ(out.tag(7), PathTag::Close);
}

TEST(NineSlicePath, SplitAtKeepsBothHalvesOnTheCurve) {
  const std::array<Vec2, 4> c{Vec2{0, 0}, Vec2{0, 10}, Vec2{10, 10}, Vec2{10, 0}};
  const BezierParts half = bezier_split_at(c, 0.5f);
  ASSERT_EQ(half.count, 4u);
  EXPECT_EQ(half.first[0], c[0]);
  EXPECT_EQ(half.first[1], (Vec2{0, 5}));
  EXPECT_EQ(half.first[2], (Vec2{2.5f, 7.5f}));
  EXPECT_EQ(half.first[3], (Vec2{5, 7.5f}));
  EXPECT_EQ(half.second[0], half.first[3]);
  EXPECT_EQ(half.second[1], (Vec2{7.5f, 7.5f}));
  EXPECT_EQ(half.second[2], (Vec2{10, 5}));
  EXPECT_EQ(half.second[3], c[3]);

  // Splitting at 1 gives the whole curve back exactly.
  const std::array<Vec2, 3> q{Vec2{0.1f, 0.3f}, Vec2{7.7f, 1.9f}, Vec2{3.3f, 9.1f}};
  const BezierParts whole = bezier_split_at(q, 1);
  ASSERT_EQ(whole.count, 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(whole.first[i], q[i]);
}

TEST(NineSlicePath, HugePathsAreMappedPointByPointWithoutCutting) {
  Path big;
  big.reserve(kNineSliceMaxCutCommands + 1, kNineSliceMaxCutCommands + 1);
  big.move_to({0, 50});
  for (std::size_t i = 0; i < kNineSliceMaxCutCommands; ++i) {
    big.line_to({i % 2 == 0 ? 100.0f : 0.0f, 50});
  }
  const Path out = nine_slice_path(big, Affine::identity(), wide_map());
  ASSERT_EQ(out.size(), big.size());
  EXPECT_EQ(out[1].p[0], (Vec2{180, 50}));
  EXPECT_EQ(out[2].p[0], (Vec2{0, 50}));
}

}  // namespace
}  // namespace kestrova
