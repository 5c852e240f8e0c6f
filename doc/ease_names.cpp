#include "doc/ease_names.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/text_clean.hpp"
#include "base/unicode_case.hpp"
#include "doc/easing_eval.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, kEaseFamilyCount> kFamilyWords = {
    "Quad", "Cubic", "Quart", "Quint", "Sine", "Back", "Circ", "Bounce", "Elastic",
};
constexpr std::array<std::string_view, 3> kDirectionWords = {"In", "Out", "In Out"};

// Stored names by kind; empty for the kinds that have none.
constexpr std::array<std::string_view, kEasingKindCount> kPresetNames = {
    "Linear",     "QuadIn",     "QuadOut",
    "QuadInOut",  "CubicIn",    "CubicOut",
    "CubicInOut", "",           "",
    "QuartIn",    "QuartOut",   "QuartInOut",
    "QuintIn",    "QuintOut",   "QuintInOut",
    "SineIn",     "SineOut",    "SineInOut",
    "BackIn",     "BackOut",    "BackInOut",
    "CircIn",     "CircOut",    "CircInOut",
    "BounceIn",   "BounceOut",  "BounceInOut",
    "ElasticIn",  "ElasticOut", "ElasticInOut",
    "",           "",
};

// The "smooth" Bézier: the named one that labels and the text form share.
Easing smooth_bezier() {
  return Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f);
}

struct NamedBezier {
  std::string_view name;
  Easing ease;
};

constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

// `v` with `decimals` digits after the point; exact halves of the float's
// decimal value go to the even digit.
void append_fixed(std::string& out, double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  out.append(buf, r.ptr);
}

std::string classic_label(float strength) {
  std::string out = "Classic ";
  // A strength that is not finite eases as 0 does, so it reads as 0.
  const double rounded =
      std::isfinite(strength) ? std::nearbyint(static_cast<double>(strength)) : 0.0;
  if (!std::signbit(rounded)) out += '+';
  append_fixed(out, rounded, 0);
  return out;
}

std::string bezier_label(const std::array<float, 4>& p) {
  std::string out = "Bezier(";
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i > 0) out += ", ";
    append_fixed(out, p[i], 2);
  }
  out += ')';
  return out;
}

// Spaces, hyphens and underscores dropped, then the full Unicode lower case.
std::string normalise_ease_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '-' && c != '_') kept += c;
  }
  return unicode_lower(kept);
}

// The stored name of a kind; empty when it has none.
std::string_view preset_name_of(EasingKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kPresetNames.size() ? kPresetNames[index] : std::string_view();
}

}  // namespace

std::optional<std::string_view> ease_preset_name(const Easing& easing) {
  const std::string_view name = preset_name_of(easing.kind);
  if (name.empty()) return std::nullopt;
  return name;
}

std::string easing_label(const Easing& easing) {
  switch (easing.kind) {
    case EasingKind::Linear:
      return "Linear";
    case EasingKind::Classic:
      return classic_label(easing.params[0]);
    case EasingKind::CubicBezier: {
      const NamedBezier named[] = {{"Linear", Easing{}}, {"Smooth (bezier)", smooth_bezier()}};
      for (const NamedBezier& entry : named) {
        if (entry.ease == easing) return std::string(entry.name);
      }
      return bezier_label(easing.params);
    }
    case EasingKind::Custom:
      return "Custom";
    case EasingKind::Sampled:
      return easing.sampled ? easing.sampled->name : std::string();
    default:
      break;
  }
  const std::optional<EasePreset> preset = ease_preset_of(easing.kind);
  if (!preset) return {};
  std::string out(kFamilyWords[static_cast<std::size_t>(preset->family)]);
  out += ' ';
  out += kDirectionWords[static_cast<std::size_t>(preset->direction)];
  return out;
}

std::optional<std::array<float, 4>> easing_bezier_controls(const Easing& easing) {
  using Controls = std::array<float, 4>;
  switch (easing.kind) {
    case EasingKind::Linear:
      return Controls{kThird, kThird, kTwoThirds, kTwoThirds};
    case EasingKind::QuadIn:
      return Controls{kThird, 0.0f, kTwoThirds, kThird};
    case EasingKind::QuadOut:
      return Controls{kThird, kTwoThirds, kTwoThirds, 1.0f};
    case EasingKind::QuadInOut:
      return Controls{0.45f, 0.0f, 0.55f, 1.0f};
    case EasingKind::CubicIn:
      return Controls{kThird, 0.0f, kTwoThirds, 0.0f};
    case EasingKind::CubicOut:
      return Controls{kThird, 1.0f, kTwoThirds, 1.0f};
    case EasingKind::CubicInOut:
      return Controls{0.65f, 0.0f, 0.35f, 1.0f};
    case EasingKind::Classic: {
      // The quadratic with control (0.5, k) raised to a cubic.
      const float k = classic_ease_k(easing.params[0]);
      return Controls{kThird, 2.0f * k / 3.0f, kTwoThirds, (1.0f + 2.0f * k) / 3.0f};
    }
    case EasingKind::CubicBezier:
      return easing.params;
    case EasingKind::BackIn:
      return Controls{kThird, 0.0f, kTwoThirds, -0.5671933889389038f};
    case EasingKind::BackOut:
      return Controls{kThird, 1.5671933889389038f, kTwoThirds, 1.0f};
    case EasingKind::Custom: {
      if (!easing.points || easing.points->size() != 2) return std::nullopt;
      const EasePoint& first = easing.points->front();
      const EasePoint& last = easing.points->back();
      return Controls{first.out.x, first.out.y, last.at.x + last.in.x, last.at.y + last.in.y};
    }
    default:
      return std::nullopt;
  }
}

bool ease_name_matches(std::string_view normalised, EasingKind kind) {
  const std::string_view name = preset_name_of(kind);
  return !name.empty() && ascii_lower(name) == normalised;
}

std::optional<Easing> parse_easing_text(std::string_view text) {
  const std::string word = normalise_ease_text(text);
  if (word == "none" || word == "noease") return Easing::preset(EasingKind::Linear);
  if (word == "easein") return Easing::preset(EasingKind::QuadIn);
  if (word == "easeout") return Easing::preset(EasingKind::QuadOut);
  if (word == "easeinout") return Easing::preset(EasingKind::QuadInOut);
  if (word == "smooth") return smooth_bezier();

  if (ease_name_matches(word, EasingKind::Linear)) return Easing::preset(EasingKind::Linear);
  for (int f = 0; f < kEaseFamilyCount; ++f) {
    for (int d = 0; d < 3; ++d) {
      const EasingKind kind =
          ease_preset_kind({static_cast<EaseFamily>(f), static_cast<EaseDirection>(d)});
      if (ease_name_matches(word, kind)) return Easing::preset(kind);
    }
  }
  return std::nullopt;
}

}  // namespace kestrova
