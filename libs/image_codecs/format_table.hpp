#pragma once
// Everything the entries know about one format, on one row: its name's
// reader and writer (or why there is none), the writer's side limit and the
// sample layouts the writer takes.

#include <cstdint>
#include <span>
#include <string_view>

#include "libs/image_codecs/codecs.hpp"

namespace kestrova {

enum class LayoutRule : std::uint8_t { none, tiff, pnm, dds, dpx };

struct FormatRow {
  FormatDecoder decode;            // null: refused with decode_refusal
  std::string_view decode_refusal;
  OrientationReader orientation;   // null: the Exif block decides
  FormatEncoder encode;            // null: "encoding is not available in this build"
  std::uint32_t max_side;          // 0: no limit of the entry's own
  std::span<const ColorKind> kinds;
  std::span<const SampleType> types;
  bool drop_alpha;                 // the kind is reduced to its model first
  LayoutRule rule;
};

const FormatRow& format_row(ImageFormat format);

}  // namespace kestrova
