#include "libs/audio/encode_audio_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "libs/audio/aiff_reader.hpp"
#include "libs/audio/decode_audio_file.hpp"
#include "libs/audio/stream_writers.hpp"
#include "libs/audio/tests/fixtures.hpp"

namespace kestrova {
namespace {

using namespace audio_test;

PcmBuffer sweep(std::size_t channels, std::size_t frames) {
  PcmBuffer b;
  b.sample_rate = 44'100;
  for (std::size_t c = 0; c < channels; ++c) {
    std::vector<float> ch(frames);
    for (std::size_t i = 0; i < frames; ++i)
      ch[i] = 0.8f * static_cast<float>(std::sin(0.01 * static_cast<double>(i * (c + 1))));
    b.channels.push_back(std::move(ch));
  }
  return b;
}

// The value a sample takes once written at `bits` without dither.
float quantized(float s, int bits) {
  const double scale = std::ldexp(1.0, bits - 1);
  const double q = std::round(std::clamp(static_cast<double>(s), -1.0, 1.0) * scale);
  return static_cast<float>(std::clamp(q, -scale, scale - 1) / scale);
}

TEST(EncodeAudioStream, RoundTripsThroughOurReadersAndLibsndfile) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* name;
    EncodeFormat format;
    std::uint8_t sample_format;
    bool rf64;
    int bits;             // 0: float
    int sndfile_subtype;  // SF_FORMAT_PCM_16 and the like
  };
  const Case cases[] = {
      {"s16.wav", EncodeFormat::Wav, 0, false, 16, SF_FORMAT_PCM_16},
      {"s24.wav", EncodeFormat::Wav, 1, false, 24, SF_FORMAT_PCM_24},
      {"s32.wav", EncodeFormat::Wav, 2, false, 32, SF_FORMAT_PCM_32},
      {"f32.wav", EncodeFormat::Wav, 3, false, 0, SF_FORMAT_FLOAT},
      {"rf64.wav", EncodeFormat::Wav, 0, true, 16, SF_FORMAT_PCM_16},
      {"s16.aiff", EncodeFormat::Aiff, 0, false, 16, SF_FORMAT_PCM_16},
      {"s24.aiff", EncodeFormat::Aiff, 1, false, 24, SF_FORMAT_PCM_24},
      {"f32.aifc", EncodeFormat::Aiff, 3, false, 0, SF_FORMAT_FLOAT},
  };
  const PcmBuffer buffer = sweep(3, 1000);
  for (const Case& c : cases) {
    EncodeSettings s;
    s.format = c.format;
    s.sample_format = c.sample_format;
    s.force_rf64 = c.rf64;
    auto bytes = encode_audio_stream(buffer, s);
    ASSERT_TRUE(bytes) << c.name << ": " << bytes.error().text();
    const auto path = dir.path() / c.name;
    write_file(path, *bytes);

    auto ours = decode_audio_file(*bytes, std::nullopt, {});
    ASSERT_TRUE(ours) << c.name << ": " << ours.error().text();
    const OracleAudio oracle = sndfile_decode(path);
    ASSERT_TRUE(oracle.ok) << c.name;
    EXPECT_EQ(ours->channels, oracle.channels) << c.name;
    ASSERT_EQ(ours->channels.size(), 3u) << c.name;
    for (std::size_t ch = 0; ch < 3; ++ch) {
      ASSERT_EQ(ours->channels[ch].size(), 1000u) << c.name;
      for (std::size_t i = 0; i < 1000; i += 97) {
        const float in = buffer.channels[ch][i];
        EXPECT_EQ(ours->channels[ch][i], c.bits == 0 ? in : quantized(in, c.bits)) << c.name;
      }
    }
    std::string info;
    ASSERT_TRUE(run_program({"sndfile-info", path.string()}, &info)) << c.name;
    const std::size_t format_at = info.find("Format      : 0x");
    ASSERT_NE(format_at, std::string::npos) << c.name << info;
    const long format = std::stol(info.substr(format_at + 16, 8), nullptr, 16);
    EXPECT_EQ(format & SF_FORMAT_SUBMASK, c.sndfile_subtype) << c.name;
    // libsndfile asks every extensible file for a fact chunk, ffmpeg's own
    // included; the header layout writes one for floats only.
    const std::string advisory = "All non-PCM format files should have a 'fact' chunk.";
    if (const std::size_t at = info.find(advisory); at != std::string::npos) {
      info.erase(at, advisory.size());
    }
    for (const char* complaint : {"arning", "should", "Should", "rror"})
      EXPECT_EQ(info.find(complaint), std::string::npos) << c.name << info;
    std::string probe;
    ASSERT_TRUE(run_program({"ffprobe", "-v", "warning", "-show_entries",
                             "stream=channels,sample_rate", "-of", "csv=p=0", path.string()},
                            &probe))
        << c.name;
    EXPECT_EQ(probe, "44100,3\n") << c.name;
  }
}

