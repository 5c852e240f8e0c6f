#include <gtest/gtest.h>

#include "libs/image_codecs/image_convert.hpp"
#include "libs/image_codecs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::error_text;
using testing::make_image;

TEST(DecodeImage, RefusedFormatsWhateverTheBytes) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  const std::pair<ImageFormat, std::string> cases[] = {
      {ImageFormat::Avif, "Avif: decoding is not available for this format"},
      {ImageFormat::Heif, "Heif: HEIC/HEIF support isn't included in this build"},
      {ImageFormat::Jxl, "Jxl: JPEG XL reading is not yet available; export is supported"},
      {ImageFormat::Dicom, "Dicom: decoding is not available for this format"},
  };
  for (const auto& [format, text] : cases) {
    EXPECT_EQ(error_text(decode_image(format, bytes, testing::wide_limits())), text);
  }
}

TEST(DecodeLimits, ChecksInOrder) {
  DecodeLimits limits{1000, 4000, 100, 50, false};
  struct Case {
    std::uint32_t w, h;
    std::uint64_t bpp;
    std::string text;
  };
  const Case cases[] = {
      {0, 10, 1, "invalid image: zero-sized image 0x10"},
      {0, 1000, 1, "invalid image: zero-sized image 0x1000"},
      {101, 1, 1, "limit exceeded: dimensions 101x1 exceed max 100x50"},
      {40, 40, 1, "limit exceeded: 1600 pixels exceed max 1000"},
      {20, 20, 16, "limit exceeded: 6400 bytes exceed max_alloc 4000"},
      {20, 20, 4, ""},
  };
  for (const auto& c : cases) {
    const auto ok = check_image_bytes(limits, c.w, c.h, c.bpp);
    EXPECT_EQ(ok ? "" : ok.error().text(), c.text);
  }
  EXPECT_EQ(check_file_can_hold(2'000'000, 10, 16384).error().text(),
            "limit exceeded: a 10 byte file cannot hold 2000000 bytes of image data");
  EXPECT_TRUE(check_file_can_hold(1'212'416, 10, 16384));
}

TEST(EncodeImage, RefusalsAndSideLimits) {
  const Image empty = make_image(0, 10, ColorKind::Rgb, SampleType::U8, {});
  const Image wide = make_image(16385, 1, ColorKind::Gray, SampleType::U8, std::vector<std::uint8_t>(16385));
  const Image ico = make_image(257, 16, ColorKind::Gray, SampleType::U8, std::vector<std::uint8_t>(257 * 16));
  const EncodeOptions o;
  EXPECT_EQ(error_text(encode_image(empty, ImageFormat::Pcx, o)), "Pcx: encoding is not available in this build");
  EXPECT_EQ(error_text(encode_image(empty, ImageFormat::Dicom, o)),
            "Dicom: encoding is not available in this build");
  for (ImageFormat f : {ImageFormat::Png, ImageFormat::Tga, ImageFormat::Gif, ImageFormat::Tiff}) {
    EXPECT_EQ(error_text(encode_image(empty, f, o)), "invalid image: cannot encode an empty image");
  }
  EXPECT_EQ(error_text(encode_image(wide, ImageFormat::WebP, o)),
            "WebP: encode failed: dimensions exceed 16384x16384");
  EXPECT_EQ(error_text(encode_image(ico, ImageFormat::Ico, o)), "Ico: encode failed: dimensions exceed 256x256");
}

