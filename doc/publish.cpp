#include "doc/publish_ops.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/equality_guard.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxOutputChars = 512;
constexpr std::size_t kMaxTitleChars = 256;
constexpr float kMaxScale = 8;
constexpr std::uint32_t kMaxLoopCount = 65535;
constexpr std::uint32_t kMaxColumns = 10000;
constexpr std::uint32_t kMaxPadding = 256;
constexpr std::uint32_t kMinAudioRate = 8000;
constexpr std::uint32_t kMaxAudioRate = 192000;

constexpr std::array<std::string_view, kPublishTargetCount> kTargetNames = {
    "html",         "gif",          "apng", "webp", "video", "lottie",
    "sprite_sheet", "png_sequence", "png",  "svg",  "audio",
};

// Calls `f` with the settings record of `target`; every record has
// `enabled` and `output`.
template <class Profile, class F>
decltype(auto) with_settings(Profile& p, PublishTarget target, F&& f) {
  switch (target) {
    case PublishTarget::html:
      return f(p.html);
    case PublishTarget::gif:
      return f(p.gif);
    case PublishTarget::apng:
      return f(p.apng);
    case PublishTarget::webp:
      return f(p.webp);
    case PublishTarget::video:
      return f(p.video);
    case PublishTarget::lottie:
      return f(p.lottie);
    case PublishTarget::sprite_sheet:
      return f(p.sprite_sheet);
    case PublishTarget::png_sequence:
      return f(p.png_sequence);
    case PublishTarget::png:
      return f(p.png);
    case PublishTarget::svg:
      return f(p.svg);
    case PublishTarget::audio:
      break;
  }
  return f(p.audio);
}

PublishTarget target_at(int index) {
  return static_cast<PublishTarget>(index);
}

void hold_scale(float& scale) {
  if (!(std::isfinite(scale) && scale > 0)) {
    scale = 1;
  } else if (scale > kMaxScale) {
    scale = kMaxScale;
  }
}

void order_range(FrameRange& range) {
  if (range.from && range.to && *range.to < *range.from) std::swap(range.from, range.to);
}

// A path component that names the parent folder; runs of dots with
// trailing spaces count too, as some file systems strip those.
bool is_parent_component(std::string_view part) {
  std::size_t dots = 0;
  for (char ch : part) {
    if (ch == '.') {
      ++dots;
    } else if (ch != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

bool is_separator(char ch) {
  return ch == '/' || ch == '\\';
}

bool is_ascii_letter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

}  // namespace

std::string_view publish_target_name(PublishTarget target) {
  return kTargetNames[static_cast<std::size_t>(target)];
}

std::optional<PublishTarget> publish_target_from_name(std::string_view name) {
  const std::string key = ascii_lower(trim_unicode_space(name));
  for (int i = 0; i < kPublishTargetCount; ++i) {
    if (kTargetNames[static_cast<std::size_t>(i)] == key) return target_at(i);
  }
  return std::nullopt;
}

bool publish_target_enabled(const PublishProfile& profile, PublishTarget target) {
  return with_settings(profile, target, [](const auto& s) { return s.enabled; });
}

const std::string& publish_target_output(const PublishProfile& profile, PublishTarget target) {
  return with_settings(profile, target,
                       [](const auto& s) -> const std::string& { return s.output; });
}

void normalize_publish_profile(PublishProfile& profile) {
  const PublishProfile defaults = default_publish_profile();
  for (int i = 0; i < kPublishTargetCount; ++i) {
    std::string& output =
        with_settings(profile, target_at(i), [](auto& s) -> std::string& { return s.output; });
    output.resize(utf8_prefix_bytes(output, kMaxOutputChars));
    if (trim_unicode_space(output).empty()) output = publish_target_output(defaults, target_at(i));
  }

  profile.html.title.resize(utf8_prefix_bytes(profile.html.title, kMaxTitleChars));

  hold_scale(profile.gif.scale);
  hold_scale(profile.apng.scale);
  hold_scale(profile.webp.scale);
  hold_scale(profile.video.scale);
  hold_scale(profile.sprite_sheet.scale);
  hold_scale(profile.png_sequence.scale);
  hold_scale(profile.png.scale);

  profile.apng.loop = std::min(profile.apng.loop, kMaxLoopCount);
  profile.webp.loop = std::min(profile.webp.loop, kMaxLoopCount);

  profile.sprite_sheet.columns = std::min(profile.sprite_sheet.columns, kMaxColumns);
  profile.sprite_sheet.padding = std::min(profile.sprite_sheet.padding, kMaxPadding);

  // The lowest rate kept is 8001; anything below it becomes 8000.
  std::uint32_t& rate = profile.audio.rate;
  if (rate < kMinAudioRate + 1) rate = kMinAudioRate;
  if (rate > kMaxAudioRate) rate = kMaxAudioRate;
  std::uint32_t& bits = profile.audio.bits;
  if (bits != 16 && bits != 24 && bits != 32) bits = 16;

  order_range(profile.gif.range);
  order_range(profile.apng.range);
  order_range(profile.webp.range);
  order_range(profile.video.range);
  order_range(profile.lottie.range);
  order_range(profile.sprite_sheet.range);
  order_range(profile.png_sequence.range);
  order_range(profile.audio.range);
}

std::vector<PublishTarget> enabled_publish_targets(const PublishProfile& profile) {
  std::vector<PublishTarget> targets;
  for (int i = 0; i < kPublishTargetCount; ++i) {
    if (publish_target_enabled(profile, target_at(i))) targets.push_back(target_at(i));
  }
  return targets;
}

KESTROVA_COMPARES_ALL_FIELDS(PublishProfile, 11, 720);
bool publish_profile_equal(const PublishProfile& a, const PublishProfile& b) {
  // The records' own == compares floats with IEEE == and optionals by
  // presence then value, which is the rule wanted here.
  return a.html == b.html && a.gif == b.gif && a.apng == b.apng && a.webp == b.webp &&
         a.video == b.video && a.lottie == b.lottie && a.sprite_sheet == b.sprite_sheet &&
         a.png_sequence == b.png_sequence && a.png == b.png && a.svg == b.svg && a.audio == b.audio;
}

std::optional<std::string> publish_output_name_check(std::string_view output_template) {
  if (trim_unicode_space(output_template).empty()) return "the output name is empty";
  for (std::size_t pos = 0; pos < output_template.size();) {
    if (is_control_char(utf8_decode(output_template, pos)))
      return "the output name can't contain control characters";
  }
  const std::string_view t = output_template;
  const bool network = t.size() >= 2 && is_separator(t[0]) && is_separator(t[1]);
  const bool drive = t.size() >= 2 && is_ascii_letter(t[0]) && t[1] == ':';
  if (network || drive) {
    return "the output name can't start with a drive or network prefix (it must name a file "
           "inside the publish folder)";
  }
  if (is_separator(t[0])) {
    return "the output name can't be an absolute path (it must name a file inside the publish "
           "folder)";
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && !is_separator(t[i])) continue;
    if (is_parent_component(t.substr(start, i - start))) {
      return "the output name can't contain \xE2\x80\x9C..\xE2\x80\x9D (it must name a file "
             "inside the publish folder)";
    }
    start = i + 1;
  }
  return std::nullopt;
}

}  // namespace kestrova
