#include "engine/format/keyframe_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<std::vector<Shared<Keyframe>>, ReadError> keyframes(std::string_view text) {
  return read_text(text, doc_read_keyframes);
}

TEST(KeyframeReader, StartAndDurationRequiredTheRestDefaulted) {
  for (std::string_view text :
       {R"([{"start": 4, "duration": 0}])",
        R"([{"start": 4, "duration": 0, "elements": [], "tween": null, "label": ""}])",
        R"([{"duration": 0, "hints": [], "pose": [], "motion": null, "sound": null,
             "script": null, "start": 4}])",
        "[[4, 0]]"}) {
    const auto r = keyframes(text);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    ASSERT_EQ(r->size(), 1u);
    const Keyframe& k = *(*r)[0];
    EXPECT_EQ(k.start, 4u);
    EXPECT_EQ(k.duration, 0u);
    EXPECT_TRUE(k.elements.empty());
    EXPECT_EQ(k.tween, std::nullopt);
    EXPECT_EQ(k.motion, std::nullopt);
    EXPECT_TRUE(k.hints.empty());
    EXPECT_EQ(k.label, "");
    EXPECT_EQ(k.sound, std::nullopt);
    EXPECT_EQ(k.script, std::nullopt);
    EXPECT_TRUE(k.pose.empty());
  }
  const auto r = keyframes(
      R"([{"start": 0, "duration": 5, "label": "intro",
           "elements": [{"id": 1, "kind": "Camera"}, {"id": 2, "kind": "Camera"}]},
          [5, 5, [], null, null, [], "next"]])");
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0]->label, "intro");
  ASSERT_EQ((*r)[0]->elements.size(), 2u);
  EXPECT_EQ((*r)[0]->elements[1]->id, 2u);
  EXPECT_EQ((*r)[1]->start, 5u);
  EXPECT_EQ((*r)[1]->label, "next");
  EXPECT_TRUE((*r)[0].unique());
}

TEST(KeyframeReader, Tweens) {
  const auto plain = keyframes(R"([{"start": 0, "duration": 1, "tween": {}}])");
  ASSERT_TRUE(plain) << plain.error().text();
  ASSERT_TRUE((*plain)[0]->tween);
  EXPECT_EQ(*(*plain)[0]->tween, Tween{});

  const auto shaped = keyframes(
      R"([{"start": 0, "duration": 1, "tween": {"kind": "Shape", "orient": true, "groups": [],
                                                 "keep_area": true}}])");
  ASSERT_TRUE(shaped) << shaped.error().text();
  const Tween& t = *(*shaped)[0]->tween;
  EXPECT_EQ(t.kind, TweenKind::Shape);
  EXPECT_TRUE(t.orient);
  EXPECT_TRUE(t.keep_area);
  EXPECT_EQ(t.easing, Easing{});
  const auto classic = keyframes(R"([{"start": 0, "duration": 1, "tween": {"kind": "Classic"}}])");
  ASSERT_TRUE(classic);
  EXPECT_EQ((*classic)[0]->tween->kind, TweenKind::Classic);
}

TEST(KeyframeReader, RequiredKeysAndParticularMessages) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected a sequence"},
      {R"([{"duration": 1}])", "missing field `start`"},
      {R"([{"start": 1}])", "missing field `duration`"},
      {"[[0]]", "invalid length 1, expected struct Keyframe with 10 elements"},
      {R"([{"start": -1, "duration": 1}])", "invalid value: integer `-1`, expected u32"},
      {R"([{"start": 4294967296, "duration": 1}])",
       "invalid value: integer `4294967296`, expected u32"},
      {R"([{"start": 0, "duration": 1, "label": null}])", "invalid type: null, expected a string"},
      {R"([{"start": 0, "duration": 1, "hints": null}])",
       "invalid type: null, expected a sequence"},
      {R"([{"start": 0, "duration": 1, "elements": null}])",
       "invalid type: null, expected a sequence"},
      {R"([{"start": 0, "duration": 1, "tween": {"kind": "classic"}}])",
       "unknown variant `classic`, expected `Classic` or `Shape`"},
      {R"([{"start": 0, "duration": 1, "tween": 5}])",
       "invalid type: integer `5`, expected struct Tween"},
      {R"([{"start": 0, "duration": 1, "start": 0}])", "duplicate field `start`"},
      {R"([{"start": 0, "duration": 1, "tween": {"easing": "QuadIn"}}])", "ok"},
      {R"([{"start": 0, "duration": 1, "tween": {"groups": [["scale", "quadin"]]}}])",
       "unknown variant `quadin`, expected one of `Linear`, `QuadIn`, `QuadOut`, `QuadInOut`, "
       "`CubicIn`, `CubicOut`, `CubicInOut`, `Classic`, `CubicBezier`, `QuartIn`, `QuartOut`, "
       "`QuartInOut`, `QuintIn`, `QuintOut`, `QuintInOut`, `SineIn`, `SineOut`, `SineInOut`, "
       "`BackIn`, `BackOut`, `BackInOut`, `CircIn`, `CircOut`, `CircInOut`, `BounceIn`, "
       "`BounceOut`, `BounceInOut`, `ElasticIn`, `ElasticOut`, `ElasticInOut`, `Custom`, "
       "`Sampled`"},
      {R"([{"start": 0, "duration": 1, "motion": {}}])", "missing field `target`"},
      {R"([{"start": 0, "duration": 1, "hints": [{}]}])", "missing field `start`"},
      {R"([{"start": 0, "duration": 1, "sound": {"sound": 1}}])", "ok"},
      // A script is a tagged record: a sequence is no value of it.
      {R"([{"start": 0, "duration": 1, "script": []}])", "expected value"},
      {R"([{"start": 0, "duration": 1, "pose": [{"bone": 1, "angle": 0}]}])", "ok"},
      {R"([{"start": 0, "duration": 1, "pose": [{"bone": 1}]}])", "missing field `angle`"},
  };
  for (const Case& c : cases) {
    const auto r = keyframes(c.text);
    EXPECT_EQ(r ? "ok" : r.error().message, c.want) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
