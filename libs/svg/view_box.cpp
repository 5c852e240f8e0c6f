#include "libs/svg/view_box.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text_clean.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"

namespace kestrova {
namespace {

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13)))
      ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && !(text[end] >= 9 && text[end] <= 13))
      ++end;
    if (end > i) out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

float align_factor(std::string_view word, std::string_view mid, std::string_view max) {
  if (word.find(mid) != std::string_view::npos) return 0.5f;
  if (word.find(max) != std::string_view::npos) return 1.0f;
  return 0.0f;
}

Rect rect_of(const SvgViewBox& b) {
  const float x0 = static_cast<float>(b.x), y0 = static_cast<float>(b.y);
  const float x1 = static_cast<float>(b.x + b.width), y1 = static_cast<float>(b.y + b.height);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

SvgViewBox box_of(const Rect& r) {
  return {r.min_x, r.min_y, std::max(r.max_x - r.min_x, 0.0f), std::max(r.max_y - r.min_y, 0.0f)};
}

// A root size: the length when it is finite and positive in 32-bit.
float root_size(std::optional<std::string_view> text, float fallback) {
  if (!text) return fallback;
  const auto v = parse_svg_length(*text, fallback);
  if (!v) return fallback;
  const auto f = static_cast<float>(*v);
  return std::isfinite(f) && f > 0 ? f : fallback;
}

}  // namespace

std::optional<SvgViewBox> parse_view_box(std::string_view text) {
  const SvgNumberList list = read_number_list(text, 5);
  if (list.more || list.numbers.size() != 4) return std::nullopt;
  const auto& v = list.numbers;
  if (!(v[2] > 0) || !(v[3] > 0)) return std::nullopt;
  return SvgViewBox{v[0], v[1], v[2], v[3]};
}

std::optional<Rect> parse_view_box_rect(std::string_view text) {
  const auto box = parse_view_box(text);
  if (!box) return std::nullopt;
  return rect_of(*box);
}

SvgTransform viewport_transform(const SvgViewBox& box, double width, double height,
                                std::string_view preserve_aspect_ratio) {
  std::vector<std::string_view> w = words(trim_unicode_space(preserve_aspect_ratio));
  std::size_t i = 0;
  if (!w.empty() && w[0] == "defer") ++i;
  const std::string_view align = i < w.size() ? w[i] : std::string_view("xMidYMid");
  const bool slice = i + 1 < w.size() && w[i + 1] == "slice";
  const double sx = width / box.width, sy = height / box.height;
  if (align == "none") return {sx, 0, 0, sy, -box.x * sx, -box.y * sy};
  double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  if (std::isnan(sx)) s = sy;
  if (std::isnan(sy)) s = sx;
  const double ax = align_factor(align, "xMid", "xMax");
  const double ay = align_factor(align, "YMid", "YMax");
  return {s,
          0,
          0,
          s,
          -box.x * s + (width - box.width * s) * ax,
          -box.y * s + (height - box.height * s) * ay};
}

Affine nested_viewport_transform(const Rect& box, float width, float height,
                                 std::string_view preserve_aspect_ratio) {
  Affine out;
  if (!svg_transform_to_affine(
          viewport_transform(box_of(box), width, height, preserve_aspect_ratio), out)) {
    return Affine::identity();
  }
  return out;
}

SvgRootViewport svg_root_viewport(std::optional<std::string_view> view_box,
                                  std::optional<std::string_view> width,
                                  std::optional<std::string_view> height,
                                  std::optional<std::string_view> preserve_aspect_ratio) {
  SvgRootViewport out;
  const auto box = view_box ? parse_view_box(*view_box) : std::nullopt;
  Rect rect;
  if (box) {
    rect = rect_of(*box);
    out.base_width = rect.width();
    out.base_height = rect.height();
  }
  out.width = root_size(width, out.base_width);
  out.height = root_size(height, out.base_height);
  if (!box) {
    out.base_width = out.width;
    out.base_height = out.height;
    return out;
  }
  const SvgTransform t =
      viewport_transform(box_of(rect), out.width, out.height, preserve_aspect_ratio.value_or(""));
  Affine check;
  if (svg_transform_to_affine(t, check)) out.transform = t;
  return out;
}

}  // namespace kestrova
