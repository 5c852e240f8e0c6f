#include "libs/audio/wav_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "libs/audio/audio_log.hpp"
#include "libs/audio/tests/fixtures.hpp"

namespace kestrova {
namespace {

using namespace audio_test;

ByteList bext_payload(std::uint64_t time_reference, std::size_t size = 602) {
  ByteList b(602, 0);
  const std::string desc = "take one  ";
  std::copy(desc.begin(), desc.end(), b.begin());
  b[256] = 0xFF;  // originator: invalid UTF-8
  for (int i = 0; i < 8; ++i)
    b[338 + i] = static_cast<std::uint8_t>(time_reference >> (8 * i));
  b.resize(size);
  return b;
}

ByteList ixml(std::string_view text) {
  return ByteList(text.begin(), text.end());
}

ByteList rf64_file(std::optional<std::uint64_t> ds64_data, const ByteList& samples) {
  ByteList out;
  put_tag(out, "RF64");
  put_le(out, 0xFFFFFFFFu, 4);
  put_tag(out, "WAVE");
  if (ds64_data) {
    ByteList ds64;
    put_le(ds64, 0, 8);
    put_le(ds64, *ds64_data, 8);
    put_le(ds64, 0, 8);
    put_le(ds64, 0, 4);
    put_chunk(out, "ds64", ds64);
  }
  put_chunk(out, "fmt ", fmt_payload(1, 1, 8'000, 16));
  put_tag(out, "data");
  put_le(out, 0xFFFFFFFFu, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

WavInfo opened(const ByteList& file) {
  auto header = wav_open(ByteSource(file));
  EXPECT_TRUE(header) << (header ? "" : header.error().text());
  if (!header || !header->info) return {};
  return *header->info;
}

TEST(WavReader, HeaderEdgeCases) {
  const ByteList two_frames(4, 0);
  ByteList empty_then_list =
      riff({{"fmt ", fmt_payload(1, 1, 8'000, 16)}, {"data", {}}, {"LIST", ByteList(4, 'x')}});
  ByteList streamed = wav_file(fmt_payload(1, 1, 8'000, 16), {});
  streamed.insert(streamed.end(), {1, 2, 3, 4, 5, 6});
  ByteList long_data = wav_file(fmt_payload(1, 2, 8'000, 16), ByteList(8, 0));
  long_data[long_data.size() - 12] = 0xFF;
  long_data.push_back(7);
  struct Case {
    const char* what;
    ByteList file;
    std::uint64_t frames;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"rf64 with ds64", rf64_file(4, ByteList(6, 0)), 2, 0x4},
      {"rf64 without ds64", rf64_file(std::nullopt, ByteList(6, 0)), 3, 0x4},
      {"empty data, matching RIFF size", empty_then_list, 0, 0x4},
      {"empty data, streamed", streamed, 3, 0x4},
      {"data past the end", long_data, 2, 0x3},
      {"6 channels, no mask", wav_file(fmt_payload(1, 6, 8'000, 16), ByteList(12, 0)), 1, 0x3F},
      {"9 channels, no mask", wav_file(fmt_payload(1, 9, 8'000, 16), ByteList(18, 0)), 1, 0},
      {"mask with too many bits",
       wav_file(extensible_fmt(2, 8'000, 16, 16, 0x7, 1), ByteList(4, 0)), 1, 0},
      {"mask kept", wav_file(extensible_fmt(2, 8'000, 16, 16, 0x600, 1), ByteList(4, 0)), 1, 0x600},
  };
  for (const Case& c : cases) {
    const WavInfo info = opened(c.file);
    EXPECT_EQ(info.stream.frames, c.frames) << c.what;
    EXPECT_EQ(info.stream.channel_mask, c.mask) << c.what;
  }
  const WavInfo u8 = opened(wav_file(fmt_payload(1, 1, 8'000, 8), {1}));
  EXPECT_TRUE(u8.layout.is_unsigned);
  const WavInfo in32 = opened(wav_file(extensible_fmt(1, 8'000, 32, 24, 0, 1), ByteList(4, 0)));
  EXPECT_EQ(in32.layout.bytes_per_sample, 4u);
  EXPECT_EQ(in32.stream.sample_format, SourceFormat::Int24);
  const WavInfo f32 = opened(wav_file(extensible_fmt(1, 8'000, 32, 32, 0, 3), ByteList(4, 0)));
  EXPECT_TRUE(f32.layout.is_float);
}

TEST(WavReader, BroadcastMetadata) {
  const std::string_view low_only =
      "<BWFXML><BEXT><BWF_TIME_REFERENCE_LOW> 48000 </BWF_TIME_REFERENCE_LOW></BEXT></BWFXML>";
  const std::string_view both =
      "<BWFXML><BEXT><BWF_TIME_REFERENCE_LOW>1</BWF_TIME_REFERENCE_LOW>"
      "<BWF_TIME_REFERENCE_HIGH>2</BWF_TIME_REFERENCE_HIGH></BEXT></BWFXML>";
  const std::string_view signed_low =
      "<BWFXML><BEXT><BWF_TIME_REFERENCE_LOW>+1</BWF_TIME_REFERENCE_LOW></BEXT></BWFXML>";
  const std::string_view too_big =
      "<BWFXML><BEXT><BWF_TIME_REFERENCE_LOW>4294967296</BWF_TIME_REFERENCE_LOW></BEXT></BWFXML>";
  const ByteList fmt = fmt_payload(1, 1, 8'000, 16);
  struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    std::optional<std::uint64_t> time_reference;
  };
  const Case cases[] = {
      {"bext", {{"bext", bext_payload(77)}, {"fmt ", fmt}, {"data", {}}}, 77},
      {"bext of 345 bytes",
       {{"bext", bext_payload(77, 345)}, {"fmt ", fmt}, {"data", {}}},
       std::nullopt},
      {"iXML low only", {{"iXML", ixml(low_only)}, {"fmt ", fmt}, {"data", {}}}, 48'000},
      {"iXML high and low", {{"iXML", ixml(both)}, {"fmt ", fmt}, {"data", {}}}, (2ull << 32) | 1},
      {"bext wins over iXML",
       {{"iXML", ixml(low_only)}, {"bext", bext_payload(5)}, {"fmt ", fmt}, {"data", {}}},
       5},
      {"iXML with a sign", {{"iXML", ixml(signed_low)}, {"fmt ", fmt}, {"data", {}}}, std::nullopt},
      {"iXML too big", {{"iXML", ixml(too_big)}, {"fmt ", fmt}, {"data", {}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto header = wav_open(ByteSource(riff(c.chunks)));
    ASSERT_TRUE(header) << c.what;
    if (!c.time_reference) {
      EXPECT_FALSE(header->bext) << c.what;
      continue;
    }
    ASSERT_TRUE(header->bext) << c.what;
    EXPECT_EQ(header->bext->time_reference, *c.time_reference) << c.what;
  }
  auto header =
      wav_open(ByteSource(riff({{"bext", bext_payload(1)}, {"fmt ", fmt}, {"data", {}}})));
  ASSERT_TRUE(header && header->bext);
  EXPECT_EQ(header->bext->description, "take one");
  EXPECT_EQ(header->bext->originator, "\xEF\xBF\xBD");
}

TEST(WavReader, Refusals) {
  const ByteList pcm(4, 0);
  ByteList short_ext = fmt_payload(0xFFFE, 1, 8'000, 16);
  short_ext.resize(39, 0);
  ByteList cb21 = extensible_fmt(1, 8'000, 16, 16, 0, 1);
  cb21[16] = 21;
  struct Case {
    const char* what;
    ByteList file;
    std::string_view text;
  };
  const Case cases[] = {
      {"11 bytes", ByteList{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'},
       "malformed audio: not a RIFF/RF64 WAVE file"},
      {"fmt of 13 bytes", wav_file(ByteList(13, 0), pcm), "malformed audio: fmt chunk too short"},
      {"extensible of 39 bytes", wav_file(short_ext, pcm),
       "malformed audio: WAVE_FORMAT_EXTENSIBLE fmt chunk too short"},
      {"cbSize 21", wav_file(cb21, pcm),
       "malformed audio: WAVE_FORMAT_EXTENSIBLE cbSize is below 22"},
      {"valid bits above container", wav_file(extensible_fmt(1, 8'000, 16, 17, 0, 1), pcm),
       "malformed audio: WAVE_FORMAT_EXTENSIBLE valid bits exceed the container size"},
      {"no fmt", riff({{"data", pcm}}), "malformed audio: WAV has no fmt chunk"},
      {"0 channels", wav_file(fmt_payload(1, 0, 8'000, 16), pcm),
       "malformed audio: WAV declares zero channels"},
      {"rate 0", wav_file(fmt_payload(1, 1, 0, 16), pcm),
       "malformed audio: WAV declares a zero sample rate"},
      {"33-bit PCM", wav_file(fmt_payload(1, 1, 8'000, 33), pcm),
       "unsupported audio: WAV format 1 with 33 bits per sample"},
      {"no data", riff({{"fmt ", fmt_payload(1, 1, 8'000, 16)}}),
       "malformed audio: WAV has no data chunk"},
  };
  for (const Case& c : cases) {
    auto header = wav_open(ByteSource(c.file));
    ASSERT_FALSE(header) << c.what;
    EXPECT_EQ(header.error().text(), c.text) << c.what;
  }
  auto mp3 = wav_track_open(ByteSource(wav_file(fmt_payload(0x55, 1, 8'000, 0), pcm)));
  ASSERT_FALSE(mp3);
  EXPECT_TRUE(std::holds_alternative<NotThisFormat>(mp3.error()));
}

std::string g_logged;

TEST(WavReader, BlockAlignDisagreementIsLogged) {
  ByteList fmt = fmt_payload(1, 2, 8'000, 16);
  fmt[12] = 3;  // block align 3 instead of 4
  const auto previous =
      set_audio_log_sink([](AudioLogLevel, std::string_view target, std::string_view message) {
        g_logged = std::string(target) + ": " + std::string(message);
      });
  const WavInfo info = opened(wav_file(fmt, ByteList(8, 0)));
  set_audio_log_sink(previous);
  EXPECT_EQ(info.stream.frames, 2u);
  EXPECT_EQ(
      g_logged,
      "kestrova_audio::read::wav: WAV block_align 3 disagrees with computed 4; using computed");
}

TEST(WavReader, VorbisCommentChannelMask) {
  const auto block = [](std::vector<std::string> comments) {
    ByteList b;
    put_le(b, 3, 4);
    put_tag(b, "abc");
    put_le(b, comments.size(), 4);
    for (const std::string& c : comments) {
      put_le(b, c.size(), 4);
      put_tag(b, c);
    }
    return b;
  };
  EXPECT_EQ(vorbis_comment_channel_mask(block({"waveformatextensible_channel_mask=0x3F"})), 0x3Fu);
  EXPECT_EQ(vorbis_comment_channel_mask(block({"WAVEFORMATEXTENSIBLE_CHANNEL_MASK=63"})),
            std::nullopt);
  EXPECT_EQ(vorbis_comment_channel_mask(block({"WAVEFORMATEXTENSIBLE_CHANNEL_MASK=0xZZ", "TITLE=x",
                                               "WAVEFORMATEXTENSIBLE_CHANNEL_MASK=0X+603"})),
            0x603u);
  EXPECT_EQ(vorbis_comment_channel_mask(ByteList{1, 0}), std::nullopt);
}

}  // namespace
}  // namespace kestrova
