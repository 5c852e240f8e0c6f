#include <algorithm>
#include <cmath>

#include "base/text_clean.hpp"
#include "doc/text_block.hpp"
#include "geom/path.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"
#include "svg/svg_clip.hpp"
#include "svg/svg_style.hpp"
#include "svg/svg_walk.hpp"

namespace kestrova {
namespace {

std::vector<ClipGroupRef> empty_mask_group(const SvgNode* mask, std::string_view id) {
  return {make_clip_group("mask:" + svg_key_identity(mask) + ":empty", id, {})};
}

float fraction(const SvgNode& e, std::string_view name, float fallback) {
  const auto text = svg_attr(e, name);
  if (!text) return fallback;
  std::string_view t = trim_unicode_space(*text);
  const bool percent = t.ends_with('%');
  if (percent) t = trim_unicode_space(t.substr(0, t.size() - 1));
  const auto v = parse_svg_number(t);
  if (!v) return fallback;
  const auto f = static_cast<float>(percent ? *v / 100 : *v);
  return std::isfinite(f) ? f : fallback;
}

std::optional<Rect> mask_area(const SvgImporter& im, const SvgNode& e,
                              const std::optional<Rect>& box) {
  float x, y, w, h;
  if (svg_attr(e, "maskUnits") == "userSpaceOnUse") {
    const float vw = im.viewport_width, vh = im.viewport_height;
    x = parse_finite_length(svg_attr(e, "x"), vw).value_or(-0.1f * vw);
    y = parse_finite_length(svg_attr(e, "y"), vh).value_or(-0.1f * vh);
    w = parse_finite_length(svg_attr(e, "width"), vw).value_or(1.2f * vw);
    h = parse_finite_length(svg_attr(e, "height"), vh).value_or(1.2f * vh);
  } else {
    if (!box) return std::nullopt;
    const float bw = std::max(box->max_x - box->min_x, 0.0f),
                bh = std::max(box->max_y - box->min_y, 0.0f);
    x = box->min_x + fraction(e, "x", -0.1f) * bw;
    y = box->min_y + fraction(e, "y", -0.1f) * bh;
    w = fraction(e, "width", 1.2f) * bw;
    h = fraction(e, "height", 1.2f) * bh;
  }
  const Rect area{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
  if (!(area.min_x < area.max_x) || !(area.min_y < area.max_y)) return std::nullopt;
  return area;
}

// The paint colour an opaque mask entry shows, or none when it is not one.
std::optional<Rgba> opaque_color(const ClippedElement& entry) {
  if (!entry.clips.empty() || !(entry.element.opacity >= 0.999f)) return std::nullopt;
  if (const auto* s = std::get_if<Shape>(&entry.element.kind)) {
    const auto* fill = s->fill ? std::get_if<SolidPaint>(&*s->fill) : nullptr;
    if (!fill || s->stroke || !(fill->color.a >= 0.999f)) return std::nullopt;
    return fill->color;
  }
  if (const auto* t = std::get_if<Shared<TextBlock>>(&entry.element.kind); t && *t) {
    if (!((*t)->color.a >= 0.999f)) return std::nullopt;
    return (*t)->color;
  }
  return std::nullopt;
}

bool content_opaque(const std::vector<ClippedElement>& content, bool luminance) {
  return std::all_of(content.begin(), content.end(), [&](const ClippedElement& e) {
    const auto c = opaque_color(e);
    return c && (!luminance || (c->r >= 0.996f && c->g >= 0.996f && c->b >= 0.996f));
  });
}

ClipGroupRef content_group(SvgImporter& im, std::vector<ClippedElement> content, std::string key,
                           std::string_view id, bool alpha) {
  std::vector<ImportedElement> shapes;
  shapes.reserve(content.size());
  if (content_opaque(content, !alpha)) {
    for (ClippedElement& entry : content) {
      if (auto* s = std::get_if<Shape>(&entry.element.kind)) {
        s->fill = SolidPaint{{0, 0, 0, 1}};
        s->stroke.reset();
        entry.element.opacity = 1;
      }
      shapes.push_back(std::move(entry.element));
    }
    return make_clip_group(std::move(key), id, std::move(shapes));
  }
  bool clipped = false;
  for (ClippedElement& entry : content) {
    clipped |= !entry.clips.empty();
    shapes.push_back(std::move(entry.element));
  }
  if (clipped) add_import_note(im.notes, svg_note::kClipInMask);
  return make_mask_group(std::move(key), id, std::move(shapes), alpha ? 1 : 2);
}

ClipGroupRef area_group(const SvgNode* mask, std::string_view id, const Affine& transform,
                        const Rect& area) {
  Path rect;
  rect.move_to({area.min_x, area.min_y});
  rect.line_to({area.max_x, area.min_y});
  rect.line_to({area.max_x, area.max_y});
  rect.line_to({area.min_x, area.max_y});
  rect.close();
  Shape s;
  s.path = Shared<Path>::make(std::move(rect));
  s.fill = SolidPaint{{0, 0, 0, 1}};
  std::vector<ImportedElement> shapes;
  shapes.push_back({{}, std::move(s), transform, 1});
  return make_clip_group("maskarea:" + svg_key_identity(mask) + ":" + svg_key_affine(transform) +
                             ":" + svg_key_rect(area),
                         id, std::move(shapes));
}

}  // namespace

std::optional<std::vector<ClipGroupRef>> import_mask(SvgImporter& im, std::string_view id,
                                                     const Affine& transform,
                                                     const std::optional<Rect>& box, int depth) {
  const auto found = im.ids.find(id);
  const SvgNode* e = found == im.ids.end() ? nullptr : found->second;
  if (!e || local_name(e->name) != "mask") return std::nullopt;
  const auto& stack = im.reference_stack;
  if (std::find(stack.begin(), stack.end(), e) != stack.end() ||
      stack.size() >= kSvgReferenceStack) {
    add_import_note(im.notes, svg_note::kSelfReference);
    return std::vector<ClipGroupRef>{};
  }
  const auto area = mask_area(im, *e, box);
  if (!area) return empty_mask_group(e, id);
  Affine content = transform;
  if (svg_attr(*e, "maskContentUnits") == "objectBoundingBox") {
    if (!box) return empty_mask_group(e, id);
    content = affine_mul(transform,
                         Affine{{std::max(box->max_x - box->min_x, 0.0f), 0, 0,
                                 std::max(box->max_y - box->min_y, 0.0f), box->min_x, box->min_y}});
  }
  const SvgDeclarations d = svg_declarations(*e);
  const bool alpha = svg_declaration(d, "mask-type") == "alpha";
  ImportNotes scratch;
  const SvgStyle style = resolve_svg_style(svg_initial_style(), *e, scratch);
  im.reference_stack.push_back(e);
  const std::size_t first = im.output.size();
  for (const SvgNode& child : e->children)
    walk_svg_element(im, child, content, style, 1, depth + 2, 0);
  im.reference_stack.pop_back();
  std::vector<ClippedElement> taken(
      std::make_move_iterator(im.output.begin() + static_cast<std::ptrdiff_t>(first)),
      std::make_move_iterator(im.output.end()));
  im.output.erase(im.output.begin() + static_cast<std::ptrdiff_t>(first), im.output.end());
  std::string key = "mask:" + svg_key_identity(e) + ":" + svg_key_affine(content);
  return std::vector{content_group(im, std::move(taken), std::move(key), id, alpha),
                     area_group(e, id, transform, *area)};
}

}  // namespace kestrova
