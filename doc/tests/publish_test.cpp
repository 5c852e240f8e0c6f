#include "doc/publish_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string repeat(std::string_view piece, int n) {
  std::string s;
  for (int k = 0; k < n; ++k)
    s += piece;
  return s;
}

TEST(PublishProfile, DefaultProfileIsNormalAndPublishesHtmlOnly) {
  const PublishProfile defaults = default_publish_profile();
  PublishProfile normalized = defaults;
  normalize_publish_profile(normalized);
  EXPECT_TRUE(publish_profile_equal(normalized, defaults));
  EXPECT_EQ(enabled_publish_targets(defaults), std::vector<PublishTarget>{PublishTarget::html});

  const char* outputs[] = {"{name}.html", "{name}.gif",  "{name}_animated.png", "{name}.webp",
                           "{name}.webm", "{name}.json", "{name}_sheet.png",    "{name}_frames",
                           "{name}.png",  "{name}.svg",  "{name}.wav"};
  for (int i = 0; i < kPublishTargetCount; ++i) {
    const auto target = static_cast<PublishTarget>(i);
    EXPECT_EQ(publish_target_output(defaults, target), outputs[i]);
    EXPECT_EQ(publish_output_name_check(outputs[i]), std::nullopt) << outputs[i];
  }
}

TEST(PublishProfile, TargetNamesRoundTrip) {
  const char* names[] = {"html",         "gif",          "apng", "webp", "video", "lottie",
                         "sprite_sheet", "png_sequence", "png",  "svg",  "audio"};
  for (int i = 0; i < kPublishTargetCount; ++i) {
    const auto target = static_cast<PublishTarget>(i);
    EXPECT_EQ(publish_target_name(target), names[i]);
    EXPECT_EQ(publish_target_from_name(names[i]), target);
  }
  EXPECT_EQ(publish_target_from_name(" GIF\t"), PublishTarget::gif);
  EXPECT_EQ(publish_target_from_name("sprite sheet"), std::nullopt);
  EXPECT_EQ(publish_target_from_name(""), std::nullopt);
}

TEST(PublishProfile, OutputNamesAreCutAndBlankOnesRestored) {
  struct Case {
    std::string output;
    std::string normalized;
  };
  const Case cases[] = {
      {"   ", "{name}.gif"},
      {"", "{name}.gif"},
      {"\t\xE3\x80\x80", "{name}.gif"},  // tab and ideographic space
      {std::string(600, 'x'), std::string(512, 'x')},
      {repeat("\xC3\xA9", 600), repeat("\xC3\xA9", 512)},  // characters, not bytes
      {" out.gif ", " out.gif "},                          // kept as written
  };
  for (const Case& c : cases) {
    PublishProfile p = default_publish_profile();
    p.gif.output = c.output;
    normalize_publish_profile(p);
    EXPECT_EQ(p.gif.output, c.normalized);
  }

  // Every target gets its own default back.
  PublishProfile blank = default_publish_profile();
  blank.html.output = blank.apng.output = blank.png_sequence.output = blank.audio.output = " ";
  normalize_publish_profile(blank);
  EXPECT_TRUE(publish_profile_equal(blank, default_publish_profile()));
}

TEST(PublishProfile, TitleKeeps256Characters) {
  PublishProfile p = default_publish_profile();
  p.html.title = repeat("\xE6\x97\xA5", 300);
  normalize_publish_profile(p);
  EXPECT_EQ(p.html.title, repeat("\xE6\x97\xA5", 256));
  EXPECT_TRUE(utf8_is_valid(p.html.title));
}

TEST(PublishProfile, ScalesAreHeldToPositiveAtMostEight) {
  struct Case {
    float scale;
    float normalized;
  };
  const Case cases[] = {{0, 1},  {-2, 1}, {kNaN, 1},      {kInf, 1},       {-kInf, 1},
                        {12, 8}, {8, 8},  {0.25f, 0.25f}, {1e-30f, 1e-30f}};
  for (const Case& c : cases) {
    PublishProfile p = default_publish_profile();
    p.gif.scale = p.apng.scale = p.webp.scale = p.video.scale = c.scale;
    p.sprite_sheet.scale = p.png_sequence.scale = p.png.scale = c.scale;
    normalize_publish_profile(p);
    for (float s : {p.gif.scale, p.apng.scale, p.webp.scale, p.video.scale, p.sprite_sheet.scale,
                    p.png_sequence.scale, p.png.scale})
      EXPECT_EQ(s, c.normalized) << c.scale;
  }
}

