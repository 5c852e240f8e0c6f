#include "doc/filter_params.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "base/text_clean.hpp"

namespace kestrova {
namespace {

// A non-finite value becomes `fallback`; the rest is clamped to lo..hi.
float held(float v, float fallback, float lo, float hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

std::uint8_t effective_quality(std::uint8_t q) {
  if (q == 0) return 1;
  return q > 3 ? std::uint8_t{3} : q;
}

float effective_angle(float angle) {
  if (!std::isfinite(angle)) return 45.0f;
  float a = std::fmod(angle, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A remainder just below zero rounds up to 360 when shifted; that is 0 again.
  return a >= 360.0f ? 0.0f : a;
}

float effective_blur(float v) {
  return held(v, 0.0f, 0.0f, 255.0f);
}
float effective_distance(float v) {
  return held(v, 0.0f, -1000.0f, 1000.0f);
}

Rgba effective_color(Rgba c) {
  return {held(c.r, 0, 0, 1), held(c.g, 0, 0, 1), held(c.b, 0, 0, 1), held(c.a, 0, 0, 1)};
}

template <class F>
constexpr bool kHasStops = requires(const F& f) {
  f.stops;
};

template <class F>
F effective(const F& in) {
  F out;
  if constexpr (kHasStops<F>) {
    // Every field but the stops, which get a list of their own below.
    out.quality = in.quality;
    out.knockout = in.knockout;
    out.side = in.side;
    out.blur_x = in.blur_x;
    out.blur_y = in.blur_y;
    out.strength = in.strength;
    out.angle = in.angle;
    out.distance = in.distance;
    if constexpr (std::is_same_v<F, GradientGlowFilter>) {
      out.stops =
          normalize_gradient_stops(in.stops, kGradientGlowAnchor, kGradientGlowDefaultStops);
    } else {
      out.stops =
          normalize_gradient_stops(in.stops, kGradientBevelAnchor, kGradientBevelDefaultStops);
    }
  } else {
    out = in;
  }
  if constexpr (requires { out.quality; }) out.quality = effective_quality(out.quality);
  if constexpr (requires { out.blur_x; }) {
    out.blur_x = effective_blur(out.blur_x);
    out.blur_y = effective_blur(out.blur_y);
  }
  if constexpr (requires { out.strength; }) out.strength = held(out.strength, 1, 0, 10);
  if constexpr (requires { out.angle; }) out.angle = effective_angle(out.angle);
  if constexpr (requires { out.distance; }) out.distance = effective_distance(out.distance);
  if constexpr (requires { out.color; }) out.color = effective_color(out.color);
  if constexpr (requires { out.shadow_color; }) {
    out.shadow_color = effective_color(out.shadow_color);
    out.highlight_color = effective_color(out.highlight_color);
  }
  if constexpr (std::is_same_v<F, AdjustColorFilter>) {
    out.brightness = held(out.brightness, 0, -100, 100);
    out.contrast = held(out.contrast, 0, -100, 100);
    out.saturation = held(out.saturation, 0, -100, 100);
    out.hue = held(out.hue, 0, -180, 180);
  }
  return out;
}

bool offset_less(const GradientStop& a, const GradientStop& b) {
  return a.offset < b.offset;
}

// Stable by offset. Lists are short, and insertion sort needs no scratch
// buffer, so the stop list stays the only allocation.
void sort_stops(std::vector<GradientStop>& stops) {
  if (stops.size() > 32) {
    std::stable_sort(stops.begin(), stops.end(), offset_less);
    return;
  }
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const GradientStop s = stops[i];
    std::size_t j = i;
    for (; j > 0 && offset_less(s, stops[j - 1]); --j)
      stops[j] = stops[j - 1];
    stops[j] = s;
  }
}

// Index of the stop nearest the anchor among those with |offset − anchor| <=
// limit (the first on a tie), or size() when there is none.
std::size_t nearest_stop(const std::vector<GradientStop>& stops, float anchor, float limit) {
  std::size_t best = stops.size();
  float best_d = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const float d = std::fabs(stops[i].offset - anchor);
    if (!(d <= limit)) continue;
    if (best == stops.size() || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

}  // namespace

Filter filter_params(const Filter& filter) {
  return std::visit([](const auto& f) -> Filter { return effective(f); }, filter);
}

std::vector<Filter> enabled_filter_params(std::span<const FilterEntry> entries) {
  std::vector<Filter> out;
  out.reserve(static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [](const FilterEntry& e) { return e.enabled; })));
  for (const FilterEntry& e : entries) {
    if (e.enabled) out.push_back(filter_params(e.filter));
  }
  return out;
}

float filter_margin(const Filter& filter) {
  return std::visit(
      [](const auto& f) -> float {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, AdjustColorFilter>) {
          return 0.0f;
        } else {
          const float blur = std::max(effective_blur(f.blur_x), effective_blur(f.blur_y));
          const float spread = float(effective_quality(f.quality)) * blur / 2.0f + 1.0f;
          if constexpr (requires { f.distance; }) {
            return std::fabs(effective_distance(f.distance)) + spread;
          } else {
            return spread;
          }
        }
      },
      filter);
}

std::vector<GradientStop> normalize_gradient_stops(std::span<const GradientStop> stops,
                                                   float anchor,
                                                   std::span<const GradientStop> defaults) {
  anchor = held(anchor, 0, 0, 1);
  std::vector<GradientStop> out;
  out.reserve(std::max(stops.size(), defaults.size()) + 1);
  for (const GradientStop& s : stops) {
    if (!std::isfinite(s.offset)) continue;
    out.push_back({std::clamp(s.offset, 0.0f, 1.0f), effective_color(s.color)});
  }
  if (out.empty()) out.assign(defaults.begin(), defaults.end());
  sort_stops(out);
  if (out.size() > kMaxGradientFilterStops) out.resize(kMaxGradientFilterStops);
  if (out.empty()) return out;  // only when the defaults are empty too

  constexpr float kNear = 0.001f;
  const std::size_t chosen = nearest_stop(out, anchor, kNear);
  if (chosen < out.size()) {
    out[chosen].offset = anchor;
    out[chosen].color.a = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i == chosen || std::fabs(out[i].offset - anchor) > kNear) continue;
      const float moved = i < chosen ? anchor - kNear : anchor + kNear;
      out[i].offset = std::clamp(moved, 0.0f, 1.0f);
    }
    sort_stops(out);
    return out;
  }

  // No stop close enough: insert a transparent one in the ramp's colour there.
  Rgba color;
  if (anchor <= out.front().offset) {
    color = out.front().color;
  } else if (anchor > out.back().offset) {
    color = out.back().color;
  } else {
    std::size_t hi = 1;
    while (out[hi].offset <= anchor)
      ++hi;
    const GradientStop& a = out[hi - 1];
    const GradientStop& b = out[hi];
    const float span = b.offset - a.offset;
    const float t = span <= 1e-6f ? 1.0f : (anchor - a.offset) / span;
    color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
             a.color.b + (b.color.b - a.color.b) * t, 0};
  }
  color.a = 0;
  if (out.size() == kMaxGradientFilterStops) {
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(
                                nearest_stop(out, anchor, std::numeric_limits<float>::infinity())));
  }
  const auto at = std::upper_bound(out.begin(), out.end(), anchor,
                                   [](float x, const GradientStop& s) { return x < s.offset; });
  out.insert(at, GradientStop{anchor, color});
  return out;
}

