#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "libs/image_codecs/exif_block.hpp"
#include "libs/image_codecs/png_filter.hpp"
#include "libs/image_codecs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::error_text;
using testing::make_image;
using testing::pattern;

std::vector<std::uint8_t> be_samples(const Image& image) {
  std::vector<std::uint8_t> s = image.samples;
  if (image.sample_type == SampleType::U16) {
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
  }
  return s;
}

// Decodes with Python's zlib and a filter loop of its own.
std::optional<std::vector<std::uint8_t>> python_pixels(const std::vector<std::uint8_t>& png) {
  const std::string in = testing::temp_path("py_in.png"), out = testing::temp_path("py_out.raw");
  testing::write_file(in, png);
  const std::string script = std::string(KESTROVA_TEST_DATA) + "/png_unfilter.py";
  if (std::system(("python3 " + script + " " + in + " " + out).c_str()) != 0) return std::nullopt;
  return testing::read_file(out);
}

TEST(PngWriter, PythonZlibReadsEveryLayoutAndLevel) {
  if (!testing::have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
  struct Case {
    ColorKind kind;
    SampleType type;
    std::uint8_t compression;
    std::uint32_t w, h;
  };
  const Case cases[] = {
      {ColorKind::Gray, SampleType::U8, 2, 17, 9},   {ColorKind::GrayA, SampleType::U16, 1, 5, 7},
      {ColorKind::Rgb, SampleType::U8, 0, 33, 4},    {ColorKind::Rgba, SampleType::U16, 3, 8, 8},
      {ColorKind::Rgba, SampleType::U8, 2, 1100, 1000},  // 4.4 MB: the parallel path
  };
  for (const auto& c : cases) {
    const Image image = make_image(c.w, c.h, c.kind, c.type,
                                   pattern(c.w, c.h, channel_count(c.kind) * sample_bytes(c.type)));
    EncodeOptions o;
    o.png_compression = c.compression;
    const auto png = encode_image(image, ImageFormat::Png, o);
    ASSERT_TRUE(png) << error_text(png);
    EXPECT_EQ(python_pixels(*png), be_samples(image)) << color_kind_name(c.kind) << " " << c.w;
  }
}

std::vector<std::uint8_t> libpng_rgba(const std::vector<std::uint8_t>& png, std::uint32_t& w,
                                      std::uint32_t& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return {};
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) return {};
  w = img.width, h = img.height;
  return out;
}

TEST(PngWriter, LibpngReadsParallelSerialAndInterlacedAlike) {
  const std::uint32_t w = 1024, h = 1100;  // 4.5 MB of RGBA
  const Image image = make_image(w, h, ColorKind::Rgba, SampleType::U8, pattern(w, h, 4, 7));
  for (std::uint8_t interlaced : {0, 1}) {
    EncodeOptions o;
    o.interlaced = interlaced;
    const auto png = encode_image(image, ImageFormat::Png, o);
    ASSERT_TRUE(png);
    std::uint32_t rw = 0, rh = 0;
    EXPECT_EQ(libpng_rgba(*png, rw, rh), image.samples) << int(interlaced);
    const auto back = decode_image(ImageFormat::Png, *png, testing::wide_limits());
    ASSERT_TRUE(back) << error_text(back);
    EXPECT_EQ(back->samples, image.samples);
  }
}

TEST(PngFilter, WorkerCountDoesNotChangeTheStream) {
  const std::uint32_t w = 512, h = 300;
  const auto px = pattern(w, h, 4, 3);
  const auto one = png_filter_rows_parallel(px, w * 4, 4, 6, 37, 1, true);
  const auto eight = png_filter_rows_parallel(px, w * 4, 4, 6, 37, 8, true);
  ASSERT_TRUE(one && eight);
  ASSERT_EQ(one->size(), eight->size());
  std::vector<std::uint8_t> joined;
  for (std::size_t i = 0; i < one->size(); ++i) {
    EXPECT_EQ((*one)[i].data, (*eight)[i].data);
    joined.insert(joined.end(), (*one)[i].data.begin(), (*one)[i].data.end());
  }
  // The pieces join into one raw deflate stream of every filtered row.
  std::vector<std::uint8_t> inflated(std::size_t{h} * (w * 4 + 1));
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = joined.data();
  z.avail_in = static_cast<uInt>(joined.size());
  z.next_out = inflated.data();
  z.avail_out = static_cast<uInt>(inflated.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.total_out, inflated.size());
  inflateEnd(&z);
}

