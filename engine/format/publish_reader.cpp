#include "engine/format/publish_reader.hpp"

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

// Readers of the keys the formats share, aimed at a member.
template <class T>
void enabled_at(Cursor& c, T& s) {
  s.enabled = doc_json_read_bool(c);
}
template <class T>
void output_at(Cursor& c, T& s) {
  s.output = doc_json_read_string(c);
}
template <class T>
void range_at(Cursor& c, T& s) {
  s.range = doc_read_frame_range(c);
}
template <class T>
void scale_at(Cursor& c, T& s) {
  s.scale = doc_json_read_f32(c);
}
template <class T>
void background_at(Cursor& c, T& s) {
  s.background = doc_json_read_bool(c);
}
template <class T, std::uint32_t T::*M>
void u32_at(Cursor& c, T& s) {
  s.*M = doc_json_read_u32(c);
}
template <class T, bool T::*M>
void bool_at(Cursor& c, T& s) {
  s.*M = doc_json_read_bool(c);
}

constexpr RecordSpec<FrameRange, 2> kFrameRangeSpec{
    "struct FrameRange",
    {{
        {"from", false, [](Cursor& c, FrameRange& r) { r.from = doc_json_read_opt_u32(c); }},
        {"to", false, [](Cursor& c, FrameRange& r) { r.to = doc_json_read_opt_u32(c); }},
    }},
};

constexpr RecordSpec<HtmlSettings, 5> kHtmlSpec{
    "struct HtmlSettings",
    {{
        {"enabled", false, enabled_at<HtmlSettings>},
        {"output", false, output_at<HtmlSettings>},
        {"title", false, [](Cursor& c, HtmlSettings& s) { s.title = doc_json_read_string(c); }},
        {"sound", false, bool_at<HtmlSettings, &HtmlSettings::sound>},
        {"fit", false, bool_at<HtmlSettings, &HtmlSettings::fit>},
    }},
};

constexpr RecordSpec<GifSettings, 5> kGifSpec{
    "struct GifSettings",
    {{
        {"enabled", false, enabled_at<GifSettings>},
        {"output", false, output_at<GifSettings>},
        {"range", false, range_at<GifSettings>},
        {"scale", false, scale_at<GifSettings>},
        {"loop", false, bool_at<GifSettings, &GifSettings::loop>},
    }},
};

// APNG and WebP share their keys.
template <class T>
constexpr RecordSpec<T, 6> animated_spec(std::string_view expecting) {
  return {expecting,
          {{
              {"enabled", false, enabled_at<T>},
              {"output", false, output_at<T>},
              {"range", false, range_at<T>},
              {"scale", false, scale_at<T>},
              {"loop", false, u32_at<T, &T::loop>},
              {"background", false, background_at<T>},
          }}};
}
constexpr auto kApngSpec = animated_spec<ApngSettings>("struct ApngSettings");
constexpr auto kWebpSpec = animated_spec<WebpSettings>("struct WebpSettings");

constexpr RecordSpec<VideoSettings, 5> kVideoSpec{
    "struct VideoSettings",
    {{
        {"enabled", false, enabled_at<VideoSettings>},
        {"output", false, output_at<VideoSettings>},
        {"range", false, range_at<VideoSettings>},
        {"scale", false, scale_at<VideoSettings>},
        {"audio", false, bool_at<VideoSettings, &VideoSettings::audio>},
    }},
};

constexpr RecordSpec<LottieSettings, 4> kLottieSpec{
    "struct LottieSettings",
    {{
        {"enabled", false, enabled_at<LottieSettings>},
        {"output", false, output_at<LottieSettings>},
        {"range", false, range_at<LottieSettings>},
        {"background", false, background_at<LottieSettings>},
    }},
};

constexpr RecordSpec<SpriteSheetSettings, 7> kSpriteSheetSpec{
    "struct SpriteSheetSettings",
    {{
        {"enabled", false, enabled_at<SpriteSheetSettings>},
        {"output", false, output_at<SpriteSheetSettings>},
        {"range", false, range_at<SpriteSheetSettings>},
        {"scale", false, scale_at<SpriteSheetSettings>},
        {"columns", false, u32_at<SpriteSheetSettings, &SpriteSheetSettings::columns>},
        {"padding", false, u32_at<SpriteSheetSettings, &SpriteSheetSettings::padding>},
        {"background", false, background_at<SpriteSheetSettings>},
    }},
};

constexpr RecordSpec<PngSequenceSettings, 5> kPngSequenceSpec{
    "struct PngSequenceSettings",
    {{
        {"enabled", false, enabled_at<PngSequenceSettings>},
        {"output", false, output_at<PngSequenceSettings>},
        {"range", false, range_at<PngSequenceSettings>},
        {"scale", false, scale_at<PngSequenceSettings>},
        {"background", false, background_at<PngSequenceSettings>},
    }},
};

constexpr RecordSpec<PngSettings, 5> kPngSpec{
    "struct PngSettings",
    {{
        {"enabled", false, enabled_at<PngSettings>},
        {"output", false, output_at<PngSettings>},
        {"frame", false, u32_at<PngSettings, &PngSettings::frame>},
        {"scale", false, scale_at<PngSettings>},
        {"background", false, background_at<PngSettings>},
    }},
};

