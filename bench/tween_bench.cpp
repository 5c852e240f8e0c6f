#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "doc/document.hpp"
#include "doc/keyframe_state.hpp"
#include "doc/shape_tween.hpp"
#include "doc/tween_progress.hpp"
#include "geom/cubic_contour.hpp"
#include "geom/shape_morph.hpp"

namespace kestrova {
namespace {

constexpr double kTau = 6.283185307179586;

Vec2 on_circle(Vec2 centre, double radius, double turn) {
  return {static_cast<float>(centre.x + radius * std::cos(kTau * turn)),
          static_cast<float>(centre.y + radius * std::sin(kTau * turn))};
}

// A closed wobbly outline of `commands` commands: a MoveTo, lines and
// cubics in turn, and a Close.
Path wobbly_outline(std::size_t commands, double radius, int lobes) {
  Path p;
  const std::size_t drawn = commands - 2;
  const auto at = [&](double u) {
    const double r = radius * (1 + 0.15 * std::sin(lobes * kTau * u));
    return on_circle({0, 0}, r, u);
  };
  p.move_to(at(0));
  for (std::size_t i = 1; i <= drawn; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(drawn + 1);
    if (i % 2 == 0) {
      p.line_to(at(u));
    } else {
      const double h = 1.0 / static_cast<double>(3 * (drawn + 1));
      p.cubic_to(at(u - 2 * h), at(u - h), at(u));
    }
  }
  p.close();
  return p;
}

Shared<Element> filled(std::uint64_t id, Path path) {
  Element e;
  e.id = id;
  Shape s;
  s.path = make_shared_record<Path>(std::move(path));
  s.fill = Paint{SolidPaint{{0.2f, 0.4f, 0.8f, 1}}};
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> drawn_line(std::uint64_t id, Vec2 a, Vec2 b) {
  Element e;
  e.id = id;
  Shape s;
  Path p;
  p.move_to(a);
  p.line_to(b);
  s.path = make_shared_record<Path>(std::move(p));
  s.stroke = Stroke{};
  s.merge = true;
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

// 100 layers, each one shape tween between two 2,000-command outlines with
// 26 hints pinned on both; one frame in the middle of every span.
void BM_ShapeTweenFrame(benchmark::State& state) {
  constexpr int kLayers = 100;
  std::vector<Layer> layers;
  for (int l = 0; l < kLayers; ++l) {
    const Path from = wobbly_outline(2000, 100, 5 + l % 3);
    const Path to = wobbly_outline(2000, 140, 7 + l % 4);
    Keyframe first;
    first.start = 0;
    first.duration = 10;
    first.elements = {filled(1, from)};
    first.tween = Tween{};
    first.tween->kind = TweenKind::Shape;
    // Hints on the outlines' own points, in order around both.
    for (std::size_t h = 0; h < 26; ++h) {
      const std::size_t k = 1 + h * 76;
      first.hints.push_back({from[k].end(), to[k].end()});
    }
    Keyframe next;
    next.start = 10;
    next.elements = {filled(2, to)};
    Layer layer;
    layer.keyframes = {make_shared_record<Keyframe>(std::move(first)),
                       make_shared_record<Keyframe>(std::move(next))};
    layers.push_back(std::move(layer));
  }
  for (auto _ : state) {
    for (const Layer& layer : layers) {
      auto frame = keyframe_elements_at_frame(layer, 5, nullptr);
      benchmark::DoNotOptimize(frame);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_ShapeTweenFrame)->Unit(benchmark::kMillisecond);

CubicContour polygon_ring(std::size_t n, double radius) {
  CubicContour c;
  c.closed = true;
  c.start = on_circle({0, 0}, radius, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    const Vec2 p = i == 1 ? c.start : c.segments.back().end;
    const Vec2 q = i == n ? c.start : on_circle({0, 0}, radius, static_cast<double>(i) / n);
    c.segments.push_back({p + (q - p) * (1.0f / 3), p + (q - p) * (2.0f / 3), q});
  }
  return c;
}

// A hinted morph whose one span would pass the segment cap: the hint is
// dropped and the plain route subdivides to 3,000 with the full start search.
void BM_MorphLargeContours(benchmark::State& state) {
  const CubicContour a[] = {polygon_ring(3000, 100)};
  const CubicContour b[] = {polygon_ring(1500, 60)};
  const Path first = contours_to_path(a);
  const Path second = contours_to_path(b);
  const MorphHint hints[] = {{on_circle({0, 0}, 100, 0.25), on_circle({0, 0}, 60, 0.5)}};
  for (auto _ : state) {
    auto morph = morph_path_pair(first, second, hints);
    benchmark::DoNotOptimize(morph);
  }
}
BENCHMARK(BM_MorphLargeContours)->Unit(benchmark::kMillisecond);

// One shape tween between 1,000 line pieces on each side: the pieces chain
// into one outline per side, which morph, and 999 placeholders follow.
void BM_LineGroupTween(benchmark::State& state) {
  constexpr std::size_t kPieces = 1000;
  Keyframe first;
  Keyframe next;
  for (std::size_t i = 0; i < kPieces; ++i) {
    const double u0 = static_cast<double>(i) / kPieces, u1 = static_cast<double>(i + 1) / kPieces;
    first.elements.push_back(
        drawn_line(i + 1, on_circle({0, 0}, 100, u0), on_circle({0, 0}, 100, u1)));
    next.elements.push_back(drawn_line(kPieces + i + 1, on_circle({300, 0}, 50, u0 * 0.75),
                                       on_circle({300, 0}, 50, u1 * 0.75)));
  }
  const TweenProgress half{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, false};
  for (auto _ : state) {
    auto out = line_group_tween(first, next, half, nullptr, GuideMode::none);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LineGroupTween)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova
