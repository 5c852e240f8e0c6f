// Scenes drawn by the renderer and by Cairo, an independent rasteriser,
// agree pixel for pixel within a small tolerance.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "render/tests/fixtures.hpp"

namespace kestrova {
namespace {

constexpr int kSize = 96;

struct Scene {
  const char* name;
  std::vector<Vec2> points;
  bool closed = true;
  std::optional<Paint> fill;
  bool even_odd = false;
  std::optional<Stroke> stroke;
};

std::vector<Vec2> star() {
  std::vector<Vec2> pts;
  for (int i = 0; i < 5; ++i) {
    const float a =
        static_cast<float>(i) * 4 * std::numbers::pi_v<float> / 5 - std::numbers::pi_v<float> / 2;
    pts.push_back({48 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
  }
  return pts;
}

void cairo_path(cairo_t* cr, const Scene& s) {
  cairo_move_to(cr, s.points[0].x, s.points[0].y);
  for (std::size_t i = 1; i < s.points.size(); ++i)
    cairo_line_to(cr, s.points[i].x, s.points[i].y);
  if (s.closed) cairo_close_path(cr);
}

std::vector<float> draw_with_cairo(const Scene& s) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  if (s.fill) {
    cairo_path(cr, s);
    if (const auto* solid = std::get_if<SolidPaint>(&*s.fill)) {
      cairo_set_source_rgba(cr, solid->color.r, solid->color.g, solid->color.b, solid->color.a);
    } else {
      const auto& g = std::get<LinearGradient>(*s.fill);
      cairo_pattern_t* pat = cairo_pattern_create_linear(g.start.x, g.start.y, g.end.x, g.end.y);
      for (const GradientStop& stop : g.stops)
        cairo_pattern_add_color_stop_rgba(pat, stop.offset, stop.color.r, stop.color.g,
                                          stop.color.b, stop.color.a);
      cairo_set_source(cr, pat);
      cairo_pattern_destroy(pat);
    }
    cairo_set_fill_rule(cr, s.even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  if (s.stroke) {
    cairo_path(cr, s);
    const Stroke& st = *s.stroke;
    cairo_set_source_rgba(cr, st.color.r, st.color.g, st.color.b, st.color.a);
    cairo_set_line_width(cr, st.width);
    cairo_set_line_cap(cr, st.style.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                           : st.style.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, st.style.join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : st.style.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, st.style.miter_limit);
    if (const auto* d = std::get_if<DashedDash>(&st.style.dash)) {
      std::vector<double> lengths(d->lengths->begin(), d->lengths->end());
      cairo_set_dash(cr, lengths.data(), static_cast<int>(lengths.size()), d->offset);
    }
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  std::vector<float> out(kSize * kSize * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + y * stride + x * 4, 4);
      float* o = out.data() + (y * kSize + x) * 4;
      o[0] = static_cast<float>((px >> 16) & 255) / 255;
      o[1] = static_cast<float>((px >> 8) & 255) / 255;
      o[2] = static_cast<float>(px & 255) / 255;
      o[3] = static_cast<float>(px >> 24) / 255;
    }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

Pixmap draw_with_renderer(const Scene& s) {
  DisplayList list;
  DisplayItem item;
  item.path = test::polygon_path(s.points, s.closed);
  item.fill = s.fill;
  item.fill_rule = s.even_odd ? FillRule::EvenOdd : FillRule::NonZero;
  item.stroke = s.stroke;
  list.items.push_back(item);
  return test::render(list, test::params(kSize, kSize));
}

Dash dashed(std::vector<float> lengths, float offset) {
  return DashedDash{offset, Shared<std::vector<float>>::make(std::move(lengths))};
}

TEST(CairoFidelity, ScenesAgree) {
  const Rgba red{0.9f, 0.1f, 0.2f, 1};
  const Rgba ink{0.1f, 0.2f, 0.7f, 0.8f};
  const std::vector<Vec2> zig{{8, 80}, {30, 20}, {50, 70}, {70, 15}, {88, 60}};
  const Scene scenes[] = {
      {"star non-zero", star(), true, SolidPaint{red}, false, std::nullopt},
      {"star even-odd", star(), true, SolidPaint{red}, true, std::nullopt},
      {"gradient", star(), true,
       LinearGradient{{10, 10}, {86, 86}, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}}, false,
       std::nullopt},
      {"round stroke", zig, false, std::nullopt, false,
       test::make_stroke(7, ink, LineCap::round, LineJoin::round)},
      {"miter stroke", zig, false, std::nullopt, false,
       test::make_stroke(5, ink, LineCap::square, LineJoin::miter)},
      {"dashed stroke", zig, false, std::nullopt, false,
       test::make_stroke(4, ink, LineCap::butt, LineJoin::bevel, dashed({9, 5}, 3))},
      {"filled and stroked", star(), true, SolidPaint{red}, false,
       test::make_stroke(3, ink, LineCap::butt, LineJoin::round)},
  };
  for (const Scene& s : scenes) {
    const std::vector<float> ref = draw_with_cairo(s);
    const Pixmap ours = draw_with_renderer(s);
    ASSERT_EQ(ours.pixels.size(), ref.size());
    // Exact-area coverage and Cairo's sampled coverage differ most where
    // edges cross inside one pixel, so a few pixels may differ more.
    std::size_t far = 0;
    double total = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
      const double d = std::fabs(double(ours.pixels.data()[i]) - ref[i]);
      far += d > 0.04 ? 1 : 0;
      total += d;
    }
    EXPECT_LE(far, ref.size() / 500) << s.name;
    EXPECT_LT(total / static_cast<double>(ref.size()), 0.002) << s.name;
  }
}

}  // namespace
}  // namespace kestrova
