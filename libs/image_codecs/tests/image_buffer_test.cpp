#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/half_float.hpp"
#include "libs/image_codecs/html_escape.hpp"
#include "libs/image_codecs/image_convert.hpp"
#include "libs/image_codecs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::make_image;

TEST(ImageError, TextForms) {
  struct Case {
    ImageError error;
    std::string text;
  };
  const Case cases[] = {
      {{ImageErrorKind::unknown_format, ImageFormat::Dds, "x"}, "unrecognized image format"},
      {{ImageErrorKind::unsupported, ImageFormat::Dds, "cubemaps are not supported"},
       "Dds: cubemaps are not supported"},
      {{ImageErrorKind::malformed, ImageFormat::WebP, "truncated header"},
       "WebP: malformed data: truncated header"},
      {{ImageErrorKind::limit_exceeded, ImageFormat::Png, "4000000000 bytes exceed max_alloc 1073741824"},
       "limit exceeded: 4000000000 bytes exceed max_alloc 1073741824"},
      {{ImageErrorKind::encode_failed, ImageFormat::OpenExr, "cancelled"}, "OpenExr: encode failed: cancelled"},
      {{ImageErrorKind::invalid_image, ImageFormat::Tiff, ""}, "invalid image: "},
  };
  for (const auto& c : cases) EXPECT_EQ(image_error_text(c.error), c.text);
}

TEST(ImageFromRaw, ChecksLengthAndOverflow) {
  EXPECT_EQ(image_from_raw(2, 2, ColorKind::Rgba, SampleType::U8, std::vector<std::uint8_t>(15))
                .error()
                .text(),
            "invalid image: buffer has 15 bytes, expected 16 for 2x2 Rgba U8");
  EXPECT_EQ(image_from_raw(0xFFFFFFFF, 0xFFFFFFFF, ColorKind::LabA, SampleType::F32, {})
                .error()
                .text(),
            "invalid image: image size overflows usize");
  EXPECT_TRUE(image_from_raw(0, 5, ColorKind::Gray, SampleType::U8, {}));
}

std::vector<std::uint8_t> u16s(std::initializer_list<std::uint16_t> v) {
  std::vector<std::uint8_t> out;
  for (auto x : v) out.push_back(x & 0xFF), out.push_back(x >> 8);
  return out;
}
std::vector<std::uint8_t> f32s(std::initializer_list<float> v) {
  std::vector<std::uint8_t> out(v.size() * 4);
  std::size_t i = 0;
  for (float x : v) store_f32_le(&out[4 * i++], x);
  return out;
}

