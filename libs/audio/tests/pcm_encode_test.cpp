#include "libs/audio/pcm_encode.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "libs/audio/stream_writers.hpp"

namespace kestrova {
namespace {

TEST(PcmEncode, BitReaderAndWriter) {
  const std::uint8_t byte = 0xA0;
  BitReader r{{&byte, 1}};
  std::vector<int> bits;
  for (int i = 0; i < 10; ++i) {
    const BitRead b = bits_read_bit(r);
    bits.push_back(b.exhausted ? -1 : b.bit);
  }
  EXPECT_EQ(bits, (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, -1, -1}));

  BitWriter w;
  bits_write(w, 5, 3);
  bits_write(w, 1, 5);
  EXPECT_EQ(w.bytes, (std::vector<std::uint8_t>{0xA1}));
  BitWriter wide;
  bits_write(wide, 0xFFFF, 40);
  EXPECT_EQ(wide.bytes, (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(wide.count, 0u);
}

std::vector<std::uint8_t> encode(std::vector<std::vector<float>> channels, std::uint64_t frames,
                                 PcmBlockFormat format, bool dither = false) {
  ByteCursor out;
  std::vector<PcmQuantizer> q;
  for (std::uint16_t c = 0; c < format.channels; ++c)
    q.push_back({dither_seed(c), format.bits, dither});
  encode_pcm_block(out, channels, frames, q, format);
  return out.release();
}

TEST(PcmEncode, SamplesToBytes) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::vector<float> in;
    PcmBlockFormat format;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"16-bit LE",
       {1.0f, -1.0f, 0.5f},
       {1, 16, false, false},
       {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x40}},
      {"24-bit BE", {1.0f}, {1, 24, false, true}, {0x7F, 0xFF, 0xFF}},
      {"8-bit signed", {-1.0f}, {1, 8, false, false}, {0x80}},
      {"float", {inf, 1.5f}, {1, 32, true, false}, {0, 0, 0x80, 0x3F, 0, 0, 0xC0, 0x3F}},
      {"40-bit writes nothing", {0.5f}, {1, 40, false, false}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encode({c.in}, c.in.size(), c.format), c.expected) << c.what;

  // A stereo request with one input channel writes silence on the second.
  EXPECT_EQ(encode({{0.5f}}, 1, {2, 16, false, false}),
            (std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0x00}));
}

TEST(PcmEncode, BlocksAndDither) {
  std::vector<float> ramp(5000);
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i) / 5000.0f - 0.5f;
  // 5000 frames go out as 4096 + 904 with the same bytes as two calls.
  const auto whole = encode({ramp, ramp}, 5000, {2, 16, false, false}, true);
  ByteCursor parts;
  std::vector<PcmQuantizer> q{{dither_seed(0), 16, true}, {dither_seed(1), 16, true}};
  const std::vector<std::vector<float>> first{{ramp.begin(), ramp.begin() + 4096},
                                              {ramp.begin(), ramp.begin() + 4096}};
  const std::vector<std::vector<float>> rest{{ramp.begin() + 4096, ramp.end()},
                                             {ramp.begin() + 4096, ramp.end()}};
  encode_pcm_block(parts, first, 4096, q, {2, 16, false, false});
  encode_pcm_block(parts, rest, 904, q, {2, 16, false, false});
  EXPECT_EQ(parts.bytes(), whole);
  // Two identical channels get different dither noise, within one step.
  int differ = 0;
  for (std::size_t f = 0; f < 5000; ++f) {
    const auto left = static_cast<std::int16_t>(whole[4 * f] | (whole[4 * f + 1] << 8));
    const auto right = static_cast<std::int16_t>(whole[4 * f + 2] | (whole[4 * f + 3] << 8));
    differ += left != right;
    EXPECT_LE(std::abs(left - std::round(ramp[f] * 32768.0f)), 1.0f);
  }
  EXPECT_GT(differ, 100);
  EXPECT_EQ(dither_seed(0), 0x4F82338BAED89116ull);
}

}  // namespace
}  // namespace kestrova
