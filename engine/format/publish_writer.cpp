#include "engine/format/publish_writer.hpp"

#include "doc/publish.hpp"
#include "engine/format/doc_json_writer.hpp"

namespace kestrova {
namespace {

void head(DocJsonWriter& w, const char* key, bool enabled, const std::string& output) {
  w.key(key);
  w.begin_object();
  w.field_bool("enabled", enabled);
  w.field_string("output", output);
}

void range(DocJsonWriter& w, const FrameRange& r) {
  w.key("range");
  w.begin_object();
  if (r.from) w.field_u64("from", *r.from);
  if (r.to) w.field_u64("to", *r.to);
  w.end_object();
}

template <class Animated>
void animated(DocJsonWriter& w, const char* key, const Animated& s) {
  head(w, key, s.enabled, s.output);
  range(w, s.range);
  w.field_f32("scale", s.scale);
  w.field_u64("loop", s.loop);
  w.field_bool("background", s.background);
  w.end_object();
}

}  // namespace

void write_publish_profile(DocJsonWriter& w, const PublishProfile& p) {
  w.begin_object();
  head(w, "html", p.html.enabled, p.html.output);
  w.field_string("title", p.html.title);
  w.field_bool("sound", p.html.sound);
  w.field_bool("fit", p.html.fit);
  w.end_object();

  head(w, "gif", p.gif.enabled, p.gif.output);
  range(w, p.gif.range);
  w.field_f32("scale", p.gif.scale);
  w.field_bool("loop", p.gif.loop);
  w.end_object();

  animated(w, "apng", p.apng);
  animated(w, "webp", p.webp);

  head(w, "video", p.video.enabled, p.video.output);
  range(w, p.video.range);
  w.field_f32("scale", p.video.scale);
  w.field_bool("audio", p.video.audio);
  w.end_object();

  head(w, "lottie", p.lottie.enabled, p.lottie.output);
  range(w, p.lottie.range);
  w.field_bool("background", p.lottie.background);
  w.end_object();

  head(w, "sprite_sheet", p.sprite_sheet.enabled, p.sprite_sheet.output);
  range(w, p.sprite_sheet.range);
  w.field_f32("scale", p.sprite_sheet.scale);
  w.field_u64("columns", p.sprite_sheet.columns);
  w.field_u64("padding", p.sprite_sheet.padding);
  w.field_bool("background", p.sprite_sheet.background);
  w.end_object();

  head(w, "png_sequence", p.png_sequence.enabled, p.png_sequence.output);
  range(w, p.png_sequence.range);
  w.field_f32("scale", p.png_sequence.scale);
  w.field_bool("background", p.png_sequence.background);
  w.end_object();

  head(w, "png", p.png.enabled, p.png.output);
  w.field_u64("frame", p.png.frame);
  w.field_f32("scale", p.png.scale);
  w.field_bool("background", p.png.background);
  w.end_object();

  head(w, "svg", p.svg.enabled, p.svg.output);
  w.field_u64("frame", p.svg.frame);
  w.end_object();

  head(w, "audio", p.audio.enabled, p.audio.output);
  range(w, p.audio.range);
  w.field_u64("rate", p.audio.rate);
  w.field_u64("bits", p.audio.bits);
  w.end_object();
  w.end_object();
}

}  // namespace kestrova
