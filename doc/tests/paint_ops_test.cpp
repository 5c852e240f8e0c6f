#include "doc/paint_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

GradientStop stop(float offset, float r = 0, float g = 0, float b = 0, float a = 1) {
  return {offset, {r, g, b, a}};
}

std::vector<GradientStop> two_stops() {
  return {stop(0, 1, 0, 0), stop(1, 0, 0, 1)};
}

LinearGradient linear(Vec2 start, Vec2 end, std::vector<GradientStop> stops = two_stops()) {
  LinearGradient p;
  p.start = start;
  p.end = end;
  p.stops = std::move(stops);
  return p;
}

RadialGradient radial(Vec2 center, float radius, Affine matrix = {},
                      std::vector<GradientStop> stops = two_stops()) {
  RadialGradient p;
  p.center = center;
  p.radius = radius;
  p.matrix = matrix;
  p.stops = std::move(stops);
  return p;
}

float magnitude(const Affine& a) {
  float m = 1;
  for (float v : a.m)
    m = std::max(m, std::fabs(v));
  return m;
}

// Rounding error scales with the largest number an entry was computed from,
// which the caller passes when the intermediate values were larger than the
// result.
void expect_affine_near(const Affine& got, const Affine& want, float scale = 0) {
  const float tol = 1e-5f * std::max(scale, magnitude(want));
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(got.m[i], want.m[i], tol) << "entry " << i;
  }
}

void expect_vec_near(Vec2 got, Vec2 want, float rel = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, rel * std::max(1.0f, std::fabs(want.x)));
  EXPECT_NEAR(got.y, want.y, rel * std::max(1.0f, std::fabs(want.y)));
}

// Deterministic numbers for the round-trip properties.
struct Lcg {
  std::uint64_t s = 0x9e3779b97f4a7c15u;
  float next(float lo, float hi) {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return lo + (hi - lo) * static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
  }
};

// --- stop repair ----------------------------------------------------------

TEST(GradientStops, FewerThanTwoStopsGiveNone) {
  EXPECT_FALSE(gradient_stops_sanitized(std::vector<GradientStop>{}));
  EXPECT_FALSE(gradient_stops_sanitized(std::vector<GradientStop>{stop(0.5f)}));
  EXPECT_TRUE(gradient_stops_sanitized(two_stops()));
}

TEST(GradientStops, KeepsTheFirstFifteenThenSortsThem) {
  // Offsets fall as the index rises; red carries the index.
  std::vector<GradientStop> stops;
  for (int i = 0; i < 20; ++i)
    stops.push_back(stop((19 - i) / 19.0f, i / 100.0f));
  const auto out = gradient_stops_sanitized(stops);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 15u);
  for (int k = 0; k < 15; ++k) {
    EXPECT_EQ((*out)[k].color.r, (14 - k) / 100.0f);
  }
}

TEST(GradientStops, NonFiniteNumbersBecomeZeroAndTheRestAreClamped) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {{kNaN, 0}, {kInf, 0}, {-kInf, 0}, {2, 1}, {-1, 0}, {0.25f, 0.25f}};
  for (const Case& c : cases) {
    const auto out = gradient_stops_sanitized(
        std::vector<GradientStop>{stop(c.in, c.in, c.in, c.in, c.in), stop(0.5f)});
    ASSERT_TRUE(out);
    const GradientStop& s = (*out)[c.out <= 0.5f ? 0 : 1];
    EXPECT_EQ(s.offset, c.out) << c.in;
    EXPECT_EQ(s.color, (Rgba{c.out, c.out, c.out, c.out})) << c.in;
  }
}

TEST(GradientStops, SortIsStableAndPutsRepairedNaNFirst) {
  const std::vector<GradientStop> stops = {stop(0.8f, 0.1f), stop(0.3f, 0.2f), stop(kNaN, 0.3f),
                                           stop(0.3f, 0.4f)};
  const auto out = gradient_stops_sanitized(stops);
  ASSERT_TRUE(out);
  const float reds[] = {0.3f, 0.2f, 0.4f, 0.1f};
  const float offsets[] = {0, 0.3f, 0.3f, 0.8f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*out)[i].color.r, reds[i]);
    EXPECT_EQ((*out)[i].offset, offsets[i]);
  }
}

