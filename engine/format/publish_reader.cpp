#include "engine/format/publish_reader.hpp"

#include "engine/format/field_reader.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<FrameRange, 2> kFrameRangeSpec{
    "struct FrameRange",
    {{
        field<&FrameRange::from>("from"),
        field<&FrameRange::to>("to"),
    }},
};

constexpr RecordSpec<HtmlSettings, 5> kHtmlSpec{
    "struct HtmlSettings",
    {{
        field<&HtmlSettings::enabled>("enabled"),
        field<&HtmlSettings::output>("output"),
        field<&HtmlSettings::title>("title"),
        field<&HtmlSettings::sound>("sound"),
        field<&HtmlSettings::fit>("fit"),
    }},
};

constexpr RecordSpec<GifSettings, 5> kGifSpec{
    "struct GifSettings",
    {{
        field<&GifSettings::enabled>("enabled"),
        field<&GifSettings::output>("output"),
        field<&GifSettings::range, doc_read_frame_range>("range"),
        field<&GifSettings::scale>("scale"),
        field<&GifSettings::loop>("loop"),
    }},
};

// APNG and WebP share their keys.
template <class T>
constexpr RecordSpec<T, 6> animated_spec(std::string_view expecting) {
  return {expecting,
          {{
              field<&T::enabled>("enabled"),
              field<&T::output>("output"),
              field<&T::range, doc_read_frame_range>("range"),
              field<&T::scale>("scale"),
              field<&T::loop>("loop"),
              field<&T::background>("background"),
          }}};
}
constexpr auto kApngSpec = animated_spec<ApngSettings>("struct ApngSettings");
constexpr auto kWebpSpec = animated_spec<WebpSettings>("struct WebpSettings");

constexpr RecordSpec<VideoSettings, 5> kVideoSpec{
    "struct VideoSettings",
    {{
        field<&VideoSettings::enabled>("enabled"),
        field<&VideoSettings::output>("output"),
        field<&VideoSettings::range, doc_read_frame_range>("range"),
        field<&VideoSettings::scale>("scale"),
        field<&VideoSettings::audio>("audio"),
    }},
};

constexpr RecordSpec<LottieSettings, 4> kLottieSpec{
    "struct LottieSettings",
    {{
        field<&LottieSettings::enabled>("enabled"),
        field<&LottieSettings::output>("output"),
        field<&LottieSettings::range, doc_read_frame_range>("range"),
        field<&LottieSettings::background>("background"),
    }},
};

constexpr RecordSpec<SpriteSheetSettings, 7> kSpriteSheetSpec{
    "struct SpriteSheetSettings",
    {{
        field<&SpriteSheetSettings::enabled>("enabled"),
        field<&SpriteSheetSettings::output>("output"),
        field<&SpriteSheetSettings::range, doc_read_frame_range>("range"),
        field<&SpriteSheetSettings::scale>("scale"),
        field<&SpriteSheetSettings::columns>("columns"),
        field<&SpriteSheetSettings::padding>("padding"),
        field<&SpriteSheetSettings::background>("background"),
    }},
};

constexpr RecordSpec<PngSequenceSettings, 5> kPngSequenceSpec{
    "struct PngSequenceSettings",
    {{
        field<&PngSequenceSettings::enabled>("enabled"),
        field<&PngSequenceSettings::output>("output"),
        field<&PngSequenceSettings::range, doc_read_frame_range>("range"),
        field<&PngSequenceSettings::scale>("scale"),
        field<&PngSequenceSettings::background>("background"),
    }},
};

constexpr RecordSpec<PngSettings, 5> kPngSpec{
    "struct PngSettings",
    {{
        field<&PngSettings::enabled>("enabled"),
        field<&PngSettings::output>("output"),
        field<&PngSettings::frame>("frame"),
        field<&PngSettings::scale>("scale"),
        field<&PngSettings::background>("background"),
    }},
};

constexpr RecordSpec<SvgSettings, 3> kSvgSpec{
    "struct SvgSettings",
    {{
        field<&SvgSettings::enabled>("enabled"),
        field<&SvgSettings::output>("output"),
        field<&SvgSettings::frame>("frame"),
    }},
};

constexpr RecordSpec<AudioSettings, 5> kAudioSpec{
    "struct AudioSettings",
    {{
        field<&AudioSettings::enabled>("enabled"),
        field<&AudioSettings::output>("output"),
        field<&AudioSettings::range, doc_read_frame_range>("range"),
        field<&AudioSettings::rate>("rate"),
        field<&AudioSettings::bits>("bits"),
    }},
};

// The profile's members start at the default profile's records, so a format
// left out keeps its default.
constexpr RecordSpec<PublishProfile, 11> kProfileSpec{
    "struct PublishProfile",
    {{
        field<&PublishProfile::html, doc_read_html_settings>("html"),
        field<&PublishProfile::gif, doc_read_gif_settings>("gif"),
        field<&PublishProfile::apng, doc_read_apng_settings>("apng"),
        field<&PublishProfile::webp, doc_read_webp_settings>("webp"),
        field<&PublishProfile::video, doc_read_video_settings>("video"),
        field<&PublishProfile::lottie, doc_read_lottie_settings>("lottie"),
        field<&PublishProfile::sprite_sheet, doc_read_sprite_sheet_settings>("sprite_sheet"),
        field<&PublishProfile::png_sequence, doc_read_png_sequence_settings>("png_sequence"),
        field<&PublishProfile::png, doc_read_png_settings>("png"),
        field<&PublishProfile::svg, doc_read_svg_settings>("svg"),
        field<&PublishProfile::audio, doc_read_audio_settings>("audio"),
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
