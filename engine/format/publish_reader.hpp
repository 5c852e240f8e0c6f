#pragma once
// The publish profile: one settings record per output format. Every key of
// every record is optional (an absent format takes the default profile's
// record), and only the kinds of the values are checked; names and bounds
// are the publish step's business. The same readers serve the document text
// and a command's value (Cursor over a Json).

#include <cstdint>
#include <expected>
#include <optional>

#include "base/json.hpp"
#include "base/shared.hpp"
#include "doc/publish.hpp"

namespace kestrova {

class Cursor;
struct ReadError;

Shared<PublishProfile> doc_read_publish_profile(Cursor& c);  // {}: the defaults
PublishProfile doc_read_publish_profile_record(Cursor& c);
std::expected<PublishProfile, ReadError> doc_read_publish_profile_value(const Json& value);

FrameRange doc_read_frame_range(Cursor& c);

HtmlSettings doc_read_html_settings(Cursor& c);
GifSettings doc_read_gif_settings(Cursor& c);
ApngSettings doc_read_apng_settings(Cursor& c);
WebpSettings doc_read_webp_settings(Cursor& c);
VideoSettings doc_read_video_settings(Cursor& c);
LottieSettings doc_read_lottie_settings(Cursor& c);
SpriteSheetSettings doc_read_sprite_sheet_settings(Cursor& c);
PngSequenceSettings doc_read_png_sequence_settings(Cursor& c);
PngSettings doc_read_png_settings(Cursor& c);
SvgSettings doc_read_svg_settings(Cursor& c);
AudioSettings doc_read_audio_settings(Cursor& c);

}  // namespace kestrova
