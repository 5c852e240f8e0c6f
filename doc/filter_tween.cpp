#include "doc/filter_tween.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "doc/element_animation.hpp"
#include "doc/equality.hpp"

namespace kestrova {
namespace {

float mix(float a, float b, float t) {
  return a + t * (b - a);
}

Rgba mix(const Rgba& a, const Rgba& b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

// Each overload blends the numbers its kind has; the one-byte settings stay
// as `out` holds them (the first filter's).
void blend(BlurFilter& out, const BlurFilter& b, float t) {
  out.blur_x = mix(out.blur_x, b.blur_x, t);
  out.blur_y = mix(out.blur_y, b.blur_y, t);
}

void blend(DropShadowFilter& out, const DropShadowFilter& b, float t) {
  out.blur_x = mix(out.blur_x, b.blur_x, t);
  out.blur_y = mix(out.blur_y, b.blur_y, t);
  out.strength = mix(out.strength, b.strength, t);
  out.angle = mix(out.angle, b.angle, t);
  out.distance = mix(out.distance, b.distance, t);
  out.color = mix(out.color, b.color, t);
}

void blend(GlowFilter& out, const GlowFilter& b, float t) {
  out.blur_x = mix(out.blur_x, b.blur_x, t);
  out.blur_y = mix(out.blur_y, b.blur_y, t);
  out.strength = mix(out.strength, b.strength, t);
  out.color = mix(out.color, b.color, t);
}

void blend(BevelFilter& out, const BevelFilter& b, float t) {
  out.blur_x = mix(out.blur_x, b.blur_x, t);
  out.blur_y = mix(out.blur_y, b.blur_y, t);
  out.strength = mix(out.strength, b.strength, t);
  out.angle = mix(out.angle, b.angle, t);
  out.distance = mix(out.distance, b.distance, t);
  out.shadow_color = mix(out.shadow_color, b.shadow_color, t);
  out.highlight_color = mix(out.highlight_color, b.highlight_color, t);
}

template <class Gradient>
void blend_gradient(Gradient& out, const Gradient& b, float t) {
  out.blur_x = mix(out.blur_x, b.blur_x, t);
  out.blur_y = mix(out.blur_y, b.blur_y, t);
  out.strength = mix(out.strength, b.strength, t);
  out.angle = mix(out.angle, b.angle, t);
  out.distance = mix(out.distance, b.distance, t);
  out.stops = gradient_stops_lerp(out.stops, b.stops, t);
}

void blend(GradientGlowFilter& out, const GradientGlowFilter& b, float t) {
  blend_gradient(out, b, t);
}

void blend(GradientBevelFilter& out, const GradientBevelFilter& b, float t) {
  blend_gradient(out, b, t);
}

void blend(AdjustColorFilter& out, const AdjustColorFilter& b, float t) {
  out.brightness = mix(out.brightness, b.brightness, t);
  out.contrast = mix(out.contrast, b.contrast, t);
  out.saturation = mix(out.saturation, b.saturation, t);
  out.hue = mix(out.hue, b.hue, t);
}

std::optional<FilterEntry> entry_lerp(const Filter& a, const Filter& b, float t, bool enabled) {
  std::optional<Filter> filter = filter_lerp(a, b, t);
  if (!filter) return std::nullopt;
  return FilterEntry{std::move(*filter), enabled};
}

bool same_kind(const FilterEntry& a, const FilterEntry& b) {
  return a.filter.index() == b.filter.index();
}

}  // namespace

std::vector<GradientStop> gradient_stops_lerp(std::span<const GradientStop> a,
                                              std::span<const GradientStop> b, float t) {
  std::vector<GradientStop> out(a.begin(), a.end());
  if (a.size() != b.size()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].offset = mix(a[i].offset, b[i].offset, t);
    out[i].color = mix(a[i].color, b[i].color, t);
  }
  return out;
}

std::optional<Filter> filter_lerp(const Filter& a, const Filter& b, float t) {
  if (a.index() != b.index()) return std::nullopt;
  Filter out = a;
  std::visit(
      [&b, t](auto& f) {
        using Kind = std::decay_t<decltype(f)>;
        blend(f, std::get<Kind>(b), t);
      },
      out);
  return out;
}

std::optional<std::vector<FilterAlignmentStep>> filter_alignment(
    std::span<const FilterEntry> first, std::span<const FilterEntry> second) {
  if (first.size() > kMaxAlignedFilters || second.size() > kMaxAlignedFilters) {
    return std::nullopt;
  }
  const std::size_t na = first.size();
  const std::size_t nb = second.size();
  // Longest common run of kinds from (i, j) to the ends; 65 × 65 counts at
  // most, so it lives on the stack.
  std::array<std::array<std::uint16_t, kMaxAlignedFilters + 1>, kMaxAlignedFilters + 1> run{};
  for (std::size_t i = na; i-- > 0;) {
    for (std::size_t j = nb; j-- > 0;) {
      run[i][j] = same_kind(first[i], second[j]) ? static_cast<std::uint16_t>(run[i + 1][j + 1] + 1)
                                                 : std::max(run[i + 1][j], run[i][j + 1]);
    }
  }

  std::vector<FilterAlignmentStep> steps;
  steps.reserve(na + nb);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < na || j < nb) {
    const bool both = i < na && j < nb;
    if (both && same_kind(first[i], second[j])) {
      steps.push_back({i++, j++});
    } else if (i >= na || (both && run[i + 1][j] < run[i][j + 1])) {
      steps.push_back({std::nullopt, j++});
    } else {
      steps.push_back({i++, std::nullopt});
    }
  }
  return steps;
}

