#include "render/prepare_item.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "doc/color_ops.hpp"
#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/stroke_ops.hpp"
#include "render/stroke_outline.hpp"
#include "render/warp.hpp"

namespace kestrova {
namespace {

std::int32_t floor_i32(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}
std::int32_t ceil_i32(float v) {
  return saturating_cast<std::int32_t>(std::ceil(v));
}

Rect control_box(const Path& path) {
  Rect r;
  for (Vec2 p : path.points())
    if (std::isfinite(p.x) && std::isfinite(p.y)) r.add(p);
  return r;
}

bool visible(const Path& path, const Affine& t, float margin, OutputRect out) {
  Rect box = control_box(path);
  if (box.empty()) return false;
  box = {box.min_x - margin, box.min_y - margin, box.max_x + margin, box.max_y + margin};
  const Rect d = rect_transformed_bounds(box, t);
  if (!(d.max_x - d.min_x > 0) || !(d.max_y - d.min_y > 0)) return false;
  const float w = static_cast<float>(out.width);
  const float h = static_cast<float>(out.height);
  return std::min(d.max_x, w) > std::max(d.min_x, 0.0f) &&
         std::min(d.max_y, h) > std::max(d.min_y, 0.0f);
}

float profile_factor(const WidthProfile& profile) {
  if (!profile) return 1;
  float peak = 0;
  for (const WidthPoint& p : *profile) {
    if (p.left == p.left) peak = std::max(peak, p.left);
    if (p.right == p.right) peak = std::max(peak, p.right);
  }
  return peak;
}

std::vector<std::vector<Vec2>> as_polygons(std::vector<Polyline>&& subpaths) {
  std::vector<std::vector<Vec2>> out;
  out.reserve(subpaths.size());
  for (Polyline& p : subpaths)
    out.push_back(std::move(p.points));
  return out;
}

bool invisible_solid(const Shader& s) {
  return s.kind == ShaderKind::solid && !(s.color.a > 0);
}

// Drops the interior of runs of three or more points beyond one edge.
void trim_pass(std::vector<Vec2>& poly, auto beyond) {
  const std::size_t n = poly.size();
  if (n < 3) return;
  std::vector<char> flag(n);
  for (std::size_t i = 0; i < n; ++i)
    flag[i] = beyond(poly[i]);
  bool run = false;
  for (std::size_t i = 1; i + 1 < n && !run; ++i)
    run = flag[i - 1] && flag[i] && flag[i + 1];
  if (!run) return;
  std::vector<Vec2> kept;
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool drop = i > 0 && i + 1 < n && flag[i - 1] && flag[i] && flag[i + 1];
    if (!drop) kept.push_back(poly[i]);
  }
  poly = std::move(kept);
}

void trim_polygons(std::vector<std::vector<Vec2>>& polys, OutputRect out) {
  const float w = static_cast<float>(out.width);
  const float h = static_cast<float>(out.height);
  bool any = false;
  for (const auto& poly : polys)
    for (Vec2 p : poly)
      any = any || p.y <= 0 || p.y >= h || p.x >= w;
  if (!any) return;
  for (auto& poly : polys) {
    trim_pass(poly, [](Vec2 p) { return p.y <= 0; });
    trim_pass(poly, [h](Vec2 p) { return p.y >= h; });
    trim_pass(poly, [w](Vec2 p) { return p.x >= w; });
  }
}

FillRefs refs_of(const DisplayItem& item, bool with_member) {
  return {item_masked_by(item), with_member ? item_mask_member(item) : std::nullopt, item.group};
}

void hairline_record(const DisplayItem& item, std::vector<Polyline>&& subpaths, OutputRect out,
                     std::vector<PreparedFill>& fills) {
  const Rgba c = rgba_clamped(item.outline_color);
  if (!(c.a > 0)) return;
  std::vector<std::vector<Vec2>> lines;
  lines.reserve(subpaths.size());
  for (Polyline& p : subpaths) {
    if (p.closed && !p.points.empty()) p.points.push_back(p.points.front());
    lines.push_back(std::move(p.points));
  }
  const auto box = hairline_box(lines, out);
  if (!box) return;
  PreparedFill f;
  f.polylines = std::move(lines);
  f.masked_by = item_masked_by(item);
  f.chain = item.group;
  f.shader = Shader::solid({c.r * c.a, c.g * c.a, c.b * c.a, c.a});
  f.box = *box;
  f.hairline = true;
  fills.push_back(std::move(f));
}

Shader warped_shader(const DisplayItem& item, const BitmapFill& paint, const Affine& t,
                     const std::vector<std::vector<Vec2>>& polys, OutputRect out) {
  const auto box = polylines_box(polys, out);
  if (!box) return Shader::solid({});
  Shared<Pixels> warped = render_warped_bitmap(*item.mesh, t, paint.matrix, paint.repeat,
                                               *item.image, item.smoothing, *box);
  if (!warped) return Shader::solid({});
  Shader s;
  s.kind = ShaderKind::bitmap;
  s.inverse = Affine::translate(-static_cast<float>(box->x0), -static_cast<float>(box->y0));
  s.pixels = std::move(warped);
  s.repeat = false;
  s.smooth = false;
  s.effect = item.color;
  return s;
}

Shader fill_shader(const DisplayItem& item, const Affine& t,
                   const std::vector<std::vector<Vec2>>& polys, OutputRect out) {
  const Paint& paint = *item.fill;
  const auto* bitmap = std::get_if<BitmapFill>(&paint);
  if (bitmap && item.mesh && item.image) return warped_shader(item, *bitmap, t, polys, out);
  Shader s = paint_sampler_new(paint, t, item.color, item.image);
  if (s.kind == ShaderKind::bitmap) s.smooth = item.smoothing;
  return s;
}

std::optional<std::pair<std::vector<Polygon>, Shader>> stroke_fill(
    const std::vector<Polyline>& subpaths, const DisplayItem& item, const Affine& t) {
  const Stroke& stroke = *item.stroke;
  auto outline = stroke_outline_polygons(subpaths, stroke, t, true);
  if (!outline || outline->polygons.empty()) return std::nullopt;
  ColorTransform effect = item.color;
  effect.multipliers[3] *= outline->alpha;
  effect.offsets[3] *= outline->alpha;
  return std::pair{std::move(outline->polygons),
                   paint_sampler_new(SolidPaint{stroke.color}, t, effect, {})};
}

}  // namespace

