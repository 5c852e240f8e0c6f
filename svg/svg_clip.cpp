#include "svg/svg_clip.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "geom/path.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"
#include "libs/svg/transform_list.hpp"
#include "svg/convex_polygon.hpp"
#include "svg/svg_shapes.hpp"
#include "svg/svg_style.hpp"
#include "svg/svg_text.hpp"
#include "svg/svg_walk.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kNameChars = 128;
constexpr int kClipUseDepth = 15;

void append_hex(std::string& out, std::uint64_t v, int digits) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  out += buf;
}

void append_f32(std::string& out, float v) {
  append_hex(out, std::bit_cast<std::uint32_t>(v), 8);
}

Affine own_transform(const SvgNode& e) {
  Affine out = Affine::identity();
  const auto text = svg_attr(e, "transform");
  if (text && !svg_transform_to_affine(parse_transform_list(*text), out)) return Affine::identity();
  return out;
}

Affine box_units(const Rect& box) {
  return {{std::max(box.max_x - box.min_x, 0.0f), 0, 0, std::max(box.max_y - box.min_y, 0.0f),
           box.min_x, box.min_y}};
}

ImportedElement black_shape(std::string name, Shared<Path> path, const Affine& transform,
                            FillRule rule) {
  Shape s;
  s.path = std::move(path);
  s.fill = SolidPaint{{0, 0, 0, 1}};
  s.fill_rule = rule;
  return {std::move(name), std::move(s), transform, 1};
}

const SvgNode* find(const SvgImporter& im, std::string_view id) {
  const auto it = im.ids.find(id);
  return it == im.ids.end() ? nullptr : it->second;
}

bool on_stack(SvgImporter& im, const SvgNode* e) {
  const auto& stack = im.reference_stack;
  if (std::find(stack.begin(), stack.end(), e) == stack.end() &&
      stack.size() < kSvgReferenceStack) {
    return false;
  }
  add_import_note(im.notes, svg_note::kSelfReference);
  return true;
}

SvgStyle scratch_style(const SvgStyle& parent, const SvgNode& e) {
  ImportNotes scratch;
  return resolve_svg_style(parent, e, scratch);
}

void import_clip_contents(SvgImporter& im, const SvgNode& e, const Affine& content,
                          const SvgStyle& parent, std::vector<ImportedElement>& shapes,
                          int use_depth) {
  if (e.name == "#text" || !im.spend(1)) return;
  const SvgDeclarations d = svg_declarations(e);
  if (is_display_none(d) || is_visibility_hidden(d)) return;
  if (const auto clip = svg_declaration(d, "clip-path"); clip && *clip != "none") {
    add_import_note(im.notes, svg_note::kClipOnClipContents);
  }
  const SvgStyle style = scratch_style(parent, e);
  const Affine transform = affine_mul(content, own_transform(e));
  const std::string_view local = local_name(e.name);
  if (local == "use") {
    if (use_depth > kClipUseDepth) return;
    const SvgNode* target = find(im, svg_href(e).value_or(""));
    if (!target) return;
    const float x = parse_finite_length(svg_attr(e, "x"), im.viewport_width).value_or(0);
    const float y = parse_finite_length(svg_attr(e, "y"), im.viewport_height).value_or(0);
    import_clip_contents(im, *target, affine_mul(transform, Affine::translate(x, y)), style, shapes,
                         use_depth + 1);
    return;
  }
  if (local == "text") {
    for (ImportedElement& t : import_svg_text(im, e, transform, style, 1))
      shapes.push_back(std::move(t));
    return;
  }
  static constexpr std::string_view kShapes[] = {"path",    "rect",    "circle",
                                                 "ellipse", "polygon", "polyline"};
  if (std::find(std::begin(kShapes), std::end(kShapes), local) == std::end(kShapes)) return;
  const auto shape = svg_basic_shape(im, e, local);
  if (!shape || !shape->fillable || shape->path->empty() || !affine_is_finite(transform)) return;
  shapes.push_back(black_shape(element_name(e), shape->path, transform,
                               style.clip_rule ? FillRule::EvenOdd : FillRule::NonZero));
}

