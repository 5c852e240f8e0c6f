// Image codec speed: parallel PNG writing, decode glue against the bare
// library calls, GIF frame preparation, layout conversion and orientation.

#include <benchmark/benchmark.h>
#include <png.h>
#include <tbb/global_control.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "libs/gif/gif_writer.hpp"
#include "libs/image_codecs/decode_image.hpp"
#include "libs/image_codecs/encode_image.hpp"
#include "libs/image_codecs/image_convert.hpp"
#include "libs/image_codecs/orient.hpp"
#include "libs/image_codecs/png_filter.hpp"

namespace kestrova {
namespace {

std::vector<std::uint8_t> photo_like(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * channels);
  std::uint32_t s = 1;
  for (std::size_t i = 0; i < px.size(); ++i) {
    s = s * 1664525u + 1013904223u;
    const std::size_t p = i / channels;
    const std::uint32_t x = p % w, y = static_cast<std::uint32_t>(p / w);
    // Smooth gradients with sparse grain, closer to a rendered frame than noise.
    const std::uint32_t grain = (s >> 28) == 0 ? (s >> 24) & 7 : 0;
    px[i] = static_cast<std::uint8_t>((x / 7 + y / 5 + (i % channels) * 50) + grain);
  }
  return px;
}

DecodeLimits big_limits() {
  return {std::uint64_t{1} << 32, std::uint64_t{1} << 34, 65535, 65535, false};
}

void BM_PngFilterCompress(benchmark::State& state) {
  const std::uint32_t w = 8192, h = 4096;
  static const auto px = photo_like(w, h, 4);
  const unsigned workers = static_cast<unsigned>(state.range(0));
  const std::size_t rows = 524288 / (w * 4 + 1);
  for (auto _ : state) {
    auto pieces = png_filter_rows_parallel(px, w * 4, 4, 6, rows, workers, true);
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * px.size()));
}
BENCHMARK(BM_PngFilterCompress)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<std::uint8_t>& png_6000x4000() {
  static const std::vector<std::uint8_t> file = [] {
    auto image =
        image_from_raw(6000, 4000, ColorKind::Rgb, SampleType::U8, photo_like(6000, 4000, 3));
    return *encode_image(*image, ImageFormat::Png, EncodeOptions{});
  }();
  return file;
}

void BM_PngDecodeGlue(benchmark::State& state) {
  const auto& file = png_6000x4000();
  for (auto _ : state)
    benchmark::DoNotOptimize(decode_image(ImageFormat::Png, file, big_limits()));
}
BENCHMARK(BM_PngDecodeGlue)->Unit(benchmark::kMillisecond);

void BM_PngDecodeLibpng(benchmark::State& state) {
  const auto& file = png_6000x4000();
  for (auto _ : state) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, file.data(), file.size());
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(img));
    png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);

const std::vector<std::uint8_t>& jpeg_6000x4000() {
  static const std::vector<std::uint8_t> file = [] {
    const auto px = photo_like(6000, 4000, 3);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 6000, c.image_height = 4000, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < 4000) {
      JSAMPROW row = const_cast<JSAMPROW>(px.data() + std::size_t{c.next_scanline} * 18000);
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
  }();
  return file;
}

void BM_JpegDecodeGlue(benchmark::State& state) {
  const auto& file = jpeg_6000x4000();
  for (auto _ : state)
    benchmark::DoNotOptimize(decode_image(ImageFormat::Jpeg, file, big_limits()));
}
BENCHMARK(BM_JpegDecodeGlue)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeLibjpeg(benchmark::State& state) {
  const auto& file = jpeg_6000x4000();
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), file.size());
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    std::vector<std::uint8_t> out(std::size_t{c.output_width} * c.output_height * 3);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = out.data() + std::size_t{c.output_scanline} * c.output_width * 3;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_JpegDecodeLibjpeg)->Unit(benchmark::kMillisecond);

void BM_GifFrameFromRgba(benchmark::State& state) {
  static const auto px = photo_like(1920, 1080, 4);
  for (auto _ : state)
    benchmark::DoNotOptimize(gif_frame_from_rgba(1920, 1080, px, 10));
}
BENCHMARK(BM_GifFrameFromRgba)->Unit(benchmark::kMillisecond);

const Image& rgb_8192() {
  static const Image image = std::move(
      *image_from_raw(8192, 8192, ColorKind::Rgb, SampleType::U8, photo_like(8192, 8192, 3)));
  return image;
}

void BM_RgbToRgbaConvert(benchmark::State& state) {
  const Image& src = rgb_8192();
  for (auto _ : state)
    benchmark::DoNotOptimize(image_convert(src, ColorKind::Rgba, SampleType::U8));
}
BENCHMARK(BM_RgbToRgbaConvert)->Unit(benchmark::kMillisecond);

void BM_RgbToRgbaMemcpyBaseline(benchmark::State& state) {
  const auto& src = rgb_8192().samples;
  for (auto _ : state) {
    std::vector<std::uint8_t> out(src.size() / 3 * 4);
    std::memcpy(out.data(), src.data(), src.size());
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RgbToRgbaMemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_OrientCode6(benchmark::State& state) {
  static const auto px = photo_like(8192, 8192, 4);
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                            static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(orient_pixels(px, 4, 6, 8192, 8192, 8192));
}
BENCHMARK(BM_OrientCode6)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
