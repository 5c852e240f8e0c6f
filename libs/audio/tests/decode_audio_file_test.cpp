#include "libs/audio/decode_audio_file.hpp"

#include <gtest/gtest.h>

#include "libs/audio/tests/fixtures.hpp"
#include "libs/audio/track_open.hpp"

namespace kestrova {
namespace {

using namespace audio_test;

ByteList s16(std::initializer_list<std::int16_t> samples) {
  ByteList out;
  for (std::int16_t s : samples)
    put_le(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

TEST(DecodeAudioFile, StereoWavIntoPlanarChannels) {
  const ByteList file = wav_file(fmt_payload(1, 2, 48'000, 16), s16({16'384, -16'384, 0, 8'192}));
  auto out = decode_audio_file(file, std::nullopt, {});
  ASSERT_TRUE(out) << out.error().text();
  EXPECT_EQ(out->channels, (ChannelBuffers{{0.5f, 0.0f}, {-0.5f, 0.25f}}));
  EXPECT_EQ(out->sample_rate, 48'000u);
  EXPECT_EQ(out->info.frames, 2u);
  EXPECT_EQ(out->info.channel_mask, 0x3u);
  EXPECT_EQ(out->info.container, AudioFormat::Wav);
  EXPECT_EQ(out->info.codec, CodecKind::Pcm);
  EXPECT_EQ(out->info.sample_format, SourceFormat::Int16);
}

TEST(DecodeAudioFile, PacketsOfManyFramesJoinInOrder) {
  // More frames than one packet holds.
  ByteList data;
  for (int i = 0; i < 10'000; ++i)
    put_le(data, static_cast<std::uint16_t>(i), 2);
  auto out = decode_audio_file(wav_file(fmt_payload(1, 1, 8'000, 16), data), std::nullopt, {});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->channels[0].size(), 10'000u);
  for (int i : {0, 4095, 4096, 9999})
    EXPECT_EQ(out->channels[0][static_cast<std::size_t>(i)], static_cast<float>(i) / 32768.0f);
}

TEST(DecodeAudioFile, BudgetIsCheckedBeforeSampleMemory) {
  const ByteList mono = wav_file(fmt_payload(1, 1, 8'000, 16), s16({1, 2, 3}));
  EXPECT_TRUE(decode_audio_file(mono, std::nullopt, {std::nullopt, 3}));
  auto over = decode_audio_file(mono, std::nullopt, {std::nullopt, 2});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().text(), "audio too large: 3 samples exceeds the decode limit");

  // A 1 KB RF64 header declaring 2^40 frames of stereo 16-bit: the data runs
  // to the end of the file, so only what is present counts.
  ByteList rf64;
  put_tag(rf64, "RF64");
  put_le(rf64, 0xFFFFFFFFu, 4);
  put_tag(rf64, "WAVE");
  ByteList ds64;
  put_le(ds64, 0, 8);
  put_le(ds64, (1ull << 40) * 4, 8);
  put_le(ds64, 1ull << 40, 8);
  put_le(ds64, 0, 4);
  put_chunk(rf64, "ds64", ds64);
  put_chunk(rf64, "fmt ", fmt_payload(1, 2, 48'000, 16));
  put_chunk(rf64, "JUNK", ByteList(900, 0));
  put_tag(rf64, "data");
  put_le(rf64, 0xFFFFFFFFu, 4);
  rf64.resize(1024, 0);
  auto declared = decode_audio_file(rf64, std::nullopt, {std::nullopt, 10});
  ASSERT_FALSE(declared);
  EXPECT_EQ(declared.error().kind, AudioError::Kind::TooLarge);
  EXPECT_EQ(declared.error().text(), "audio too large: 18 samples exceeds the decode limit");
}

TEST(DecodeAudioFile, OpeningRefusals) {
  const ByteList wav = wav_file(fmt_payload(1, 1, 8'000, 16), s16({1}));
  ByteList seventeen_tags;
  for (int i = 0; i < 17; ++i)
    seventeen_tags.insert(seventeen_tags.end(), {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0});
  seventeen_tags.insert(seventeen_tags.end(), {0xFF, 0xFB, 0x90, 0x64});
  struct Case {
    const char* what;
    ByteList file;
    std::optional<std::uint64_t> track;
    std::string_view text;
  };
  const Case cases[] = {
      {"track 1 of a WAV", wav, 1, "unsupported audio: no audio track 1: the file has one"},
      {"empty", {}, std::nullopt, "unsupported audio: unknown audio"},
      {"17 ID3v2 tags", seventeen_tags, std::nullopt, "unsupported audio: MPEG audio"},
      {"WAV with an MP3 format tag", wav_file(fmt_payload(0x55, 1, 8'000, 0), ByteList(4, 0)),
       std::nullopt, "unsupported audio: WAV format 85"},
      {"fmt chunk too short", wav_file(ByteList(13, 0), s16({1})), std::nullopt,
       "malformed audio: fmt chunk too short"},
  };
  for (const Case& c : cases) {
    auto out = decode_audio_file(c.file, std::nullopt, {c.track, ~0ull});
    ASSERT_FALSE(out) << c.what;
    EXPECT_EQ(out.error().text(), c.text) << c.what;
  }
  EXPECT_TRUE(decode_audio_file(wav, std::nullopt, {0, ~0ull}));
  // Only the first 16 tags of a chain are stepped over.
  EXPECT_EQ(skip_id3v2_tags(ByteSource(seventeen_tags)), 160u);
}

TEST(DecodeAudioFile, EmptyDataGivesEmptyChannels) {
  auto out = decode_audio_file(wav_file(fmt_payload(1, 2, 8'000, 16), {}), std::nullopt, {});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->channels, (ChannelBuffers{{}, {}}));
  EXPECT_EQ(out->info.frames, 0u);
}

// WAV files made by ffmpeg decode to exactly the floats libsndfile gives.
TEST(DecodeAudioFile, MatchesLibsndfileOnFfmpegFiles) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"u8.wav", {"-c:a", "pcm_u8"}},
      {"s16.wav", {"-c:a", "pcm_s16le"}},
      {"s24.wav", {"-c:a", "pcm_s24le"}},
      {"s32.wav", {"-c:a", "pcm_s32le"}},
      {"f32.wav", {"-c:a", "pcm_f32le"}},
      {"f64.wav", {"-c:a", "pcm_f64le"}},
      {"rf64.wav", {"-c:a", "pcm_s16le", "-rf64", "always"}},
      {"surround.wav", {"-c:a", "pcm_s16le", "-ac", "6", "-channel_layout", "5.1"}},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / c.name;
    std::vector<std::string> argv{
        "ffmpeg", "-v",        "error", "-y",
        "-f",     "lavfi",     "-i",    "sine=frequency=440:duration=0.25:sample_rate=44100",
        "-af",    "volume=0.9"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(path.string());
    ASSERT_TRUE(run_program(argv)) << c.name;
    const OracleAudio oracle = sndfile_decode(path);
    ASSERT_TRUE(oracle.ok) << c.name;
    auto ours = decode_audio_file(read_file(path), std::nullopt, {});
    ASSERT_TRUE(ours) << c.name << ": " << ours.error().text();
    EXPECT_EQ(ours->sample_rate, static_cast<std::uint32_t>(oracle.sample_rate)) << c.name;
    EXPECT_EQ(ours->channels, oracle.channels) << c.name;
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

using namespace audio_test;

// Every prefix and many single-byte damages of a valid file either decode
// within what the bytes hold or fail with a message; none crashes.
TEST(DecodeAudioFile, DamagedHeadersNeverCrash) {
  ByteList bext(602, 'x');
  const ByteList file = riff({{"bext", bext},
                              {"fmt ", extensible_fmt(2, 8'000, 24, 24, 0x3, 1)},
                              {"data", ByteList(60, 0x40)}});
  const auto check = [](const ByteList& bytes) {
    auto out = decode_audio_file(bytes, std::nullopt, {std::nullopt, 1'000});
    if (out) {
      EXPECT_LE(out->info.frames * out->channels.size(), bytes.size());
    } else {
      EXPECT_FALSE(out.error().message.empty());
    }
  };
  for (std::size_t n = 0; n <= file.size(); ++n)
    check(ByteList(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      ByteList damaged = file;
      damaged[at] = value;
      check(damaged);
    }
  }
}

}  // namespace
}  // namespace kestrova
