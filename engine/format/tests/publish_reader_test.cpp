#include "engine/format/publish_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<PublishProfile, ReadError> profile(std::string_view text) {
  return read_text(text, doc_read_publish_profile_record);
}

std::string fault(std::string_view text) {
  const auto r = profile(text);
  return r ? "ok" : r.error().message;
}

bool profiles_equal(const PublishProfile& a, const PublishProfile& b) {
  return a.html == b.html && a.gif == b.gif && a.apng == b.apng && a.webp == b.webp &&
         a.video == b.video && a.lottie == b.lottie && a.sprite_sheet == b.sprite_sheet &&
         a.png_sequence == b.png_sequence && a.png == b.png && a.svg == b.svg && a.audio == b.audio;
}

TEST(PublishReader, EmptyFormsGiveTheDefaultProfile) {
  for (std::string_view text : {"{}", "[]", R"({"GIF": {"enabled": true}})"}) {
    const auto r = profile(text);
    ASSERT_TRUE(r) << text;
    EXPECT_TRUE(profiles_equal(*r, default_publish_profile())) << text;
  }
  // The defaults that tell formats apart, spelled out.
  const PublishProfile d = default_publish_profile();
  EXPECT_TRUE(d.html.enabled);
  EXPECT_EQ(d.apng.output, "{name}_animated.png");
  EXPECT_EQ(d.video.output, "{name}.webm");
  EXPECT_TRUE(d.png.background && d.png_sequence.background);
  EXPECT_FALSE(d.lottie.background || d.sprite_sheet.background || d.webp.background);
  EXPECT_EQ(d.audio.rate, 44100u);
  EXPECT_EQ(d.audio.bits, 16u);
}

TEST(PublishReader, ARecordGivenKeepsTheOtherFormatsDefaults) {
  const auto r = profile(
      R"({"gif": {"enabled": true, "dither": true}, "html": {"enabled": false},
          "apng": [true, "a.png", {}, 2, 5, true],
          "sprite_sheet": {"columns": 0, "padding": 1000000, "range": {"from": null, "to": 9}},
          "lottie": {"range": [3]}, "audio": [true, "s.wav"], "svg": {"frame": 2, "scale": 2},
          "png": {"frame": 2, "scale": 2}})");
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_TRUE(r->gif.enabled);
  EXPECT_EQ(r->gif.output, "{name}.gif");
  EXPECT_TRUE(r->gif.loop);
  EXPECT_FALSE(r->html.enabled);
  EXPECT_EQ(r->html.output, "{name}.html");
  EXPECT_TRUE(r->html.sound && r->html.fit);
  EXPECT_EQ(r->apng, (ApngSettings{true, "a.png", {}, 2, 5, true}));
  EXPECT_EQ(r->sprite_sheet.padding, 1000000u);
  EXPECT_EQ(r->sprite_sheet.range, (FrameRange{std::nullopt, 9}));
  EXPECT_EQ(r->lottie.range, (FrameRange{3, std::nullopt}));
  EXPECT_EQ(r->audio, (AudioSettings{true, "s.wav", {}, 44100, 16}));
  EXPECT_EQ(r->svg, (SvgSettings{false, "{name}.svg", 2}));
  EXPECT_EQ(r->png.scale, 2);
  EXPECT_EQ(r->webp, WebpSettings{});

  const auto arrays = profile(R"([{"enabled": false}, {"enabled": true}])");
  ASSERT_TRUE(arrays);
  EXPECT_FALSE(arrays->html.enabled);
  EXPECT_TRUE(arrays->gif.enabled);
  EXPECT_EQ(arrays->video, VideoSettings{});
}

TEST(PublishReader, OnlyKindsAreChecked) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected struct PublishProfile"},
      {R"({"gif": null})", "invalid type: null, expected struct GifSettings"},
      {R"({"gif": {"loop": 3}})", "invalid type: integer `3`, expected a boolean"},
      {R"({"apng": {"loop": 3}})", "ok"},
      {R"({"apng": {"loop": true}})", "invalid type: boolean `true`, expected u32"},
      {R"({"gif": {"range": null}})", "invalid type: null, expected struct FrameRange"},
      {R"({"gif": {"range": {"from": -1}}})", "invalid value: integer `-1`, expected u32"},
      {R"({"gif": {"range": {"from": 9, "to": 2}}})", "ok"},
      {R"({"gif": {"range": {"to": 1, "to": 2}}})", "duplicate field `to`"},
      {R"({"gif": {"scale": -1}, "webp": {"scale": 0}})", "ok"},
      {R"({"gif": {"scale": "2"}})", "invalid type: string \"2\", expected f32"},
      {R"({"gif": {"output": "../x.gif"}, "png": {"output": ""}})", "ok"},
      {R"({"gif": {"output": null}})", "invalid type: null, expected a string"},
      {R"({"gif": {"scale": 1, "scale": 2}})", "duplicate field `scale`"},
      {R"({"png": {}, "png": {}})", "duplicate field `png`"},
      {R"({"gif": [true, "a.gif", {}, 1.0, true, 1]})", "trailing characters"},
      {R"({"svg": [false, "a", 0, 1]})", "trailing characters"},
      {R"({"png": {"frame": 1.5}})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"png": {"frame": 4294967296}})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"audio": {"bits": 7, "rate": 0, "range": {}, "frame": 1}})", "ok"},
      {R"({"video": {"audio": 1}})", "invalid type: integer `1`, expected a boolean"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

TEST(PublishReader, ACommandValueReadsByTheSameRules) {
  const auto r = doc_read_publish_profile_value(
      Json::parse(R"({"webp": {"enabled": true, "loop": 2}, "png": [true]})"));
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_TRUE(r->webp.enabled);
  EXPECT_EQ(r->webp.loop, 2u);
  EXPECT_TRUE(r->png.enabled);
  EXPECT_TRUE(r->html.enabled);

  const auto long_array =
      doc_read_publish_profile_value(Json::parse(R"({"gif": [true, "a.gif", {}, 1.0, true, 1]})"));
  ASSERT_FALSE(long_array);
  EXPECT_EQ(long_array.error().message, "invalid length 6, expected fewer elements in array");
  EXPECT_FALSE(long_array.error().position);
}

}  // namespace
}  // namespace kestrova
