#include "render/render_image.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

#include "doc/display_list.hpp"
#include "libs/image_codecs/encode_image.hpp"
#include "render/band_raster.hpp"
#include "render/prepare_frame.hpp"

namespace kestrova {
namespace {

float unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

std::uint8_t to_byte(float c) {
  // NaN fails both comparisons of the clamp and lands on 0.
  const float v = c > 0 ? (c < 1 ? c : 1.0f) : 0.0f;
  return static_cast<std::uint8_t>(std::floor(v * 255 + 0.5f));
}

void composite_bands(const CpuFrame& frame, const DisplayList& list, const RenderParams& params,
                     Pixmap& pixmap) {
  BandInputs in;
  in.fills = frame.draws;
  in.chains = &frame.chains;
  in.groups = list.groups;
  in.masks = &frame.masks;
  if (params.background) in.background = background_premultiplied(*params.background);
  in.width = params.width;
  in.height = params.height;
  const std::uint32_t bands = (params.height + kBandRows - 1) / kBandRows;
  const std::size_t band_floats = std::size_t{params.width} * kBandRows * 4;
  float* base = pixmap.pixels.data();
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, bands, 1),
                    [&](const tbb::blocked_range<std::uint32_t>& r) {
                      for (std::uint32_t b = r.begin(); b != r.end(); ++b)
                        raster_band(base + b * band_floats, b, in);
                    });
}

}  // namespace

Premul background_premultiplied(Rgba c) {
  const float a = unit(c.a);
  return {unit(c.r) * a, unit(c.g) * a, unit(c.b) * a, a};
}

RenderResult render_image_nested(const DisplayList& list, const RenderParams& params,
                                 std::uint32_t depth) {
  if (auto error = render_size_error(params.width, params.height)) return std::unexpected(*error);
  auto frame = prepare_cpu_frame(list, params, depth);
  if (!frame) return std::unexpected(frame.error());
  // Allocated after preparation, so nested layers never hold their
  // buffers at the same time as this one.
  auto pixmap = new_rgba_f32_image(params.width, params.height);
  if (!pixmap) return std::unexpected(pixmap.error());
  if (params.width > 0 && params.height > 0) composite_bands(*frame, list, params, *pixmap);
  // The prepared data is freed here, on the caller's thread: a detached
  // release task would have to outlive the pool at process exit.
  return std::pair{std::move(*pixmap), frame->stats};
}

RenderResult render_image(const DisplayList& list, const RenderParams& params) {
  return render_image_nested(list, params, 0);
}

std::vector<std::uint8_t> to_premul_rgba8(const Pixmap& pixmap) {
  const std::size_t n = std::size_t{pixmap.width} * pixmap.height * 4;
  std::vector<std::uint8_t> out(n);
  const float* p = pixmap.pixels.data();
  for (std::size_t i = 0; i < n; ++i)
    out[i] = to_byte(p[i]);
  return out;
}

std::vector<std::uint8_t> premultiplied_to_rgba8(const Pixmap& pixmap) {
  const std::size_t n = std::size_t{pixmap.width} * pixmap.height;
  std::vector<std::uint8_t> out(n * 4, 0);
  const float* px = pixmap.pixels.data();
  for (std::size_t i = 0; i < n; ++i) {
    const float* p = px + i * 4;
    std::uint8_t* o = out.data() + i * 4;
    if (std::isnan(p[3])) continue;
    const float a = std::clamp(p[3], 0.0f, 1.0f);
    if (a > 1e-6f)
      for (int c = 0; c < 3; ++c)
        o[c] = to_byte(p[c] / a);
    o[3] = to_byte(a);
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png_rgba8(
    std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  auto image = image_from_raw(width, height, ColorKind::Rgba, SampleType::U8, std::move(rgba));
  if (!image) return std::unexpected(image.error().text());
  auto bytes = encode_image(*image, ImageFormat::Png, EncodeOptions{});
  if (!bytes) return std::unexpected(bytes.error().text());
  return std::move(*bytes);
}

std::expected<std::vector<std::uint8_t>, std::string> render_to_png(const Pixmap& pixmap) {
  return encode_png_rgba8(pixmap.width, pixmap.height, premultiplied_to_rgba8(pixmap));
}

}  // namespace kestrova
