#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "libs/gif/gif_writer.hpp"

namespace kestrova {
namespace {

std::vector<std::uint8_t> noise_rgba(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  std::uint32_t s = seed;
  for (std::size_t i = 0; i < px.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    px[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(s >> 24);
  }
  return px;
}

TEST(GifWriter, ErrorTexts) {
  struct Case {
    std::uint32_t w, h, speed;
    std::size_t bytes;
    std::string text;
  };
  const Case cases[] = {
      {0, 10, 10, 0, "GIF dimensions 0x10 exceed the 65535 px limit"},
      {65536, 10, 10, 0, "GIF dimensions 65536x10 exceed the 65535 px limit"},
      {2, 2, 0, 16, "GIF quantization speed 0 is outside 1\u201330"},
      {2, 2, 31, 16, "GIF quantization speed 31 is outside 1\u201330"},
      {2, 2, 1, 15, "GIF frame 0 has 15 bytes; expected 16 RGBA bytes"},
  };
  for (const auto& c : cases) {
    const auto frame = gif_frame_from_rgba(c.w, c.h, std::vector<std::uint8_t>(c.bytes), c.speed);
    ASSERT_FALSE(frame) << c.text;
    EXPECT_EQ(gif_error_text(frame.error()), c.text);
  }
  EXPECT_TRUE(gif_frame_from_rgba(65535, 1, std::vector<std::uint8_t>(65535 * 4), 30));
  std::vector<std::uint8_t> out;
  auto writer = gif_writer_new(out, 20, 20, GifOptions{});
  const auto small = gif_frame_from_rgba(10, 10, std::vector<std::uint8_t>(400), 1);
  EXPECT_EQ(gif_error_text(gif_write_frame(*writer, *small, 1).error()),
            "prepared GIF frame is 10x10; expected 20x20");
  EXPECT_EQ(gif_error_text(gif_writer_new(out, 0, 5, GifOptions{}).error()),
            "GIF dimensions 0x5 exceed the 65535 px limit");
}

TEST(GifWriter, HeaderLoopAndTransparency) {
  for (bool loop : {false, true}) {
    std::vector<std::uint8_t> out;
    auto writer = gif_writer_new(out, 2, 1, GifOptions{10, 1, loop});
    std::vector<std::uint8_t> px = {0, 0, 0, 0, 9, 9, 9, 1};  // transparent, then alpha 1
    const auto frame = gif_frame_from_rgba(2, 1, px, 10);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->transparent);
    EXPECT_EQ(frame->indices[0], *frame->transparent);
    EXPECT_NE(frame->indices[1], *frame->transparent);
    ASSERT_TRUE(gif_write_frame(*writer, *frame, 7));
    ASSERT_TRUE(gif_writer_finish(*writer));
    EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "GIF89a");
    EXPECT_EQ(out[10], 0x80);
    const std::string text(out.begin(), out.end());
    // Header 6, screen 7, global table 6, then 21 FF 0B before the name.
    EXPECT_EQ(text.find("NETSCAPE2.0") == 22, loop);
    EXPECT_EQ(out.back(), 0x3B);
  }
}

std::string temp(const std::string& name) { return ::testing::TempDir() + "/" + name; }

// ffmpeg decodes our file frame by frame to exactly the palette colours we
// chose for each pixel.
TEST(GifWriter, FfmpegDecodesTheQuantisedFrames) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is not installed";
  const std::uint32_t w = 64, h = 48;
  std::vector<std::uint8_t> out;
  auto writer = gif_writer_new(out, w, h, GifOptions{10, 1, true});
  std::vector<std::uint8_t> expected;
  for (std::uint32_t f = 0; f < 3; ++f) {
    auto rgba = noise_rgba(w, h, f + 1);
    if (f == 1) {  // few colours: the exact palette path
      for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : (rgba[i] & 0xC0);
    }
    const auto frame = gif_frame_from_rgba(w, h, rgba, 10);
    ASSERT_TRUE(frame);
    for (std::uint8_t index : frame->indices) {
      expected.insert(expected.end(), &frame->palette[3 * index], &frame->palette[3 * index] + 3);
      expected.push_back(255);
    }
    ASSERT_TRUE(gif_write_frame(*writer, *frame, 10));
  }
  ASSERT_TRUE(gif_writer_finish(*writer));
  const std::string gif = temp("frames.gif"), raw = temp("frames.raw");
  std::ofstream(gif, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
  const std::string cmd = "ffmpeg -v error -y -i " + gif + " -f rawvideo -pix_fmt rgba " + raw;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(raw, std::ios::binary);
  const std::vector<std::uint8_t> decoded{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(decoded, expected);
}

TEST(GifWriter, QuantiserIsCloseOnNoise) {
  const auto rgba = noise_rgba(128, 128, 5);
  const auto frame = gif_frame_from_rgba(128, 128, rgba, 1);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->palette.size(), 256u * 3);
  double error = 0;
  for (std::size_t i = 0; i < frame->indices.size(); ++i) {
    for (int c = 0; c < 3; ++c) error += std::abs(rgba[4 * i + c] - frame->palette[3 * frame->indices[i] + c]);
  }
  // Uniform noise over the cube with 256 colours: a mean error well under 30.
  EXPECT_LT(error / (frame->indices.size() * 3), 30.0);
}

}  // namespace
}  // namespace kestrova
