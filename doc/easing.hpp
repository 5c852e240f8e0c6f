#pragma once
// Eases: 32 kinds in stored order. Presets carry nothing; Classic holds a
// strength, CubicBezier four control numbers, Custom a shared list of ease
// points and Sampled a shared sampled curve. Copying an ease shares those
// lists; an edit builds a new one.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/shared.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

enum class EasingKind : std::uint8_t {
  Linear = 0,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  Classic,
  CubicBezier,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  SineIn,
  SineOut,
  SineInOut,
  BackIn,
  BackOut,
  BackInOut,
  CircIn,
  CircOut,
  CircInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  Custom,
  Sampled,
};
inline constexpr int kEasingKindCount = 32;

// One anchor of a custom curve: `at` (x is time 0..1, y progress) with its
// handles as offsets from it.
struct EasePoint {
  Vec2 at;
  Vec2 in;
  Vec2 out;
  bool smooth = false;
  friend bool operator==(const EasePoint&, const EasePoint&) = default;
};

// A curve made by an ease plug-in, or imported, as evenly spaced samples.
struct SampledEase {
  std::string name;
  std::string plugin;
  std::string ease;
  std::vector<float> values;
  friend bool operator==(const SampledEase&, const SampledEase&) = default;
};

struct Easing {
  EasingKind kind = EasingKind::Linear;
  // Classic: params[0] is the strength (-100..100). CubicBezier: x1, y1, x2, y2.
  std::array<float, 4> params{};
  Shared<std::vector<EasePoint>> points;  // Custom only
  Shared<SampledEase> sampled;            // Sampled only

  static Easing preset(EasingKind k) { return Easing{k, {}, {}, {}}; }
  static Easing classic(float strength) {
    return Easing{EasingKind::Classic, {strength, 0, 0, 0}, {}, {}};
  }
  static Easing cubic_bezier(float x1, float y1, float x2, float y2) {
    return Easing{EasingKind::CubicBezier, {x1, y1, x2, y2}, {}, {}};
  }
  static Easing custom(Shared<std::vector<EasePoint>> pts) {
    return Easing{EasingKind::Custom, {}, std::move(pts), {}};
  }
  static Easing from_samples(Shared<SampledEase> s) {
    return Easing{EasingKind::Sampled, {}, {}, std::move(s)};
  }

  // Same kind and equal payloads: floats exactly (IEEE), custom points and
  // samples by value.
  friend bool operator==(const Easing& a, const Easing& b);
};

}  // namespace kestrova
