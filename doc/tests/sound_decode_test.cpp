#include "doc/sound_decode.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/media_test_files.hpp"

namespace kestrova {
namespace {

using namespace test_files;
using Kind = SoundImportError::Kind;

std::vector<float> samples_of(const ByteList& file) {
  const auto pcm = decode_sound_file(file);
  EXPECT_TRUE(pcm) << (pcm ? "" : sound_import_error_text(pcm.error()));
  return pcm ? pcm->samples : std::vector<float>{};
}

ByteList extensible_fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        std::uint16_t valid_bits, std::uint16_t sub_format) {
  ByteList fmt = fmt_payload(0xFFFE, channels, rate, bits);
  put_le(fmt, 22, 2);
  put_le(fmt, valid_bits, 2);
  put_le(fmt, 0, 4);  // no channel mask
  put_le(fmt, sub_format, 2);
  fmt.insert(fmt.end(),
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  return fmt;
}

TEST(SoundDecode, IntegerAndFloatSamplesBecomeFloats) {
  // 16-bit signed.
  EXPECT_EQ(samples_of(wav16(1, 44'100, {0, 16'384, -32'768, 32'767})),
            (std::vector<float>{0, 0.5f, -1, 32'767.0f / 32'768.0f}));
  // 8-bit samples are unsigned.
  EXPECT_EQ(samples_of(wav_file(fmt_payload(1, 1, 8'000, 8), {0, 128, 255, 192})),
            (std::vector<float>{-1, 0, 127.0f / 128.0f, 0.5f}));
  // 24-bit, little-endian, sign-extended.
  EXPECT_EQ(samples_of(wav_file(fmt_payload(1, 1, 8'000, 24),
                                {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF})),
            (std::vector<float>{0.5f, -0.5f, -1.0f / 8'388'608.0f}));
  // 32-bit integers.
  ByteList int32;
  put_le(int32, 0x40000000u, 4);
  put_le(int32, 0x80000000u, 4);
  EXPECT_EQ(samples_of(wav_file(fmt_payload(1, 1, 8'000, 32), int32)),
            (std::vector<float>{0.5f, -1}));
  // 32-bit floats; values that are not finite become 0.
  ByteList f32;
  for (float v : {0.25f, std::numeric_limits<float>::quiet_NaN(),
                  -std::numeric_limits<float>::infinity(), 2.0f})
    put_le(f32, std::bit_cast<std::uint32_t>(v), 4);
  EXPECT_EQ(samples_of(wav_file(fmt_payload(3, 1, 8'000, 32), f32)),
            (std::vector<float>{0.25f, 0, 0, 2.0f}));
  // 64-bit floats; beyond float range counts as not finite.
  ByteList f64;
  for (double v : {-0.75, 1e300})
    put_le(f64, std::bit_cast<std::uint64_t>(v), 8);
  EXPECT_EQ(samples_of(wav_file(fmt_payload(3, 1, 8'000, 64), f64)),
            (std::vector<float>{-0.75f, 0}));
  // Extensible: 24 valid bits in 32-bit containers, and a float sub-format.
  EXPECT_EQ(samples_of(wav_file(extensible_fmt(1, 8'000, 32, 24, 1), int32)),
            (std::vector<float>{0.5f, -1}));
  EXPECT_EQ(samples_of(wav_file(extensible_fmt(1, 8'000, 32, 32, 3), f32)),
            (std::vector<float>{0.25f, 0, 0, 2.0f}));
}

TEST(SoundDecode, ChannelsRateAndLength) {
  const auto stereo = decode_sound_file(wav16(2, 48'000, {1, 2, 3, 4}));
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->rate, 48'000u);
  EXPECT_EQ(stereo->samples.size(), 4u);

  // 5.1 keeps the first two channels of each frame.
  const auto surround = decode_sound_file(
      wav16(6, 44'100, {100, 200, 300, 400, 500, 600, -100, -200, -300, -400, -500, -600}));
  ASSERT_TRUE(surround);
  EXPECT_EQ(surround->channels, 2);
  const float unit = 1.0f / 32'768.0f;
  EXPECT_EQ(surround->samples,
            (std::vector<float>{100 * unit, 200 * unit, -100 * unit, -200 * unit}));

  // A trailing partial frame is dropped.
  EXPECT_EQ(samples_of(wav16(2, 8'000, {1, 2, 3})).size(), 2u);
}

TEST(SoundDecode, Failures) {
  const ByteList kRiffOnly{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  ByteList no_data;  // a fmt chunk and nothing else
  put_tag(no_data, "RIFF");
  put_le(no_data, 4 + 8 + 16, 4);
  put_tag(no_data, "WAVE");
  put_chunk(no_data, "fmt ", fmt_payload(1, 1, 8'000, 16));
  ByteList flac{'f', 'L', 'a', 'C', 0, 0, 0, 34};
  ByteList aiff{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'};
  ByteList ogg{'O', 'g', 'g', 'S', 0, 2, 0, 0};
  ByteList mp3_frame{0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0};
  ByteList id3{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  ByteList id3_flac = id3;
  id3_flac.insert(id3_flac.end(), flac.begin(), flac.end());

  struct Case {
    const char* what;
    ByteList file;
    Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {"empty", {}, Kind::not_supported, "not a WAV, Ogg Vorbis or MP3 sound"},
      {"text",
       {'h', 'e', 'l', 'l', 'o'},
       Kind::not_supported,
       "not a WAV, Ogg Vorbis or MP3 sound"},
      {"FLAC", flac, Kind::not_supported, "not a WAV, Ogg Vorbis or MP3 sound"},
      {"AIFF", aiff, Kind::not_supported, "not a WAV, Ogg Vorbis or MP3 sound"},
      {"FLAC behind an ID3 tag", id3_flac, Kind::not_supported,
       "not a WAV, Ogg Vorbis or MP3 sound"},
      {"Ogg", ogg, Kind::unsupported_feature, "sounds with Ogg audio are not supported yet"},
      {"MP3 frame", mp3_frame, Kind::unsupported_feature,
       "sounds with MPEG audio are not supported yet"},
      {"ID3 tag", id3, Kind::unsupported_feature, "sounds with MPEG audio are not supported yet"},
      {"RIFF header only", kRiffOnly, Kind::damaged, "a damaged or unsupported sound file"},
      {"no data chunk", no_data, Kind::damaged, "a damaged or unsupported sound file"},
      {"short fmt chunk", wav_file(ByteList(10, 0), pcm16({1})), Kind::damaged,
       "a damaged or unsupported sound file"},
      {"zero channels", wav_file(fmt_payload(1, 0, 8'000, 16), pcm16({1})), Kind::damaged,
       "a damaged or unsupported sound file"},
      {"zero rate", wav_file(fmt_payload(1, 1, 0, 16), pcm16({1})), Kind::damaged,
       "a damaged or unsupported sound file"},
      {"48-bit PCM", wav_file(fmt_payload(1, 1, 8'000, 48), ByteList(12, 0)),
       Kind::unsupported_feature,
       "sounds with WAV format 1 with 48 bits per sample are not supported yet"},
      {"16-bit float", wav_file(fmt_payload(3, 1, 8'000, 16), ByteList(4, 0)),
       Kind::unsupported_feature,
       "sounds with WAV format 3 with 16 bits per sample are not supported yet"},
      {"MP3 inside WAV", wav_file(fmt_payload(0x55, 1, 8'000, 0), ByteList(4, 0)),
       Kind::unsupported_feature, "sounds with WAV format 85 are not supported yet"},
      {"500 Hz", wav16(1, 500, {1}), Kind::unsupported_feature,
       "sounds with a sample rate of 500 Hz are not supported yet"},
      {"400,000 Hz", wav16(1, 400'000, {1}), Kind::unsupported_feature,
       "sounds with a sample rate of 400000 Hz are not supported yet"},
      {"no samples", wav16(1, 8'000, {}), Kind::no_audio, "the file holds no audio"},
      {"less than a frame", wav16(2, 8'000, {1}), Kind::no_audio, "the file holds no audio"},
  };
  for (const Case& c : cases) {
    const auto pcm = decode_sound_file(c.file);
    ASSERT_FALSE(pcm) << c.what;
    EXPECT_EQ(pcm.error().kind, c.kind) << c.what;
    EXPECT_EQ(sound_import_error_text(pcm.error()), c.text) << c.what;
  }
}

TEST(SoundDecode, RatesAtTheEdgesAreAccepted) {
  for (std::uint32_t rate : {1'000u, 8'000u, 384'000u}) {
    const auto pcm = decode_sound_file(wav16(1, rate, {1}));
    ASSERT_TRUE(pcm) << rate;
    EXPECT_EQ(pcm->rate, rate);
  }
}

TEST(SoundDecode, ChunkWalk) {
  // Chunks before the data, one of odd length with its pad byte.
  EXPECT_EQ(samples_of(wav_file(fmt_payload(1, 1, 8'000, 16), pcm16({16'384}),
                                {{"LIST", ByteList(3, 'x')}, {"junk", ByteList(8, 0)}})),
            (std::vector<float>{0.5f}));

  // A data chunk longer than the file is cut to the whole frames present.
  ByteList long_data = wav16(2, 8'000, {1, 2, 3, 4});
  long_data[long_data.size() - 12] = 0xFF;  // the data size's low byte
  long_data.push_back(7);                   // half a sample more
  EXPECT_EQ(samples_of(long_data).size(), 4u);

  // A data chunk declaring 0 bytes: with a RIFF size that matches and a chunk
  // that ends the file, it is empty...
  ByteList empty = wav_file(fmt_payload(1, 1, 8'000, 16), {});
  put_chunk(empty, "LIST", ByteList(4, 'x'));
  const std::uint32_t riff_size = static_cast<std::uint32_t>(empty.size() - 8);
  for (int i = 0; i < 4; ++i)
    empty[4 + i] = static_cast<std::uint8_t>(riff_size >> (8 * i));
  const auto none = decode_sound_file(empty);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind, Kind::no_audio);
  // ...and with a RIFF size that does not, everything after its header is samples.
  ByteList streamed = wav_file(fmt_payload(1, 1, 8'000, 16), {});
  const ByteList tail = pcm16({16'384, -16'384});
  streamed.insert(streamed.end(), tail.begin(), tail.end());
  EXPECT_EQ(samples_of(streamed), (std::vector<float>{0.5f, -0.5f}));

  // An RF64 file takes its data size from ds64.
  ByteList rf64;
  put_tag(rf64, "RF64");
  put_le(rf64, 0xFFFFFFFFu, 4);
  put_tag(rf64, "WAVE");
  ByteList ds64;
  put_le(ds64, 0, 8);
  put_le(ds64, 4, 8);  // data size: two samples of the three present
  put_le(ds64, 0, 8);
  put_chunk(rf64, "ds64", ds64);
  put_chunk(rf64, "fmt ", fmt_payload(1, 1, 8'000, 16));
  put_tag(rf64, "data");
  put_le(rf64, 0xFFFFFFFFu, 4);
  const ByteList rf64_samples = pcm16({16'384, 16'384, 16'384});
  rf64.insert(rf64.end(), rf64_samples.begin(), rf64_samples.end());
  EXPECT_EQ(samples_of(rf64).size(), 2u);

  // A WAV file behind an ID3 tag is not one the WAV reader takes: its RIFF
  // header is not at the start.
  ByteList tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 0, 0};
  const ByteList wav = wav16(1, 8'000, {-16'384});
  tagged.insert(tagged.end(), wav.begin(), wav.end());
  const auto behind_tag = decode_sound_file(tagged);
  ASSERT_FALSE(behind_tag);
  EXPECT_EQ(sound_import_error_text(behind_tag.error()),
            "sounds with WAV audio behind an ID3v2 tag are not supported yet");
}

TEST(SoundDecode, TooLongIsRefusedBeforeDecoding) {
  // 8-bit stereo with one frame more than the limit allows.
  const std::uint64_t frames = kMaxSoundSamples / 2 + 1;
  const auto pcm =
      decode_sound_file(wav_file(fmt_payload(1, 2, 8'000, 8), ByteList(frames * 2, 128)));
  ASSERT_FALSE(pcm);
  EXPECT_EQ(pcm.error().kind, Kind::too_long);
  EXPECT_EQ(sound_import_error_text(pcm.error()),
            "the sound is too long (the limit is 67108864 samples, about 12 minutes of stereo)");
}

TEST(SoundDecode, FinishChecks) {
  struct Case {
    std::uint32_t rate;
    std::uint32_t channels;
    std::vector<float> samples;
    std::optional<Kind> error;
    std::string detail;
    std::size_t kept;
  };
  const Case cases[] = {
      {44'100, 1, {0.5f}, std::nullopt, "", 1},
      {44'100, 2, {0.5f, 0.5f, 0.5f}, std::nullopt, "", 2},
      {44'100, 3, {0.5f, 0.5f, 0.5f}, Kind::unsupported_feature, "3 channels", 0},
      {44'100, 0, {0.5f}, Kind::unsupported_feature, "0 channels", 0},
      {999, 1, {0.5f}, Kind::unsupported_feature, "a sample rate of 999 Hz", 0},
      {384'001, 1, {0.5f}, Kind::unsupported_feature, "a sample rate of 384001 Hz", 0},
      {44'100, 2, {0.5f}, Kind::no_audio, "", 0},
      {44'100, 1, {}, Kind::no_audio, "", 0},
  };
  for (const Case& c : cases) {
    const auto pcm = finish_sound_pcm(c.rate, c.channels, c.samples);
    if (c.error) {
      ASSERT_FALSE(pcm) << c.rate << " " << c.channels;
      EXPECT_EQ(pcm.error().kind, *c.error);
      EXPECT_EQ(pcm.error().detail, c.detail);
    } else {
      ASSERT_TRUE(pcm) << c.rate << " " << c.channels;
      EXPECT_EQ(pcm->samples.size(), c.kept);
    }
  }
}

TEST(SoundDecode, WaveformPeaks) {
  SoundPcm mono{std::vector<float>(1'000, 0.25f), 44'100, 1};
  mono.samples[300] = -0.5f;
  mono.samples[999] = std::numeric_limits<float>::quiet_NaN();
  mono.samples[998] = 0.75f;
  const WaveformPeaks peaks = sound_waveform_peaks(mono);
  EXPECT_EQ(peaks.frames, 1'000u);
  // Blocks of 256, 256, 256 and 232 frames; positive-only blocks report min 0.
  EXPECT_EQ(peaks.mins, (std::vector<float>{0, -0.5f, 0, 0}));
  EXPECT_EQ(peaks.maxs, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.75f}));

  // Stereo blocks span 256 frames of both channels together.
  SoundPcm stereo{std::vector<float>(2 * 300, -0.125f), 44'100, 2};
  stereo.samples[511] = 0.5f;  // right channel of frame 255
  stereo.samples[512] = -1;    // left channel of frame 256
  const WaveformPeaks two = sound_waveform_peaks(stereo);
  EXPECT_EQ(two.frames, 300u);
  EXPECT_EQ(two.mins, (std::vector<float>{-0.125f, -1}));
  EXPECT_EQ(two.maxs, (std::vector<float>{0.5f, 0}));

  const WaveformPeaks empty = sound_waveform_peaks(SoundPcm{{}, 44'100, 0});
  EXPECT_TRUE(empty.mins.empty());
  EXPECT_EQ(empty.frames, 0u);
}

TEST(SoundDecode, FormatOfBytes) {
  struct Case {
    ByteList bytes;
    std::optional<SoundFormat> expected;
  };
  const Case cases[] = {
      {wav16(1, 8'000, {1}), SoundFormat::wav},
      {{'R', 'F', '6', '4', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, SoundFormat::wav},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, std::nullopt},
      {{'O', 'g', 'g', 'S'}, SoundFormat::ogg},
      {{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0}, SoundFormat::mp3},
      {{0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0}, SoundFormat::mp3},
      {{0xFF, 0xF1, 0x50, 0x80, 0, 0, 0, 0}, std::nullopt},  // ADTS
      {{'f', 'L', 'a', 'C'}, std::nullopt},
      {{'R', 'I', 'F'}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sound_format_of_bytes(c.bytes), c.expected) << c.bytes.size();
  }
}

}  // namespace
}  // namespace kestrova
