// The CPU renderer on a synthetic 1080p frame of ~20k items (solid, gradient,
// stroked, some dashed) with 1 and 8 threads; with KESTROVA_BENCH_CAIRO, Cairo
// draws the same paths in the same run for the ratio.
#include <benchmark/benchmark.h>

#include <oneapi/tbb/task_arena.h>

#include <cmath>
#include <random>

#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "render/render_image.hpp"

#ifdef KESTROVA_BENCH_CAIRO
#include <cairo.h>
#endif

namespace kestrova {
namespace {

constexpr int kItems = 20'000;
constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;

struct Shape {
  std::vector<Vec2> points;
  Rgba color;
  bool gradient = false;
  float stroke = 0;
  bool dashed = false;
};

std::vector<Shape> shapes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(4, 40), unit(0, 1);
  std::vector<Shape> out;
  for (int i = 0; i < kItems; ++i) {
    Shape s;
    const float cx = x(rng), cy = y(rng), r = size(rng);
    const int n = 3 + i % 6;
    for (int k = 0; k < n; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / static_cast<float>(n);
      s.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    s.color = {unit(rng), unit(rng), unit(rng), 0.5f + 0.5f * unit(rng)};
    s.gradient = i % 4 == 1;
    s.stroke = i % 3 == 2 ? 1 + 3 * unit(rng) : 0;
    s.dashed = s.stroke > 0 && i % 9 == 2;
    out.push_back(std::move(s));
  }
  return out;
}

DisplayList frame(const std::vector<Shape>& list) {
  DisplayList d;
  for (const Shape& s : list) {
    DisplayItem item;
    Path p;
    p.move_to(s.points[0]);
    for (std::size_t k = 1; k < s.points.size(); ++k)
      p.line_to(s.points[k]);
    p.close();
    item.path = Shared<Path>::make(std::move(p));
    if (s.gradient) {
      item.fill = LinearGradient{s.points[0], s.points[1], {{0, s.color}, {1, {0, 0, 0, 1}}}};
    } else {
      item.fill = SolidPaint{s.color};
    }
    if (s.stroke > 0) {
      Stroke st;
      st.color = {0, 0, 0, 1};
      st.width = s.stroke;
      if (s.dashed)
        st.style.dash = DashedDash{0, Shared<std::vector<float>>::make(std::vector<float>{6, 4})};
      item.stroke = st;
    }
    d.items.push_back(std::move(item));
  }
  return d;
}

void BM_RenderImage1080p(benchmark::State& state) {
  const DisplayList list = frame(shapes());
  RenderParams params;
  params.width = kWidth;
  params.height = kHeight;
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  RenderStats stats;
  for (auto _ : state) {
    arena.execute([&] {
      auto r = render_image(list, params);
      stats = r->second;
      benchmark::DoNotOptimize(r->first.pixels.data());
    });
  }
  state.counters["fills"] = static_cast<double>(stats.fills);
  state.counters["points"] = static_cast<double>(stats.points);
  params.transform = Affine::scale(4, 4);
  arena.execute([&] {
    state.counters["zoom400_culled"] =
        static_cast<double>(render_image(list, params)->second.culled);
  });
}
BENCHMARK(BM_RenderImage1080p)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef KESTROVA_BENCH_CAIRO
void BM_CairoSamePaths1080p(benchmark::State& state) {
  const std::vector<Shape> list = shapes();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Shape& s : list) {
      cairo_move_to(cr, s.points[0].x, s.points[0].y);
      for (std::size_t k = 1; k < s.points.size(); ++k)
        cairo_line_to(cr, s.points[k].x, s.points[k].y);
      cairo_close_path(cr);
      cairo_pattern_t* pat = nullptr;
      if (s.gradient) {
        pat =
            cairo_pattern_create_linear(s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y);
        cairo_pattern_add_color_stop_rgba(pat, 0, s.color.r, s.color.g, s.color.b, s.color.a);
        cairo_pattern_add_color_stop_rgba(pat, 1, 0, 0, 0, 1);
        cairo_set_source(cr, pat);
      } else {
        cairo_set_source_rgba(cr, s.color.r, s.color.g, s.color.b, s.color.a);
      }
      cairo_fill_preserve(cr);
      if (pat) cairo_pattern_destroy(pat);
      if (s.stroke > 0) {
        const double dash[2] = {6, 4};
        cairo_set_dash(cr, dash, s.dashed ? 2 : 0, 0);
        cairo_set_line_width(cr, s.stroke);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_stroke(cr);
      } else {
        cairo_new_path(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoSamePaths1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace kestrova