TEST(PublishProfile, CountsAndAudioAreCapped) {
  struct Case {
    std::uint32_t rate, bits;
    std::uint32_t want_rate, want_bits;
  };
  const Case cases[] = {
      {0, 8, 8000, 16},         {8000, 16, 8000, 16},     {8001, 24, 8001, 24},
      {500000, 32, 192000, 32}, {192000, 12, 192000, 16}, {44100, 0, 44100, 16},
  };
  for (const Case& c : cases) {
    PublishProfile p = default_publish_profile();
    p.audio.rate = c.rate;
    p.audio.bits = c.bits;
    normalize_publish_profile(p);
    EXPECT_EQ(p.audio.rate, c.want_rate) << c.rate;
    EXPECT_EQ(p.audio.bits, c.want_bits) << c.bits;
  }

  PublishProfile p = default_publish_profile();
  p.apng.loop = 70000;
  p.webp.loop = 65535;
  p.sprite_sheet.columns = 20000;
  p.sprite_sheet.padding = 300;
  normalize_publish_profile(p);
  EXPECT_EQ(p.apng.loop, 65535u);
  EXPECT_EQ(p.webp.loop, 65535u);
  EXPECT_EQ(p.sprite_sheet.columns, 10000u);
  EXPECT_EQ(p.sprite_sheet.padding, 256u);
}

TEST(PublishProfile, BackToFrontRangesAreSwapped) {
  PublishProfile p = default_publish_profile();
  const FrameRange reversed{30, 10};
  p.gif.range = p.apng.range = p.webp.range = p.video.range = reversed;
  p.lottie.range = p.sprite_sheet.range = p.png_sequence.range = p.audio.range = reversed;
  normalize_publish_profile(p);
  const FrameRange ordered{10, 30};
  for (const FrameRange& r :
       {p.gif.range, p.apng.range, p.webp.range, p.video.range, p.lottie.range,
        p.sprite_sheet.range, p.png_sequence.range, p.audio.range})
    EXPECT_EQ(r, ordered);

  PublishProfile one_end = default_publish_profile();
  one_end.gif.range = {std::nullopt, 10};
  one_end.video.range = {40, std::nullopt};
  normalize_publish_profile(one_end);
  EXPECT_EQ(one_end.gif.range, (FrameRange{std::nullopt, 10}));
  EXPECT_EQ(one_end.video.range, (FrameRange{40, std::nullopt}));
}

TEST(PublishProfile, OtherFieldsAreLeftAlone) {
  PublishProfile p = default_publish_profile();
  p.html.enabled = false;
  p.html.sound = false;
  p.gif.loop = false;
  p.png.frame = 4000000000u;
  p.svg.frame = 7;
  p.png.background = false;
  p.video.audio = false;
  p.svg.enabled = true;
  const PublishProfile before = p;
  normalize_publish_profile(p);
  EXPECT_TRUE(publish_profile_equal(p, before));
}

TEST(PublishProfile, NormalizingTwiceEqualsOnce) {
  PublishProfile p = default_publish_profile();
  p.html.output = repeat("\xC3\xA9", 700);
  p.html.title = repeat("t", 400);
  p.gif.output = " \t";
  p.gif.scale = kNaN;
  p.apng.scale = 100;
  p.apng.loop = 99999;
  p.webp.range = {9, 2};
  p.sprite_sheet.columns = 4000000000u;
  p.audio.rate = 1;
  p.audio.bits = 7;
  normalize_publish_profile(p);
  PublishProfile twice = p;
  normalize_publish_profile(twice);
  EXPECT_TRUE(publish_profile_equal(p, twice));
}