std::optional<Filter> default_filter(std::string_view name) {
  const auto it = std::find(kFilterKindNames.begin(), kFilterKindNames.end(), name);
  if (it == kFilterKindNames.end()) return std::nullopt;
  switch (static_cast<FilterKind>(it - kFilterKindNames.begin())) {
    case FilterKind::blur:
      return BlurFilter{};
    case FilterKind::drop_shadow:
      return DropShadowFilter{};
    case FilterKind::glow:
      return GlowFilter{};
    case FilterKind::bevel:
      return BevelFilter{};
    case FilterKind::gradient_glow: {
      GradientGlowFilter f;
      f.stops.assign(kGradientGlowDefaultStops.begin(), kGradientGlowDefaultStops.end());
      return f;
    }
    case FilterKind::gradient_bevel: {
      GradientBevelFilter f;
      f.stops.assign(kGradientBevelDefaultStops.begin(), kGradientBevelDefaultStops.end());
      return f;
    }
    case FilterKind::adjust_color:
      return AdjustColorFilter{};
  }
  return std::nullopt;
}

std::optional<BlendMode> parse_blend_mode(std::string_view text) {
  std::string word;
  for (char c : trim_unicode_space(text)) {
    if (c == ' ' || c == '-' || c == '_') continue;
    word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (std::size_t i = 0; i < kBlendModeNames.size(); ++i) {
    if (word == kBlendModeNames[i]) return static_cast<BlendMode>(i);
  }
  return std::nullopt;
}

}  // namespace kestrova