TEST(GradientStops, NegativeZeroOffsetSortsBeforeZeroInTotalOrder) {
  const auto out = gradient_stops_sanitized(
      std::vector<GradientStop>{stop(0.0f, 0.1f), stop(-0.0f, 0.2f), stop(1, 0.3f)});
  ASSERT_TRUE(out);
  EXPECT_EQ((*out)[0].color.r, 0.2f);
  EXPECT_TRUE(std::signbit((*out)[0].offset));
  EXPECT_EQ((*out)[1].color.r, 0.1f);
}

// --- swatch paints --------------------------------------------------------

TEST(SwatchPaint, SanitizedRepairsEachKind) {
  const auto solid = swatch_paint_sanitized(SwatchSolid{{kNaN, 2, -1, 0.5f}});
  ASSERT_TRUE(solid);
  EXPECT_EQ(std::get<SwatchSolid>(*solid).color, (Rgba{0, 1, 0, 0.5f}));

  const auto lin =
      swatch_paint_sanitized(SwatchLinear{{stop(1, 2), stop(0)}, Spread::reflect, true});
  ASSERT_TRUE(lin);
  const auto l = std::get<SwatchLinear>(*lin);
  EXPECT_EQ(l.stops, (std::vector<GradientStop>{stop(0), stop(1, 1)}));
  EXPECT_EQ(l.spread, Spread::reflect);
  EXPECT_TRUE(l.linear_rgb);

  EXPECT_FALSE(swatch_paint_sanitized(SwatchLinear{{stop(0)}, Spread::pad, false}));
  EXPECT_FALSE(swatch_paint_sanitized(SwatchRadial{{}, Spread::pad, false, 0}));
}

TEST(SwatchPaint, RadialFocalIsHeldToItsRange) {
  struct Case {
    float focal;
    float want;
  };
  const Case cases[] = {{1.5f, 0.98f}, {-1.5f, -0.98f}, {kNaN, 0},     {kInf, 0},
                        {-kInf, 0},    {0.5f, 0.5f},    {0.98f, 0.98f}};
  for (const Case& c : cases) {
    const auto out =
        swatch_paint_sanitized(SwatchRadial{two_stops(), Spread::repeat, false, c.focal});
    ASSERT_TRUE(out);
    const auto r = std::get<SwatchRadial>(*out);
    EXPECT_EQ(r.focal, c.want) << c.focal;
    EXPECT_EQ(r.spread, Spread::repeat);
  }
}

TEST(SwatchPaint, FromPaintCopiesColourAndRampButRefusesBitmaps) {
  const auto solid = swatch_paint_from_paint(SolidPaint{{2, 0, 0, 1}});
  ASSERT_TRUE(solid);
  EXPECT_EQ(std::get<SwatchSolid>(*solid).color, (Rgba{2, 0, 0, 1}));  // not clamped

  RadialGradient r = radial({5, 5}, 10);
  r.focal = 0.4f;
  r.spread = Spread::reflect;
  const auto rad = swatch_paint_from_paint(r);
  ASSERT_TRUE(rad);
  EXPECT_EQ(std::get<SwatchRadial>(*rad), (SwatchRadial{r.stops, Spread::reflect, false, 0.4f}));

  const auto lin = swatch_paint_from_paint(linear({0, 0}, {1, 0}));
  ASSERT_TRUE(lin);
  EXPECT_EQ(std::get<SwatchLinear>(*lin).stops, two_stops());

  EXPECT_FALSE(swatch_paint_from_paint(BitmapFill{7, true, {}}));
}

// --- gradient matrix ------------------------------------------------------

TEST(GradientMatrix, LinearMapsTheUnitSegmentOntoStartAndEnd) {
  const Paint p = linear({0, 0}, {100, 0});
  const auto g = paint_gradient_matrix(p);
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (Affine{{50, 0, 0, 50, 50, 0}}));
  const auto back = std::get<LinearGradient>(paint_with_gradient_matrix(p, *g));
  EXPECT_EQ(back.start, (Vec2{0, 0}));
  EXPECT_EQ(back.end, (Vec2{100, 0}));

  // The y axis is the x axis turned by +90 degrees.
  const auto g2 = paint_gradient_matrix(linear({10, 10}, {10, 30}));
  ASSERT_TRUE(g2);
  EXPECT_EQ(*g2, (Affine{{0, 10, -10, 0, 10, 20}}));
}

