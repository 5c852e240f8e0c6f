#include "svg/svg_runs.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "doc/text_block.hpp"
#include "geom/flatten.hpp"
#include "svg/convex_polygon.hpp"
#include "svg/svg_clip.hpp"
#include "svg/svg_walk.hpp"

namespace kestrova {
namespace {

float lo_of(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

float hi_of(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

bool overlaps(const Rect& g, const Rect& b) {
  return lo_of(g.min_x, b.min_x) < hi_of(g.max_x, b.max_x) &&
         lo_of(g.min_y, b.min_y) < hi_of(g.max_y, b.max_y);
}

bool proper(const Rect& r) {
  return r.min_x <= r.max_x && r.min_y <= r.max_y;
}

bool box_inside(std::span<const Vec2> polygon, const Rect& r) {
  for (Vec2 c : {Vec2{r.min_x, r.min_y}, Vec2{r.max_x, r.min_y}, Vec2{r.max_x, r.max_y},
                 Vec2{r.min_x, r.max_y}})
    if (!svg_point_in_polygon(polygon, c)) return false;
  return true;
}

// Groups that may cut the element; none when one of them hides it.
std::optional<std::vector<ClipGroupRef>> effective_groups(const ClippedElement& e, const Rect& b) {
  std::vector<ClipGroupRef> taken;
  for (const ClipGroupRef& g : e.clips) {
    if (g->shapes.empty() || !overlaps(g->bounds, b)) return std::nullopt;
    if (g->polygon && proper(b) && (g->polygon->empty() || box_inside(*g->polygon, b))) continue;
    if (std::any_of(taken.begin(), taken.end(),
                    [&](const ClipGroupRef& t) { return t->key == g->key; }))
      continue;
    taken.push_back(g);
  }
  return taken;
}

void drop_redundant_polygons(std::vector<ClipGroupRef>& groups) {
  for (std::size_t j = 0; j < groups.size() && groups.size() >= 2;) {
    const ClipGroupRef& g = groups[j];
    bool redundant = false;
    if (g->polygon) {
      for (std::size_t k = 0; k < groups.size() && !redundant; ++k) {
        if (k == j || !proper(groups[k]->bounds)) continue;
        redundant = g->polygon->empty() || box_inside(*g->polygon, groups[k]->bounds);
      }
    }
    if (redundant) {
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
    } else {
      ++j;
    }
  }
}

std::optional<Path> outline_of(const ImportedElement& e) {
  if (const auto* s = std::get_if<Shape>(&e.kind); s && s->path)
    return path_transform(*s->path, e.transform);
  if (const auto* t = std::get_if<Shared<TextBlock>>(&e.kind); t && *t && (*t)->outline) {
    return path_transform(*(*t)->outline, e.transform);
  }
  return std::nullopt;
}

ClipGroupRef fold_into_clip(const ClipGroup& a, const ClipGroup& p) {
  std::vector<ImportedElement> shapes;
  for (const ImportedElement& s : a.shapes) {
    const auto outline = outline_of(s);
    if (!outline) continue;
    Path cut = clip_shapes_to_path(*outline, *p.polygon);
    if (cut.empty()) continue;
    Shape shape;
    shape.path = Shared<Path>::make(std::move(cut));
    shape.fill = SolidPaint{{0, 0, 0, 1}};
    const auto* src = std::get_if<Shape>(&s.kind);
    shape.fill_rule = src ? src->fill_rule : FillRule::NonZero;
    shapes.push_back({s.name, std::move(shape), Affine::identity(), 1});
  }
  return make_clip_group(a.key + "&" + p.key, a.name, std::move(shapes));
}

ClipGroupRef fold_into_mask(SvgImporter& im, const ClipGroup& a, const ClipGroup& p) {
  std::vector<ImportedElement> shapes;
  for (const ImportedElement& s : a.shapes) {
    const auto* shape = std::get_if<Shape>(&s.kind);
    const bool measurable = shape || std::holds_alternative<Shared<TextBlock>>(s.kind);
    const Rect b = imported_element_bounds(s);
    if (measurable && proper(b) && (p.polygon->empty() || box_inside(*p.polygon, b))) {
      shapes.push_back(s);
      continue;
    }
    const auto inverse = shape && !shape->stroke ? svg_checked_inverse(s.transform) : std::nullopt;
    if (!inverse) {
      add_import_note(im.notes, svg_note::kSoftMaskEdge);
      shapes.push_back(s);
      continue;
    }
    std::vector<Vec2> local;
    for (Vec2 v : *p.polygon)
      local.push_back(inverse->apply(v));
    Path cut = clip_shapes_to_path(*shape->path, local);
    if (cut.empty()) continue;
    ImportedElement copy = s;
    std::get<Shape>(copy.kind).path = Shared<Path>::make(std::move(cut));
    shapes.push_back(std::move(copy));
  }
  return make_mask_group(a.key + "&" + p.key, a.name, std::move(shapes), a.mode);
}

ClipGroupRef combine(SvgImporter& im, const std::vector<ClipGroupRef>& groups) {
  std::vector<ClipGroupRef> curved, polygons;
  for (const ClipGroupRef& g : groups)
    (g->polygon ? polygons : curved).push_back(g);
  if (curved.size() >= 2) add_import_note(im.notes, svg_note::kCurvedInCurved);
  ClipGroupRef base;
  std::size_t next_polygon = 0;
  if (!curved.empty()) {
    const auto mask = std::find_if(curved.begin(), curved.end(),
                                   [](const ClipGroupRef& g) { return g->mode != 0; });
    base = mask != curved.end() ? *mask : curved.front();
  } else {
    base = polygons[next_polygon++];
  }
  for (; next_polygon < polygons.size(); ++next_polygon) {
    const ClipGroup& p = *polygons[next_polygon];
    base = base->mode == 0 ? fold_into_clip(*base, p) : fold_into_mask(im, *base, p);
  }
  return base->shapes.empty() ? nullptr : base;
}

struct Region {
  bool dropped = false;
  ClipGroupRef group;
};

Region region_of(SvgImporter& im, const ClippedElement& e,
                 std::unordered_map<std::string, ClipGroupRef>& combinations) {
  if (e.clips.empty()) return {};
  const Rect b = imported_element_bounds(e.element);
  auto groups = effective_groups(e, b);
  if (!groups) return {true, nullptr};
  drop_redundant_polygons(*groups);
  if (groups->empty()) return {};
  if (groups->size() == 1) return {false, groups->front()};
  std::string key;
  for (const ClipGroupRef& g : *groups)
    key += (key.empty() ? "" : "&") + g->key;
  auto [it, fresh] = combinations.try_emplace(key);
  if (fresh) it->second = combine(im, *groups);
  if (!it->second || !overlaps(it->second->bounds, b)) return {true, nullptr};
  return {false, it->second};
}

SvgImportMask mask_of(const ClipGroup& g) {
  return {g.name, g.shapes, g.mode};
}

}  // namespace

std::vector<SvgImportRun> pack_svg_runs(SvgImporter& im) {
  // First which run each element joins, then the runs sized exactly, so the
  // large element records move once.
  constexpr std::uint32_t kDropped = UINT32_MAX;
  std::vector<std::uint32_t> run_of(im.output.size(), kDropped);
  std::vector<ClipGroupRef> run_regions;
  std::vector<std::size_t> run_sizes;
  std::unordered_map<std::string, ClipGroupRef> combinations;
  std::size_t clipped_runs = 0;
  for (std::size_t i = 0; i < im.output.size(); ++i) {
    Region r = region_of(im, im.output[i], combinations);
    if (r.dropped) continue;
    if (r.group &&
        !(!run_regions.empty() && run_regions.back() && run_regions.back()->key == r.group->key)) {
      if (clipped_runs < kSvgClippedRunLimit) {
        ++clipped_runs;
        run_regions.push_back(r.group);
        run_sizes.push_back(0);
      } else {
        add_import_note(im.notes, svg_note::kClipsPast250);
        r.group = nullptr;
      }
    }
    if (!r.group && (run_regions.empty() || run_regions.back())) {
      run_regions.push_back(nullptr);
      run_sizes.push_back(0);
    }
    run_of[i] = static_cast<std::uint32_t>(run_regions.size() - 1);
    ++run_sizes.back();
  }
  std::vector<SvgImportRun> runs(run_regions.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    runs[k].elements.reserve(run_sizes[k]);
    if (run_regions[k]) runs[k].mask = mask_of(*run_regions[k]);
  }
  for (std::size_t i = 0; i < im.output.size(); ++i)
    if (run_of[i] != kDropped) runs[run_of[i]].elements.push_back(std::move(im.output[i].element));
  return runs;
}

Path clip_shapes_to_path(const Path& path, std::span<const Vec2> polygon) {
  Path out;
  const std::size_t n = polygon.size();
  double area = 0;
  for (std::size_t i = 0; i < n; ++i)
    area += double(polygon[i].x) * polygon[(i + 1) % n].y -
            double(polygon[(i + 1) % n].x) * polygon[i].y;
  const double s = area < 0 ? -1 : 1;
  for (const Polyline& line : path_flatten(path, Affine::identity(), 0.05f)) {
    std::vector<Vec2> pts = line.points;
    for (std::size_t i = 0; i < n && !pts.empty(); ++i) {
      const Vec2 a = polygon[i], b = polygon[(i + 1) % n];
      const auto side = [&](Vec2 p) {
        return s * ((double(b.x) - a.x) * (double(p.y) - a.y) -
                    (double(b.y) - a.y) * (double(p.x) - a.x));
      };
      std::vector<Vec2> kept;
      for (std::size_t k = 0; k < pts.size(); ++k) {
        const Vec2 p = pts[k], q = pts[(k + 1) % pts.size()];
        const double sp = side(p), sq = side(q);
        if (sp >= 0) kept.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
          const float t = static_cast<float>(sp / (sp - sq));
          kept.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
      }
      pts = std::move(kept);
    }
    if (pts.size() < 3) continue;
    out.move_to(pts[0]);
    for (std::size_t k = 1; k < pts.size(); ++k)
      out.line_to(pts[k]);
    out.close();
  }
  return out;
}

}  // namespace kestrova
