#include "svg/svg_style.hpp"

#include <algorithm>
#include <cmath>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/stroke_ops.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kFontFamilyChars = 512;
constexpr std::size_t kDashNoteLengths = 16;

std::optional<std::uint8_t> keyword(
    std::string_view v, std::initializer_list<std::pair<std::string_view, std::uint8_t>> table) {
  for (const auto& [word, value] : table)
    if (v == word) return value;
  return std::nullopt;
}

std::optional<float> finite_f32(std::optional<double> v) {
  if (!v) return std::nullopt;
  const auto f = static_cast<float>(*v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

void read_paints(const SvgDeclarations& d, SvgStyle& s) {
  if (const auto v = svg_declaration(d, "color"))
    if (const auto c = parse_svg_color(*v)) s.color = *c;
  if (const auto v = svg_declaration(d, "fill"))
    if (auto p = parse_svg_paint(*v)) s.fill = std::move(*p);
  if (const auto v = svg_declaration(d, "stroke"))
    if (auto p = parse_svg_paint(*v)) s.stroke = std::move(*p);
  if (const auto v = svg_declaration(d, "fill-opacity"))
    if (const auto o = finite_f32(parse_unit_interval(*v))) s.fill_opacity = *o;
  if (const auto v = svg_declaration(d, "stroke-opacity"))
    if (const auto o = finite_f32(parse_unit_interval(*v))) s.stroke_opacity = *o;
  if (const auto v = svg_declaration(d, "stroke-width"))
    if (const auto w = finite_f32(parse_svg_length(*v, 100)); w && *w >= 0) s.stroke_width = *w;
  if (const auto v = svg_declaration(d, "fill-rule"))
    if (const auto r = keyword(*v, {{"nonzero", 0}, {"evenodd", 1}})) s.fill_rule = *r;
  if (const auto v = svg_declaration(d, "clip-rule"))
    if (const auto r = keyword(*v, {{"nonzero", 0}, {"evenodd", 1}})) s.clip_rule = *r;
}

void read_font(const SvgDeclarations& d, SvgStyle& s, const SvgStyle& parent) {
  if (const auto v = svg_declaration(d, "font-family"); v && !v->empty() && *v != "inherit") {
    s.font_family = std::string(utf8_truncate(*v, kFontFamilyChars));
  }
  if (const auto v = svg_declaration(d, "font-size"))
    if (const auto f = finite_f32(parse_font_size(*v, parent.font_size, 100))) s.font_size = *f;
  if (const auto v = svg_declaration(d, "font-weight")) {
    if (*v == "bold" || *v == "bolder") {
      s.bold = true;
    } else if (*v == "normal" || *v == "lighter") {
      s.bold = false;
    } else if (const auto n = parse_svg_number(*v)) {
      s.bold = *n >= 600;
    }
  }
  if (const auto v = svg_declaration(d, "font-style")) {
    if (*v == "italic" || *v == "oblique") s.italic = true;
    if (*v == "normal") s.italic = false;
  }
  if (const auto v = svg_declaration(d, "text-anchor"))
    if (const auto a = keyword(*v, {{"start", 0}, {"middle", 1}, {"end", 2}})) s.text_anchor = *a;
  if (const auto v = svg_declaration(d, "letter-spacing")) {
    std::optional<double> spacing;
    if (*v == "normal") {
      spacing = 0;
    } else if (v->ends_with("em")) {
      if (const auto n = parse_svg_number(v->substr(0, v->size() - 2))) spacing = *n * s.font_size;
    } else {
      spacing = parse_svg_length(*v, s.font_size);
    }
    if (spacing && std::isfinite(*spacing)) {
      s.letter_spacing = static_cast<float>(std::clamp(*spacing, -1000.0, 1000.0));
    }
  }
}

void read_stroke_style(const SvgDeclarations& d, SvgStyle& s, ImportNotes& notes) {
  if (const auto v = svg_declaration(d, "stroke-linecap"))
    if (const auto c = keyword(*v, {{"butt", 0}, {"round", 1}, {"square", 2}})) s.line_cap = *c;
  if (const auto v = svg_declaration(d, "stroke-linejoin")) {
    const auto j =
        keyword(*v, {{"miter", 0}, {"miter-clip", 0}, {"round", 1}, {"arcs", 1}, {"bevel", 2}});
    if (j) s.line_join = *j;
  }
  if (const auto v = svg_declaration(d, "stroke-miterlimit"))
    if (const auto m = finite_f32(parse_svg_number(trim_unicode_space(*v))); m && *m >= 1)
      s.miter_limit = *m;
  if (const auto v = svg_declaration(d, "stroke-dasharray"); v && *v != "inherit") {
    const auto list = parse_dash_list(*v, 100);
    if (!list) {
      s.dash_array.reset();
    } else {
      s.dash_array.emplace(list->begin(), list->end());
      if (list->size() > kDashNoteLengths) add_import_note(notes, svg_note::kLongDash);
    }
  }
  if (const auto v = svg_declaration(d, "stroke-dashoffset"))
    if (const auto o = finite_f32(parse_svg_length(*v, 100))) s.dash_offset = *o;
  if (const auto v = svg_declaration(d, "filter"); v && *v != "none") {
    add_import_note(notes, svg_note::kFilters);
  }
}

}  // namespace

SvgStyle resolve_svg_style(const SvgStyle& parent, const SvgNode& element, ImportNotes& notes) {
  SvgStyle s = parent;
  const SvgDeclarations d = svg_declarations(element);
  read_paints(d, s);
  read_font(d, s, parent);
  if (const auto space = svg_attr(element, "xml:space")) {
    if (*space == "default") s.preserve_space = false;
    if (*space == "preserve") s.preserve_space = true;
  }
  read_stroke_style(d, s, notes);
  return s;
}

StrokeStyle svg_stroke_style(const SvgStyle& style) {
  StrokeStyle out;
  out.cap = static_cast<LineCap>(style.line_cap);
  out.join = static_cast<LineJoin>(style.line_join);
  out.miter_limit = style.miter_limit;
  if (style.dash_array) {
    DashedDash dashed;
    dashed.offset = style.dash_offset;
    dashed.lengths = Shared<std::vector<float>>::make(*style.dash_array);
    out.dash = dashed;
  }
  return stroke_style_sanitized(out);
}

}  // namespace kestrova
