#include "libs/image_codecs/image_convert.hpp"

#include <algorithm>
#include <cmath>

#include "libs/image_codecs/byte_io.hpp"
#include "libs/image_codecs/half_float.hpp"

namespace kestrova {
namespace {

float sample_to_f32(const std::uint8_t* p, SampleType type) {
  switch (type) {
    case SampleType::U8: return static_cast<float>(*p) / 255.0f;
    case SampleType::U16: return static_cast<float>(load_le16(p)) / 65535.0f;
    case SampleType::F16: return f16_to_f32(load_le16(p));
    case SampleType::F32: return load_f32_le(p);
  }
  return 0.0f;
}

std::uint32_t unit_to_int(float v, float scale) {
  if (std::isnan(v)) return 0;
  const float c = std::clamp(v, 0.0f, 1.0f) * scale;
  return static_cast<std::uint32_t>(std::round(c));
}

void f32_to_sample(float v, SampleType type, std::uint8_t* out) {
  switch (type) {
    case SampleType::U8: *out = static_cast<std::uint8_t>(unit_to_int(v, 255.0f)); break;
    case SampleType::U16:
      store_le16(out, static_cast<std::uint16_t>(unit_to_int(v, 65535.0f)));
      break;
    case SampleType::F16: store_le16(out, f32_to_f16(v)); break;
    case SampleType::F32: store_f32_le(out, v); break;
  }
}

// Same type, alpha appended with its opaque value.
void convert_add_alpha(const Image& src, SampleType type, std::vector<std::uint8_t>& out) {
  const std::size_t sb = sample_bytes(type);
  const std::size_t in_px = channel_count(src.color_kind) * sb;
  const std::size_t pixels = src.samples.size() / in_px;
  out.resize(pixels * (in_px + sb));
  std::uint8_t opaque[4] = {0xFF, 0xFF, 0, 0};
  if (type == SampleType::F16) store_le16(opaque, 0x3C00);
  if (type == SampleType::F32) store_f32_le(opaque, 1.0f);
  const std::uint8_t* s = src.samples.data();
  std::uint8_t* d = out.data();
  if (type == SampleType::U8 && in_px == 3) {
    for (std::size_t i = 0; i < pixels; ++i, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 0xFF;
    }
    return;
  }
  for (std::size_t i = 0; i < pixels; ++i, s += in_px, d += in_px + sb) {
    std::memcpy(d, s, in_px);
    std::memcpy(d + in_px, opaque, sb);
  }
}

bool integer_path_applies(ColorKind from, ColorKind to) {
  if (same_model(from, to)) return true;
  return (from == ColorKind::Gray || from == ColorKind::GrayA) &&
         (to == ColorKind::Rgb || to == ColorKind::Rgba);
}

template <typename In, typename Out, typename Load, typename Store, typename Map>
void integer_loop(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels, std::uint32_t in_ch,
                  std::uint32_t in_colour, bool in_alpha, std::uint32_t out_colour, bool out_alpha,
                  Out max_out, Load load, Store store, Map map) {
  constexpr std::size_t in_sb = sizeof(In);
  constexpr std::size_t out_sb = sizeof(Out);
  for (std::size_t i = 0; i < pixels; ++i) {
    for (std::uint32_t c = 0; c < out_colour; ++c) {
      const std::uint32_t from = in_colour == 1 ? 0 : c;
      store(d, map(load(s + from * in_sb)));
      d += out_sb;
    }
    if (out_alpha) {
      store(d, in_alpha ? map(load(s + (in_ch - 1) * in_sb)) : max_out);
      d += out_sb;
    }
    s += in_ch * in_sb;
  }
}

void convert_integer(const Image& src, ColorKind kind, SampleType type,
                     std::vector<std::uint8_t>& out) {
  const std::uint32_t in_ch = channel_count(src.color_kind);
  const bool in_alpha = has_alpha(src.color_kind);
  const std::uint32_t in_colour = in_ch - (in_alpha ? 1 : 0);
  const std::uint32_t out_ch = channel_count(kind);
  const bool out_alpha = has_alpha(kind);
  const std::uint32_t out_colour = out_ch - (out_alpha ? 1 : 0);
  const std::size_t pixels = src.samples.size() / (in_ch * sample_bytes(src.sample_type));
  out.resize(pixels * out_ch * sample_bytes(type));
  const std::uint8_t* s = src.samples.data();
  std::uint8_t* d = out.data();
  auto load8 = [](const std::uint8_t* p) -> std::uint32_t { return *p; };
  auto load16 = [](const std::uint8_t* p) -> std::uint32_t { return load_le16(p); };
  auto store8 = [](std::uint8_t* p, std::uint32_t v) { *p = static_cast<std::uint8_t>(v); };
  auto store16 = [](std::uint8_t* p, std::uint32_t v) {
    store_le16(p, static_cast<std::uint16_t>(v));
  };
  auto same = [](std::uint32_t v) { return v; };
  auto widen = [](std::uint32_t v) { return v * 257; };
  auto narrow = [](std::uint32_t v) {
    return static_cast<std::uint32_t>((std::uint64_t{v} * 65281 + 8355968) >> 24);
  };
  const bool in8 = src.sample_type == SampleType::U8;
  const bool out8 = type == SampleType::U8;
  if (in8 && out8) {
    integer_loop<std::uint8_t, std::uint8_t>(s, d, pixels, in_ch, in_colour, in_alpha,
                                             out_colour, out_alpha, 255, load8, store8, same);
  } else if (in8) {
    integer_loop<std::uint8_t, std::uint16_t>(s, d, pixels, in_ch, in_colour, in_alpha,
                                              out_colour, out_alpha, 65535, load8, store16, widen);
  } else if (out8) {
    integer_loop<std::uint16_t, std::uint8_t>(s, d, pixels, in_ch, in_colour, in_alpha,
                                              out_colour, out_alpha, 255, load16, store8, narrow);
  } else {
    integer_loop<std::uint16_t, std::uint16_t>(s, d, pixels, in_ch, in_colour, in_alpha,
                                               out_colour, out_alpha, 65535, load16, store16,
                                               same);
  }
}

struct Rgb3 {
  float r, g, b;
};

float srgb_encode(float x) {
  return x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}
float srgb_decode(float x) {
  return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

Rgb3 lab_to_rgb(const float* s) {
  const float l = s[0] * 100.0f;
  const float a = s[1] * 255.0f - 128.0f;
  const float b = s[2] * 255.0f - 128.0f;
  const float fy = (l + 16.0f) / 116.0f;
  const float fx = fy + a / 500.0f;
  const float fz = fy - b / 200.0f;
  auto finv = [](float t) { return t > 0.20689656f ? t * t * t : (t - 0.13793103f) * 0.12841856f; };
  const float x = finv(fx) * 0.96422f;
  const float y = finv(fy);
  const float z = finv(fz) * 0.82521f;
  const float lr = 3.133856f * x - 1.616867f * y - 0.490615f * z;
  const float lg = -0.978768f * x + 1.916142f * y + 0.033454f * z;
  const float lb = 0.071945f * x - 0.228991f * y + 1.405243f * z;
  auto enc = [](float v) { return srgb_encode(std::clamp(v, 0.0f, 1.0f)); };
  return {enc(lr), enc(lg), enc(lb)};
}

Rgb3 to_rgb(const float* s, int model) {
  switch (model) {
    case 0: return {s[0], s[0], s[0]};
    case 1: return {s[0], s[1], s[2]};
    case 2: {
      const float k = 1.0f - s[3];
      return {(1.0f - s[0]) * k, (1.0f - s[1]) * k, (1.0f - s[2]) * k};
    }
    default: return lab_to_rgb(s);
  }
}

void rgb_to_lab(Rgb3 c, float* out) {
  const float r = srgb_decode(std::clamp(c.r, 0.0f, 1.0f));
  const float g = srgb_decode(std::clamp(c.g, 0.0f, 1.0f));
  const float b = srgb_decode(std::clamp(c.b, 0.0f, 1.0f));
  const float x = (0.436074f * r + 0.385064f * g + 0.14308f * b) / 0.96422f;
  const float y = 0.222504f * r + 0.716878f * g + 0.060618f * b;
  const float z = (0.013932f * r + 0.097104f * g + 0.714173f * b) / 0.82521f;
  auto f = [](float t) { return t > 0.008856453f ? std::cbrt(t) : t / 0.12841856f + 0.13793103f; };
  const float fl = 116.0f * f(y) - 16.0f;
  const float fa = 500.0f * (f(x) - f(y));
  const float fb = 200.0f * (f(y) - f(z));
  out[0] = std::clamp(fl / 100.0f, 0.0f, 1.0f);
  out[1] = std::clamp((fa + 128.0f) / 255.0f, 0.0f, 1.0f);
  out[2] = std::clamp((fb + 128.0f) / 255.0f, 0.0f, 1.0f);
}

void from_rgb(Rgb3 c, int model, float* out) {
  switch (model) {
    case 0: out[0] = (0.2126f * c.r + 0.7152f * c.g) + 0.0722f * c.b; return;
    case 1: out[0] = c.r, out[1] = c.g, out[2] = c.b; return;
    case 2: {
      const float k = 1.0f - std::max({c.r, c.g, c.b});
      if (k >= 1.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        return;
      }
      out[0] = (1.0f - c.r - k) / (1.0f - k);
      out[1] = (1.0f - c.g - k) / (1.0f - k);
      out[2] = (1.0f - c.b - k) / (1.0f - k);
      out[3] = k;
      return;
    }
    default: rgb_to_lab(c, out);
  }
}

std::vector<float> convert_floats(const std::vector<float>& in, ColorKind from, ColorKind to) {
  if (from == to) return in;
  const std::uint32_t in_ch = channel_count(from);
  const std::uint32_t out_ch = channel_count(to);
  const bool in_alpha = has_alpha(from);
  const bool out_alpha = has_alpha(to);
  const int in_model = static_cast<int>(from) >> 1;
  const int out_model = static_cast<int>(to) >> 1;
  const std::size_t pixels = in.size() / in_ch;
  std::vector<float> out(pixels * out_ch);
  for (std::size_t i = 0; i < pixels; ++i) {
    const float* s = in.data() + i * in_ch;
    float* d = out.data() + i * out_ch;
    const float a = in_alpha ? s[in_ch - 1] : 1.0f;
    if (in_model == out_model) {
      std::copy(s, s + out_ch - (out_alpha ? 1 : 0), d);
    } else {
      from_rgb(to_rgb(s, in_model), out_model, d);
    }
    if (out_alpha) d[out_ch - 1] = a;
  }
  return out;
}

void convert_general(const Image& src, ColorKind kind, SampleType type,
                     std::vector<std::uint8_t>& out) {
  const auto floats = samples_to_f32(src.samples, src.sample_type);
  out = f32_to_samples(convert_floats(floats, src.color_kind, kind), type);
}

void convert_extra_planes(const Image& src, SampleType type, ImageMetadata& meta) {
  const std::uint64_t plane_len =
      std::uint64_t{src.width} * src.height * sample_bytes(src.sample_type);
  for (auto& extra : meta.extra_samples) {
    if (extra.plane.size() != plane_len) continue;
    extra.plane = f32_to_samples(samples_to_f32(extra.plane, src.sample_type), type);
  }
}

}  // namespace

std::vector<float> samples_to_f32(std::span<const std::uint8_t> samples, SampleType type) {
  const std::size_t sb = sample_bytes(type);
  const std::size_t n = samples.size() / sb;
  std::vector<float> out(n);
  const std::uint8_t* p = samples.data();
  if (type == SampleType::U8) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(p[i]) / 255.0f;
    return out;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = sample_to_f32(p + i * sb, type);
  return out;
}

std::vector<std::uint8_t> f32_to_samples(std::span<const float> values, SampleType type) {
  const std::size_t sb = sample_bytes(type);
  std::vector<std::uint8_t> out(values.size() * sb);
  for (std::size_t i = 0; i < values.size(); ++i) f32_to_sample(values[i], type, out.data() + i * sb);
  return out;
}

Image image_convert(const Image& src, ColorKind kind, SampleType type) {
  if (src.color_kind == kind && src.sample_type == type) return src.clone();
  Image result;
  const bool alpha_only = src.sample_type == type && !has_alpha(src.color_kind) &&
                          kind == with_alpha(src.color_kind);
  const bool integer = src.sample_type != SampleType::F16 && src.sample_type != SampleType::F32 &&
                       type != SampleType::F16 && type != SampleType::F32 &&
                       integer_path_applies(src.color_kind, kind);
  if (alpha_only) {
    convert_add_alpha(src, type, result.samples);
  } else if (integer) {
    convert_integer(src, kind, type, result.samples);
  } else {
    convert_general(src, kind, type, result.samples);
  }
  result.metadata = src.metadata;
  if (type != src.sample_type) convert_extra_planes(src, type, result.metadata);
  result.notes = src.notes;
  if (same_model(src.color_kind, kind)) {
    result.icc_profile = src.icc_profile;
    result.cicp = src.cicp;
  }
  result.width = src.width;
  result.height = src.height;
  result.color_kind = kind;
  result.sample_type = type;
  return result;
}

}  // namespace kestrova
