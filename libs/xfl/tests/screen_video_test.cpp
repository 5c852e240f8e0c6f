#include "libs/xfl/screen_video.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "libs/xml/tests/tool_run.hpp"

namespace kestrova {
namespace {

using Pixels = std::vector<std::uint8_t>;  // RGBA, rows top down

// A picture with detail everywhere, so that misplaced blocks or rows show.
Pixels picture(int w, int h) {
  Pixels p(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p[(static_cast<std::size_t>(y) * w + x) * 4];
      px[0] = static_cast<std::uint8_t>(x * 5 + y);
      px[1] = static_cast<std::uint8_t>(y * 7);
      px[2] = static_cast<std::uint8_t>((x * y) ^ 0x5A);
      px[3] = 255;
    }
  }
  return p;
}

std::string zlib(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  out.resize(size);
  return out;
}

// Encodes a key frame; `edit` may change each block's raw BGR bytes.
template <typename Edit>
std::string encode(const Pixels& p, int w, int h, int bw, int bh, Edit edit) {
  std::string f;
  f += static_cast<char>((bw / 16 - 1) << 4 | w >> 8);
  f += static_cast<char>(w & 0xFF);
  f += static_cast<char>((bh / 16 - 1) << 4 | h >> 8);
  f += static_cast<char>(h & 0xFF);
  for (int y0 = 0; y0 < h; y0 += bh) {
    for (int x0 = 0; x0 < w; x0 += bw) {
      std::string raw;
      for (int j = 0; j < std::min(bh, h - y0); ++j) {
        const int row = h - 1 - (y0 + j);
        for (int i = 0; i < std::min(bw, w - x0); ++i) {
          const std::uint8_t* px = &p[(static_cast<std::size_t>(row) * w + x0 + i) * 4];
          raw += static_cast<char>(px[2]);
          raw += static_cast<char>(px[1]);
          raw += static_cast<char>(px[0]);
        }
      }
      edit(x0, y0, raw);
      const std::string z = raw.empty() ? std::string() : zlib(raw);
      f += static_cast<char>(z.size() >> 8);
      f += static_cast<char>(z.size() & 0xFF);
      f += z;
    }
  }
  return f;
}

std::string encode(const Pixels& p, int w, int h, int bw, int bh) {
  return encode(p, w, h, bw, bh, [](int, int, std::string&) {});
}

std::optional<ScreenVideoImage> decode(const std::string& frame, std::uint32_t side = 8192) {
  return decode_screen_video_frame(
      {reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}, side, 268'435'456);
}

TEST(ScreenVideo, DecodesBlocksOfEveryShape) {
  // 100 × 50 with 32 × 16 blocks: 4 rows of 4, the right-hand blocks 4
  // pixels wide and the top row 2 pixels high.
  const Pixels p = picture(100, 50);
  std::vector<std::pair<int, int>> sizes;
  const auto frame = encode(p, 100, 50, 32, 16, [&](int x0, int y0, std::string& raw) {
    sizes.push_back({std::min(32, 100 - x0), std::min(16, 50 - y0)});
    EXPECT_EQ(raw.size(), static_cast<std::size_t>(sizes.back().first * sizes.back().second * 3));
  });
  ASSERT_EQ(sizes.size(), 16u);
  EXPECT_EQ(sizes[3], (std::pair{4, 16}));
  EXPECT_EQ(sizes[12], (std::pair{32, 2}));
  const auto image = decode(frame);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->height, 50);
  EXPECT_TRUE(image->rgba == p);
}

TEST(ScreenVideo, PureBlue) {
  const Pixels blue = {0, 0, 255, 255};
  Pixels p;
  for (int i = 0; i < 256; ++i)
    p.insert(p.end(), blue.begin(), blue.end());
  const auto image = decode(encode(p, 16, 16, 16, 16));
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->rgba == p);
}

