#include "svg/svg_shapes.hpp"

#include <algorithm>
#include <cmath>

#include "base/number_text.hpp"
#include "geom/shape_paths.hpp"
#include "libs/svg/path_data.hpp"
#include "libs/svg/svg_tree.hpp"
#include "svg/svg_records.hpp"

namespace kestrova {
namespace {

constexpr float kArcK = kQuarterArcHandle;

struct Reader {
  const SvgNode& e;
  float w, h;
  std::optional<float> x(std::string_view name) const {
    return parse_finite_length(svg_attr(e, name), w);
  }
  std::optional<float> y(std::string_view name) const {
    return parse_finite_length(svg_attr(e, name), h);
  }
};

Path rounded_rect(float x, float y, float w, float h, float rx, float ry) {
  const float k = kArcK;
  Path p;
  p.move_to({x + rx, y});
  p.line_to({x + w - rx, y});
  p.cubic_to({x + w - rx + k * rx, y}, {x + w, y + ry - k * ry}, {x + w, y + ry});
  p.line_to({x + w, y + h - ry});
  p.cubic_to({x + w, y + h - ry + k * ry}, {x + w - rx + k * rx, y + h}, {x + w - rx, y + h});
  p.line_to({x + rx, y + h});
  p.cubic_to({x + rx - k * rx, y + h}, {x, y + h - ry + k * ry}, {x, y + h - ry});
  p.line_to({x, y + ry});
  p.cubic_to({x, y + ry - k * ry}, {x + rx - k * rx, y}, {x + rx, y});
  p.close();
  return p;
}

std::optional<Path> rect_path(const Reader& r) {
  const float x = r.x("x").value_or(0), y = r.y("y").value_or(0);
  const float w = r.x("width").value_or(0);
  const auto h = r.y("height");
  if (!h || !(w > 0) || !(*h > 0)) return std::nullopt;
  auto rx = r.x("rx"), ry = r.y("ry");
  if (!rx) rx = ry;
  if (!ry) ry = rx;
  const float cx = std::clamp(rx.value_or(0), 0.0f, w / 2),
              cy = std::clamp(ry.value_or(0), 0.0f, *h / 2);
  if (cx == 0 || cy == 0) {
    Path p;
    p.move_to({x, y});
    p.line_to({x + w, y});
    p.line_to({x + w, y + *h});
    p.line_to({x, y + *h});
    p.close();
    return p;
  }
  return rounded_rect(x, y, w, *h, cx, cy);
}

std::optional<Path> circle_path(const Reader& r) {
  const float diagonal = static_cast<float>(std::sqrt((double(r.w) * r.w + double(r.h) * r.h) / 2));
  const auto radius = parse_finite_length(svg_attr(r.e, "r"), diagonal);
  if (!radius || !(*radius > 0)) return std::nullopt;
  return ellipse_path(r.x("cx").value_or(0), r.y("cy").value_or(0), *radius, *radius);
}

std::optional<Path> ellipse_shape(const Reader& r) {
  const float rx = r.x("rx").value_or(0);
  const auto ry = r.y("ry");
  if (!ry || !(rx > 0) || !(*ry > 0)) return std::nullopt;
  return ellipse_path(r.x("cx").value_or(0), r.y("cy").value_or(0), rx, *ry);
}

std::optional<Path> poly_path(const SvgNode& e, bool close) {
  const std::vector<float> n = scan_svg_points(svg_attr(e, "points").value_or(""));
  if (n.size() < 4) return std::nullopt;
  Path p;
  p.move_to({n[0], n[1]});
  for (std::size_t i = 2; i + 1 < n.size(); i += 2)
    p.line_to({n[i], n[i + 1]});
  if (close) p.close();
  return p;
}

bool is_number_start(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::vector<float> scan_svg_points(std::string_view t) {
  std::vector<float> out;
  std::size_t i = 0;
  while (i < t.size()) {
    if (!is_number_start(t[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i++;
    bool dot = t[start] == '.', exp = false;
    while (i < t.size()) {
      const char c = t[i];
      const bool after_e = exp && (t[i - 1] == 'e' || t[i - 1] == 'E');
      if ((c >= '0' && c <= '9') || (c == '.' && !dot && !exp) ||
          ((c == '+' || c == '-') && after_e)) {
        dot |= c == '.';
        ++i;
      } else if ((c == 'e' || c == 'E') && !exp) {
        exp = true, ++i;
      } else {
        break;
      }
    }
    float v = 0;
    if (parse_f32(t.substr(start, i - start), v) == NumberParse::ok && std::isfinite(v))
      out.push_back(v);
  }
  return out;
}

std::optional<SvgBasicShape> svg_basic_shape(SvgImporter& importer, const SvgNode& element,
                                             std::string_view local) {
  static constexpr std::string_view kShapes[] = {"rect",     "circle",  "ellipse", "line",
                                                 "polyline", "polygon", "path"};
  if (std::find(std::begin(kShapes), std::end(kShapes), local) == std::end(kShapes)) {
    add_import_note(importer.notes, unknown_element_note(local));
    return std::nullopt;
  }
  auto [memo, fresh] = importer.shapes.try_emplace(&element);
  SvgShapeMemo& m = memo->second;
  if (fresh) {
    const Reader r{element, importer.viewport_width, importer.viewport_height};
    std::optional<Path> path;
    bool unreadable = false;
    if (local == "rect") path = rect_path(r);
    if (local == "circle") path = circle_path(r);
    if (local == "ellipse") path = ellipse_shape(r);
    if (local == "line") {
      path.emplace();
      path->move_to({r.x("x1").value_or(0), r.y("y1").value_or(0)});
      path->line_to({r.x("x2").value_or(0), r.y("y2").value_or(0)});
    }
    if (local == "polyline" || local == "polygon") path = poly_path(element, local == "polygon");
    if (local == "path") {
      auto parsed = svg_path_data_parse(svg_attr(element, "d").value_or(""));
      unreadable = !parsed;
      if (parsed) path = std::move(*parsed);
    }
    m.unreadable = unreadable;
    if (path) {
      importer.spend(path->size());
      m.drawn = true;
      m.bounds = path_bounds(*path);
      m.path = Shared<Path>::make(std::move(*path));
      m.fillable = local != "line";
    }
  }
  if (m.unreadable) add_import_note(importer.notes, svg_note::kUnreadablePaths);
  if (!m.drawn) return std::nullopt;
  return SvgBasicShape{m.path, m.fillable, m.bounds};
}

}  // namespace kestrova
