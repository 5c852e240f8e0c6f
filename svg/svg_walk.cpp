#include "svg/svg_walk.hpp"

#include <algorithm>
#include <cmath>

#include "geom/flatten.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"
#include "libs/svg/transform_list.hpp"
#include "libs/svg/view_box.hpp"
#include "svg/svg_clip.hpp"
#include "svg/svg_gradient.hpp"
#include "svg/svg_records.hpp"
#include "svg/svg_shapes.hpp"
#include "svg/svg_style.hpp"
#include "svg/svg_text.hpp"

namespace kestrova {
namespace {

bool skipped_silently(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "defs",    "stop",     "desc",     "mask",           "title",
      "#text",   "symbol",   "marker",   "filter",         "script",
      "pattern", "metadata", "clipPath", "linearGradient", "radialGradient"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::optional<std::string_view> noted_skip(std::string_view name) {
  if (name == "style") return svg_note::kStyleSheets;
  if (name == "image") return svg_note::kImages;
  if (name == "foreignObject") return svg_note::kHtml;
  return std::nullopt;
}

Affine own_transform(const SvgNode& element) {
  const auto text = svg_attr(element, "transform");
  Affine out = Affine::identity();
  if (text && !svg_transform_to_affine(parse_transform_list(*text), out)) return Affine::identity();
  return out;
}

struct Context {
  SvgImporter& importer;
  const SvgNode& element;
  const SvgDeclarations& declarations;
  const Affine& transform;
  const SvgStyle& style;
  float opacity;
  int depth;
  int reference_depth;
};

void walk_children(const Context& c, const SvgNode& parent, const Affine& transform,
                   const SvgStyle& style) {
  for (const SvgNode& child : parent.children)
    walk_svg_element(c.importer, child, transform, style, c.opacity, c.depth + 1,
                     c.reference_depth);
}

Affine offset_by(const Context& c, const Affine& base) {
  const float x =
      parse_finite_length(svg_attr(c.element, "x"), c.importer.viewport_width).value_or(0);
  const float y =
      parse_finite_length(svg_attr(c.element, "y"), c.importer.viewport_height).value_or(0);
  return affine_mul(base, Affine::translate(x, y));
}

void nested_viewport(const Context& c) {
  SvgImporter& im = c.importer;
  const float w = parse_finite_length(svg_attr(c.element, "width"), im.viewport_width)
                      .value_or(im.viewport_width);
  const float h = parse_finite_length(svg_attr(c.element, "height"), im.viewport_height)
                      .value_or(im.viewport_height);
  Affine fit = Affine::identity();
  if (const auto box = svg_attr(c.element, "viewBox")) {
    if (const auto rect = parse_view_box_rect(*box)) {
      fit = nested_viewport_transform(*rect, w, h,
                                      svg_attr(c.element, "preserveAspectRatio").value_or(""));
    }
  }
  walk_children(c, c.element, affine_mul(offset_by(c, c.transform), fit), c.style);
}

void reference(const Context& c) {
  SvgImporter& im = c.importer;
  const auto href = svg_href(c.element).value_or("");
  const auto found = im.ids.find(href);
  if (found == im.ids.end()) {
    add_import_note(im.notes, svg_note::kMissingElement);
    return;
  }
  if (c.reference_depth >= kSvgReferenceDepth) {
    add_import_note(im.notes, svg_note::kDeepReferences);
    return;
  }
  const Affine placed = offset_by(c, c.transform);
  const SvgNode& target = *found->second;
  if (local_name(target.name) == "symbol") {
    const SvgStyle symbol_style = resolve_svg_style(c.style, target, im.notes);
    for (const SvgNode& child : target.children) {
      walk_svg_element(im, child, placed, symbol_style, c.opacity, c.depth + 1,
                       c.reference_depth + 1);
    }
    return;
  }
  walk_svg_element(im, target, placed, c.style, c.opacity, c.depth + 1, c.reference_depth + 1);
}

void basic_shape(const Context& c, std::string_view local) {
  SvgImporter& im = c.importer;
  const auto shape = svg_basic_shape(im, c.element, local);
  if (!shape || !affine_is_finite(c.transform) || shape->path->empty()) return;
  if (is_visibility_hidden(c.declarations)) return;
  std::optional<Paint> fill;
  if (shape->fillable)
    fill = resolve_svg_paint(im, c.style.fill, c.style.fill_opacity, c.style, shape->bounds);
  std::optional<Stroke> stroke = resolve_svg_stroke(im, c.style, shape->bounds);
  if (!fill && !stroke) return;
  Shape s;
  s.path = shape->path;
  s.fill = std::move(fill);
  s.stroke = std::move(stroke);
  s.fill_rule = c.style.fill_rule ? FillRule::EvenOdd : FillRule::NonZero;
  im.output.push_back({{element_name(c.element), std::move(s), c.transform, c.opacity}, {}});
}

void attach_regions(const Context& c, std::size_t first) {
  SvgImporter& im = c.importer;
  auto clip = svg_declaration(c.declarations, "clip-path");
  auto mask = svg_declaration(c.declarations, "mask");
  if (clip == "none") clip.reset();
  if (mask == "none") mask.reset();
  if (!clip && !mask) return;
  const std::span<const ClippedElement> entries(im.output.data() + first, im.output.size() - first);
  const std::optional<Rect> bbox = elements_bounds(entries, c.transform);
  std::vector<ClipGroupRef> groups;
  if (clip) {
    const auto paint = parse_svg_paint(*clip);
    const auto* ref = paint ? std::get_if<SvgPaintRef>(&*paint) : nullptr;
    if (!ref) {
      add_import_note(im.notes, svg_note::kCssClip);
    } else if (auto found = import_clip_path(im, ref->id, c.transform, bbox)) {
      groups.insert(groups.end(), found->begin(), found->end());
    } else {
      add_import_note(im.notes, svg_note::kMissingClip);
    }
  }
  if (mask) {
    const auto paint = parse_svg_paint(*mask);
    const auto* ref = paint ? std::get_if<SvgPaintRef>(&*paint) : nullptr;
    if (!ref) {
      add_import_note(im.notes, svg_note::kCssMask);
    } else if (auto found = import_mask(im, ref->id, c.transform, bbox, c.depth)) {
      groups.insert(groups.end(), found->begin(), found->end());
    } else {
      add_import_note(im.notes, svg_note::kMissingMask);
    }
  }
  for (std::size_t i = first; i < im.output.size(); ++i) {
    auto& clips = im.output[i].clips;
    clips.insert(clips.end(), groups.begin(), groups.end());
  }
}

// Steps before the element acts: limits, counting, display and skipped
// names. False when the element is not walked.
bool admitted(SvgImporter& im, const SvgDeclarations& d, std::string_view local, int depth) {
  if (depth > kSvgWalkDepth || im.output.size() >= kSvgWalkOutput) return false;
  if (++im.elements_entered > kSvgWalkElements) {
    if (im.elements_entered == kSvgWalkElements + 1)
      add_import_note(im.notes, svg_note::kTooComplex);
    return false;
  }
  if (im.out_of_work) return false;
  if (is_display_none(d) || skipped_silently(local)) return false;
  if (const auto note = noted_skip(local)) {
    add_import_note(im.notes, *note);
    return false;
  }
  return true;
}

}  // namespace

void walk_svg_element(SvgImporter& im, const SvgNode& element, const Affine& transform,
                      const SvgStyle& parent_style, float opacity, int depth, int reference_depth) {
  if (depth > kSvgWalkDepth || im.output.size() >= kSvgWalkOutput) return;
  const std::string_view local = local_name(element.name);
  const SvgDeclarations d = svg_declarations(element);
  if (!admitted(im, d, local, depth)) return;
  const SvgStyle style = resolve_svg_style(parent_style, element, im.notes);
  if (const auto o = svg_declaration(d, "opacity"))
    if (const auto v = parse_unit_interval(*o)) opacity *= static_cast<float>(*v);
  const Affine own = affine_mul(transform, own_transform(element));
  const std::size_t first = im.output.size();
  const Context c{im, element, d, own, style, opacity, depth, reference_depth};
  if (local == "g" || local == "a" || local == "switch") {
    walk_children(c, element, own, style);
  } else if (local == "svg") {
    nested_viewport(c);
  } else if (local == "use") {
    reference(c);
  } else if (local == "text") {
    if (!is_visibility_hidden(d)) {
      for (ImportedElement& t : import_svg_text(im, element, own, style, opacity))
        im.output.push_back({std::move(t), {}});
    }
  } else {
    basic_shape(c, local);
  }
  if (im.output.size() > first) attach_regions(c, first);
}

}  // namespace kestrova