TEST(PublishProfile, EnabledTargetsComeInTargetOrder) {
  PublishProfile p = default_publish_profile();
  p.html.enabled = false;
  EXPECT_TRUE(enabled_publish_targets(p).empty());
  p.svg.enabled = true;
  p.html.enabled = true;
  EXPECT_EQ(enabled_publish_targets(p),
            (std::vector<PublishTarget>{PublishTarget::html, PublishTarget::svg}));
  p.audio.enabled = p.gif.enabled = p.sprite_sheet.enabled = true;
  EXPECT_EQ(enabled_publish_targets(p),
            (std::vector<PublishTarget>{PublishTarget::html, PublishTarget::gif,
                                        PublishTarget::sprite_sheet, PublishTarget::svg,
                                        PublishTarget::audio}));
}

TEST(PublishProfile, EqualityLooksAtEveryField) {
  const std::vector<std::function<void(PublishProfile&)>> edits = {
      [](PublishProfile& p) { p.html.title = "t"; },
      [](PublishProfile& p) { p.html.fit = false; },
      [](PublishProfile& p) { p.gif.range.from = 0; },
      [](PublishProfile& p) { p.apng.background = true; },
      [](PublishProfile& p) { p.webp.loop = 3; },
      [](PublishProfile& p) { p.video.output = "{name}.mp4"; },
      [](PublishProfile& p) { p.lottie.enabled = true; },
      [](PublishProfile& p) { p.sprite_sheet.padding = 1; },
      [](PublishProfile& p) { p.png_sequence.scale = 2; },
      [](PublishProfile& p) { p.png.frame = 1; },
      [](PublishProfile& p) { p.svg.frame = 1; },
      [](PublishProfile& p) { p.audio.bits = 24; },
      [](PublishProfile& p) { p.gif.scale = 1.5f; },
  };
  for (std::size_t k = 0; k < edits.size(); ++k) {
    PublishProfile changed = default_publish_profile();
    edits[k](changed);
    EXPECT_FALSE(publish_profile_equal(changed, default_publish_profile())) << k;
    EXPECT_TRUE(publish_profile_equal(changed, changed)) << k;
  }

  // IEEE equality: a NaN scale differs even from itself.
  PublishProfile nan = default_publish_profile();
  nan.png.scale = kNaN;
  EXPECT_FALSE(publish_profile_equal(nan, nan));
  PublishProfile zero = default_publish_profile(), negative_zero = zero;
  zero.png.scale = 0.0f;
  negative_zero.png.scale = -0.0f;
  EXPECT_TRUE(publish_profile_equal(zero, negative_zero));
}

TEST(PublishOutputName, NamesInsideThePublishFolderPass) {
  const std::string accepted[] = {
      "{name}.html", "web/{name}.html", "a\\b\\{name}.png", "a..b.png",
      ".hidden",     "./{name}.gif",    "{name}..png",      "\xE6\x97\xA5\xE6\x9C\xAC.svg"};
  for (const std::string& name : accepted)
    EXPECT_EQ(publish_output_name_check(name), std::nullopt) << name;
}

TEST(PublishOutputName, NamesLeavingTheFolderAreRefused) {
  const std::string empty = "the output name is empty";
  const std::string control = "the output name can't contain control characters";
  const std::string prefix =
      "the output name can't start with a drive or network prefix (it must name a file inside "
      "the publish folder)";
  const std::string absolute =
      "the output name can't be an absolute path (it must name a file inside the publish "
      "folder)";
  const std::string parent =
      "the output name can't contain \xE2\x80\x9C..\xE2\x80\x9D (it must name a file inside the "
      "publish folder)";
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"", empty},
      {"   ", empty},
      {"a\x01.png", control},
      {"a\nb.png", control},
      {"a\xC2\x85"
       "b.png",
       control},  // U+0085
      {"C:x.png", prefix},
      {"c:\\Users\\x.bat", prefix},
      {"\\\\server\\share\\x.png", prefix},
      {"//server/share/x.png", prefix},
      {"/etc/x.png", absolute},
      {"\\Windows\\x.png", absolute},
      {"../x.png", parent},
      {"..", parent},
      {"a/../../x.png", parent},
      {"a\\..\\x.png", parent},
      {"web/..", parent},
      {"a/... /x.png", parent},
  };
  for (const Case& c : cases)
    EXPECT_EQ(publish_output_name_check(c.name), std::optional<std::string>(c.message)) << c.name;
}

}  // namespace
}  // namespace kestrova