TEST(ImageConvert, IntegerAlphaAndFloatPaths) {
  struct Case {
    ColorKind from_kind;
    SampleType from_type;
    std::vector<std::uint8_t> in;
    ColorKind to_kind;
    SampleType to_type;
    std::vector<std::uint8_t> out;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {ColorKind::Gray, SampleType::U16, u16s({32896, 65535, 0, 127, 129}), ColorKind::Gray,
       SampleType::U8, {128, 255, 0, 0, 1}},
      {ColorKind::Gray, SampleType::U8, {128}, ColorKind::Gray, SampleType::U16, u16s({32896})},
      {ColorKind::Rgb, SampleType::U8, {10, 20, 30}, ColorKind::Rgba, SampleType::U8, {10, 20, 30, 255}},
      {ColorKind::GrayA, SampleType::U8, {100, 50}, ColorKind::Rgba, SampleType::U16,
       u16s({25700, 25700, 25700, 12850})},
      {ColorKind::Rgb, SampleType::F32, f32s({1, 0, 0}), ColorKind::Gray, SampleType::F32, f32s({0.2126f})},
      {ColorKind::Rgb, SampleType::F32, f32s({0.5f, 0.5f, 0.5f}), ColorKind::Cmyk, SampleType::F32,
       f32s({0, 0, 0, 0.5f})},
      {ColorKind::Rgb, SampleType::F32, f32s({0, 0, 0}), ColorKind::Cmyk, SampleType::F32, f32s({0, 0, 0, 1})},
      {ColorKind::Gray, SampleType::F32, f32s({1.5f, -0.2f, nan}), ColorKind::Gray, SampleType::U8, {255, 0, 0}},
      {ColorKind::Rgb, SampleType::U16, u16s({1, 2, 3}), ColorKind::Rgba, SampleType::U16, u16s({1, 2, 3, 65535})},
      {ColorKind::Gray, SampleType::F16, u16s({0x3C00}), ColorKind::GrayA, SampleType::F16, u16s({0x3C00, 0x3C00})},
  };
  for (const auto& c : cases) {
    const std::uint32_t n = static_cast<std::uint32_t>(
        c.in.size() / (channel_count(c.from_kind) * sample_bytes(c.from_type)));
    Image src = make_image(n, 1, c.from_kind, c.from_type, c.in);
    const Image out = image_convert(src, c.to_kind, c.to_type);
    EXPECT_EQ(out.samples, c.out) << color_kind_name(c.from_kind) << "->" << color_kind_name(c.to_kind);
    EXPECT_EQ(out.color_kind, c.to_kind);
    EXPECT_EQ(out.sample_type, c.to_type);
  }
}

TEST(ImageConvert, ProfileKeptOnlyWithinAModelAndPlanesCarried) {
  Image src = make_image(1, 1, ColorKind::Rgba, SampleType::U8, {1, 2, 3, 4});
  src.icc_profile = std::vector<std::uint8_t>{9};
  src.cicp = Cicp{1, 13, 0, 1};
  src.metadata.extra_samples = {{{7}, 2}, {{1, 2, 3}, 5}};  // right length, wrong length
  const Image grey = image_convert(src, ColorKind::Gray, SampleType::U8);
  EXPECT_FALSE(grey.icc_profile);
  EXPECT_FALSE(grey.cicp);
  const Image wide = image_convert(src, ColorKind::Rgb, SampleType::U16);
  EXPECT_TRUE(wide.icc_profile);
  EXPECT_TRUE(wide.cicp);
  EXPECT_EQ(wide.metadata.extra_samples[0].plane, u16s({7 * 257}));
  EXPECT_EQ(wide.metadata.extra_samples[1].plane, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(SampleConversions, HalfFloatsRoundTripAndNarrowExactly) {
  for (std::uint32_t h = 0; h < 0x10000; ++h) {
    const float f = f16_to_f32(static_cast<std::uint16_t>(h));
    if (std::isnan(f)) {
      EXPECT_EQ(f32_to_f16(f) & 0x7E00, 0x7E00) << h;
    } else {
      EXPECT_EQ(f32_to_f16(f), h) << h;
    }
  }
  EXPECT_EQ(f32_to_f16(65519.99f), 0x7BFF);
  EXPECT_EQ(f32_to_f16(65520.0f), 0x7C00);
  EXPECT_EQ(f32_to_f16(1e-8f), 0);
  EXPECT_EQ(f32_to_samples(std::vector<float>{-0.5f, 0.5f, 0.998f, std::nanf("")}, SampleType::U8),
            (std::vector<std::uint8_t>{0, 128, 254, 0}));
}

TEST(HtmlEscape, FiveCharactersAndNothingElse) {
  EXPECT_EQ(html_escape("\"&'<>"), "&quot;&amp;&#39;&lt;&gt;");
  EXPECT_EQ(html_escape(""), "");
  EXPECT_EQ(html_escape("caf\xC3\xA9 \xE2\x80\x93 &amp;"), "caf\xC3\xA9 \xE2\x80\x93 &amp;amp;");
  std::string out;
  html_escape_into(out, "it's", false);
  EXPECT_EQ(out, "it's");
}

}  // namespace
}  // namespace kestrova