std::optional<std::uint32_t> item_masked_by(const DisplayItem& item) {
  if (item.mask_state != 1) return std::nullopt;
  return item.mask_index;
}

std::optional<std::uint32_t> item_mask_member(const DisplayItem& item) {
  if (item.mask_content != 1) return std::nullopt;
  return item.mask_slot;
}

float item_margin(const DisplayItem& item) {
  if (!item.stroke) return 1;
  const Stroke& s = *item.stroke;
  const float half = std::isfinite(s.width) ? std::max(s.width, 0.0f) * 0.5f : 0.0f;
  const float join = s.style.join == LineJoin::miter
                         ? (s.style.miter_limit == s.style.miter_limit
                                ? std::clamp(s.style.miter_limit, 1.0f, 100.0f)
                                : 1.0f)
                         : 1.0f;
  float cap = s.style.cap == LineCap::square ? 1.4142135f : 1.0f;
  if (dash_kind(s.style.dash) == DashKind::dotted) cap = 1;
  return half * profile_factor(s.profile) * std::max(join, cap) + 1;
}

std::optional<FillBox> polylines_box(std::span<const std::vector<Vec2>> polylines, OutputRect out) {
  Rect r;
  for (const auto& line : polylines)
    for (Vec2 p : line)
      r.add(p);
  if (r.empty()) return std::nullopt;
  FillBox b{std::max(floor_i32(r.min_x), 0), std::max(floor_i32(r.min_y), 0),
            std::min(ceil_i32(r.max_x), saturating_int<std::int32_t>(out.width)),
            std::min(ceil_i32(r.max_y), saturating_int<std::int32_t>(out.height))};
  if (b.empty()) return std::nullopt;
  return b;
}

