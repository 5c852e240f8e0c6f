#include "libs/webp_anim/animated_webp.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kestrova {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The VP8L bitstream of a lossless WebP of a solid colour.
Bytes lossless_frame(int width, int height, std::uint32_t rgba) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) {
    for (int s : {24, 16, 8, 0})
      pixels.push_back(static_cast<std::uint8_t>(rgba >> s));
  }
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  // RIFF, size, WEBP, then the one VP8L chunk.
  const std::uint32_t payload = file[16] | (file[17] << 8) | (file[18] << 16) | (file[19] << 24);
  return Bytes(file.begin() + 20, file.begin() + 20 + payload);
}

bool run(std::vector<std::string> argv, std::string& output) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    dup2(fd[1], 2);
    close(fd[0]);
    std::vector<char*> args;
    for (auto& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fd[1]);
  char buf[4096];
  for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;)
    output.append(buf, static_cast<std::size_t>(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AnimatedWebp, RefusalsAndLayout) {
  const Bytes seven(7, 0x2F);
  const auto frame = [&](std::uint32_t x, std::uint32_t w, std::uint32_t duration) {
    return WebpFrame{seven, x, 0, w, 1, duration, true, false};
  };
  struct Case {
    std::uint32_t width, height;
    std::vector<WebpFrame> frames;
    std::string_view error;  // empty: accepted
  };
  const Case cases[] = {
      {0, 100, {frame(0, 1, 0)}, "the canvas is 1 to 2^24 pixels a side and at most 2^32 pixels"},
      {16'777'217,
       1,
       {frame(0, 1, 0)},
       "the canvas is 1 to 2^24 pixels a side and at most 2^32 pixels"},
      {65'536,
       65'536,
       {frame(0, 1, 0)},
       "the canvas is 1 to 2^24 pixels a side and at most 2^32 pixels"},
      {65'536, 65'535, {frame(0, 1, 0)}, ""},
      {100, 1, {}, "an animation needs a frame"},
      {100, 1, {frame(3, 1, 0)}, "a frame is empty or not at an even position"},
      {100, 1, {frame(4, 0, 0)}, "a frame is empty or not at an even position"},
      {100, 1, {frame(92, 10, 0)}, "a frame reaches past the canvas"},
      {100, 1, {frame(90, 10, 0)}, ""},
      {100, 1, {frame(0, 1, 16'777'215)}, ""},
      {100, 1, {frame(0, 1, 16'777'216)}, "a frame duration is 2^24 ms or more"},
  };
  for (const Case& c : cases) {
    auto out = write_animated_webp(c.width, c.height, c.frames, {});
    if (c.error.empty()) {
      EXPECT_TRUE(out) << c.width << " " << (out ? "" : out.error());
    } else {
      ASSERT_FALSE(out) << c.error;
      EXPECT_EQ(out.error(), c.error);
    }
  }
  // A 1 x 1 canvas with one 7-byte bitstream at x = 0.
  WebpAnimationOptions orange;
  orange.background[0] = 0;
  orange.background[1] = 136;
  orange.background[2] = 255;
  orange.background[3] = 255;
  auto one = write_animated_webp(1, 1, std::vector{frame(0, 1, 40)}, orange);
  ASSERT_TRUE(one);
  const Bytes& b = *one;
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "VP8X");
  EXPECT_EQ(b[20], 0x02);
  EXPECT_EQ(std::string(b.begin() + 30, b.begin() + 34), "ANIM");
  EXPECT_EQ(Bytes(b.begin() + 38, b.begin() + 42), (Bytes{0, 136, 255, 255}));
  EXPECT_EQ(std::string(b.begin() + 44, b.begin() + 48), "ANMF");
  EXPECT_EQ(b[48], 32);  // 16 + 8 + 7 + 1
  EXPECT_EQ(std::string(b.begin() + 68, b.begin() + 72), "VP8L");
  EXPECT_EQ(b[72], 7);
  EXPECT_EQ(b.size(), 44u + 8 + 32);
  EXPECT_EQ(b[4], b.size() - 8);
}

TEST(AnimatedWebp, ToolsAndLibwebpReadItBack) {
  const Bytes red = lossless_frame(4, 4, 0xFF0000FF);
  const Bytes blue = lossless_frame(2, 2, 0x0000FFFF);
  const std::vector<WebpFrame> frames{{red, 0, 0, 4, 4, 100, true, false},
                                      {blue, 2, 2, 2, 2, 250, false, false}};
  WebpAnimationOptions options;
  options.loop_count = 3;
  options.alpha = true;
  auto file = write_animated_webp(4, 4, frames, options);
  ASSERT_TRUE(file);

  std::string dir = (std::filesystem::temp_directory_path() / "kestrova-webp-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/anim.webp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file->data()),
             static_cast<std::streamsize>(file->size()));
  std::string info;
  EXPECT_TRUE(run({"webpinfo", path}, info)) << info;
  EXPECT_NE(info.find("No error detected"), std::string::npos) << info;
  std::string mux;
  EXPECT_TRUE(run({"webpmux", "-info", path}, mux)) << mux;
  EXPECT_NE(mux.find("Number of frames: 2"), std::string::npos) << mux;
  EXPECT_NE(mux.find("Loop Count : 3"), std::string::npos) << mux;
  std::filesystem::remove_all(dir);

  WebPData data{file->data(), file->size()};
  WebPAnimDecoderOptions dec_options;
  ASSERT_TRUE(WebPAnimDecoderOptionsInit(&dec_options));
  dec_options.color_mode = MODE_RGBA;
  WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &dec_options);
  ASSERT_NE(dec, nullptr);
  WebPAnimInfo anim{};
  ASSERT_TRUE(WebPAnimDecoderGetInfo(dec, &anim));
  EXPECT_EQ(anim.canvas_width, 4u);
  EXPECT_EQ(anim.frame_count, 2u);
  EXPECT_EQ(anim.loop_count, 3u);
  std::vector<int> timestamps;
  std::vector<std::uint8_t> last;
  while (WebPAnimDecoderHasMoreFrames(dec)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(dec, &pixels, &timestamp));
    timestamps.push_back(timestamp);
    last.assign(pixels, pixels + 4 * 4 * 4);
  }
  WebPAnimDecoderDelete(dec);
  EXPECT_EQ(timestamps, (std::vector<int>{100, 350}));
  // The second frame replaced the bottom-right 2 x 2 pixels.
  const auto pixel = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(4 * (y * 4 + x));
    return (std::uint32_t{last[i]} << 24) | (last[i + 1] << 16) | (last[i + 2] << 8) | last[i + 3];
  };
  EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(3, 3), 0x0000FFFFu);
  EXPECT_EQ(pixel(1, 3), 0xFF0000FFu);
}

}  // namespace
}  // namespace kestrova