TEST(GradientMatrix, SolidAndSizelessBitmapHaveNone) {
  EXPECT_FALSE(paint_gradient_matrix(SolidPaint{}));
  EXPECT_FALSE(paint_gradient_matrix(BitmapFill{1, false, {}}));
  const auto g =
      paint_gradient_matrix(BitmapFill{1, false, Affine::translate(5, 6)}, BitmapSize{100, 50});
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (Affine{{50, 0, 0, 25, 55, 31}}));
}

TEST(GradientMatrix, RadialIsMatrixTimesCircle) {
  const auto g = paint_gradient_matrix(radial({10, 20}, 5, Affine::scale(2, 1)));
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (Affine{{10, 0, 0, 5, 20, 20}}));
}

TEST(GradientMatrix, RadialFromUniformScaleIsAPlainCircle) {
  RadialGradient start = radial({0, 0}, 1, Affine::scale(3, 3));
  start.focal = 0.3f;
  start.spread = Spread::reflect;
  const auto r =
      std::get<RadialGradient>(paint_with_gradient_matrix(start, Affine{{7, 0, 0, 7, 4, -2}}));
  EXPECT_EQ(r.center, (Vec2{4, -2}));
  EXPECT_EQ(r.radius, 7);
  EXPECT_TRUE(r.matrix.is_identity());
  EXPECT_EQ(r.focal, 0.3f);
  EXPECT_EQ(r.spread, Spread::reflect);
  EXPECT_EQ(r.stops, start.stops);
}

TEST(GradientMatrix, RadialSnapsNearlyPlainCirclesToIdentity) {
  // Within 1e-6 of a plain circle after dividing by the radius: identity.
  const auto near = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({}, 1), Affine{{4, 2e-6f, -2e-6f, 4, 5, 5}}));
  EXPECT_TRUE(near.matrix.is_identity());
  EXPECT_EQ(near.radius, 4);
  // Just beyond it the shear is kept.
  const auto off = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({}, 1), Affine{{4, 0, 1e-5f, 4, 5, 5}}));
  EXPECT_FALSE(off.matrix.is_identity());
  EXPECT_NEAR(off.matrix.m[2], 2.5e-6f, 1e-9f);
}

TEST(GradientMatrix, RadialKeepsNonUniformScaleInItsMatrix) {
  const auto r = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({0, 0}, 1), Affine{{2, 0, 0, 1, 0, 0}}));
  EXPECT_EQ(r.radius, 2);
  EXPECT_EQ(r.center, (Vec2{0, 0}));
  EXPECT_EQ(r.matrix, (Affine{{1, 0, 0, 0.5f, 0, 0}}));

  // Away from the origin the matrix pivots about the new centre.
  const auto moved = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({0, 0}, 1), Affine{{2, 0, 0, 1, 10, 4}}));
  EXPECT_EQ(moved.center, (Vec2{10, 4}));
  EXPECT_EQ(moved.matrix, (Affine{{1, 0, 0, 0.5f, 0, 2}}));
}

TEST(GradientMatrix, RadialWithZeroXAxisHasZeroRadius) {
  const auto r = std::get<RadialGradient>(paint_with_gradient_matrix(
      radial({1, 1}, 5, Affine::scale(2, 2)), Affine{{0, 0, 3, 4, 8, 9}}));
  EXPECT_EQ(r.radius, 0);
  EXPECT_EQ(r.center, (Vec2{8, 9}));
  EXPECT_TRUE(r.matrix.is_identity());
}

TEST(GradientMatrix, RadialRadiusSurvivesHugeAxesAndDropsDegenerateOnes) {
  // The squares of these overflow a float; the radius must not.
  const auto big = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({}, 1), Affine{{2e38f, 2e38f, 0, 1, 0, 0}}));
  EXPECT_TRUE(std::isfinite(big.radius));
  EXPECT_NEAR(big.radius / 2e38f, std::sqrt(2.0f), 1e-5f);
  const auto small = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({}, 1), Affine{{6e-9f, 8e-9f, 0, 1e-8f, 0, 0}}));
  EXPECT_NEAR(small.radius, 1e-8f, 1e-12f);
  const auto tiny = std::get<RadialGradient>(
      paint_with_gradient_matrix(radial({}, 1), Affine{{3e-20f, 4e-20f, 0, 1, 0, 0}}));
  EXPECT_EQ(tiny.radius, 0);
  EXPECT_TRUE(tiny.matrix.is_identity());
}