std::optional<FillBox> hairline_box(std::span<const std::vector<Vec2>> polylines, OutputRect out) {
  Rect r;
  for (const auto& line : polylines)
    for (Vec2 p : line)
      if (std::isfinite(p.x) && std::isfinite(p.y)) r.add(p);
  if (r.empty()) return std::nullopt;
  FillBox b{std::max(floor_i32(r.min_x - 1), 0), std::max(floor_i32(r.min_y - 1), 0),
            std::min(ceil_i32(r.max_x + 1), saturating_int<std::int32_t>(out.width)),
            std::min(ceil_i32(r.max_y + 1), saturating_int<std::int32_t>(out.height))};
  if (b.empty()) return std::nullopt;
  return b;
}

void push_fill(std::vector<PreparedFill>& fills, std::vector<std::vector<Vec2>> polylines,
               Shader shader, bool even_odd, const FillRefs& refs, OutputRect out, bool trim) {
  if (invisible_solid(shader)) return;
  const auto box = polylines_box(polylines, out);
  if (!box) return;
  if (trim) trim_polygons(polylines, out);
  PreparedFill f;
  f.polylines = std::move(polylines);
  f.masked_by = refs.masked_by;
  f.mask_member = refs.mask_member;
  f.chain = refs.chain;
  f.shader = std::move(shader);
  f.box = *box;
  f.even_odd = even_odd;
  fills.push_back(std::move(f));
}

bool covers_output(const Path& path, const Affine& t, OutputRect out) {
  Rect box;
  Vec2 current;
  Vec2 start;
  for (const PathCmd cmd : path) {
    if (cmd.tag == PathTag::Close) {
      current = start;
      continue;
    }
    const Vec2 end = t.apply(cmd.end());
    if (cmd.tag != PathTag::MoveTo) {
      const bool finite = std::isfinite(current.x) && std::isfinite(current.y) &&
                          std::isfinite(end.x) && std::isfinite(end.y);
      if (finite) {
        box.add(current);
        box.add(end);
      }
    } else {
      start = end;
    }
    current = end;
  }
  return box.min_x <= 0 && box.min_y <= 0 && box.max_x >= static_cast<float>(out.width) &&
         box.max_y >= static_cast<float>(out.height);
}

