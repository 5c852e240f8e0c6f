#include "libs/svg/transform_list.hpp"

#include <cmath>

#include "base/text_clean.hpp"
#include "geom/affine.hpp"
#include "libs/svg/number_list.hpp"

namespace kestrova {
namespace {

constexpr double kDegrees = 0.017453292519943295;

std::string_view item_name(std::string_view raw) {
  raw = trim_unicode_space(raw);
  while (raw.starts_with(','))
    raw.remove_prefix(1);
  return trim_unicode_space(raw);
}

SvgTransform item_matrix(std::string_view name, const SvgNumberList& args) {
  if (args.more) return {};
  const auto& v = args.numbers;
  const std::size_t n = v.size();
  if (name == "matrix" && n == 6) return {v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate" && (n == 1 || n == 2)) return {1, 0, 0, 1, v[0], n == 2 ? v[1] : 0};
  if (name == "scale" && (n == 1 || n == 2)) return {v[0], 0, 0, n == 2 ? v[1] : v[0], 0, 0};
  if (name == "rotate" && (n == 1 || n == 3)) {
    const double c = std::cos(v[0] * kDegrees), s = std::sin(v[0] * kDegrees);
    if (n == 1) return {c, s, -s, c, 0, 0};
    const double cx = v[1], cy = v[2];
    return {c, s, -s, c, cx - cx * c + cy * s, cy - cx * s - cy * c};
  }
  if (name == "skewX" && n == 1) return {1, 0, std::tan(v[0] * kDegrees), 1, 0, 0};
  if (name == "skewY" && n == 1) return {1, std::tan(v[0] * kDegrees), 0, 1, 0, 0};
  return {};
}

}  // namespace

SvgTransform svg_transform_mul(const SvgTransform& m, const SvgTransform& n) {
  return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,       m.a * n.c + m.c * n.d,
          m.b * n.c + m.d * n.d, m.a * n.e + m.c * n.f + m.e, m.b * n.e + m.d * n.f + m.f};
}

SvgTransform parse_transform_list(std::string_view text) {
  SvgTransform result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t open = text.find('(', start);
    if (open == std::string_view::npos) return result;
    const std::size_t close = text.find(')', open + 1);
    if (close == std::string_view::npos) return result;
    const std::string_view name = item_name(text.substr(start, open - start));
    const SvgNumberList args = read_number_list(text.substr(open + 1, close - open - 1), 6);
    result = svg_transform_mul(result, item_matrix(name, args));
    start = close + 1;
  }
}

bool svg_transform_to_affine(const SvgTransform& t, Affine& out) {
  const Affine a{{static_cast<float>(t.a), static_cast<float>(t.b), static_cast<float>(t.c),
                  static_cast<float>(t.d), static_cast<float>(t.e), static_cast<float>(t.f)}};
  for (float v : a.m)
    if (!std::isfinite(v)) return false;
  out = a;
  return true;
}

}  // namespace kestrova
