#include "doc/stroke_ops.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <span>
#include <string>

#include "base/text_clean.hpp"
#include "doc/width_profile.hpp"

namespace kestrova {

namespace {

using Lengths = Shared<std::vector<float>>;

constexpr float kDefaultMiterLimit = 3;
constexpr float kMinMiterLimit = 1;
constexpr float kMaxMiterLimit = 100;
// An odd pattern of up to this many lengths is doubled; a longer one is cut
// to this count minus one.
constexpr std::size_t kOddRepeatLimit = 17;
constexpr float kMinDashTotal = 0.001f;
constexpr float kSqrt2 = 1.4142135f;

constexpr std::array<std::string_view, 3> kCapNames = {"butt", "round", "square"};
constexpr std::array<std::string_view, 3> kJoinNames = {"miter", "round", "bevel"};
constexpr std::array<std::string_view, 3> kDashKindNames = {"solid", "dashed", "dotted"};

float clamp_to(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

float length_clamped(float v) {
  return std::isfinite(v) ? clamp_to(v, 0.0f, kMaxDashLength) : 0.0f;
}

float miter_limit_repaired(float v) {
  return std::isfinite(v) ? clamp_to(v, kMinMiterLimit, kMaxMiterLimit) : kDefaultMiterLimit;
}

float lerp(float x, float y, float t) {
  return x + (y - x) * t;
}

std::span<const float> lengths_of(const Lengths& lengths) {
  if (!lengths) return {};
  return *lengths;
}

bool same_bits(std::span<const float> a, std::span<const float> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  }
  return true;
}

// `original` when `values` are exactly its lengths, else a new list.
Lengths share_if_unchanged(const Lengths& original, std::vector<float> values) {
  if (original && same_bits(*original, values)) return original;
  return Lengths::make(std::move(values));
}

std::string name_key(std::string_view name) {
  return ascii_lower(trim_unicode_space(name));
}

template <std::size_t N>
std::optional<std::size_t> find_name(const std::array<std::string_view, N>& names,
                                     std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == key) return i;
  }
  return std::nullopt;
}

template <std::size_t N>
std::string_view name_at(const std::array<std::string_view, N>& names, std::uint8_t code) {
  return code < N ? names[code] : std::string_view{};
}

Dash dashed_normalized(const DashedDash& dash) {
  const std::span<const float> given = lengths_of(dash.lengths);
  const std::size_t n = given.size() < kMaxDashLengths ? given.size() : kMaxDashLengths;
  std::vector<float> lengths(n);
  for (std::size_t i = 0; i < n; ++i)
    lengths[i] = length_clamped(given[i]);

  // On and off must alternate, so an odd pattern is played twice; a long one
  // would not fit twice and loses its tail instead.
  if (lengths.size() % 2 == 1) {
    if (given.size() < kOddRepeatLimit) {
      lengths.resize(2 * n);
      for (std::size_t i = 0; i < n; ++i)
        lengths[n + i] = lengths[i];
    } else {
      lengths.resize(kOddRepeatLimit - 1);
    }
  }
  if (lengths.size() < 2) return SolidDash{};

  float total = 0;
  float gaps = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    total += lengths[i];
    if (i % 2 == 1) gaps += lengths[i];
  }
  // Without a gap the line would be solid anyway; a near-zero period would
  // make the renderer loop forever.
  if (std::isnan(total) || !(total > kMinDashTotal) || !(gaps > 0)) return SolidDash{};

  float offset = 0;
  if (std::isfinite(dash.offset)) {
    offset = std::fmod(dash.offset, total);
    if (offset < 0) offset += total;
    // A remainder just below zero can round up to the whole period, which is
    // the same phase as 0; keeping 0 makes the repair idempotent.
    if (offset >= total) offset = 0;
  }
  return DashedDash{offset, share_if_unchanged(dash.lengths, std::move(lengths))};
}

}  // namespace

DashKind dash_kind(const Dash& dash) {
  return static_cast<DashKind>(dash.index());
}

std::optional<LineCap> stroke_cap_from_name(std::string_view name) {
  const std::string key = name_key(name);
  if (key == "butt" || key == "none" || key == "flat") return LineCap::butt;
  if (key == "round") return LineCap::round;
  if (key == "square") return LineCap::square;
  return std::nullopt;
}

std::optional<LineJoin> stroke_join_from_name(std::string_view name) {
  const std::string key = name_key(name);
  if (key == "miter" || key == "mitre") return LineJoin::miter;
  if (key == "round") return LineJoin::round;
  if (key == "bevel") return LineJoin::bevel;
  return std::nullopt;
}

std::optional<DashKind> dash_kind_from_name(std::string_view name) {
  const std::optional<std::size_t> i = find_name(kDashKindNames, name_key(name));
  if (!i) return std::nullopt;
  return static_cast<DashKind>(*i);
}

std::string_view stroke_cap_name(LineCap cap) {
  return name_at(kCapNames, static_cast<std::uint8_t>(cap));
}

std::string_view stroke_join_name(LineJoin join) {
  return name_at(kJoinNames, static_cast<std::uint8_t>(join));
}

std::string_view dash_kind_name(DashKind kind) {
  return name_at(kDashKindNames, static_cast<std::uint8_t>(kind));
}

Dash dash_normalized(const Dash& dash) {
  if (const auto* dotted = std::get_if<DottedDash>(&dash)) {
    return DottedDash{length_clamped(dotted->spacing)};
  }
  if (const auto* dashed = std::get_if<DashedDash>(&dash)) return dashed_normalized(*dashed);
  return SolidDash{};
}

