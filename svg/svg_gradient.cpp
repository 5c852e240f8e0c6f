#include "svg/svg_gradient.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text_clean.hpp"
#include "doc/paint_ops.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"
#include "libs/svg/transform_list.hpp"
#include "svg/svg_records.hpp"
#include "svg/svg_style.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kChainMax = 8;

using Chain = std::vector<const SvgNode*>;

bool is_gradient(const SvgNode* n) {
  const std::string_view name = local_name(n->name);
  return name == "linearGradient" || name == "radialGradient";
}

Chain gradient_chain(const SvgImporter& importer, std::string_view id) {
  Chain chain;
  auto it = importer.ids.find(id);
  const SvgNode* node = it == importer.ids.end() ? nullptr : it->second;
  while (node && chain.size() < kChainMax && is_gradient(node)) {
    chain.push_back(node);
    const auto href = svg_href(*node);
    if (!href) break;
    it = importer.ids.find(*href);
    node = it == importer.ids.end() ? nullptr : it->second;
    if (node && std::find(chain.begin(), chain.end(), node) != chain.end()) break;
  }
  return chain;
}

std::optional<std::string_view> chain_attr(const Chain& chain, std::string_view name) {
  for (const SvgNode* n : chain)
    if (const auto v = svg_attr(*n, name)) return v;
  return std::nullopt;
}

std::optional<Paint> solid(Rgba c, float alpha) {
  if (!(alpha > 0)) return std::nullopt;
  c.a = alpha;
  return SolidPaint{c};
}

std::vector<GradientStop> gather_stops(const Chain& chain, float opacity) {
  std::vector<GradientStop> stops;
  for (const SvgNode* n : chain) {
    for (const SvgNode& child : n->children) {
      if (local_name(child.name) != "stop") continue;
      float offset = 0;
      if (const auto text = svg_attr(child, "offset")) {
        const std::string_view t = trim_unicode_space(*text);
        auto v =
            t.ends_with('%') ? parse_svg_number(t.substr(0, t.size() - 1)) : parse_svg_number(t);
        if (v && t.ends_with('%')) *v /= 100;
        if (v && std::isfinite(*v)) offset = static_cast<float>(std::clamp(*v, 0.0, 1.0));
      }
      if (!stops.empty()) offset = std::max(offset, stops.back().offset);
      const SvgDeclarations d = svg_declarations(child);
      Rgba color{0, 0, 0, 1};
      if (const auto c = svg_declaration(d, "stop-color"))
        if (const auto parsed = parse_svg_color(*c)) color = *parsed;
      float stop_opacity = 1;
      if (const auto o = svg_declaration(d, "stop-opacity"))
        if (const auto v = parse_unit_interval(*o)) stop_opacity = static_cast<float>(*v);
      color.a = color.a * stop_opacity * opacity;
      stops.push_back({offset, color});
    }
    if (!stops.empty()) break;
  }
  return stops;
}

struct Geometry {
  bool user_space = false;
  float width = 0, height = 0, diagonal = 0;
};

float gradient_coordinate(const Chain& chain, const Geometry& g, std::string_view name,
                          float fallback, float reference) {
  const auto text = chain_attr(chain, name);
  if (!text) return g.user_space ? fallback * reference : fallback;
  if (g.user_space) {
    const auto v = parse_finite_length(text, reference);
    return v ? *v : fallback;
  }
  const std::string_view t = trim_unicode_space(*text);
  auto v = t.ends_with('%') ? parse_svg_number(t.substr(0, t.size() - 1)) : parse_svg_number(t);
  if (!v) return fallback;
  auto f = static_cast<float>(*v);
  if (t.ends_with('%')) f /= 100;
  return std::isfinite(f) ? f : fallback;
}

Affine gradient_matrix(const Chain& chain, const Geometry& g, const Rect& bounds) {
  Affine unit = Affine::identity();
  if (!g.user_space) {
    unit = {{std::max(bounds.max_x - bounds.min_x, 0.000001f), 0, 0,
             std::max(bounds.max_y - bounds.min_y, 0.000001f), bounds.min_x, bounds.min_y}};
  }
  Affine gt = Affine::identity();
  if (const auto t = chain_attr(chain, "gradientTransform")) {
    Affine read;
    if (svg_transform_to_affine(parse_transform_list(*t), read)) gt = read;
  }
  return affine_mul(unit, gt);
}

bool affine_finite(const Affine& a) {
  return std::all_of(a.m.begin(), a.m.end(), [](float v) { return std::isfinite(v); });
}

Vec2 linear_part(const Affine& m, float x, float y) {
  return {m.m[0] * x + m.m[2] * y, m.m[1] * x + m.m[3] * y};
}

void note_skew(SvgImporter& importer, const Affine& m, float dx, float dy) {
  const Vec2 p = linear_part(m, dx, dy), q = linear_part(m, -dy, dx);
  const double dot = double(p.x) * q.x + double(p.y) * q.y;
  const double lp = std::hypot(double(p.x), double(p.y)), lq = std::hypot(double(q.x), double(q.y));
  if (std::abs(dot) > 0.001 * lp * lq) add_import_note(importer.notes, svg_note::kSkewedGradient);
}

