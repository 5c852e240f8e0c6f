#include "doc/frame_sounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/media_test_files.hpp"

namespace kestrova {
namespace {

using test_files::ByteList;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- Builders

FrameSound frame_sound(std::uint64_t sound, SoundSync sync = SoundSync::event, bool loop = false,
                       std::uint32_t repeat = 0) {
  FrameSound out;
  out.sound = sound;
  out.sync = sync;
  out.loop = loop;
  out.repeat = repeat;
  return out;
}

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration,
                          std::optional<FrameSound> sound = std::nullopt,
                          std::vector<Shared<Element>> elements = {}) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.sound = std::move(sound);
  k.elements = std::move(elements);
  return Shared<Keyframe>::make(std::move(k));
}

Shared<Layer> layer(std::vector<Shared<Keyframe>> keyframes, LayerKind kind = LayerKind::Normal) {
  Layer l = layer_new(1, "Layer");
  l.kind = kind;
  l.keyframes = std::move(keyframes);
  return Shared<Layer>::make(std::move(l));
}

Timeline timeline(std::vector<Shared<Layer>> layers) {
  return Timeline{std::move(layers)};
}

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, LoopMode mode = LoopMode::Loop,
                         std::uint32_t first_frame = 0) {
  Element e;
  e.id = id;
  SymbolInstance placed;
  placed.symbol = symbol;
  placed.loop_mode = mode;
  placed.first_frame = first_frame;
  e.kind = placed;
  return Shared<Element>::make(std::move(e));
}

Shared<Symbol> symbol(std::uint64_t id, SymbolKind kind, Timeline content) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline = std::move(content);
  return Shared<Symbol>::make(std::move(s));
}

// A nested timeline of `frames` frames with event sounds (sound id = frame +
// 100) on the given frames.
Timeline sounds_on(std::uint32_t frames, std::vector<std::uint32_t> at) {
  std::vector<Shared<Keyframe>> keys;
  std::uint32_t next = 0;
  for (std::uint32_t f : at) {
    if (f > next) keys.push_back(keyframe(next, f - next));
    keys.push_back(keyframe(f, 1, frame_sound(100 + f)));
    next = f + 1;
  }
  if (next < frames) keys.push_back(keyframe(next, frames - next));
  return timeline({layer(std::move(keys))});
}

// At 24 fps and 24,000 Hz a frame is 1000 samples, which keeps the expected
// positions readable.
constexpr float kFps = 24;
constexpr std::uint32_t kRate = 24'000;

std::vector<SoundInstance> collect(const Timeline& main, const SoundWindow& window,
                                   std::span<const Shared<Symbol>> symbols = {},
                                   std::unordered_set<std::uint64_t> set = {},
                                   std::uint64_t budget = 10'000) {
  SoundCollection collection(symbols, std::move(set), kFps, kRate, budget);
  collect_timeline_sounds(collection, main, window, 0);
  return collection.instances;
}

// (sound, start sample) of each instance, in order.
std::vector<std::pair<std::uint64_t, std::uint64_t>> starts(const std::vector<SoundInstance>& in) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const SoundInstance& i : in)
    out.emplace_back(i.sound, i.start);
  return out;
}

using Starts = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// ---- Duration