TEST(PngFilter, ChoosesTheLeastSum) {
  std::vector<std::uint8_t> out(9), scratch(8);
  const std::vector<std::uint8_t> zero(8, 0), flat(8, 5);
  png_filter_row(zero.data(), nullptr, 8, 1, out.data(), scratch.data());
  EXPECT_EQ(out[0], 0);
  png_filter_row(flat.data(), nullptr, 8, 1, out.data(), scratch.data());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 5, 0, 0, 0, 0, 0, 0, 0}));  // Sub
  png_filter_row(flat.data(), flat.data(), 8, 1, out.data(), scratch.data());
  EXPECT_EQ(out[0], 2);  // with the same row above, Up scores 0
}

// Chunk builders for hand-made files.
void chunk(std::vector<std::uint8_t>& f, const char* type, const std::vector<std::uint8_t>& body,
           bool good_crc = true) {
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  const std::uint8_t len[4] = {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)};
  f.insert(f.end(), len, len + 4);
  f.insert(f.end(), type, type + 4);
  f.insert(f.end(), body.begin(), body.end());
  uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), body.data(), n);
  if (!good_crc) crc ^= 1;
  for (int i = 3; i >= 0; --i) f.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
}

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> zlib_of(const std::vector<std::uint8_t>& in) {
  uLongf n = compressBound(in.size());
  std::vector<std::uint8_t> out(n);
  compress2(out.data(), &n, in.data(), in.size(), 9);
  out.resize(n);
  return out;
}

// A 2x1 grey PNG with the given chunks before IDAT and after it.
std::vector<std::uint8_t> grey_png(const std::function<void(std::vector<std::uint8_t>&)>& before,
                                   const std::function<void(std::vector<std::uint8_t>&)>& after = {}) {
  std::vector<std::uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(f, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 0, 0, 0, 0});
  if (before) before(f);
  chunk(f, "IDAT", zlib_of({0, 10, 20}));
  if (after) after(f);
  chunk(f, "IEND", {});
  return f;
}

