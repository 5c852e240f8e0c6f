#include "geom/affine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = std::numbers::pi_v<float>;

void expect_affine_near(const Affine& got, const Affine& want, float tol, const std::string& what) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(got.m[i], want.m[i], tol) << what << " m[" << i << "]";
  }
}

TEST(AffineMul, MapsByTheRightFactorFirst) {
  const Affine t = Affine::translate(10, 0);
  const Affine s = Affine::scale(2, 2);
  EXPECT_EQ(affine_mul(t, s).apply({1, 1}), (Vec2{12, 2}));
  EXPECT_EQ(affine_mul(s, t).apply({1, 1}), (Vec2{22, 2}));

  // A general pair: the product maps every point as the two maps in turn.
  const Affine a{{2, 1, -1, 3, 5, -7}};
  const Affine b{{0.5f, -2, 4, 1, -3, 2}};
  const Affine ab = affine_mul(a, b);
  for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{-3, 7}}) {
    const Vec2 want = a.apply(b.apply(p));
    const Vec2 got = ab.apply(p);
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
  }
}

TEST(AffineInverse, Table) {
  struct Case {
    const char* name;
    Affine a;
    bool invertible;
  };
  const Case cases[] = {
      {"identity", Affine::identity(), true},
      {"general", {{2, 1, -1, 3, 5, -7}}, true},
      {"mirror with translation", {{-1, 0, 0, 1, 4, 2}}, true},
      {"scale 1e-7 has determinant 1e-14", Affine::scale(1e-7f, 1e-7f), false},
      {"singular", {{1, 2, 2, 4, 0, 0}}, false},
      {"infinite translation", {{1, 0, 0, 1, kInf, 0}}, false},
      {"NaN linear part", {{kNaN, 0, 0, 1, 0, 0}}, false},
      {"inverse translation overflows", {{1e-5f, 0, 0, 1e-5f, 3e38f, 0}}, false},
  };
  for (const Case& c : cases) {
    const std::optional<Affine> inv = affine_inverse(c.a);
    ASSERT_EQ(inv.has_value(), c.invertible) << c.name;
    if (!inv) continue;
    expect_affine_near(affine_mul(c.a, *inv), Affine::identity(), 1e-5f, c.name);
    expect_affine_near(affine_mul(*inv, c.a), Affine::identity(), 1e-5f, c.name);
  }
}

TEST(AffineIsFinite, EveryNumberCounts) {
  EXPECT_TRUE(affine_is_finite(Affine::identity()));
  for (int i = 0; i < 6; ++i) {
    Affine a;
    a.m[i] = kNaN;
    EXPECT_FALSE(affine_is_finite(a)) << i;
    a.m[i] = -kInf;
    EXPECT_FALSE(affine_is_finite(a)) << i;
  }
}

// Composition is translation · rotation · horizontal shear · scale; build
// that product from plain matrices to check the closed form.
TEST(AffineFromComponents, IsTranslateRotateShearScale) {
  const AffineParts parts{1, 2, 2, 3, 0.7f, -0.4f};
  const float s = std::sin(parts.rotation);
  const float k = std::cos(parts.rotation);
  const Affine rotate{{k, s, -s, k, 0, 0}};
  const Affine shear{{1, 0, parts.skew, 1, 0, 0}};
  const Affine want =
      affine_mul(affine_mul(affine_mul(Affine::translate(parts.x, parts.y), rotate), shear),
                 Affine::scale(parts.sx, parts.sy));
  expect_affine_near(affine_from_components(parts), want, 1e-6f, "compose");
}

TEST(AffineDecompose, TableAndRoundTrip) {
  const float c30 = std::cos(kPi / 6);
  const float s30 = std::sin(kPi / 6);
  struct Case {
    const char* name;
    Affine a;
    AffineParts want;  // x, y, sx, sy, rotation, skew
  };
  const Case cases[] = {
      {"identity", Affine::identity(), {0, 0, 1, 1, 0, 0}},
      {"horizontal mirror", {{-1, 0, 0, 1, 0, 0}}, {0, 0, 1, -1, kPi, 0}},
      {"vertical mirror", {{1, 0, 0, -1, 0, 0}}, {0, 0, 1, -1, 0, 0}},
      {"degenerate x axis", {{0, 0, 0, 2, 5, 6}}, {5, 6, 0, 2, 0, 0}},
      {"degenerate rotated y axis", {{0, 0, -3, 0, 0, 0}}, {0, 0, 0, 3, kPi / 2, 0}},
      {"rotation by 30 degrees", {{c30, s30, -s30, c30, 3, -4}}, {3, -4, 1, 1, kPi / 6, 0}},
      {"horizontal shear", {{1, 0, 0.5f, 1, 0, 0}}, {0, 0, 1, 1, 0, 0.5f}},
      {"scale, rotation and shear",
       affine_from_components({1, 2, 2, 3, 0.7f, -0.4f}),
       {1, 2, 2, 3, 0.7f, -0.4f}},
      {"mirrored scale and rotation",
       affine_from_components({-8, 9, 0.5f, -4, -2.5f, 1.25f}),
       {-8, 9, 0.5f, -4, -2.5f, 1.25f}},
  };
  for (const Case& c : cases) {
    const AffineParts got = affine_decompose(c.a);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.name;
    EXPECT_NEAR(got.sx, c.want.sx, 1e-5f) << c.name;
    EXPECT_NEAR(got.sy, c.want.sy, 1e-5f) << c.name;
    EXPECT_NEAR(got.rotation, c.want.rotation, 1e-5f) << c.name;
    EXPECT_NEAR(got.skew, c.want.skew, 1e-5f) << c.name;
    EXPECT_GE(got.sx, 0) << c.name << ": a mirror shows in sy, never in sx";
    expect_affine_near(affine_from_components(got), c.a, 1e-5f, c.name);
  }
}

