#include "libs/image_codecs/encode_image.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "libs/image_codecs/format_table.hpp"
#include "libs/image_codecs/image_convert.hpp"

namespace kestrova {
namespace {

bool listed(std::span<const ColorKind> kinds, ColorKind k) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}
bool listed(std::span<const SampleType> types, SampleType t) {
  return std::find(types.begin(), types.end(), t) != types.end();
}

ColorKind rgb_alternative(ColorKind k) { return has_alpha(k) ? ColorKind::Rgba : ColorKind::Rgb; }

ColorKind choose_kind(ColorKind k, std::span<const ColorKind> kinds) {
  if (listed(kinds, k)) return k;
  const ColorKind alt = rgb_alternative(k);
  if (listed(kinds, alt)) return alt;
  if (listed(kinds, with_alpha(alt))) return with_alpha(alt);
  if (listed(kinds, ColorKind::Rgb)) return ColorKind::Rgb;
  return kinds.front();
}

SampleType choose_type(SampleType t, std::span<const SampleType> types) {
  using T = SampleType;
  if (listed(types, t)) return t;
  static constexpr SampleType kPreference[4][3] = {
      {T::U16, T::F32, T::F16}, {T::F32, T::U8, T::F16}, {T::F32, T::U16, T::U8},
      {T::F16, T::U16, T::U8}};
  for (SampleType p : kPreference[static_cast<int>(t)]) {
    if (listed(types, p)) return p;
  }
  return types.front();
}

bool is_float(SampleType t) { return t == SampleType::F16 || t == SampleType::F32; }

}  // namespace

std::pair<SampleType, ColorKind> encode_layout(const Image& image, ImageFormat format,
                                               const EncodeOptions& options) {
  const FormatRow& row = format_row(format);
  ColorKind kind = image.color_kind;
  const SampleType type = image.sample_type;
  switch (row.rule) {
    case LayoutRule::tiff:
      if (without_alpha(kind) == ColorKind::Lab && is_float(type)) return {SampleType::U16, kind};
      break;
    case LayoutRule::pnm:
      if (is_float(type)) {
        const bool grey = without_alpha(kind) == ColorKind::Gray;
        return {SampleType::F32, grey ? ColorKind::Gray : ColorKind::Rgb};
      }
      break;
    case LayoutRule::dds:
      if (options.dds_compression != 0) return {SampleType::U8, ColorKind::Rgba};
      break;
    case LayoutRule::dpx: {
      if (kind == ColorKind::GrayA) kind = ColorKind::Gray;
      const std::uint8_t depth = options.dpx_bit_depth;
      const SampleType t = depth == 0 || (depth == 255 && type == SampleType::U8)
                               ? SampleType::U8
                               : SampleType::U16;
      return {t, choose_kind(kind, row.kinds)};
    }
    case LayoutRule::none: break;
  }
  if (row.drop_alpha) kind = without_alpha(kind);
  return {choose_type(type, row.types), choose_kind(kind, row.kinds)};
}

const Image& image_in_layout(const Image& image, ColorKind kind, SampleType type,
                             Image& storage) {
  if (image.color_kind == kind && image.sample_type == type) return image;
  storage = image_convert(image, kind, type);
  return storage;
}

EncodeResult encode_image(const Image& image, ImageFormat format, const EncodeOptions& options) {
  using F = ImageFormat;
  if (format == F::Pcx || format == F::Xpm || format == F::Avif || format == F::Heif ||
      format == F::Dicom) {
    return std::unexpected(image_error_unsupported(format, "encoding is not available in this build"));
  }
  if (image.width == 0 || image.height == 0) {
    return std::unexpected(image_error_invalid("cannot encode an empty image"));
  }
  const FormatRow& row = format_row(format);
  if (row.max_side != 0 && (image.width > row.max_side || image.height > row.max_side)) {
    const std::string side = std::to_string(row.max_side);
    return std::unexpected(image_error_kind_text(format, "dimensions exceed " + side + "x" + side));
  }
  if (!row.encode) {
    return std::unexpected(image_error_unsupported(format, "encoding is not available in this build"));
  }
  const auto [type, kind] = encode_layout(image, format, options);
  try {
    return row.encode(image, type, kind, options);
  } catch (const std::bad_alloc&) {
    return std::unexpected(image_error_kind_text(format, "out of memory"));
  }
}

}  // namespace kestrova