TEST(PngReader, TextChunksResolutionAndNotes) {
  auto text = [](const std::string& key, const std::string& value) {
    auto b = bytes(key);
    b.push_back(0);
    auto v = bytes(value);
    b.insert(b.end(), v.begin(), v.end());
    return b;
  };
  auto itxt = [](const std::string& key, const std::string& value) {
    auto b = bytes(key);
    const std::uint8_t mid[] = {0, 0, 0, 0, 0};
    b.insert(b.end(), mid, mid + 5);
    auto v = bytes(value);
    b.insert(b.end(), v.begin(), v.end());
    return b;
  };
  const std::string k79(79, 'k'), k80(80, 'k');
  const auto file = grey_png(
      [&](auto& f) {
        chunk(f, "iTXt", itxt("XML:com.adobe.xmp", "first"));
        chunk(f, "tEXt", text("bad", "crc"), false);
        chunk(f, "pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x03, 0xE8, 1});  // 2835 x 1000
        chunk(f, "acTL", {0, 0, 0, 3, 0, 0, 0, 0});
        chunk(f, "iTXt", itxt("Title", "caf\xC3\xA9"));
      },
      [&](auto& f) {
        auto z = bytes("Comment");
        z.push_back(0), z.push_back(0);
        const auto packed = zlib_of(bytes("zipped \xE9"));
        z.insert(z.end(), packed.begin(), packed.end());
        chunk(f, "zTXt", z);
        chunk(f, "tEXt", text(k79, "kept"));
        chunk(f, "tEXt", text(k80, "dropped"));
        chunk(f, "iTXt", itxt("XML:com.adobe.xmp", "second"));
      });
  const auto image = decode_image(ImageFormat::Png, file, testing::wide_limits());
  ASSERT_TRUE(image) << error_text(image);
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(image->metadata.text, (Entries{{k79, "kept"}, {"Comment", "zipped \xC3\xA9"},
                                           {"Title", "caf\xC3\xA9"}}));
  EXPECT_EQ(image->metadata.xmp, bytes("second"));
  ASSERT_TRUE(image->metadata.dpi);
  EXPECT_EQ(image->metadata.dpi->first, 72.0f);
  EXPECT_EQ(image->metadata.dpi->second, static_cast<float>(1000 * double(0.0254f)));
  ASSERT_EQ(image->notes.size(), 1u);
  EXPECT_EQ(image->notes[0].values[1], 4u);  // acTL 3 and no fcTL before IDAT
}

TEST(PngReader, BadInputs) {
  DecodeLimits limits = testing::wide_limits();
  // 100 bytes declaring 100000 x 100000 RGBA.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(huge, "IHDR", {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0});
  chunk(huge, "tEXt", std::vector<std::uint8_t>(55, 'a'));
  ASSERT_EQ(huge.size(), 100u);
  EXPECT_EQ(error_text(decode_image(ImageFormat::Png, huge, limits)),
            "limit exceeded: a 100 byte file cannot hold 40000000000 bytes of image data");
  // Cut inside IDAT.
  const Image big = make_image(64, 64, ColorKind::Rgb, SampleType::U8, pattern(64, 64, 3));
  auto png = *encode_image(big, ImageFormat::Png, EncodeOptions{});
  png.resize(png.size() - 40);
  const auto cut = decode_image(ImageFormat::Png, png, limits);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, ImageErrorKind::malformed);
  // A zTXt bomb: 16 MiB of text from a few KB, with a 1 MiB budget.
  const auto bomb = grey_png([](auto& f) {
    auto z = bytes("Bomb");
    z.push_back(0), z.push_back(0);
    const auto packed = zlib_of(std::vector<std::uint8_t>(16 << 20, 'x'));
    z.insert(z.end(), packed.begin(), packed.end());
    chunk(f, "zTXt", z);
  });
  limits.max_alloc = 1 << 20;
  EXPECT_EQ(error_text(decode_image(ImageFormat::Png, bomb, limits)),
            "limit exceeded: PNG decoded text metadata exceeds max_alloc");
  // Junk after IEND is never read.
  auto junk = grey_png({});
  junk.insert(junk.end(), 100, 0xEE);
  EXPECT_TRUE(decode_image(ImageFormat::Png, junk, limits));
}

TEST(PngReader, OrientationFromExifTurnsTheImage) {
  // eXIf with orientation 6 on a 3 x 2 image gives a 2 x 3 image whose
  // Exif now says 1 and whose resolution pair is exchanged.
  const std::vector<std::uint8_t> exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                          0,   0,   0, 1,  0, 6, 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(png, "IHDR", {0, 0, 0, 3, 0, 0, 0, 2, 8, 0, 0, 0, 0});
  chunk(png, "pHYs", {0, 0, 0x0F, 0xA0, 0, 0, 0x1F, 0x40, 1});  // 4000 x 8000 per metre
  chunk(png, "eXIf", exif);
  chunk(png, "IDAT", zlib_of({0, 'a', 'b', 'c', 0, 'd', 'e', 'f'}));
  chunk(png, "IEND", {});
  const auto upright = decode_image(ImageFormat::Png, png, testing::wide_limits());
  ASSERT_TRUE(upright) << error_text(upright);
  EXPECT_EQ(upright->width, 2u);
  EXPECT_EQ(std::string(upright->samples.begin(), upright->samples.end()), "daebfc");
  const auto dpi = upright->metadata.dpi;
  ASSERT_TRUE(dpi);
  EXPECT_GT(dpi->first, dpi->second);
  EXPECT_EQ(exif_orientation(*upright->metadata.exif), 1);
  DecodeLimits keep = testing::wide_limits();
  keep.keep_orientation = true;
  EXPECT_EQ(decode_image(ImageFormat::Png, png, keep)->width, 3u);
  // Passes the reader as 3 x 2 but not once turned.
  DecodeLimits narrow{100, 1 << 20, 3, 2, false};
  EXPECT_EQ(error_text(decode_image(ImageFormat::Png, png, narrow)),
            "limit exceeded: dimensions 2x3 exceed max 3x2");
}

}  // namespace
}  // namespace kestrova