TEST(GradientMatrix, NonFiniteMatrixLeavesEveryPaintUnchanged) {
  const Paint paints[] = {linear({1, 2}, {3, 4}), radial({1, 2}, 3), BitmapFill{9, false, {}},
                          SolidPaint{{0.1f, 0.2f, 0.3f, 1}}};
  const float bad[] = {kNaN, kInf, -kInf};
  for (const Paint& p : paints) {
    for (float v : bad) {
      for (std::size_t i = 0; i < 6; ++i) {
        Affine g{{2, 0, 0, 2, 1, 1}};
        g.m[i] = v;
        EXPECT_EQ(paint_with_gradient_matrix(p, g, BitmapSize{10, 10}), p)
            << "kind " << p.index() << " entry " << i;
      }
    }
  }
}

TEST(GradientMatrix, BitmapNeedsAUsableSize) {
  const Paint p = BitmapFill{3, true, Affine::translate(1, 1)};
  const Affine g{{4, 0, 0, 4, 0, 0}};
  EXPECT_EQ(paint_with_gradient_matrix(p, g), p);
  EXPECT_EQ(paint_with_gradient_matrix(p, g, BitmapSize{0, 10}), p);
  EXPECT_EQ(paint_with_gradient_matrix(p, g, BitmapSize{10, 0}), p);
  const auto b = std::get<BitmapFill>(paint_with_gradient_matrix(p, g, BitmapSize{8, 4}));
  EXPECT_EQ(b.bitmap, 3u);
  EXPECT_TRUE(b.repeat);
  // The unit square lands on (-4,-4)-(4,4): the 8x4 bitmap scaled by 1 and 2.
  EXPECT_EQ(b.matrix, (Affine{{1, 0, 0, 2, -4, -4}}));
}

TEST(GradientMatrix, RebuildingFromOwnMatrixKeepsTheGeometry) {
  Lcg rng;
  for (int i = 0; i < 200; ++i) {
    const Affine g{{rng.next(-50, 50), rng.next(-50, 50), rng.next(-50, 50), rng.next(-50, 50),
                    rng.next(-500, 500), rng.next(-500, 500)}};
    SCOPED_TRACE(i);
    // Radial: G -> paint -> G is G. The radial matrix holds G's axes divided
    // by the radius, and its translation is the centre minus that axis
    // matrix times the centre, so rounding grows with both.
    const Paint r = paint_with_gradient_matrix(radial({}, 1), g);
    const auto gr = paint_gradient_matrix(r);
    ASSERT_TRUE(gr);
    const float radius = std::get<RadialGradient>(r).radius;
    expect_affine_near(*gr, g, magnitude(g) * magnitude(g) / radius);

    // Bitmap: matrix -> G -> matrix, and G -> matrix -> G; the pixel size
    // enlarges the intermediate numbers.
    const BitmapSize size{static_cast<std::uint32_t>(1 + i), static_cast<std::uint32_t>(300 - i)};
    const Paint b = BitmapFill{1, false, g};
    const auto gb = paint_gradient_matrix(b, size);
    ASSERT_TRUE(gb);
    expect_affine_near(std::get<BitmapFill>(paint_with_gradient_matrix(b, *gb, size)).matrix, g,
                       magnitude(*gb));
    const Paint placed = paint_with_gradient_matrix(b, g, size);
    const auto gb2 = paint_gradient_matrix(placed, size);
    ASSERT_TRUE(gb2);
    expect_affine_near(*gb2, g);

    // Linear: paint -> G -> paint keeps start and end.
    const Vec2 s{g.m[0] * 7, g.m[1] * 7}, e{g.m[4], g.m[5]};
    const Paint l = linear(s, e);
    const auto gl = paint_gradient_matrix(l);
    ASSERT_TRUE(gl);
    const auto back = std::get<LinearGradient>(paint_with_gradient_matrix(l, *gl));
    expect_vec_near(back.start, s);
    expect_vec_near(back.end, e);
  }
}

