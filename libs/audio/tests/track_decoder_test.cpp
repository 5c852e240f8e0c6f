#include "libs/audio/track_decoder.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "libs/audio/tests/fixtures.hpp"

namespace kestrova {
namespace {

using audio_test::ByteList;
using audio_test::put_be;
using audio_test::put_le;

CodecParams pcm(std::uint16_t bits, bool is_float, bool big_endian, bool is_signed,
                std::uint16_t channels, std::uint32_t rate = 44'100) {
  CodecParams p;
  p.codec = CodecKind::Pcm;
  p.pcm_format = PcmFormat{bits, is_float, big_endian, is_signed};
  p.channels = channels;
  p.sample_rate = rate;
  return p;
}

TEST(TrackDecoder, PcmDecoderChoice) {
  auto s24 = make_track_decoder(pcm(24, false, false, true, 2), {});
  ASSERT_TRUE(s24);
  EXPECT_EQ(std::get<PcmDecoder>(s24->state).bytes_per_sample, 3);
  EXPECT_EQ(s24->source_format, SourceFormat::Int24);
  EXPECT_EQ(s24->channel_mask, 0x3u);
  auto f64 = make_track_decoder(pcm(64, true, false, true, 1), {});
  ASSERT_TRUE(f64);
  EXPECT_EQ(f64->source_format, SourceFormat::Float64);
  auto ten = make_track_decoder(pcm(16, false, false, true, 10), {});
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->channel_mask, 0u);
  EXPECT_EQ(ten->channels, 10);

  CodecParams no_format;
  no_format.codec = CodecKind::Pcm;
  CodecParams mjpeg;
  mjpeg.codec = CodecKind::MotionJpeg;
  CodecParams flac;
  flac.codec = CodecKind::Flac;
  struct Case {
    CodecParams params;
    std::string_view text;
  };
  const Case refusals[] = {
      {no_format, "malformed audio: PCM track without a sample format"},
      {pcm(16, true, false, true, 1), "unsupported audio: 16-bit PCM"},
      {pcm(33, false, false, true, 1), "unsupported audio: 33-bit PCM"},
      {pcm(16, false, false, true, 0),
       "malformed audio: PCM track without channels or a sample rate"},
      {pcm(16, false, false, true, 1, 0),
       "malformed audio: PCM track without channels or a sample rate"},
      {mjpeg, "unsupported audio: no native Motion JPEG packet decoder yet"},
      {flac,
       "unsupported audio: no native FLAC packet decoder yet (read through the general audio "
       "library)"},
  };
  for (const Case& c : refusals) {
    auto d = make_track_decoder(c.params, {});
    ASSERT_FALSE(d) << c.text;
    EXPECT_EQ(d.error().text(), c.text);
  }
}

TEST(TrackDecoder, PcmSamplesBecomeFloats) {
  ByteList f32;
  for (float v : {0.25f, std::numeric_limits<float>::quiet_NaN(),
                  -std::numeric_limits<float>::infinity(), 2.0f})
    put_le(f32, std::bit_cast<std::uint32_t>(v), 4);
  ByteList f64;
  for (double v : {-0.75, 1e300})
    put_le(f64, std::bit_cast<std::uint64_t>(v), 8);
  ByteList f64be;
  put_be(f64be, std::bit_cast<std::uint64_t>(0.5), 8);
  ByteList s32;
  put_le(s32, 0x40000000u, 4);
  put_le(s32, 0x80000000u, 4);
  put_le(s32, 0x7FFFFFFFu, 4);
  struct Case {
    const char* what;
    CodecParams params;
    ByteList packet;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"u8", pcm(8, false, false, false, 1), {0x00, 0x80, 0xFF}, {-1.0f, 0.0f, 0.9921875f}},
      {"s8", pcm(8, false, false, true, 1), {0x80, 0x40}, {-1.0f, 0.5f}},
      {"s16le", pcm(16, false, false, true, 1), {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
      {"s16be", pcm(16, false, true, true, 1), {0x40, 0x00, 0xFF, 0xFF}, {0.5f, -1.0f / 32768}},
      {"s24le",
       pcm(24, false, false, true, 1),
       {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF},
       {-0.5f, -1.0f / 8388608}},
      {"s32le",
       pcm(32, false, false, true, 1),
       s32,
       {0.5f, -1.0f, static_cast<float>(2147483647.0 / 2147483648.0)}},
      {"f32 not finite", pcm(32, true, false, true, 1), f32, {0.25f, 0, 0, 2.0f}},
      {"f64 beyond float", pcm(64, true, false, true, 1), f64, {-0.75f, 0}},
      {"f64be", pcm(64, true, true, true, 1), f64be, {0.5f}},
  };
  for (const Case& c : cases) {
    auto d = make_track_decoder(c.params, {});
    ASSERT_TRUE(d) << c.what;
    auto out = decode_packet(*d, c.packet);
    ASSERT_TRUE(out) << c.what;
    ASSERT_EQ(out->channels.size(), 1u) << c.what;
    EXPECT_EQ(out->channels[0], c.expected) << c.what;
    EXPECT_EQ(d->last_packet_frames, c.expected.size()) << c.what;
  }
}

TEST(TrackDecoder, PartialFramesAndConcealment) {
  // 4 channels of 16-bit big-endian: 10 bytes hold one frame.
  auto d = make_track_decoder(pcm(16, false, true, true, 4), {});
  ASSERT_TRUE(d);
  auto out = decode_packet(*d, ByteList(10, 0x11));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->channels, (ChannelBuffers(4, std::vector<float>{0x1111 / 32768.0f})));
  // A missing packet is as long as the last one; a failed one by its bytes.
  auto missing = conceal_packet(*d, {});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->channels, (ChannelBuffers(4, std::vector<float>{0})));
  auto failed = conceal_packet(*d, ByteList(24, 0));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->channels[0].size(), 3u);
  auto over_budget = conceal_packet(*d, ByteList(24, 0), 11);
  ASSERT_FALSE(over_budget);
  EXPECT_EQ(over_budget.error().kind, AudioError::Kind::TooLarge);
}

}  // namespace
}  // namespace kestrova