ClipGroupRef clip_group_for(SvgImporter& im, const SvgNode& e, std::string_view id,
                            const Affine& content) {
  std::string key = "clip:" + svg_key_identity(&e) + ":" + svg_key_affine(content);
  if (const auto hit = im.clip_cache.find(key); hit != im.clip_cache.end()) return hit->second;
  const SvgStyle style = scratch_style(svg_initial_style(), e);
  std::vector<ImportedElement> shapes;
  for (const SvgNode& child : e.children)
    import_clip_contents(im, child, content, style, shapes, 0);
  ClipGroupRef group = make_clip_group(key, id, std::move(shapes));
  im.clip_cache.emplace(std::move(key), group);
  return group;
}

std::string name_of(std::string_view id) {
  return std::string(utf8_truncate(id, kNameChars));
}

Rect union_bounds(const std::vector<ImportedElement>& shapes) {
  Rect r;
  for (const ImportedElement& s : shapes) {
    const Rect b = imported_element_bounds(s);
    if (!std::isnan(b.min_x)) r.min_x = std::min(r.min_x, b.min_x);
    if (!std::isnan(b.min_y)) r.min_y = std::min(r.min_y, b.min_y);
    if (!std::isnan(b.max_x)) r.max_x = std::max(r.max_x, b.max_x);
    if (!std::isnan(b.max_y)) r.max_y = std::max(r.max_y, b.max_y);
  }
  return r;
}

}  // namespace

std::string svg_key_identity(const void* element) {
  std::string out;
  append_hex(out, reinterpret_cast<std::uintptr_t>(element), 1);
  return out;
}

std::string svg_key_affine(const Affine& a) {
  std::string out;
  for (float v : a.m)
    append_f32(out, v);
  return out;
}

std::string svg_key_rect(const Rect& r) {
  std::string out;
  for (float v : {r.min_x, r.min_y, r.max_x, r.max_y})
    append_f32(out, v);
  return out;
}

const SvgStyle& svg_initial_style() {
  static const SvgStyle style;
  return style;
}

ClipGroupRef make_clip_group(std::string key, std::string_view name,
                             std::vector<ImportedElement> shapes) {
  auto g = std::make_shared<ClipGroup>();
  g->key = std::move(key);
  g->name = name_of(name);
  g->bounds = union_bounds(shapes);
  if (shapes.size() == 1) {
    if (const auto* s = std::get_if<Shape>(&shapes[0].kind); s && s->path) {
      g->polygon = convex_polygon_of_path(path_transform(*s->path, shapes[0].transform));
    }
  }
  g->shapes = std::move(shapes);
  return g;
}

ClipGroupRef make_mask_group(std::string key, std::string_view name,
                             std::vector<ImportedElement> shapes, std::uint8_t mode) {
  auto g = std::make_shared<ClipGroup>();
  g->key = std::move(key);
  g->name = name_of(name);
  g->bounds = union_bounds(shapes);
  g->shapes = std::move(shapes);
  g->mode = mode;
  return g;
}

std::optional<std::vector<ClipGroupRef>> import_clip_path(SvgImporter& im, std::string_view id,
                                                          const Affine& transform,
                                                          const std::optional<Rect>& box) {
  const SvgNode* e = find(im, id);
  if (!e || local_name(e->name) != "clipPath") return std::nullopt;
  if (on_stack(im, e)) return std::vector<ClipGroupRef>{};
  Affine units = Affine::identity();
  if (svg_attr(*e, "clipPathUnits") == "objectBoundingBox") {
    if (!box) return std::vector{make_clip_group("clip:" + svg_key_identity(e) + ":empty", id, {})};
    units = box_units(*box);
  }
  const Affine content = affine_mul(affine_mul(transform, units), own_transform(*e));
  im.reference_stack.push_back(e);
  std::vector<ClipGroupRef> out{clip_group_for(im, *e, id, content)};
  const SvgDeclarations d = svg_declarations(*e);
  if (const auto nested = svg_declaration(d, "clip-path")) {
    const auto paint = parse_svg_paint(*nested);
    if (const auto* ref = paint ? std::get_if<SvgPaintRef>(&*paint) : nullptr) {
      if (auto more = import_clip_path(im, ref->id, transform, box)) {
        out.insert(out.end(), more->begin(), more->end());
      }
    }
  }
  im.reference_stack.pop_back();
  return out;
}

}  // namespace kestrova