TEST(EncodeAudioStream, SizesAndRefusals) {
  EncodeSettings s16;
  PcmBuffer uneven;
  uneven.sample_rate = 8'000;
  uneven.channels = {std::vector<float>(100, 0.1f), std::vector<float>(90, 0.1f)};
  auto ninety = encode_audio_stream(uneven, s16);
  ASSERT_TRUE(ninety);
  EXPECT_EQ(ninety->size(), 80u + 90 * 4);

  EncodeSettings s24;
  s24.sample_format = 1;
  PcmBuffer mono3;
  mono3.sample_rate = 8'000;
  mono3.channels = {std::vector<float>(3, 0.5f)};
  auto nine = encode_audio_stream(mono3, s24);
  ASSERT_TRUE(nine);
  EXPECT_EQ(nine->size(), 104u + 9 + 1);  // extensible header, data, pad byte
  EXPECT_EQ(nine->back(), 0);

  const auto refused = [](const PcmBuffer& b, EncodeSettings s) {
    auto r = encode_audio_stream(b, s);
    return r ? std::string("accepted") : r.error().text();
  };
  EncodeSettings flac;
  flac.format = EncodeFormat::Flac;
  EncodeSettings ogg;
  ogg.format = EncodeFormat::Ogg;
  EncodeSettings layout;
  layout.channel_layout = ChannelLayoutSetting{0x4, 1};
  EXPECT_EQ(refused(uneven, flac),
            "unsupported audio: writing Flac needs the `flac-encode` feature");
  EXPECT_EQ(refused(uneven, ogg),
            "unsupported audio: writing Ogg needs the `vorbis-encode` feature");
  EXPECT_EQ(refused(uneven, layout), "audio encode failed: a 1-channel layout for 2 channels");
  EXPECT_EQ(refused(PcmBuffer{{}, 8'000}, s16), "audio encode failed: buffer has no channels");
  PcmBuffer many;
  many.sample_rate = 8'000;
  many.channels.resize(65'536);
  EXPECT_EQ(refused(many, s16), "audio encode failed: too many channels");
}

TEST(EncodeAudioStream, FailedStreamStaysFailed) {
  auto w = aiff_stream_begin(ByteCursor{}, 2, 44'100, PcmSampleFormat::Int16, false);
  ASSERT_TRUE(w);
  const std::vector<std::vector<float>> none;
  auto too_long = aiff_stream_write(*w, none, 1ull << 32);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().text(), "audio too large: too many frames for AIFF");
  const std::string failed =
      "audio encode failed: the stream encoder already failed on an earlier write; its output is "
      "incomplete";
  EXPECT_EQ(aiff_stream_write(*w, none, 1).error().text(), failed);
  EXPECT_EQ(aiff_stream_finish(std::move(*w)).error().text(), failed);

  // A cursor whose position is past its end gets zeros before the header.
  ByteCursor ahead;
  ahead.set_position(3);
  auto wav = wav_stream_begin(std::move(ahead), 1, 8'000, PcmSampleFormat::Int16, false, {});
  ASSERT_TRUE(wav);
  auto done = wav_stream_finish(std::move(*wav));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->bytes().size(), 83u);
  EXPECT_EQ(done->bytes()[3], 'R');

  const PcmAudio split = deinterleave_samples(8'000, 2, std::vector<float>{1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(split.channels, (ChannelBuffers{{1, 3, 5}, {2, 4, 6}}));
  EXPECT_EQ(deinterleave_samples(8'000, 2, std::vector<float>{1}).channels,
            (ChannelBuffers{{}, {}}));
}

// AIFF and AIFF-C files made by ffmpeg read as libsndfile reads them.
TEST(AiffReader, MatchesLibsndfileOnFfmpegFiles) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"s16.aiff", {"-c:a", "pcm_s16be"}},
      {"s24.aiff", {"-c:a", "pcm_s24be"}},
      {"f32.aifc", {"-c:a", "pcm_f32be", "-f", "aiff"}},
      {"sowt.aifc", {"-c:a", "pcm_s16le", "-f", "aiff"}},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / c.name;
    std::vector<std::string> argv{
        "ffmpeg", "-v",    "error", "-y",
        "-f",     "lavfi", "-i",    "sine=frequency=330:duration=0.2:sample_rate=22050",
        "-ac",    "2"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(path.string());
    ASSERT_TRUE(run_program(argv)) << c.name;
    const OracleAudio oracle = sndfile_decode(path);
    ASSERT_TRUE(oracle.ok) << c.name;
    auto ours = decode_audio_file(read_file(path), std::nullopt, {});
    ASSERT_TRUE(ours) << c.name << ": " << ours.error().text();
    EXPECT_EQ(ours->info.container, AudioFormat::Aiff) << c.name;
    EXPECT_EQ(ours->sample_rate, 22'050u) << c.name;
    EXPECT_EQ(ours->channels, oracle.channels) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
