#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "libs/image_codecs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::error_text;
using testing::pattern;

std::vector<std::uint8_t> make_jpeg(std::uint32_t w, std::uint32_t h, int components,
                                    const std::vector<std::uint8_t>& exif = {}) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  if (!exif.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  const auto px = pattern(w, h, components);
  while (c.next_scanline < h) {
    JSAMPROW row = const_cast<JSAMPROW>(px.data() + std::size_t{c.next_scanline} * w * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> file(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return file;
}

TEST(JpegReader, DecodesWithMetadataAndOrientation) {
  const std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                          0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
  const auto file = make_jpeg(40, 30, 3, exif);
  const auto image = decode_image(ImageFormat::Jpeg, file, testing::wide_limits());
  ASSERT_TRUE(image) << error_text(image);
  EXPECT_EQ(image->width, 30u);
  EXPECT_EQ(image->height, 40u);
  EXPECT_EQ(image->color_kind, ColorKind::Rgb);
  EXPECT_TRUE(image->notes.empty());
  DecodeLimits keep = testing::wide_limits();
  keep.keep_orientation = true;
  const auto stored = decode_image(ImageFormat::Jpeg, file, keep);
  EXPECT_EQ(stored->width, 40u);
  EXPECT_EQ(*stored->metadata.exif, std::vector<std::uint8_t>(exif.begin() + 6, exif.end()));
  const auto grey = decode_image(ImageFormat::Jpeg, make_jpeg(16, 16, 1), testing::wide_limits());
  EXPECT_EQ(grey->color_kind, ColorKind::Gray);
}

TEST(JpegReader, CutAndShortFiles) {
  const auto limits = testing::wide_limits();
  auto file = make_jpeg(256, 256, 3);
  const std::vector<std::uint8_t> two = {0xFF, 0xD8};
  EXPECT_EQ(error_text(decode_image(ImageFormat::Jpeg, two, limits)),
            "Jpeg: malformed data: the file ends before any image data");
  const std::vector<std::uint8_t> app_only = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 1, 2};
  EXPECT_EQ(error_text(decode_image(ImageFormat::Jpeg, app_only, limits)),
            "Jpeg: malformed data: the file ends before any image data");
  // Cut in the middle of the scan: decoded with the cut note.
  auto cut = file;
  cut.resize(file.size() * 2 / 3);
  const auto image = decode_image(ImageFormat::Jpeg, cut, limits);
  ASSERT_TRUE(image) << error_text(image);
  ASSERT_EQ(image->notes.size(), 1u);
  EXPECT_EQ(image->notes[0].kind, DecodeNoteKind::data_cut);
  EXPECT_EQ(image->notes[0].payload[0], static_cast<std::uint8_t>(ImageFormat::Jpeg));
  // A scan far too small for its frame is refused before decoding.
  auto frame = make_jpeg(4000, 8, 1);
  // Patch the frame height to 60000: its scan cannot hold that.
  for (std::size_t i = 2; i + 9 < frame.size(); ++i) {
    if (frame[i] == 0xFF && frame[i + 1] == 0xC0) {
      frame[i + 5] = 60000 >> 8, frame[i + 6] = 60000 & 0xFF;
      break;
    }
  }
  EXPECT_EQ(error_text(decode_image(ImageFormat::Jpeg, frame, limits)),
            "Jpeg: malformed data: the scan data is too short for the frame it declares");
}

TEST(WebPReader, StillFilesAndBadHeaders) {
  const auto limits = testing::wide_limits();
  const auto rgba = pattern(20, 10, 4);
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), 20, 10, 80, &out);
  std::vector<std::uint8_t> file(out, out + size);
  WebPFree(out);
  const auto image = decode_image(ImageFormat::WebP, file, limits);
  ASSERT_TRUE(image) << error_text(image);
  EXPECT_EQ(image->color_kind, ColorKind::Rgba);
  EXPECT_EQ(image->samples, rgba);
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  std::vector<std::uint8_t> bad_sig = file;
  bad_sig[8] = 'X';
  // A VP8X header declaring 16000 x 16000 without alpha in 100 bytes.
  std::vector<std::uint8_t> huge = {'R', 'I', 'F', 'F', 92, 0, 0, 0, 'W', 'E', 'B', 'P',
                                    'V', 'P', '8', 'X', 10, 0, 0, 0, 0, 0, 0, 0};
  const std::uint32_t side = 16000 - 1;
  for (int i = 0; i < 2; ++i) {
    huge.push_back(side & 0xFF), huge.push_back((side >> 8) & 0xFF), huge.push_back(side >> 16);
  }
  huge.resize(100, 0);
  const Case cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0, 0}, "WebP: malformed data: IO Error: failed to fill whole buffer"},
      {{'J', 'U', 'N', 'K', 0, 0, 0, 0, 0}, "WebP: malformed data: Invalid Chunk header: [52, 49, 46, 46]"},
      {bad_sig, "WebP: malformed data: Invalid WebP signature: [58, 45, 42, 50]"},
      {huge, "limit exceeded: a 100 byte file cannot hold 768000000 bytes of image data"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text(decode_image(ImageFormat::WebP, c.bytes, limits)), c.text);
  DecodeLimits low = limits;
  low.max_alloc = 1000;
  EXPECT_EQ(error_text(decode_image(ImageFormat::WebP, huge, low)),
            "limit exceeded: 768000000 bytes exceed max_alloc 1000");
}

}  // namespace
}  // namespace kestrova