TEST(FrameSoundDuration, RepeatsLoopsAndStreamsFollowTheirRules) {
  Sound two_seconds;
  two_seconds.rate = 44'100;
  two_seconds.frames = 88'200;
  struct Case {
    const char* what;
    FrameSound sound;
    std::uint32_t span;
    std::uint32_t to_end;
    float fps;
    std::uint64_t samples;
  };
  const Case cases[] = {
      {"repeat 0 plays once", frame_sound(1), 10, 100, 24, 88'200},
      {"repeat 3", frame_sound(1, SoundSync::event, false, 3), 10, 100, 24, 3 * 88'200},
      {"repeat held to 9999", frame_sound(1, SoundSync::event, false, 20'000), 10, 100, 24,
       9999ull * 88'200},
      {"event loop lasts to the timeline's end", frame_sound(1, SoundSync::event, true), 10, 240,
       24, 10 * 44'100},
      {"start loop too", frame_sound(1, SoundSync::start, true), 10, 48, 24, 2 * 44'100},
      {"stream cut at its span", frame_sound(1, SoundSync::stream), 24, 240, 24, 44'100},
      {"stream shorter than its span", frame_sound(1, SoundSync::stream), 72, 240, 24, 88'200},
      {"looping stream fills its span", frame_sound(1, SoundSync::stream, true), 72, 240, 24,
       3 * 44'100},
      {"fps 0 read as 24", frame_sound(1, SoundSync::stream), 24, 240, 0, 44'100},
      {"negative fps read as 24", frame_sound(1, SoundSync::stream), 24, 240, -30, 44'100},
      {"NaN fps read as 24", frame_sound(1, SoundSync::stream), 24, 240, kNaN, 44'100},
      {"fps 12", frame_sound(1, SoundSync::stream), 6, 240, 12, 22'050},
  };
  for (const Case& c : cases) {
    const FrameSoundDuration d =
        frame_sound_duration(c.sound, two_seconds, c.span, c.to_end, c.fps);
    EXPECT_EQ(d.samples, c.samples) << c.what;
    EXPECT_DOUBLE_EQ(d.seconds, static_cast<double>(c.samples) / 44'100) << c.what;
  }

  Sound rate_zero;
  rate_zero.rate = 0;
  rate_zero.frames = 10;
  const FrameSoundDuration d = frame_sound_duration(frame_sound(1), rate_zero, 1, 1, 24);
  EXPECT_EQ(d.samples, 10u);
  EXPECT_DOUBLE_EQ(d.seconds, 10.0);  // a rate of 0 is read as 1
}

TEST(FrameSoundDuration, FramesToSamplesRoundsAndSaturates) {
  EXPECT_EQ(sound_frames_to_samples(1, 44'100, 24), 1838u);  // 1837.5 rounds away from 0
  EXPECT_EQ(sound_frames_to_samples(-3, 44'100, 24), 0u);
  EXPECT_EQ(sound_frames_to_samples(1e30, 44'100, 24), UINT64_MAX);
  EXPECT_EQ(sound_frames_to_samples(5, 0, 24), 0u);  // 5 / 24 of one sample
  EXPECT_EQ(sound_frames_to_samples(48, 0, 24), 2u);
}

// ---- Collection on one timeline

TEST(FrameSoundCollect, EventSoundsCountInsideTheWindow) {
  const Timeline main =
      timeline({layer({keyframe(0, 3, frame_sound(1)), keyframe(3, 9, frame_sound(2)),
                       keyframe(12, 4, frame_sound(3))})});
  struct Case {
    const char* what;
    SoundWindow window;
    Starts expected;
  };
  const Case cases[] = {
      {"from 0 counting frame 0", {0, 0, 12, 1, true, true}, {{1, 0}, {2, 3'000}}},
      {"from 0 not counting frame 0", {0, 0, 12, 1, true, false}, {{2, 3'000}}},
      {"later window, placed by its output frame",
       {50, 3, 20, 1, true, true},
       {{2, 50'000}, {3, 59'000}}},
      {"window starting inside a span", {0, 4, 20, 1, true, true}, {{3, 8'000}}},
      {"still on a keyframe's first frame", {7, 3, 20, 1, false, true}, {{2, 7'000}}},
      {"still without the first-frame flag", {7, 3, 20, 1, false, false}, {}},
      {"still inside a span", {7, 4, 20, 1, false, true}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts(collect(main, c.window)), c.expected) << c.what;
  }
  const auto out = collect(main, {0, 0, 12, 1, true, true});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].span, 9'000u);
  EXPECT_EQ(out[1].skip, 0u);
  EXPECT_FALSE(out[1].end);
}

TEST(FrameSoundCollect, StreamsAreCutToTheWindow) {
  FrameSound stream = frame_sound(9, SoundSync::stream, false, 2);
  stream.effect.kind = SoundEffectKind::fade_in;
  const Timeline main = timeline({layer({keyframe(0, 20, stream)})});
  struct Case {
    const char* what;
    SoundWindow window;
    std::uint64_t start, end, skip;
  };
  const Case cases[] = {
      {"whole span", {0, 0, 30, 1, true, true}, 0, 20'000, 0},
      {"window from frame 5", {5, 5, 30, 1, true, false}, 5'000, 20'000, 5'000},
      {"window ending at frame 8", {0, 0, 8, 1, true, true}, 0, 8'000, 0},
      {"window placed later", {100, 5, 5, 1, true, true}, 100'000, 105'000, 5'000},
  };
  for (const Case& c : cases) {
    const auto out = collect(main, c.window);
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].start, c.start) << c.what;
    EXPECT_EQ(out[0].end, c.end) << c.what;
    EXPECT_EQ(out[0].skip, c.skip) << c.what;
    EXPECT_EQ(out[0].span, 20'000u) << c.what;
    EXPECT_EQ(out[0].repeat, 2u) << c.what;
    EXPECT_EQ(out[0].envelope, stream.effect) << c.what;
  }
  EXPECT_TRUE(
      collect(main, {0, 0, 30, 1, false, true}).empty());  // a still timeline streams nothing
  EXPECT_TRUE(collect(main, {0, 20, 30, 1, true, true}).empty());
}

TEST(FrameSoundCollect, LayerVolumesAndSkippedKinds) {
  const auto sounding = [](float volume, bool muted, LayerKind kind = LayerKind::Normal) {
    Shared<Layer> l = layer({keyframe(0, 1, frame_sound(1))}, kind);
    l.make_mut().volume = volume;
    l.make_mut().muted = muted;
    return timeline({l});
  };
  struct Case {
    const char* what;
    Timeline main;
    std::vector<float> volumes;
  };
  const Case cases[] = {
      {"full", sounding(1, false), {0.5f}},
      {"half", sounding(0.5f, false), {0.25f}},
      {"muted", sounding(1, true), {0}},
      {"above 1", sounding(3, false), {0.5f}},
      {"below 0", sounding(-1, false), {0}},
      {"not finite", sounding(kNaN, false), {0.5f}},
      {"mask layers sound", sounding(1, false, LayerKind::Mask), {0.5f}},
      {"guide", sounding(1, false, LayerKind::Guide), {}},
      {"folder", sounding(1, false, LayerKind::Folder), {}},
      {"camera", sounding(1, false, LayerKind::Camera), {}},
  };
  for (const Case& c : cases) {
    std::vector<float> got;
    for (const SoundInstance& i : collect(c.main, {0, 0, 1, 0.5f, true, true}))
      got.push_back(i.volume);
    EXPECT_EQ(got, c.volumes) << c.what;
  }
}

// ---- Nested timelines

TEST(FrameSoundCollect, GraphicInstancesFollowTheirLoopMode) {
  const std::vector<Shared<Symbol>> symbols{symbol(50, SymbolKind::Graphic, sounds_on(10, {0, 9}))};
  struct Case {
    const char* what;
    LoopMode mode;
    std::uint32_t first_frame;
    Starts expected;
  };
  const Case cases[] = {
      {"loop",
       LoopMode::Loop,
       0,
       {{100, 0}, {109, 9'000}, {100, 10'000}, {109, 19'000}, {100, 20'000}, {109, 29'000}}},
      {"loop from frame 9",
       LoopMode::Loop,
       9,
       {{109, 0}, {100, 1'000}, {109, 10'000}, {100, 11'000}, {109, 20'000}, {100, 21'000}}},
      {"play once, then hold", LoopMode::PlayOnce, 0, {{100, 0}, {109, 9'000}}},
      {"play once from frame 9", LoopMode::PlayOnce, 9, {{109, 0}}},
      {"single frame", LoopMode::SingleFrame, 9, {{109, 0}}},
      {"single frame past the end", LoopMode::SingleFrame, 40, {{109, 0}}},
  };
  for (const Case& c : cases) {
    const Timeline main = timeline(
        {layer({keyframe(0, 30, std::nullopt, {instance(7, 50, c.mode, c.first_frame)})})});
    EXPECT_EQ(starts(collect(main, {0, 0, 30, 1, true, true}, symbols, {50})), c.expected)
        << c.what;
  }
}

TEST(FrameSoundCollect, NestedPiecesLandAtTheirOutputFrames) {
  const std::vector<Shared<Symbol>> symbols{symbol(50, SymbolKind::Graphic, sounds_on(10, {0, 9}))};
  const Timeline main = timeline({layer(
      {keyframe(0, 4), keyframe(4, 26, std::nullopt, {instance(7, 50, LoopMode::PlayOnce)})})});
  struct Case {
    const char* what;
    SoundWindow window;
    Starts expected;
  };
  const Case cases[] = {
      {"keyframe inside the window",
       {100, 0, 30, 1, true, false},
       {{100, 104'000}, {109, 113'000}}},
      {"window starting in the nested run", {0, 6, 30, 1, true, false}, {{109, 7'000}}},
      {"window on the keyframe, not counting its first frame",
       {0, 4, 30, 1, true, false},
       {{109, 9'000}}},
      {"still on the nested sound's frame", {0, 13, 1, 1, false, true}, {{109, 0}}},
      {"still elsewhere", {0, 12, 1, 1, false, true}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts(collect(main, c.window, symbols, {50})), c.expected) << c.what;
  }
}

TEST(FrameSoundCollect, MovieClipsKeepTheirClockAcrossKeyframes) {
  const std::vector<Shared<Symbol>> symbols{
      symbol(60, SymbolKind::MovieClip, sounds_on(10, {0, 5}))};
  struct Case {
    const char* what;
    std::vector<Shared<Keyframe>> keys;
    SoundWindow window;
    Starts expected;
  };
  const Case cases[] = {
      {"one keyframe",
       {keyframe(0, 15, std::nullopt, {instance(7, 60)})},
       {0, 0, 15, 1, true, true},
       {{100, 0}, {105, 5'000}, {100, 10'000}}},
      {"two contiguous keyframes",
       {keyframe(0, 5, std::nullopt, {instance(7, 60)}),
        keyframe(5, 10, std::nullopt, {instance(7, 60)})},
       {0, 0, 15, 1, true, true},
       {{100, 0}, {105, 5'000}, {100, 10'000}}},
      {"a gap restarts the clip",
       {keyframe(0, 5, std::nullopt, {instance(7, 60)}), keyframe(5, 2),
        keyframe(7, 10, std::nullopt, {instance(7, 60)})},
       {0, 0, 17, 1, true, true},
       {{100, 0}, {100, 7'000}, {105, 12'000}}},
      {"another element id restarts it",
       {keyframe(0, 5, std::nullopt, {instance(7, 60)}),
        keyframe(5, 10, std::nullopt, {instance(8, 60)})},
       {0, 0, 15, 1, true, true},
       {{100, 0}, {100, 5'000}, {105, 10'000}}},
      {"window from inside the second keyframe",
       {keyframe(0, 5, std::nullopt, {instance(7, 60)}),
        keyframe(5, 10, std::nullopt, {instance(7, 60)})},
       {0, 8, 7, 1, true, true},
       {{100, 2'000}}},
      {"still at a clip frame with a sound",
       {keyframe(0, 5, std::nullopt, {instance(7, 60)}),
        keyframe(5, 10, std::nullopt, {instance(7, 60)})},
       {3, 5, 1, 1, false, true},
       {{105, 3'000}}},
  };
  for (const Case& c : cases) {
    const Timeline main = timeline({layer(c.keys)});
    EXPECT_EQ(starts(collect(main, c.window, symbols, {60})), c.expected) << c.what;
  }
}

TEST(FrameSoundCollect, OnlySoundSymbolsOfTheCallersSetAreEntered) {
  Timeline inside = sounds_on(1, {0});
  inside.layers.push_back(layer({keyframe(0, 1, std::nullopt, {instance(1, 52)})}));
  const std::vector<Shared<Symbol>> symbols{
      symbol(50, SymbolKind::Graphic, sounds_on(1, {0})),
      symbol(51, SymbolKind::Button, sounds_on(1, {0})),
      symbol(52, SymbolKind::Graphic, sounds_on(1, {0})),
      symbol(53, SymbolKind::Graphic, std::move(inside)),
  };
  Element group;
  group.id = 9;
  group.kind = new_group_content(10, {instance(11, 50)});
  struct Case {
    const char* what;
    std::vector<Shared<Element>> elements;
    std::unordered_set<std::uint64_t> set;
    std::size_t count;
  };
  const Case cases[] = {
      {"in the set", {instance(1, 50)}, {50}, 1},
      {"not in the set", {instance(1, 50)}, {51, 52}, 0},
      {"a button", {instance(1, 51)}, {51}, 0},
      {"a missing symbol", {instance(1, 99)}, {99}, 0},
      {"inside a group", {Shared<Element>::make(group)}, {50}, 1},
      {"nested two deep", {instance(1, 53)}, {52, 53}, 2},
      {"inner symbol left out of the set", {instance(1, 53)}, {53}, 1},
  };
  for (const Case& c : cases) {
    const Timeline main = timeline({layer({keyframe(0, 1, std::nullopt, c.elements)})});
    EXPECT_EQ(collect(main, {0, 0, 1, 1, true, true}, symbols, c.set).size(), c.count) << c.what;
  }
}

TEST(FrameSoundCollect, SelfNestingStopsAtDepthAndBudget) {
  // A one-frame symbol that sounds and holds an instance of itself.
  Timeline self = sounds_on(1, {0});
  self.layers.push_back(layer({keyframe(0, 1, std::nullopt, {instance(1, 70)})}));
  const std::vector<Shared<Symbol>> symbols{symbol(70, SymbolKind::Graphic, std::move(self))};
  const Timeline main = timeline({layer({keyframe(0, 1, std::nullopt, {instance(1, 70)})})});

  // Depths 1 to 32 each add the sound; depth 33 is refused.
  EXPECT_EQ(collect(main, {0, 0, 1, 1, true, true}, symbols, {70}).size(), 32u);
  // The main timeline's call and four nested ones.
  EXPECT_EQ(collect(main, {0, 0, 1, 1, true, true}, symbols, {70}, 5).size(), 4u);
  EXPECT_TRUE(collect(main, {0, 0, 1, 1, true, true}, symbols, {70}, 0).empty());

  // A one-frame loop over a long span is cut by the budget, not played out.
  const std::vector<Shared<Symbol>> beat{symbol(71, SymbolKind::Graphic, sounds_on(1, {0}))};
  const Timeline long_span =
      timeline({layer({keyframe(0, 100'000, std::nullopt, {instance(1, 71)})})});
  const auto out = collect(long_span, {0, 0, 100'000, 1, true, true}, beat, {71}, 101);
  EXPECT_GT(out.size(), 10u);
  EXPECT_LT(out.size(), 101u);
  for (std::size_t i = 0; i < out.size(); ++i)
    EXPECT_EQ(out[i].start, i * 1'000);
}

// ---- Test Movie

Shared<Sound> library_sound(std::uint64_t id, std::uint32_t rate, std::size_t frames) {
  Sound s;
  s.id = id;
  s.rate = rate;
  s.channels = 1;
  s.frames = frames;
  s.data = Bytes::make(
      test_files::wav_file(test_files::fmt_payload(1, 1, rate, 16), ByteList(frames * 2, 0)));
  return Shared<Sound>::make(std::move(s));
}

class FrameSoundTestMovie : public ::testing::Test {
 protected:
  // 80 frames at 8 kHz are 160 samples at the 16 kHz output; 3 frames
  // become 6.
  std::vector<Shared<Sound>> table{library_sound(1, 8'000, 80), library_sound(2, 8'000, 3)};
  std::vector<PlayingSound> playing;

  void tick(std::vector<StartedFrameSound> started, std::uint64_t position) {
    test_movie_sounds_update(playing, started, table, position, 16'000, 24);
  }
};

TEST_F(FrameSoundTestMovie, DurationsFollowSyncLoopAndSpan) {
  struct Case {
    const char* what;
    FrameSound sound;
    std::uint32_t span_frames;
    std::uint64_t end;
  };
  const Case cases[] = {
      {"event", frame_sound(1), 3, 1'000 + 160},
      {"event repeated", frame_sound(1, SoundSync::event, false, 3), 3, 1'000 + 480},
      {"event looping", frame_sound(1, SoundSync::event, true), 3, kPlayUntilStopped},
      {"start looping", frame_sound(1, SoundSync::start, true), 3, kPlayUntilStopped},
      {"stream cut at its span", frame_sound(1, SoundSync::stream, false, 5), 1, 1'000 + 667},
      {"stream shorter than its span", frame_sound(1, SoundSync::stream), 3, 1'000 + 160},
      {"looping stream", frame_sound(1, SoundSync::stream, true), 3, 1'000 + 2'000},
      {"length rounded up", frame_sound(2), 1, 1'000 + 6},
  };
  for (const Case& c : cases) {
    playing.clear();
    tick({{c.sound, 0.5f, c.span_frames}}, 1'000);
    ASSERT_EQ(playing.size(), 1u) << c.what;
    EXPECT_EQ(playing[0].start, 1'000u) << c.what;
    EXPECT_EQ(playing[0].end, c.end) << c.what;
    EXPECT_EQ(playing[0].position, 0u) << c.what;
    EXPECT_EQ(playing[0].volume, 0.5f) << c.what;
    EXPECT_EQ(playing[0].stream, c.sound.sync == SoundSync::stream) << c.what;
    EXPECT_TRUE(playing[0].samples) << c.what;
    EXPECT_FALSE(playing[0].envelope) << c.what;
  }
}

TEST_F(FrameSoundTestMovie, EnvelopesSpanOnePassOfALoopElseTheWholeSound) {
  FrameSound looping = frame_sound(1, SoundSync::event, true);
  looping.effect.kind = SoundEffectKind::fade_in;
  FrameSound repeated = frame_sound(1, SoundSync::event, false, 2);
  repeated.effect.kind = SoundEffectKind::fade_out;
  tick({{looping, 1, 1}, {repeated, 1, 1}}, 0);
  ASSERT_EQ(playing.size(), 2u);
  ASSERT_TRUE(playing[0].envelope);
  EXPECT_EQ(*playing[0].envelope, (std::vector<FrameEnvelopePoint>{{0, 0, 0}, {160, 1, 1}}));
  ASSERT_TRUE(playing[1].envelope);
  EXPECT_EQ(*playing[1].envelope, (std::vector<FrameEnvelopePoint>{{0, 1, 1}, {320, 0, 0}}));
}

TEST_F(FrameSoundTestMovie, StartSyncIsNotRestartedAndStopEndsEveryCopy) {
  const StartedFrameSound start{frame_sound(1, SoundSync::start), 1, 1};
  tick({start}, 0);
  tick({start}, 100);  // still playing
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0].start, 0u);
  tick({start}, 160);  // ended at 160: dropped, then started again
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0].start, 160u);

  playing.clear();
  const StartedFrameSound event{frame_sound(1), 1, 1};
  const StartedFrameSound other{frame_sound(2, SoundSync::event, true), 1, 1};
  tick({event, other}, 0);
  tick({event}, 50);
  ASSERT_EQ(playing.size(), 3u);
  tick({{frame_sound(1, SoundSync::stop), 1, 1}}, 70);
  ASSERT_EQ(playing.size(), 3u);  // ended now, dropped on the next tick
  EXPECT_EQ(playing[0].end, 70u);
  EXPECT_EQ(playing[1].end, kPlayUntilStopped);  // another sound plays on
  EXPECT_EQ(playing[2].end, 70u);
  tick({}, 71);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0].sound, 2u);
}

TEST_F(FrameSoundTestMovie, MissingOrUndecodableSoundsAddNothing) {
  Sound broken;
  broken.id = 3;
  broken.data = Bytes::make(ByteList{1, 2, 3});
  table.push_back(Shared<Sound>::make(std::move(broken)));
  tick({{frame_sound(3), 1, 1}, {frame_sound(99), 1, 1}, {frame_sound(1, SoundSync::stop), 1, 1}},
       0);
  EXPECT_TRUE(playing.empty());
}

}  // namespace
}  // namespace kestrova