// --- transform and fit ----------------------------------------------------

TEST(PaintTransform, MapsEachKindsGeometry) {
  const Affine t{{0, 2, -2, 0, 10, 20}};  // rotate 90 degrees, scale 2, move
  EXPECT_EQ(paint_transform(SolidPaint{{1, 0, 0, 1}}, t), Paint(SolidPaint{{1, 0, 0, 1}}));

  const auto l = std::get<LinearGradient>(paint_transform(linear({1, 0}, {3, 0}), t));
  EXPECT_EQ(l.start, (Vec2{10, 22}));
  EXPECT_EQ(l.end, (Vec2{10, 26}));

  const auto b =
      std::get<BitmapFill>(paint_transform(BitmapFill{4, false, Affine::translate(1, 0)}, t));
  EXPECT_EQ(b.matrix, affine_mul(t, Affine::translate(1, 0)));

  const Paint r0 = radial({1, 0}, 3);
  const Paint r1 = paint_transform(r0, t);
  const auto r = std::get<RadialGradient>(r1);
  expect_vec_near(r.center, {10, 22});
  EXPECT_NEAR(r.radius, 6, 1e-5f);
  const auto g = paint_gradient_matrix(r1);
  ASSERT_TRUE(g);
  expect_affine_near(*g, affine_mul(t, *paint_gradient_matrix(r0)));
}

TEST(PaintFit, RefusesEmptyOrNonFiniteBoxes) {
  const Paint paints[] = {linear({1, 2}, {3, 4}), radial({1, 2}, 3), BitmapFill{9, false, {}}};
  const Rect boxes[] = {{0, 0, 0, 10},    {0, 0, 10, 0},    {5, 0, 0, 10},    {kNaN, 0, 10, 10},
                        {0, 0, kInf, 10}, {-kInf, 0, 1, 1}, {0, 0, 10, kNaN}, Rect{}};
  for (const Paint& p : paints) {
    for (const Rect& box : boxes) {
      EXPECT_EQ(paint_fit_to_bounds(p, box), p);
    }
  }
}

TEST(PaintFit, PlacesGradientsAcrossTheBoxAndTilesBitmaps) {
  const Rect box{10, 20, 50, 100};
  const auto l = std::get<LinearGradient>(paint_fit_to_bounds(linear({0, 0}, {1, 1}), box));
  EXPECT_EQ(l.start, (Vec2{10, 60}));
  EXPECT_EQ(l.end, (Vec2{50, 60}));

  const auto r =
      std::get<RadialGradient>(paint_fit_to_bounds(radial({0, 0}, 1, Affine::scale(1, 3)), box));
  EXPECT_EQ(r.center, (Vec2{30, 60}));
  EXPECT_EQ(r.radius, 40);  // half the longer side
  EXPECT_TRUE(r.matrix.is_identity());

  const auto thin = std::get<LinearGradient>(paint_fit_to_bounds(linear({}, {}), {0, 0, 0.4f, 1}));
  EXPECT_NEAR(thin.end.x - thin.start.x, 1.0f, 1e-6f);  // half-length 0.5
  EXPECT_NEAR((thin.start.x + thin.end.x) / 2, 0.2f, 1e-6f);

  const auto b =
      std::get<BitmapFill>(paint_fit_to_bounds(BitmapFill{5, false, Affine::scale(3, 3)}, box));
  EXPECT_EQ(b.bitmap, 5u);
  EXPECT_TRUE(b.repeat);
  EXPECT_EQ(b.matrix, Affine::translate(10, 20));
}

// --- representative colour, lerp, clone ------------------------------------