std::optional<Paint> gradient_paint(SvgImporter& importer, const Chain& chain, float opacity,
                                    const Rect& bounds) {
  std::vector<GradientStop> stops = gather_stops(chain, opacity);
  if (stops.empty()) return std::nullopt;
  if (stops.size() == 1) return solid(stops[0].color, stops[0].color.a);
  Geometry g;
  g.user_space = chain_attr(chain, "gradientUnits") == "userSpaceOnUse";
  g.width = importer.viewport_width, g.height = importer.viewport_height;
  g.diagonal =
      static_cast<float>(std::sqrt((double(g.width) * g.width + double(g.height) * g.height) / 2));
  const Affine m = gradient_matrix(chain, g, bounds);
  if (!affine_finite(m)) return std::nullopt;
  const auto spread_text = chain_attr(chain, "spreadMethod");
  const std::string_view spread_word = spread_text ? trim_unicode_space(*spread_text) : "";
  const Spread spread = spread_word == "reflect"  ? Spread::reflect
                        : spread_word == "repeat" ? Spread::repeat
                                                  : Spread::pad;
  const auto interp = chain_attr(chain, "color-interpolation");
  const bool linear_rgb = interp && trim_unicode_space(*interp) == "linearRGB";
  if (local_name(chain[0]->name) == "linearGradient") {
    const float x1 = gradient_coordinate(chain, g, "x1", 0, g.width);
    const float y1 = gradient_coordinate(chain, g, "y1", 0, g.height);
    const float x2 = gradient_coordinate(chain, g, "x2", 1, g.width);
    const float y2 = gradient_coordinate(chain, g, "y2", 0, g.height);
    note_skew(importer, m, x2 - x1, y2 - y1);
    return LinearGradient{m.apply({x1, y1}), m.apply({x2, y2}), std::move(stops), spread,
                          linear_rgb};
  }
  const float cx = gradient_coordinate(chain, g, "cx", 0.5f, g.width);
  const float cy = gradient_coordinate(chain, g, "cy", 0.5f, g.height);
  const float r = gradient_coordinate(chain, g, "r", 0.5f, g.diagonal);
  const float fx = chain_attr(chain, "fx") ? gradient_coordinate(chain, g, "fx", cx, g.width) : cx;
  const float fy = chain_attr(chain, "fy") ? gradient_coordinate(chain, g, "fy", cy, g.height) : cy;
  if (!(r > 0) || !std::isfinite(r)) return solid(stops.back().color, stops.back().color.a);
  const double dx = double(fx) - cx, dy = double(fy) - cy;
  const double distance = std::hypot(dx, dy);
  float focal = 0, angle = 0;
  if (distance > 0.000001 * r) {
    focal = static_cast<float>(std::min(distance / r, 0.98));
    angle = static_cast<float>(std::atan2(dy, dx));
  }
  const float c = std::cos(angle), s = std::sin(angle);
  const Affine local{{c * r, s * r, -s * r, c * r, cx, cy}};
  RadialGradient radial;
  radial.focal = focal;
  radial.stops = std::move(stops);
  radial.spread = spread;
  radial.linear_rgb = linear_rgb;
  return paint_with_gradient_matrix(radial, affine_mul(m, local));
}

}  // namespace

std::optional<Paint> resolve_svg_paint(SvgImporter& importer, const SvgPaint& paint, float opacity,
                                       const SvgStyle& style, const Rect& bounds) {
  if (std::holds_alternative<SvgPaintNone>(paint)) return std::nullopt;
  if (const auto* c = std::get_if<Rgba>(&paint)) return solid(*c, opacity * c->a);
  if (std::holds_alternative<SvgPaintCurrentColor>(paint))
    return solid(style.color, opacity * style.color.a);
  const auto& ref = std::get<SvgPaintRef>(paint);
  const Chain chain = gradient_chain(importer, ref.id);
  if (!chain.empty()) {
    if (auto p = gradient_paint(importer, chain, opacity, bounds)) return p;
  } else {
    add_import_note(importer.notes, svg_note::kPatternFill);
  }
  if (!ref.fallback) return std::nullopt;
  return solid(*ref.fallback, opacity * ref.fallback->a);
}

std::optional<Stroke> resolve_svg_stroke(SvgImporter& importer, const SvgStyle& style,
                                         const Rect& bounds) {
  if (!(style.stroke_width > 0)) return std::nullopt;
  const auto paint = resolve_svg_paint(importer, style.stroke, style.stroke_opacity, style, bounds);
  if (!paint) return std::nullopt;
  Rgba color{0, 0, 0, 1};
  if (const auto* s = std::get_if<SolidPaint>(&*paint)) {
    color = s->color;
  } else {
    add_import_note(importer.notes, svg_note::kGradientStroke);
    const std::vector<GradientStop>* stops = nullptr;
    if (const auto* l = std::get_if<LinearGradient>(&*paint)) stops = &l->stops;
    if (const auto* r = std::get_if<RadialGradient>(&*paint)) stops = &r->stops;
    if (stops && !stops->empty()) color = stops->front().color;
  }
  Stroke stroke;
  stroke.color = color;
  stroke.width = style.stroke_width;
  stroke.style = svg_stroke_style(style);
  return stroke;
}

}  // namespace kestrova
