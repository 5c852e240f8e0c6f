#pragma once
// Compact text forms of SVG import results for the tests.

#include <string>
#include <variant>

#include "base/number_text.hpp"
#include "geom/path_text.hpp"
#include "svg/svg_import.hpp"

namespace kestrova::testing {

inline std::string num(float v) {
  std::string s;
  append_path_number(s, v);
  return s;
}

inline std::string color_text(const Rgba& c) {
  return "(" + num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a) + ")";
}

inline std::string paint_text(const Paint& p) {
  if (const auto* s = std::get_if<SolidPaint>(&p)) return color_text(s->color);
  if (const auto* l = std::get_if<LinearGradient>(&p)) {
    return "linear " + num(l->start.x) + "," + num(l->start.y) + ">" + num(l->end.x) + "," +
           num(l->end.y) + " stops " + std::to_string(l->stops.size());
  }
  if (const auto* r = std::get_if<RadialGradient>(&p)) {
    return "radial " + num(r->center.x) + "," + num(r->center.y) + " r" + num(r->radius) + " f" +
           num(r->focal);
  }
  return "bitmap";
}

inline std::string affine_text(const Affine& a) {
  if (a == Affine::identity()) return "";
  std::string s = " @";
  for (float v : a.m)
    s += " " + num(v);
  return s;
}

// name:path fill stroke @transform *opacity
inline std::string element_text(const ImportedElement& e) {
  std::string s = e.name + ":";
  if (const auto* shape = std::get_if<Shape>(&e.kind)) {
    s += path_to_svg_data(*shape->path);
    if (shape->fill) s += " fill" + paint_text(*shape->fill);
    if (shape->stroke)
      s += " stroke" + color_text(shape->stroke->color) + "w" + num(shape->stroke->width);
    if (shape->fill_rule == FillRule::EvenOdd) s += " evenodd";
  } else {
    s += "text";
  }
  s += affine_text(e.transform);
  if (e.opacity != 1) s += " *" + num(e.opacity);
  return s;
}

// Runs separated by " | ", a masked run as [mode name: shapes] elements.
inline std::string import_text(const SvgImport& r) {
  std::string s;
  for (const SvgImportRun& run : r.runs) {
    if (!s.empty()) s += " | ";
    if (run.mask) {
      s += "[" + std::to_string(run.mask->mode) + " " + run.mask->name + ":";
      for (const ImportedElement& e : run.mask->shapes)
        s += " " + element_text(e);
      s += "] ";
    }
    bool first = true;
    for (const ImportedElement& e : run.elements) {
      s += (first ? "" : "; ") + element_text(e);
      first = false;
    }
  }
  return s;
}

inline std::string notes_text(const SvgImport& r) {
  std::string s;
  for (const auto& [text, count] : r.notes)
    s += (s.empty() ? "" : ", ") + std::to_string(count) + " " + text;
  return s;
}

}  // namespace kestrova::testing
