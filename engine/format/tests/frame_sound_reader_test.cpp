#include "engine/format/frame_sound_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::string sound_fault(std::string_view text) {
  const auto r = read_text(text, doc_read_frame_sound);
  return r ? "ok" : r.error().message;
}

FrameSound sound_of(std::string_view text) {
  const auto r = read_text(text, doc_read_frame_sound);
  EXPECT_TRUE(r && *r) << text << ": " << (r ? "null" : r.error().text());
  return r && *r ? **r : FrameSound{};
}

TEST(FrameSoundReader, SoundAloneGivesTheFileDefaults) {
  for (std::string_view text : {R"({"sound": 7})", "[7]", R"({"volume": 3, "sound": 7})"}) {
    const FrameSound s = sound_of(text);
    EXPECT_EQ(s.sound, 7u);
    EXPECT_EQ(s.sync, SoundSync::event);
    EXPECT_EQ(s.repeat, 1u);
    EXPECT_FALSE(s.loop);
    EXPECT_EQ(s.effect, SoundEffect{});
  }
  EXPECT_EQ(sound_of(R"({"sound": 1, "repeat": 0})").repeat, 0u);
  EXPECT_EQ(sound_of(R"({"sound": 1, "sync": {"stream": null}})").sync, SoundSync::stream);
  const auto none = read_text("null", doc_read_frame_sound);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(FrameSoundReader, EffectsNamedOrCustom) {
  EXPECT_EQ(sound_of(R"({"sound": 1, "effect": "fade_out"})").effect.kind,
            SoundEffectKind::fade_out);
  EXPECT_EQ(sound_of(R"({"sound": 1, "effect": {"left_channel": null}})").effect.kind,
            SoundEffectKind::left_channel);
  const SoundEffect empty = sound_of(R"({"sound": 1, "effect": {"custom": []}})").effect;
  EXPECT_EQ(empty.kind, SoundEffectKind::custom);
  EXPECT_TRUE(empty.points.empty());
  // Kept as written: out of time order, levels above 1.
  const SoundEffect custom =
      sound_of(
          R"([1, "event", 1, false, {"custom": [[0.5, 1, 0], {"right": 3, "left": 0, "at": 0.25}]}])")
          .effect;
  ASSERT_EQ(custom.points.size(), 2u);
  EXPECT_EQ(custom.points[0], (EnvelopePoint{0.5, 1, 0}));
  EXPECT_EQ(custom.points[1], (EnvelopePoint{0.25, 0, 3}));
}

TEST(FrameSoundReader, Faults) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"sync": "event"})", "missing field `sound`"},
      {"[]", "invalid length 0, expected struct FrameSound with 5 elements"},
      {R"([1, "event", 1, false, "none", 0])", "trailing characters"},
      {R"({"sound": 1, "repeat": 1, "repeat": 2})", "duplicate field `repeat`"},
      {R"({"sound": 1, "sync": "Stream"})",
       "unknown variant `Stream`, expected one of `event`, `start`, `stop`, `stream`"},
      {R"({"sound": 1, "effect": "echo"})",
       "unknown variant `echo`, expected one of `none`, `left_channel`, `right_channel`, "
       "`fade_left_to_right`, `fade_right_to_left`, `fade_in`, `fade_out`, `custom`"},
      {R"({"sound": 1, "effect": "custom"})",
       "invalid type: unit variant, expected newtype variant"},
      {R"({"sound": 1, "effect": {"custom": {}}})", "invalid type: map, expected a sequence"},
      {R"({"sound": 1, "effect": {"custom": [{"left": 1, "right": 1}]}})", "missing field `at`"},
      {R"({"sound": 1, "effect": {"custom": [{"at": 0, "right": 1}]}})", "missing field `left`"},
      {R"({"sound": 1, "effect": {"custom": [{"at": 0, "left": 1}]}})", "missing field `right`"},
      {R"({"sound": 1, "effect": {"custom": [[0.5, 1]]}})",
       "invalid length 2, expected struct EnvelopePoint with 3 elements"},
      {R"({"sound": 1, "effect": {"custom": [{"at": 0, "at": 1}]}})", "duplicate field `at`"},
      {R"({"sound": 1, "repeat": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"sound": 1, "repeat": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"sound": 1, "repeat": 4.0})", "invalid type: floating point `4.0`, expected u32"},
      {R"({"sound": -1})", "invalid value: integer `-1`, expected u64"},
      {R"("bell")", R"(invalid type: string "bell", expected struct FrameSound)"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(sound_fault(k.text), k.message) << k.text;
}

}  // namespace
}  // namespace kestrova
