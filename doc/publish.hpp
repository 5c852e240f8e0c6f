#pragma once
// The document's publish profile: one settings record per target, in the
// fixed target order that is also the listing and publishing order. `output`
// is a name template holding "{name}".

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova {

enum class PublishTarget : std::uint8_t {
  html,
  gif,
  apng,
  webp,
  video,
  lottie,
  sprite_sheet,
  png_sequence,
  png,
  svg,
  audio,
};
inline constexpr int kPublishTargetCount = 11;

// 0-based frames; none: from the first frame / to the last.
struct FrameRange {
  std::optional<std::uint32_t> from;
  std::optional<std::uint32_t> to;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

struct HtmlSettings {
  bool enabled = true;
  std::string output = "{name}.html";
  std::string title;
  bool sound = true;
  bool fit = true;
  friend bool operator==(const HtmlSettings&, const HtmlSettings&) = default;
};
struct GifSettings {
  bool enabled = false;
  std::string output = "{name}.gif";
  FrameRange range;
  float scale = 1;
  bool loop = true;
  friend bool operator==(const GifSettings&, const GifSettings&) = default;
};
struct ApngSettings {
  bool enabled = false;
  std::string output = "{name}_animated.png";
  FrameRange range;
  float scale = 1;
  std::uint32_t loop = 0;
  bool background = false;
  friend bool operator==(const ApngSettings&, const ApngSettings&) = default;
};
struct WebpSettings {
  bool enabled = false;
  std::string output = "{name}.webp";
  FrameRange range;
  float scale = 1;
  std::uint32_t loop = 0;
  bool background = false;
  friend bool operator==(const WebpSettings&, const WebpSettings&) = default;
};
struct VideoSettings {
  bool enabled = false;
  std::string output = "{name}.webm";
  FrameRange range;
  float scale = 1;
  bool audio = true;
  friend bool operator==(const VideoSettings&, const VideoSettings&) = default;
};
struct LottieSettings {
  bool enabled = false;
  std::string output = "{name}.json";
  FrameRange range;
  bool background = false;
  friend bool operator==(const LottieSettings&, const LottieSettings&) = default;
};
struct SpriteSheetSettings {
  bool enabled = false;
  std::string output = "{name}_sheet.png";
  FrameRange range;
  float scale = 1;
  std::uint32_t columns = 0;
  std::uint32_t padding = 0;
  bool background = false;
  friend bool operator==(const SpriteSheetSettings&, const SpriteSheetSettings&) = default;
};
struct PngSequenceSettings {
  bool enabled = false;
  std::string output = "{name}_frames";
  FrameRange range;
  float scale = 1;
  bool background = true;
  friend bool operator==(const PngSequenceSettings&, const PngSequenceSettings&) = default;
};
struct PngSettings {
  bool enabled = false;
  std::string output = "{name}.png";
  std::uint32_t frame = 0;
  float scale = 1;
  bool background = true;
  friend bool operator==(const PngSettings&, const PngSettings&) = default;
};
struct SvgSettings {
  bool enabled = false;
  std::string output = "{name}.svg";
  std::uint32_t frame = 0;
  friend bool operator==(const SvgSettings&, const SvgSettings&) = default;
};
struct AudioSettings {
  bool enabled = false;
  std::string output = "{name}.wav";
  FrameRange range;
  std::uint32_t rate = 44100;
  std::uint32_t bits = 16;
  friend bool operator==(const AudioSettings&, const AudioSettings&) = default;
};

// Member defaults are the default profile every new document gets.
struct PublishProfile {
  HtmlSettings html;
  GifSettings gif;
  ApngSettings apng;
  WebpSettings webp;
  VideoSettings video;
  LottieSettings lottie;
  SpriteSheetSettings sprite_sheet;
  PngSequenceSettings png_sequence;
  PngSettings png;
  SvgSettings svg;
  AudioSettings audio;
};

inline PublishProfile default_publish_profile() {
  return PublishProfile{};
}

}  // namespace kestrova