TEST(AffineDecompose, NaNTakesTheDegenerateBranch) {
  const AffineParts p = affine_decompose({{kNaN, 0, 0, 2, 0, 0}});
  EXPECT_TRUE(std::isnan(p.sx));
  EXPECT_EQ(p.rotation, 0);
  EXPECT_EQ(p.sy, 2);
  EXPECT_EQ(p.skew, 0);
}

TEST(AffineDecompose, CollapsedTransformHasNoSkew) {
  // Both axes along one line: the determinant is 0, so skew cannot be read.
  const AffineParts p = affine_decompose({{1, 0, 2, 0, 0, 0}});
  EXPECT_EQ(p.sx, 1);
  EXPECT_EQ(p.sy, 0);
  EXPECT_EQ(p.skew, 0);
}

TEST(RectTransformedBounds, Table) {
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* name;
    Rect rect;
    Affine a;
    Rect want;
  };
  const Case cases[] = {
      {"empty start value stays", Rect{}, Affine::translate(5, 5), Rect{}},
      {"inverted box stays", {5, 0, 1, 1}, Affine::scale(2, 2), {5, 0, 1, 1}},
      {"identity", {1, 2, 3, 4}, Affine::identity(), {1, 2, 3, 4}},
      {"rotation by 45 degrees", {0, 0, 1, 1}, {{h, h, -h, h, 0, 0}}, {-h, 0, h, 2 * h}},
      {"mirror, scale and move", {1, 2, 3, 5}, {{-2, 0, 0, 3, 10, 0}}, {4, 6, 8, 15}},
      {"point box", {2, 3, 2, 3}, Affine::translate(1, 1), {3, 4, 3, 4}},
  };
  for (const Case& c : cases) {
    const Rect got = rect_transformed_bounds(c.rect, c.a);
    if (c.want.empty()) {
      EXPECT_EQ(got, c.want) << c.name;
      continue;
    }
    EXPECT_NEAR(got.min_x, c.want.min_x, 1e-5f) << c.name;
    EXPECT_NEAR(got.min_y, c.want.min_y, 1e-5f) << c.name;
    EXPECT_NEAR(got.max_x, c.want.max_x, 1e-5f) << c.name;
    EXPECT_NEAR(got.max_y, c.want.max_y, 1e-5f) << c.name;
  }
}

TEST(RectTransformedBounds, NaNIsSkippedPerAxis) {
  // A NaN box is returned as it is.
  const Rect nan_box{kNaN, 0, 1, 1};
  const Rect same = rect_transformed_bounds(nan_box, Affine::scale(3, 3));
  EXPECT_TRUE(std::isnan(same.min_x));
  EXPECT_EQ(same.max_x, 1);

  // A transform that makes every y NaN leaves y empty and x bounded.
  const Rect got = rect_transformed_bounds({0, 0, 1, 1}, {{1, 0, 0, kNaN, 0, 0}});
  EXPECT_EQ(got.min_x, 0);
  EXPECT_EQ(got.max_x, 1);
  EXPECT_EQ(got.min_y, kInf);
  EXPECT_EQ(got.max_y, -kInf);
}

