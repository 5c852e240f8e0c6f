#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "doc/ease_points.hpp"
#include "doc/easing_eval.hpp"
#include "doc/motion.hpp"
#include "doc/track.hpp"

namespace kestrova {
namespace {

constexpr int kElements = 10'000;
constexpr int kTracksPerElement = 20;
constexpr int kKeysPerTrack = 100;
constexpr std::uint32_t kKeySpacing = 3;  // frames between keys
constexpr int kCustomCurves = 16;

// A 64-anchor curve that wiggles around the diagonal, as an ease drawn by
// hand in the editor would; `seed` varies its shape.
Shared<std::vector<EasePoint>> custom_curve(int seed) {
  std::vector<EasePoint> points(kMaxEasePoints);
  const int n = static_cast<int>(kMaxEasePoints);
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n - 1);
    const float y = x + 0.08f * std::sin(static_cast<float>(seed + 3) * x * 6.2831853f);
    points[static_cast<std::size_t>(i)] = {{x, y}, {-0.005f, -0.004f}, {0.005f, 0.006f}, true};
  }
  return Shared<std::vector<EasePoint>>::make(ease_points_sanitized(std::move(points)));
}

// Keys cycle through presets, CSS Béziers and 64-point custom curves.
Easing ease_for(int key, int salt, const std::vector<Shared<std::vector<EasePoint>>>& customs) {
  const int pick = (key + salt) % 3;
  if (pick == 0) {
    // Linear, the family presets and Classic, skipping the payload kinds.
    static constexpr EasingKind kPresets[] = {
        EasingKind::Linear,    EasingKind::QuadIn,       EasingKind::CubicOut,
        EasingKind::Classic,   EasingKind::QuartInOut,   EasingKind::QuintIn,
        EasingKind::SineInOut, EasingKind::BackOut,      EasingKind::CircIn,
        EasingKind::BounceOut, EasingKind::ElasticInOut, EasingKind::ElasticOut,
    };
    const EasingKind kind = kPresets[(key * 7 + salt) % std::size(kPresets)];
    return kind == EasingKind::Classic ? Easing::classic(static_cast<float>(salt % 200 - 100))
                                       : Easing::preset(kind);
  }
  if (pick == 1) {
    const float a = static_cast<float>((key * 13 + salt) % 100) / 100.0f;
    return Easing::cubic_bezier(a, 0.1f, 1.0f - a, 1.0f);
  }
  return Easing::custom(customs[static_cast<std::size_t>((key + salt) % kCustomCurves)]);
}

const std::vector<Motion>& scene_motions() {
  static const std::vector<Motion> motions = [] {
    std::vector<Shared<std::vector<EasePoint>>> customs;
    for (int i = 0; i < kCustomCurves; ++i)
      customs.push_back(custom_curve(i));

    std::vector<Motion> out(kElements);
    for (int e = 0; e < kElements; ++e) {
      Motion& m = out[static_cast<std::size_t>(e)];
      m.tracks.resize(kTracksPerElement);
      for (int t = 0; t < kTracksPerElement; ++t) {
        Track& track = m.tracks[static_cast<std::size_t>(t)];
        track.property = PropertyId::element(static_cast<ElementProperty>(t));
        track.keys.reserve(kKeysPerTrack);
        const int salt = e * kTracksPerElement + t;
        for (int k = 0; k < kKeysPerTrack; ++k) {
          track.keys.push_back({ease_for(k, salt, customs),
                                static_cast<std::uint32_t>(k) * kKeySpacing,
                                static_cast<float>((k * 37 + salt) % 200)});
        }
      }
    }
    return out;
  }();
  return motions;
}

// One frame of the display list: every track of every element evaluated at
// the frame. Successive iterations step through the span so every segment
// and ease kind gets its turn.
void BM_FrameOfTrackValues(benchmark::State& state) {
  const std::span<const Motion> motions =
      std::span<const Motion>(scene_motions()).first(static_cast<std::size_t>(state.range(0)));
  const float span = static_cast<float>((kKeysPerTrack - 1) * kKeySpacing);
  float frame = 0.5f;
  for (auto _ : state) {
    float sum = 0;
    for (const Motion& m : motions) {
      for (const Track& track : m.tracks)
        sum += *track_value_at(track, frame, false);
    }
    benchmark::DoNotOptimize(sum);
    frame += 1.37f;
    if (frame >= span) frame -= span;
  }
  state.counters["per_element"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(motions.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 10,000 elements is the scene; 100 shows the cost once the keys sit in cache.
BENCHMARK(BM_FrameOfTrackValues)->Arg(kElements)->Arg(100)->Unit(benchmark::kMillisecond);

// A single evaluation of each kind of ease, for comparison.
void BM_EasingValue(benchmark::State& state) {
  Easing ease;
  switch (state.range(0)) {
    case 0:
      ease = Easing::preset(EasingKind::ElasticInOut);
      break;
    case 1:
      ease = Easing::cubic_bezier(0.42f, 0.0f, 0.58f, 1.0f);
      break;
    default:
      ease = Easing::custom(custom_curve(5));
      break;
  }
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(easing_value(ease, t));
    t += 0.0137f;
    if (t > 1.0f) t -= 1.0f;
  }
}
BENCHMARK(BM_EasingValue)->ArgName("preset_bezier_custom64")->DenseRange(0, 2);

}  // namespace
}  // namespace kestrova
