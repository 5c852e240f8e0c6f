#include "libs/audio/audio_writers.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "libs/audio/byte_source.hpp"

namespace kestrova {
namespace {

std::string tag_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                     b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

WavHeaderParams wav(std::uint64_t channels, std::uint16_t bits, bool is_float = false) {
  WavHeaderParams p;
  p.channels = channels;
  p.sample_rate = 48'000;
  p.bits = bits;
  p.is_float = is_float;
  return p;
}

TEST(AudioWriters, WavHeaderLayouts) {
  struct Case {
    const char* what;
    WavHeaderParams params;
    std::size_t header;
    std::uint16_t format_tag;
    std::uint32_t mask;  // 0: not extensible
  };
  WavHeaderParams mono4 = wav(1, 16);
  mono4.channel_mask = 0x4;
  WavHeaderParams mono1 = wav(1, 16);
  mono1.channel_mask = 0x1;
  const Case cases[] = {
      {"stereo 16-bit", wav(2, 16), 80, 1, 0},
      {"stereo 24-bit", wav(2, 24), 104, 0xFFFE, 0x3},
      {"mono with mask 0x4", mono4, 80, 1, 0},
      {"mono with mask 0x1", mono1, 104, 0xFFFE, 0x1},
      {"6 channels", wav(6, 16), 104, 0xFFFE, 0x3F},
      {"float stereo", wav(2, 32, true), 116, 0xFFFE, 0x3},
      {"float mono 16", wav(1, 16, true), 80 + 12, 3, 0},
  };
  for (const Case& c : cases) {
    auto h = wav_write(c.params);
    ASSERT_TRUE(h) << c.what;
    EXPECT_EQ(h->size(), c.header) << c.what;
    EXPECT_EQ(tag_at(*h, 0), "RIFF") << c.what;
    EXPECT_EQ(tag_at(*h, 12), "JUNK") << c.what;
    EXPECT_EQ(load_le32(&(*h)[16]), 28u) << c.what;
    EXPECT_EQ(tag_at(*h, 48), "fmt ") << c.what;
    EXPECT_EQ(load_le16(&(*h)[56]), c.format_tag) << c.what;
    if (c.mask != 0) {
      EXPECT_EQ(load_le32(&(*h)[56 + 20]), c.mask) << c.what;
    }
    EXPECT_EQ(tag_at(*h, h->size() - 8), "data") << c.what;
    EXPECT_EQ(load_le32(&(*h)[4]), h->size() - 8) << c.what;
  }
}

TEST(AudioWriters, WavFactRf64AndBext) {
  WavHeaderParams big = wav(1, 32, true);
  big.frames = 5'000'000'000ull;  // past 4 GiB of data, and past 2^32 frames
  auto h = wav_write(big);
  ASSERT_TRUE(h);
  EXPECT_EQ(tag_at(*h, 0), "RF64");
  EXPECT_EQ(tag_at(*h, 12), "ds64");
  EXPECT_EQ(load_le64(&(*h)[20 + 8]), 20'000'000'000ull);  // data size
  EXPECT_EQ(load_le32(&(*h)[h->size() - 4]), 0xFFFFFFFFu);
  EXPECT_EQ(tag_at(*h, h->size() - 20), "fact");
  EXPECT_EQ(load_le32(&(*h)[h->size() - 12]), 0xFFFFFFFFu);

  WavHeaderParams forced = wav(2, 16);
  forced.force_rf64 = true;
  forced.frames = 10;
  auto f = wav_write(forced);
  ASSERT_TRUE(f);
  EXPECT_EQ(tag_at(*f, 0), "RF64");
  EXPECT_EQ(f->size(), 80u);

  BextInfo bext;
  bext.description.assign(255, 'a');
  bext.description.append("\xC3\xA9");  // the é would straddle byte 256
  bext.time_reference = 0x100000002ull;
  WavHeaderParams with_bext = wav(2, 16);
  with_bext.bext = &bext;
  auto b = wav_write(with_bext);
  ASSERT_TRUE(b);
  EXPECT_EQ(tag_at(*b, 48), "bext");
  EXPECT_EQ(load_le32(&(*b)[52]), 602u);
  EXPECT_EQ((*b)[56 + 254], 'a');
  EXPECT_EQ((*b)[56 + 255], 0);
  EXPECT_EQ(load_le32(&(*b)[56 + 338]), 2u);
  EXPECT_EQ(load_le32(&(*b)[56 + 342]), 1u);
  EXPECT_EQ(load_le16(&(*b)[56 + 346]), 1u);
}

TEST(AudioWriters, Refusals) {
  WavHeaderParams wide = wav(40'000, 16);
  WavHeaderParams rate = wav(2, 16);
  rate.sample_rate = 0xFFFFFFFFu;
  WavHeaderParams blocks = wav(std::numeric_limits<std::uint64_t>::max(), 16);
  WavHeaderParams data = wav(2, 16);
  data.frames = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::expected<std::vector<std::uint8_t>, AudioError> result;
    std::string_view text;
  };
  const Case cases[] = {
      {wav_write(wide), "audio encode failed: too many channels for WAV"},
      {wav_write(rate),
       "audio encode failed: sample rate × block size overflows the WAV byte rate"},
      {wav_write(blocks), "audio too large: block size overflow"},
      {wav_write(data), "audio too large: data size overflow"},
      {aiff_write(32'768, 44'100, AiffSampleFormat::Int16, 1),
       "audio encode failed: too many channels for AIFF"},
      {aiff_write(1, 44'100, AiffSampleFormat::Int16, 1ull << 32),
       "audio too large: too many frames for AIFF"},
      {aiff_write(2, 44'100, AiffSampleFormat::Int16, 1'073'741'823),
       "audio too large: AIFF data exceeds 4 GiB"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result) << c.text;
    EXPECT_EQ(c.result.error().text(), c.text);
  }
  EXPECT_EQ(audio_writer_params_check(0, 1).error().text(),
            "audio encode failed: buffer has no channels");
  EXPECT_EQ(audio_writer_params_check(65'536, 1).error().text(),
            "audio encode failed: too many channels");
  EXPECT_EQ(audio_writer_params_check(1, 0).error().text(),
            "audio encode failed: sample rate is 0");
}

TEST(AudioWriters, AiffHeaders) {
  auto h = aiff_write(2, 44'100, AiffSampleFormat::Int16, 3);
  ASSERT_TRUE(h);
  EXPECT_EQ(tag_at(*h, 8), "AIFF");
  EXPECT_EQ(tag_at(*h, 12), "COMM");
  EXPECT_EQ((*h)[28], 0x40);
  EXPECT_EQ((*h)[29], 0x0E);
  EXPECT_EQ(load_be64(&(*h)[30]), 0xAC44000000000000ull);
  EXPECT_EQ(load_be32(&(*h)[4]), h->size() + 12 - 8);
  auto zero = aiff_write(1, 0, AiffSampleFormat::Int24, 0);
  ASSERT_TRUE(zero);
  EXPECT_EQ(std::vector<std::uint8_t>(zero->begin() + 28, zero->begin() + 38),
            std::vector<std::uint8_t>(10, 0));
  auto f = aiff_write(1, 48'000, AiffSampleFormat::Float32, 0);
  ASSERT_TRUE(f);
  EXPECT_EQ(tag_at(*f, 8), "AIFC");
  EXPECT_EQ(tag_at(*f, 12), "FVER");
  EXPECT_EQ(load_be32(&(*f)[28]), 36u);  // COMM size
  EXPECT_EQ(tag_at(*f, 50), "fl32");
}

TEST(AudioWriters, FloatToBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<std::uint8_t> s16;
  pcm_f32_to_bytes(s16, std::vector<float>{1.0f, -1.0f, 0.5f, nan, inf, -inf},
                   WavSampleFormat::Int16);
  EXPECT_EQ(s16, (std::vector<std::uint8_t>{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40, 0, 0, 0, 0, 0, 0}));
  std::vector<std::uint8_t> s24;
  pcm_f32_to_bytes(s24, std::vector<float>{1.0f, -0.5f}, WavSampleFormat::Int24);
  EXPECT_EQ(s24, (std::vector<std::uint8_t>{0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0}));
  std::vector<std::uint8_t> f32;
  pcm_f32_to_bytes(f32, std::vector<float>{1.5f}, WavSampleFormat::Float32);
  EXPECT_EQ(f32, (std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0x3F}));
}

}  // namespace
}  // namespace kestrova