TEST(PaintRepresentativeColor, OneColourPerKind) {
  EXPECT_EQ(paint_representative_color(SolidPaint{{0.1f, 0.2f, 0.3f, 0.4f}}),
            (Rgba{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(paint_representative_color(linear({}, {}, {stop(0.5f, 0, 1, 0), stop(0, 1, 0, 0)})),
            (Rgba{0, 1, 0, 1}));
  EXPECT_EQ(paint_representative_color(linear({}, {}, {})), (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(paint_representative_color(radial({}, 1, {}, {})), (Rgba{0, 0, 0, 1}));
  const float grey = 128 / 255.0f;
  EXPECT_EQ(paint_representative_color(BitmapFill{}), (Rgba{grey, grey, grey, 1}));
}

TEST(PaintLerp, DifferentShapesGiveACopyOfTheFirst) {
  const Paint lin = linear({0, 0}, {10, 0});
  const Paint lin3 = linear({0, 0}, {10, 0}, {stop(0), stop(0.5f), stop(1)});
  const Paint rad = radial({0, 0}, 5);
  const Paint rad3 = radial({0, 0}, 5, {}, {stop(0), stop(0.5f), stop(1)});
  const Paint bmp = BitmapFill{1, false, {}};
  const Paint solid = SolidPaint{{1, 0, 0, 1}};
  struct Case {
    const Paint& a;
    const Paint& b;
  };
  const Case cases[] = {{lin, rad}, {rad, lin},   {lin, lin3},  {rad, rad3},
                        {bmp, bmp}, {solid, lin}, {lin, solid}, {bmp, solid}};
  for (const Case& c : cases) {
    for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) {
      EXPECT_EQ(paint_lerp(c.a, c.b, t), c.a) << c.a.index() << "/" << c.b.index() << " t=" << t;
    }
  }
}

TEST(PaintLerp, BlendsMatchingPaintsWithoutClampingT) {
  const auto s =
      std::get<SolidPaint>(paint_lerp(SolidPaint{{0, 0, 0, 1}}, SolidPaint{{1, 0.5f, 0, 0}}, 0.5f));
  EXPECT_EQ(s.color, (Rgba{0.5f, 0.25f, 0, 0.5f}));

  LinearGradient a = linear({0, 0}, {10, 0}, {stop(0, 0), stop(1, 1)});
  a.spread = Spread::repeat;
  const LinearGradient b = linear({10, 10}, {20, 0}, {stop(1, 1), stop(0.5f, 0)});
  const auto l = std::get<LinearGradient>(paint_lerp(a, b, 2));
  EXPECT_EQ(l.start, (Vec2{20, 20}));
  EXPECT_EQ(l.end, (Vec2{30, 0}));
  EXPECT_EQ(l.spread, Spread::repeat);
  // Stops are lerped in place, neither sorted nor clamped.
  EXPECT_EQ(l.stops[0].offset, 2);
  EXPECT_EQ(l.stops[0].color.r, 2);
  EXPECT_EQ(l.stops[1].offset, 0);
  EXPECT_EQ(l.stops[1].color.r, -1);

  RadialGradient ra = radial({0, 0}, 10);
  ra.focal = 0.2f;
  ra.linear_rgb = true;
  RadialGradient rb = radial({20, 10}, 30);
  rb.focal = 0.6f;
  const auto r = std::get<RadialGradient>(paint_lerp(ra, rb, 0.5f));
  EXPECT_EQ(r.center, (Vec2{10, 5}));
  EXPECT_EQ(r.radius, 20);
  EXPECT_TRUE(r.matrix.is_identity());
  EXPECT_NEAR(r.focal, 0.4f, 1e-6f);
  EXPECT_TRUE(r.linear_rgb);
  EXPECT_EQ(r.stops, two_stops());
}

TEST(PaintLerp, RadialEndsMatchTheirPaints) {
  const RadialGradient a = radial({3, 4}, 5, Affine{{0.8f, 0.6f, -0.6f, 0.8f, 1, 2}});
  const RadialGradient b = radial({-3, 1}, 2, Affine::scale(2, 1));
  const auto ga = paint_gradient_matrix(a);
  const auto gb = paint_gradient_matrix(b);
  expect_affine_near(*paint_gradient_matrix(paint_lerp(a, b, 0)), *ga);
  expect_affine_near(*paint_gradient_matrix(paint_lerp(a, b, 1)), *gb);
}

TEST(PaintClone, CopiesWithItsOwnStops) {
  const Paint original = linear({0, 0}, {1, 1});
  Paint copy = paint_clone(original);
  EXPECT_EQ(copy, original);
  std::get<LinearGradient>(copy).stops[0].offset = 0.7f;
  EXPECT_EQ(std::get<LinearGradient>(original).stops[0].offset, 0);
}

}  // namespace
}  // namespace kestrova