constexpr RecordSpec<SvgSettings, 3> kSvgSpec{
    "struct SvgSettings",
    {{
        {"enabled", false, enabled_at<SvgSettings>},
        {"output", false, output_at<SvgSettings>},
        {"frame", false, u32_at<SvgSettings, &SvgSettings::frame>},
    }},
};

constexpr RecordSpec<AudioSettings, 5> kAudioSpec{
    "struct AudioSettings",
    {{
        {"enabled", false, enabled_at<AudioSettings>},
        {"output", false, output_at<AudioSettings>},
        {"range", false, range_at<AudioSettings>},
        {"rate", false, u32_at<AudioSettings, &AudioSettings::rate>},
        {"bits", false, u32_at<AudioSettings, &AudioSettings::bits>},
    }},
};

// The profile's members start at the default profile's records, so a format
// left out keeps its default.
constexpr RecordSpec<PublishProfile, 11> kProfileSpec{
    "struct PublishProfile",
    {{
        {"html", false, [](Cursor& c, PublishProfile& p) { p.html = doc_read_html_settings(c); }},
        {"gif", false, [](Cursor& c, PublishProfile& p) { p.gif = doc_read_gif_settings(c); }},
        {"apng", false, [](Cursor& c, PublishProfile& p) { p.apng = doc_read_apng_settings(c); }},
        {"webp", false, [](Cursor& c, PublishProfile& p) { p.webp = doc_read_webp_settings(c); }},
        {"video", false,
         [](Cursor& c, PublishProfile& p) { p.video = doc_read_video_settings(c); }},
        {"lottie", false,
         [](Cursor& c, PublishProfile& p) { p.lottie = doc_read_lottie_settings(c); }},
        {"sprite_sheet", false,
         [](Cursor& c, PublishProfile& p) { p.sprite_sheet = doc_read_sprite_sheet_settings(c); }},
        {"png_sequence", false,
         [](Cursor& c, PublishProfile& p) { p.png_sequence = doc_read_png_sequence_settings(c); }},
        {"png", false, [](Cursor& c, PublishProfile& p) { p.png = doc_read_png_settings(c); }},
        {"svg", false, [](Cursor& c, PublishProfile& p) { p.svg = doc_read_svg_settings(c); }},
        {"audio", false,
         [](Cursor& c, PublishProfile& p) { p.audio = doc_read_audio_settings(c); }},
    }},
};

template <const auto& spec, class T>
T read_settings(Cursor& c) {
  T settings;
  read_record<spec>(c, settings);
  return settings;
}

}  // namespace

Shared<PublishProfile> doc_read_publish_profile(Cursor& c) {
  Shared<PublishProfile> profile = Shared<PublishProfile>::make(default_publish_profile());
  read_record<kProfileSpec>(c, profile.make_mut());
  return profile;
}

PublishProfile doc_read_publish_profile_record(Cursor& c) {
  PublishProfile profile = default_publish_profile();
  read_record<kProfileSpec>(c, profile);
  return profile;
}

std::expected<PublishProfile, ReadError> doc_read_publish_profile_value(const Json& value) {
  return read_json_value(value, doc_read_publish_profile_record);
}

FrameRange doc_read_frame_range(Cursor& c) {
  return read_settings<kFrameRangeSpec, FrameRange>(c);
}

std::optional<std::uint32_t> doc_json_read_opt_u32(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_u32(c);
}

HtmlSettings doc_read_html_settings(Cursor& c) {
  return read_settings<kHtmlSpec, HtmlSettings>(c);
}
GifSettings doc_read_gif_settings(Cursor& c) {
  return read_settings<kGifSpec, GifSettings>(c);
}
ApngSettings doc_read_apng_settings(Cursor& c) {
  return read_settings<kApngSpec, ApngSettings>(c);
}
WebpSettings doc_read_webp_settings(Cursor& c) {
  return read_settings<kWebpSpec, WebpSettings>(c);
}
VideoSettings doc_read_video_settings(Cursor& c) {
  return read_settings<kVideoSpec, VideoSettings>(c);
}
LottieSettings doc_read_lottie_settings(Cursor& c) {
  return read_settings<kLottieSpec, LottieSettings>(c);
}
SpriteSheetSettings doc_read_sprite_sheet_settings(Cursor& c) {
  return read_settings<kSpriteSheetSpec, SpriteSheetSettings>(c);
}
PngSequenceSettings doc_read_png_sequence_settings(Cursor& c) {
  return read_settings<kPngSequenceSpec, PngSequenceSettings>(c);
}
PngSettings doc_read_png_settings(Cursor& c) {
  return read_settings<kPngSpec, PngSettings>(c);
}
SvgSettings doc_read_svg_settings(Cursor& c) {
  return read_settings<kSvgSpec, SvgSettings>(c);
}
AudioSettings doc_read_audio_settings(Cursor& c) {
  return read_settings<kAudioSpec, AudioSettings>(c);
}

}  // namespace kestrova