TEST(Vec2Normalize, Table) {
  struct Case {
    float x, y;
    Vec2 want;
  };
  const Case cases[] = {
      {3, 4, {0.6f, 0.8f}},
      {0, -2, {0, -1}},
      {0, 0, {0, 0}},
      {1e-13f, 0, {0, 0}},
      {3e20f, 4e20f, {0.6f, 0.8f}},    // x² + y² overflows
      {-3e-20f, 4e-20f, {0, 0}},       // x² + y² underflows; length is below 1e-12
      {3e-12f, 4e-12f, {0.6f, 0.8f}},  // length 5e-12, above the threshold
      {kNaN, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 got = vec2_normalize(c.x, c.y);
    EXPECT_NEAR(got.x, c.want.x, 1e-6f) << c.x << ", " << c.y;
    EXPECT_NEAR(got.y, c.want.y, 1e-6f) << c.x << ", " << c.y;
  }
}

TEST(NineSliceAxis, Table) {
  struct Case {
    const char* name;
    float s_min, g_a, g_b, s_max, scale;
    std::optional<NineSliceAxis> want;
  };
  const Case cases[] = {
      {"middle stretches", 0, 10, 90, 100, 2, NineSliceAxis{{0, 10, 90, 100}, {0, 10, 190, 200}}},
      {"target shorter than the corners", 0, 10, 90, 100, 0.1f,
       NineSliceAxis{{0, 10, 90, 100}, {0, 5, 5, 10}}},
      {"crossed guides", 0, 95, 5, 100, 1, NineSliceAxis{{0, 95, 95, 100}, {0, 95, 95, 100}}},
      {"guides outside the box", 0, -20, 200, 100, 1,
       NineSliceAxis{{0, 0, 100, 100}, {0, 0, 100, 100}}},
      {"offset box keeps unscaled corners", 10, 20, 80, 110, 2,
       NineSliceAxis{{10, 20, 80, 110}, {20, 30, 190, 220}}},
      {"zero scale", 0, 10, 90, 100, 0, NineSliceAxis{{0, 10, 90, 100}, {0, 0, 0, 0}}},
      {"NaN guide", 0, kNaN, 90, 100, 1, std::nullopt},
      {"infinite extent", 0, 10, 90, kInf, 1, std::nullopt},
      {"empty extent", 5, 5, 5, 5, 1, std::nullopt},
      {"inverted extent", 10, 5, 5, 0, 1, std::nullopt},
      {"negative scale", 0, 10, 90, 100, -1, std::nullopt},
      {"infinite scale", 0, 10, 90, 100, kInf, std::nullopt},
      {"target overflows", 0, 10, 90, 100, 1e37f, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = nine_slice_axis(c.s_min, c.g_a, c.g_b, c.s_max, c.scale);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->src, c.want->src) << c.name;
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(got->dst[i], c.want->dst[i]) << c.name << " " << i;
  }
}

TEST(NineSliceMapPoint, Table) {
  struct Case {
    const char* name;
    std::array<float, 4> src, dst;
    float v, want;
  };
  const std::array<float, 4> s{0, 10, 90, 100};
  const std::array<float, 4> t{0, 10, 190, 200};
  const Case cases[] = {
      {"left corner", s, t, 5, 5},
      {"middle", s, t, 50, 100},
      {"right corner", s, t, 95, 195},
      {"first guide", s, t, 10, 10},
      {"second guide", s, t, 90, 190},
      {"left of the box", s, t, -10, -10},
      {"right of the box", s, t, 110, 210},
      {"squeezed middle", {0, 20, 80, 100}, {0, 20, 30, 50}, 50, 25},
      {"zero-width middle", {0, 10, 10, 100}, {0, 10, 190, 200}, 10, 10},
      {"zero-width left corner uses the overall slope", {0, 0, 90, 100}, {0, 0, 190, 200}, -5, -10},
      // A left piece is anchored at its right end, where the first guide lands.
      {"zero-width left corner keeps its right end", {0, 0, 90, 100}, {0, 5, 190, 200}, -5, -5},
      {"zero-width right corner uses the overall slope",
       {0, 10, 100, 100},
       {0, 10, 200, 200},
       150,
       300},
      {"collapsed box", {5, 5, 5, 5}, {7, 7, 7, 7}, 9, 7},
  };
  for (const Case& c : cases) {
    // Each axis is mapped on its own: put the case on x, an identity on y,
    // and then the other way round.
    const std::array<float, 4> id{0, 1, 2, 3};
    const Vec2 on_x = nine_slice_map_point({c.src, c.dst, id, id}, c.v, 1.5f);
    EXPECT_FLOAT_EQ(on_x.x, c.want) << c.name;
    EXPECT_FLOAT_EQ(on_x.y, 1.5f) << c.name;
    const Vec2 on_y = nine_slice_map_point({id, id, c.src, c.dst}, 1.5f, c.v);
    EXPECT_FLOAT_EQ(on_y.y, c.want) << c.name;
    EXPECT_FLOAT_EQ(on_y.x, 1.5f) << c.name;
  }
  EXPECT_TRUE(std::isnan(nine_slice_map_point({s, t, s, t}, kNaN, 0).x));
}

}  // namespace
}  // namespace kestrova