TEST(EncodeLayout, TableAndFallbacks) {
  struct Case {
    ImageFormat format;
    ColorKind kind;
    SampleType type;
    std::uint8_t option;  // dds_compression or dpx_bit_depth
    SampleType want_type;
    ColorKind want_kind;
  };
  using K = ColorKind;
  using T = SampleType;
  using F = ImageFormat;
  const Case cases[] = {
      {F::Png, K::Cmyk, T::U8, 0, T::U8, K::Rgb},     {F::Tiff, K::Cmyk, T::U8, 0, T::U8, K::Cmyk},
      {F::Tiff, K::Lab, T::F32, 0, T::U16, K::Lab},   {F::Tiff, K::Lab, T::U8, 0, T::U8, K::Lab},
      {F::Pnm, K::GrayA, T::F16, 0, T::F32, K::Gray}, {F::Pnm, K::Rgba, T::F32, 0, T::F32, K::Rgb},
      {F::Dds, K::Rgb, T::U16, 0, T::U8, K::Rgb},     {F::Dds, K::Rgb, T::U16, 2, T::U8, K::Rgba},
      {F::Dpx, K::GrayA, T::F32, 255, T::U16, K::Gray}, {F::Dpx, K::GrayA, T::F32, 0, T::U8, K::Gray},
      {F::WebP, K::GrayA, T::U8, 0, T::U8, K::Rgba},  {F::Gif, K::Gray, T::U8, 0, T::U8, K::Rgba},
      {F::Jpeg, K::CmykA, T::U8, 0, T::U8, K::Cmyk},  {F::Jpeg, K::LabA, T::U16, 0, T::U8, K::Rgb},
      {F::Png, K::Gray, T::F16, 0, T::U16, K::Gray},  {F::Tiff, K::Rgb, T::F16, 0, T::F32, K::Rgb},
  };
  for (const auto& c : cases) {
    Image image;
    image.color_kind = c.kind;
    image.sample_type = c.type;
    EncodeOptions o;
    o.dds_compression = c.option;
    o.dpx_bit_depth = c.option;
    const auto [type, kind] = encode_layout(image, c.format, o);
    EXPECT_EQ(type, c.want_type) << image_format_name(c.format) << " " << color_kind_name(c.kind);
    EXPECT_EQ(kind, c.want_kind) << image_format_name(c.format) << " " << color_kind_name(c.kind);
  }
}

std::vector<std::uint8_t> tga_body(const std::vector<std::uint8_t>& file) {
  return {file.begin() + 18, file.end() - 26};
}

TEST(TargaWriter, RunAndRawPackets) {
  const EncodeOptions o;
  // A A B, RGB: run of A then raw B, each pixel in blue, green, red order.
  const Image aab = make_image(3, 1, ColorKind::Rgb, SampleType::U8, {1, 2, 3, 1, 2, 3, 7, 8, 9});
  const auto file = *encode_image(aab, ImageFormat::Tga, o);
  EXPECT_EQ(tga_body(file), (std::vector<std::uint8_t>{0x81, 3, 2, 1, 0x00, 9, 8, 7}));
  EXPECT_EQ(file[2], 10);
  EXPECT_EQ(file[16], 24);
  EXPECT_EQ(std::string(file.end() - 18, file.end() - 1), "TRUEVISION-XFILE.");
  const Image run130 = make_image(130, 1, ColorKind::Gray, SampleType::U8, std::vector<std::uint8_t>(130, 5));
  EXPECT_EQ(tga_body(*encode_image(run130, ImageFormat::Tga, o)),
            (std::vector<std::uint8_t>{0xFF, 5, 0x81, 5}));
  const Image xyzz = make_image(4, 1, ColorKind::Gray, SampleType::U8, {1, 2, 3, 3});
  EXPECT_EQ(tga_body(*encode_image(xyzz, ImageFormat::Tga, o)),
            (std::vector<std::uint8_t>{0x01, 1, 2, 0x81, 3}));
  // CMYK is written as RGB; stb reads our file back to the same pixels.
  const Image cmyk = make_image(2, 2, ColorKind::Cmyk, SampleType::U8, testing::pattern(2, 2, 4));
  const auto tga = *encode_image(cmyk, ImageFormat::Tga, o);
  EXPECT_EQ(tga[2], 10);
  const auto back = decode_image(ImageFormat::Tga, tga, testing::wide_limits());
  ASSERT_TRUE(back) << error_text(back);
  EXPECT_EQ(back->samples, image_convert(cmyk, ColorKind::Rgb, SampleType::U8).samples);
}

}  // namespace
}  // namespace kestrova