std::vector<Polyline> flatten_covering(const Path& path, const Affine& t, OutputRect out,
                                       float margin) {
  std::vector<Polyline> result;
  Polyline cur;
  Vec2 current;
  Vec2 start;
  bool have_current = false;
  const float w = static_cast<float>(out.width);
  const float h = static_cast<float>(out.height);
  const auto emit = [&](bool closed) {
    if (cur.points.size() >= 2) result.push_back({std::move(cur.points), closed});
    cur.points.clear();
  };
  const auto outside = [&](std::span<const Vec2> pts) {
    const auto all = [&](auto pred) { return std::all_of(pts.begin(), pts.end(), pred); };
    return all([](Vec2 p) { return p.y <= 0; }) || all([&](Vec2 p) { return p.y >= h + margin; }) ||
           all([&](Vec2 p) { return p.x >= w + margin; });
  };
  const auto ensure_start = [&] {
    if (cur.points.empty() && have_current) cur.points.push_back(current);
  };
  for (const PathCmd cmd : path) {
    if (cmd.tag == PathTag::Close) {
      emit(true);
      current = start;
      continue;
    }
    Vec2 p[3];
    bool ok = true;
    for (int k = 0; k < cmd.point_count(); ++k) {
      p[k] = t.apply(cmd.p[k]);
      ok = ok && std::isfinite(p[k].x) && std::isfinite(p[k].y);
    }
    if (!ok) {
      // The dropped point breaks the polyline; the next one restarts it.
      if (cmd.tag == PathTag::MoveTo) emit(false);
      have_current = false;
      continue;
    }
    const Vec2 end = p[cmd.point_count() - 1];
    if (cmd.tag == PathTag::MoveTo) {
      emit(false);
      cur.points.push_back(end);
      start = end;
    } else if (cmd.tag == PathTag::LineTo || !have_current) {
      ensure_start();
      cur.points.push_back(end);
    } else {
      ensure_start();
      const Vec2 p0 = current;
      const bool quad = cmd.tag == PathTag::QuadTo;
      const Vec2 all[4] = {p0, p[0], p[1], quad ? p[1] : p[2]};
      if (outside(std::span<const Vec2>(all, quad ? 3 : 4))) {
        cur.points.push_back(end);
      } else {
        const auto dd = [](Vec2 a, Vec2 b, Vec2 c) {
          const Vec2 v = a - b * 2 + c;
          return vec2_length(v.x, v.y);
        };
        const float m =
            quad ? dd(p0, p[0], p[1]) : std::max(dd(p0, p[0], p[1]), dd(p[0], p[1], p[2]));
        const float n =
            std::clamp(std::ceil(std::sqrt(m * (quad ? 0.25f : 0.75f) / 0.1f)), 1.0f, 1024.0f);
        const int steps = static_cast<int>(n);
        for (int i = 1; i <= steps; ++i) {
          const float s = static_cast<float>(i) / n;
          const float u = 1 - s;
          if (quad) {
            cur.points.push_back(p0 * (u * u) + p[0] * (2 * u * s) + p[1] * (s * s));
          } else {
            cur.points.push_back(p0 * (u * u * u) + p[0] * (3 * u * u * s) +
                                 p[1] * (3 * u * s * s) + p[2] * (s * s * s));
          }
        }
      }
    }
    current = end;
    have_current = true;
  }
  emit(false);
  return result;
}

std::vector<PreparedFill> prepare_item_fills(const DisplayItem& item, const Affine& view,
                                             OutputRect out, bool soft_mask_artwork, bool trim) {
  std::vector<PreparedFill> fills;
  const Affine t = affine_mul(view, item.transform);
  if (!affine_is_finite(t) || !item.path) return fills;
  const Path& path = *item.path;
  const bool member = item_mask_member(item).has_value();
  const bool coverage_artwork = member && !soft_mask_artwork;
  if (coverage_artwork && !item.fill) return fills;
  const float margin = coverage_artwork ? 1.0f : item_margin(item);
  if (!visible(path, t, margin, out)) return fills;
  const bool hairline = item.outline != 0 && !member;
  std::vector<Polyline> subpaths;
  if (trim && !hairline && (coverage_artwork || !item.stroke) && covers_output(path, t, out)) {
    subpaths = flatten_covering(path, t, out,
                                1 + 0.0001f * static_cast<float>(std::max(out.width, out.height)));
  } else {
    subpaths = path_flatten(path, t, 0.1f);
  }
  if (subpaths.empty()) return fills;
  if (hairline) {
    hairline_record(item, std::move(subpaths), out, fills);
    return fills;
  }
  const bool even_odd = item.fill_rule == FillRule::EvenOdd;
  if (coverage_artwork) {
    push_fill(fills, as_polygons(std::move(subpaths)), Shader::solid({1, 1, 1, 1}), even_odd,
              refs_of(item, true), out, trim);
    return fills;
  }
  std::optional<std::pair<std::vector<Polygon>, Shader>> stroke;
  if (item.stroke) stroke = stroke_fill(subpaths, item, t);
  if (item.fill) {
    std::vector<std::vector<Vec2>> polys = as_polygons(std::move(subpaths));
    Shader shader = fill_shader(item, t, polys, out);
    push_fill(fills, std::move(polys), std::move(shader), even_odd, refs_of(item, true), out, trim);
  }
  if (stroke)
    push_fill(fills, std::move(stroke->first), std::move(stroke->second), false,
              refs_of(item, true), out, trim);
  return fills;
}

}  // namespace kestrova
