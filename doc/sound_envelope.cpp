#include "doc/sound_envelope.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"

namespace kestrova {

namespace {

// Non-finite values (an infinity included) become 0 rather than the nearer
// end of the range.
template <class F>
F held(F v, F hi) {
  if (!std::isfinite(v) || v <= 0) return 0;  // also turns -0 into +0
  return std::min(v, hi);
}

struct Preset {
  // Levels at the start, and at the end when `has_end`.
  float start_left, start_right;
  bool has_end;
  float end_left, end_right;
};

// Indexed by SoundEffectKind from left_channel to fade_out.
constexpr std::array<Preset, 6> kPresets{{
    {1, 0, false, 0, 0},  // left_channel
    {0, 1, false, 0, 0},  // right_channel
    {1, 0, true, 0, 1},   // fade_left_to_right
    {0, 1, true, 1, 0},   // fade_right_to_left
    {0, 0, true, 1, 1},   // fade_in
    {1, 1, true, 0, 0},   // fade_out
}};

const Preset* preset_of(SoundEffectKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index == 0 || index > kPresets.size()) return nullptr;
  return &kPresets[index - 1];
}

constexpr std::array<std::string_view, 8> kEffectNames{
    "none",    "left_channel", "right_channel", "fade_left_to_right", "fade_right_to_left",
    "fade_in", "fade_out",     "custom",
};

}  // namespace

std::vector<EnvelopePoint> envelope_points_sanitized(std::span<const EnvelopePoint> points) {
  std::vector<EnvelopePoint> out(points.begin(),
                                 points.begin() + std::min(points.size(), kMaxEnvelopePoints));
  for (EnvelopePoint& p : out) {
    p.at = held(p.at, kMaxEnvelopeSeconds);
    p.left = held(p.left, 1.0f);
    p.right = held(p.right, 1.0f);
  }
  // Times are finite and non-negative here, so `<` is the total order.
  std::stable_sort(out.begin(), out.end(),
                   [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.at < b.at; });
  return out;
}

std::optional<std::vector<FrameEnvelopePoint>> envelope_frames_normalized(
    std::vector<FrameEnvelopePoint> points) {
  if (points.empty()) return std::nullopt;
  for (FrameEnvelopePoint& p : points) {
    p.left = held(p.left, 1.0f);
    p.right = held(p.right, 1.0f);
  }
  std::stable_sort(
      points.begin(), points.end(),
      [](const FrameEnvelopePoint& a, const FrameEnvelopePoint& b) { return a.frame < b.frame; });
  return points;
}

std::vector<EnvelopePoint> frame_sound_envelope(const SoundEffect& effect, double duration) {
  if (effect.kind == SoundEffectKind::custom) return envelope_points_sanitized(effect.points);
  const Preset* preset = preset_of(effect.kind);
  if (!preset) return {};
  std::vector<EnvelopePoint> out{{0, preset->start_left, preset->start_right}};
  if (preset->has_end) {
    out.push_back({held(duration, kMaxEnvelopeSeconds), preset->end_left, preset->end_right});
  }
  return out;
}

EnvelopeFrames sound_effect_envelope_points(const SoundEffect& effect, std::uint64_t length,
                                            std::uint32_t rate) {
  std::vector<FrameEnvelopePoint> frames;
  if (effect.kind == SoundEffectKind::custom) {
    for (const EnvelopePoint& p : envelope_points_sanitized(effect.points)) {
      const double at = std::round(p.at * static_cast<double>(rate));
      frames.push_back({saturating_cast<std::uint64_t>(at), p.left, p.right});
    }
  } else if (const Preset* preset = preset_of(effect.kind)) {
    frames.push_back({0, preset->start_left, preset->start_right});
    if (preset->has_end) frames.push_back({length, preset->end_left, preset->end_right});
  }
  auto normalized = envelope_frames_normalized(std::move(frames));
  if (!normalized) return {};
  return EnvelopeFrames::make(std::move(*normalized));
}

std::optional<SoundEffect> sound_effect_from_name(std::string_view name) {
  std::string key = ascii_lower(trim_unicode_space(name));
  std::replace(key.begin(), key.end(), ' ', '_');
  std::replace(key.begin(), key.end(), '-', '_');
  if (key == "custom") return SoundEffect{SoundEffectKind::custom, {}};
  constexpr std::string_view kChannel = "_channel";
  for (std::size_t i = 0; i + 1 < kEffectNames.size(); ++i) {
    const std::string_view effect = kEffectNames[i];
    std::string shortened(effect);
    if (const auto at = shortened.find(kChannel); at != std::string::npos) {
      shortened.erase(at, kChannel.size());
    }
    if (key == effect || key == shortened) {
      return SoundEffect{static_cast<SoundEffectKind>(i), {}};
    }
  }
  return std::nullopt;
}

std::string_view sound_effect_name(SoundEffectKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kEffectNames.size() ? kEffectNames[index] : kEffectNames[0];
}

}  // namespace kestrova