std::optional<FilterEntry> filter_alignment_step(const FilterAlignmentStep& step,
                                                 std::span<const FilterEntry> first,
                                                 std::span<const FilterEntry> second, float t) {
  if (step.first && *step.first >= first.size()) return std::nullopt;
  if (step.second && *step.second >= second.size()) return std::nullopt;
  if (step.first && step.second) {
    const FilterEntry& a = first[*step.first];
    return entry_lerp(a.filter, second[*step.second].filter, t, a.enabled);
  }
  if (step.second) {
    const FilterEntry& b = second[*step.second];
    return entry_lerp(filter_neutral(b.filter), b.filter, t, b.enabled);
  }
  if (step.first) {
    const FilterEntry& a = first[*step.first];
    return entry_lerp(a.filter, filter_neutral(a.filter), t, a.enabled);
  }
  return std::nullopt;
}

std::optional<std::vector<FilterEntry>> filters_lerp(std::span<const FilterEntry> first,
                                                     std::span<const FilterEntry> second, float t) {
  if (first.size() == second.size()) {
    if (filters_equal(first, second)) return std::nullopt;
    const bool kinds_match = std::equal(first.begin(), first.end(), second.begin(), same_kind);
    if (kinds_match) {
      std::vector<FilterEntry> out;
      out.reserve(first.size());
      for (std::size_t i = 0; i < first.size(); ++i) {
        std::optional<FilterEntry> e =
            entry_lerp(first[i].filter, second[i].filter, t, first[i].enabled);
        if (!e) return std::nullopt;
        out.push_back(std::move(*e));
      }
      return out;
    }
  }

  // A list that changes shape shows the first list until the tween starts.
  if (!(t > 0)) return std::nullopt;
  const std::optional<std::vector<FilterAlignmentStep>> steps = filter_alignment(first, second);
  if (!steps) return std::nullopt;
  std::vector<FilterEntry> out;
  out.reserve(steps->size());
  for (const FilterAlignmentStep& step : *steps) {
    std::optional<FilterEntry> e = filter_alignment_step(step, first, second, t);
    if (!e) return std::nullopt;
    out.push_back(std::move(*e));
  }
  return out;
}

}  // namespace kestrova