DashArray dash_lengths(const Dash& dash, float width) {
  if (const auto* dotted = std::get_if<DottedDash>(&dash)) {
    return {{0.0f, length_clamped(width) + dotted->spacing}, 0.0f};
  }
  if (const auto* dashed = std::get_if<DashedDash>(&dash)) {
    const std::span<const float> lengths = lengths_of(dashed->lengths);
    return {{lengths.begin(), lengths.end()}, dashed->offset};
  }
  return {};
}

Dash dash_scaled(const Dash& dash, float k) {
  if (!(std::isfinite(k) && k > 0)) k = 1;
  if (const auto* dotted = std::get_if<DottedDash>(&dash)) {
    return DottedDash{length_clamped(dotted->spacing * k)};
  }
  if (const auto* dashed = std::get_if<DashedDash>(&dash)) {
    const std::span<const float> given = lengths_of(dashed->lengths);
    std::vector<float> lengths(given.size());
    for (std::size_t i = 0; i < given.size(); ++i)
      lengths[i] = length_clamped(given[i] * k);
    return DashedDash{dashed->offset * k, share_if_unchanged(dashed->lengths, std::move(lengths))};
  }
  return SolidDash{};
}

Dash dash_from_two_lengths(float on, float off) {
  return dash_normalized(DashedDash{0, Lengths::make(std::vector<float>{on, off})});
}

Dash dash_lerp(const Dash& a, const Dash& b, float t) {
  const auto* dotted_a = std::get_if<DottedDash>(&a);
  const auto* dotted_b = std::get_if<DottedDash>(&b);
  if (dotted_a && dotted_b) {
    return dash_normalized(DottedDash{lerp(dotted_a->spacing, dotted_b->spacing, t)});
  }
  const auto* dashed_a = std::get_if<DashedDash>(&a);
  const auto* dashed_b = std::get_if<DashedDash>(&b);
  if (dashed_a && dashed_b) {
    const std::span<const float> la = lengths_of(dashed_a->lengths);
    const std::span<const float> lb = lengths_of(dashed_b->lengths);
    if (la.size() == lb.size()) {
      std::vector<float> lengths(la.size());
      for (std::size_t i = 0; i < la.size(); ++i)
        lengths[i] = lerp(la[i], lb[i], t);
      // A tween at either end keeps that end's list.
      Lengths shared = same_bits(lb, lengths) ? dashed_b->lengths : Lengths{};
      if (same_bits(la, lengths)) shared = dashed_a->lengths;
      if (!shared) shared = Lengths::make(std::move(lengths));
      return dash_normalized(DashedDash{lerp(dashed_a->offset, dashed_b->offset, t), shared});
    }
  }
  // Patterns of different shape do not blend: the tween snaps at its end.
  return t >= 1 ? b : a;
}

StrokeStyle stroke_style_sanitized(const StrokeStyle& style) {
  StrokeStyle out = style;
  out.miter_limit = miter_limit_repaired(style.miter_limit);
  out.dash = dash_normalized(style.dash);
  return out;
}

Stroke stroke_sanitized(const Stroke& stroke, const StrokeStyle& style) {
  Stroke out = stroke;
  out.style = stroke_style_sanitized(style);
  return out;
}

Stroke stroke_with_profile(const Stroke& stroke, const WidthProfile& profile) {
  Stroke out = stroke;
  out.profile = profile && !width_points_uniform(*profile) ? profile : WidthProfile{};
  return out;
}

Stroke stroke_scaled(const Stroke& stroke, float k) {
  Stroke out = stroke;
  out.width = stroke.width * k;
  out.style.dash = dash_scaled(stroke.style.dash, k);
  return out;
}

StrokeStyle stroke_style_scaled(const StrokeStyle& style, float k) {
  StrokeStyle out = style;
  out.dash = dash_scaled(style.dash, k);
  return out;
}

Stroke stroke_lerp(const Stroke& a, const Stroke& b, float t) {
  Stroke out;
  out.profile = width_profile_lerp(a.profile, b.profile, t);
  const StrokeStyle& late = t >= 1 ? b.style : a.style;
  out.style.cap = late.cap;
  out.style.join = late.join;
  // The snapped side of an unblendable pair has not been repaired yet.
  out.style.dash = dash_normalized(dash_lerp(a.style.dash, b.style.dash, t));
  out.style.miter_limit = miter_limit_repaired(lerp(a.style.miter_limit, b.style.miter_limit, t));
  out.color = {lerp(a.color.r, b.color.r, t), lerp(a.color.g, b.color.g, t),
               lerp(a.color.b, b.color.b, t), lerp(a.color.a, b.color.a, t)};
  out.width = lerp(a.width, b.width, t);
  return out;
}

StrokeOutset stroke_outset(const Stroke& stroke) {
  const float half = std::isfinite(stroke.width) ? (stroke.width > 0 ? stroke.width : 0) * 0.5f : 0;

  float peak = 1;
  if (stroke.profile) {
    peak = 0;
    for (const WidthPoint& p : *stroke.profile) {
      if (p.left > peak) peak = p.left;
      if (p.right > peak) peak = p.right;
    }
  }

  const float miter =
      stroke.style.join == LineJoin::miter ? miter_limit_repaired(stroke.style.miter_limit) : 1.0f;
  // A square cap's corner reaches √2 of the half width; a dotted stroke
  // counts as capped round whatever its cap.
  float cap = 1;
  if (!std::holds_alternative<DottedDash>(stroke.style.dash) &&
      stroke.style.cap == LineCap::square) {
    cap = kSqrt2;
  }
  return {half * peak * (miter > cap ? miter : cap), miter};
}

}  // namespace kestrova