TEST(ScreenVideo, DamagedFramesGiveNothing) {
  const Pixels p = picture(40, 20);
  const auto grow = [](int x0, int y0, std::string& raw) {
    if (x0 == 16 && y0 == 0) raw += 'x';
  };
  const auto shrink = [](int x0, int y0, std::string& raw) {
    if (x0 == 32 && y0 == 16) raw.pop_back();
  };
  const auto unchanged = [](int x0, int y0, std::string& raw) {
    if (x0 == 16 && y0 == 16) raw.clear();
  };
  std::string bad_zlib = encode(p, 40, 20, 16, 16);
  bad_zlib[8] ^= 0x55;
  struct Case {
    const char* label;
    std::string frame;
    std::uint32_t side = 8192;
  };
  const Case cases[] = {
      {"three bytes", "\x10\x28\x10"},
      {"width 0", std::string("\x10\x00\x10\x14", 4) + encode(p, 40, 20, 16, 16).substr(4)},
      {"height 0", std::string("\x10\x28\x10\x00", 4)},
      {"one byte more", encode(p, 40, 20, 16, 16, grow)},
      {"one byte less", encode(p, 40, 20, 16, 16, shrink)},
      {"unchanged block", encode(p, 40, 20, 16, 16, unchanged)},
      {"cut short", encode(p, 40, 20, 16, 16).substr(0, 30)},
      {"damaged zlib", bad_zlib},
      {"wider than the limit", encode(picture(1001, 1), 1001, 1, 256, 16), 1000},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(decode(c.frame, c.side)) << c.label;
  EXPECT_TRUE(decode(encode(picture(1000, 1), 1000, 1, 256, 16), 1000));
  EXPECT_FALSE(decode_screen_video_frame({}, 8192, 268'435'456));
  const std::string big = encode(picture(64, 64), 64, 64, 64, 64);
  EXPECT_FALSE(decode_screen_video_frame(
      {reinterpret_cast<const std::uint8_t*>(big.data()), big.size()}, 8192, 64 * 64 * 4 - 1));
}

// The first video tag of an FLV file: its data after the frame-type byte.
std::optional<std::string> first_video_frame(const std::string& flv) {
  if (flv.size() < 13 || flv.compare(0, 3, "FLV") != 0) return std::nullopt;
  const auto be = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
      v = v << 8 | static_cast<unsigned char>(flv[at + i]);
    return v;
  };
  for (std::size_t at = be(5, 4) + 4; at + 11 <= flv.size();) {
    const std::uint32_t size = be(at + 1, 3);
    if (at + 11 + size > flv.size()) return std::nullopt;
    if (flv[at] == 9 && size > 1) return flv.substr(at + 12, size - 1);
    at += 11 + size + 4;
  }
  return std::nullopt;
}

std::string flv_of(const std::string& frame) {
  std::string f("FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00", 13);
  const std::uint32_t size = static_cast<std::uint32_t>(frame.size() + 1);
  f += '\x09';
  f += static_cast<char>(size >> 16);
  f += static_cast<char>(size >> 8);
  f += static_cast<char>(size);
  f += std::string(7, '\0');
  f += '\x13';  // key frame, codec 3
  f += frame;
  const std::uint32_t tag = size + 11;
  for (int s = 24; s >= 0; s -= 8)
    f += static_cast<char>(tag >> s);
  return f;
}

std::string ffmpeg_rgba(const std::filesystem::path& flv) {
  const auto ran = testing::run_tool({"ffmpeg", "-v", "error", "-i", flv.string(), "-frames:v", "1",
                                      "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
  return ran && ran->status == 0 ? ran->out : "ffmpeg failed";
}

// ffmpeg's own decoder on our 32 × 16 block frame, and on the frame its own
// encoder makes (64 × 64 blocks) from its test picture.
TEST(ScreenVideo, SameAsFfmpeg) {
  if (!testing::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  testing::TempDir dir;
  const std::string ours = encode(picture(100, 50), 100, 50, 32, 16);
  const auto ours_path = dir.write("ours.flv", flv_of(ours));
  const auto image = decode(ours);
  ASSERT_TRUE(image);
  EXPECT_TRUE(std::string(image->rgba.begin(), image->rgba.end()) == ffmpeg_rgba(ours_path));

  const auto made = testing::run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                       "testsrc=size=100x50:rate=1", "-frames:v", "1", "-c:v",
                                       "flashsv", "-f", "flv", dir.file("theirs.flv").string()});
  ASSERT_TRUE(made && made->status == 0);
  const std::string flv = testing::read_file(dir.file("theirs.flv"));
  const auto frame = first_video_frame(flv);
  ASSERT_TRUE(frame);
  const auto theirs = decode(*frame);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->width, 100);
  EXPECT_TRUE(std::string(theirs->rgba.begin(), theirs->rgba.end()) ==
              ffmpeg_rgba(dir.file("theirs.flv")));
}

}  // namespace
}  // namespace kestrova
