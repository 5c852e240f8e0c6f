#pragma once
// A test-only writer of an import result as plain SVG (paths, solid and
// gradient fills, strokes, clip paths and masks), so that an independent
// renderer can draw the original and our reading of it side by side.

#include <string>
#include <variant>

#include "base/number_text.hpp"
#include "geom/path_text.hpp"
#include "svg/svg_import.hpp"

namespace kestrova::testing {

class PlainSvgWriter {
 public:
  std::string write(const SvgImport& r) {
    std::string body;
    for (const SvgImportRun& run : r.runs) {
      std::string inner;
      for (const ImportedElement& e : run.elements)
        element(inner, e, false);
      if (!run.mask) {
        body += inner;
        continue;
      }
      const std::string id = "r" + std::to_string(next_++);
      if (run.mask->mode == 0) {
        defs_ += "<clipPath id='" + id + "'>";
        for (const ImportedElement& e : run.mask->shapes)
          element(defs_, e, true);
        defs_ += "</clipPath>";
        body += "<g clip-path='url(#" + id + ")'>" + inner + "</g>";
      } else {
        defs_ += "<mask id='" + id +
                 "' maskUnits='userSpaceOnUse' x='-1e6' y='-1e6' width='2e6' height='2e6'" +
                 (run.mask->mode == 1 ? std::string(" mask-type='alpha'") : "") + ">";
        for (const ImportedElement& e : run.mask->shapes)
          element(defs_, e, false);
        defs_ += "</mask>";
        body += "<g mask='url(#" + id + ")'>" + inner + "</g>";
      }
    }
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + num(r.width) + "' height='" +
           num(r.height) + "' viewBox='0 0 " + num(r.width) + " " + num(r.height) + "'><defs>" +
           defs_ + "</defs>" + body + "</svg>";
  }

 private:
  static std::string num(double v) {
    std::string s;
    append_f64(s, v);
    return s;
  }

  static std::string rgb(const Rgba& c) {
    return "rgb(" + num(c.r * 255) + "," + num(c.g * 255) + "," + num(c.b * 255) + ")";
  }

  std::string stops(const std::vector<GradientStop>& list) {
    std::string s;
    for (const GradientStop& st : list) {
      s += "<stop offset='" + num(st.offset) + "' stop-color='" + rgb(st.color) +
           "' stop-opacity='" + num(st.color.a) + "'/>";
    }
    return s;
  }

  static const char* spread(Spread s) {
    return s == Spread::reflect ? "reflect" : s == Spread::repeat ? "repeat" : "pad";
  }

  std::string paint(const Paint& p) {
    if (const auto* s = std::get_if<SolidPaint>(&p)) {
      return "fill='" + rgb(s->color) + "' fill-opacity='" + num(s->color.a) + "'";
    }
    const std::string id = "p" + std::to_string(next_++);
    if (const auto* l = std::get_if<LinearGradient>(&p)) {
      defs_ += "<linearGradient id='" + id + "' gradientUnits='userSpaceOnUse' x1='" +
               num(l->start.x) + "' y1='" + num(l->start.y) + "' x2='" + num(l->end.x) + "' y2='" +
               num(l->end.y) + "' spreadMethod='" + spread(l->spread) + "'>" + stops(l->stops) +
               "</linearGradient>";
    } else if (const auto* g = std::get_if<RadialGradient>(&p)) {
      const auto& m = g->matrix.m;
      defs_ += "<radialGradient id='" + id + "' gradientUnits='userSpaceOnUse' cx='" +
               num(g->center.x) + "' cy='" + num(g->center.y) + "' r='" + num(g->radius) +
               "' fx='" + num(g->center.x + g->focal * g->radius) + "' fy='" + num(g->center.y) +
               "' spreadMethod='" + spread(g->spread) + "' gradientTransform='matrix(" + num(m[0]) +
               " " + num(m[1]) + " " + num(m[2]) + " " + num(m[3]) + " " + num(m[4]) + " " +
               num(m[5]) + ")'>" + stops(g->stops) + "</radialGradient>";
    }
    return "fill='url(#" + id + ")'";
  }

  void element(std::string& out, const ImportedElement& e, bool clip) {
    const auto* shape = std::get_if<Shape>(&e.kind);
    if (!shape || !shape->path) return;
    const auto& m = e.transform.m;
    out += "<path d='" + path_to_svg_data(*shape->path) + "' transform='matrix(" + num(m[0]) + " " +
           num(m[1]) + " " + num(m[2]) + " " + num(m[3]) + " " + num(m[4]) + " " + num(m[5]) + ")'";
    const char* rule = shape->fill_rule == FillRule::EvenOdd ? "evenodd" : "nonzero";
    if (clip) {
      out += std::string(" clip-rule='") + rule + "'/>";
      return;
    }
    out += std::string(" fill-rule='") + rule + "' ";
    out += shape->fill ? paint(*shape->fill) : "fill='none'";
    if (const auto& s = shape->stroke) {
      out += " stroke='" + rgb(s->color) + "' stroke-opacity='" + num(s->color.a) +
             "' stroke-width='" + num(s->width) + "' stroke-miterlimit='" +
             num(s->style.miter_limit) + "'";
      static const char* kCaps[] = {"butt", "round", "square"};
      static const char* kJoins[] = {"miter", "round", "bevel"};
      out += std::string(" stroke-linecap='") + kCaps[static_cast<int>(s->style.cap)] +
             "' stroke-linejoin='" + kJoins[static_cast<int>(s->style.join)] + "'";
      if (const auto* d = std::get_if<DashedDash>(&s->style.dash); d && d->lengths) {
        out += " stroke-dasharray='";
        for (float v : *d->lengths)
          out += num(v) + " ";
        out += "' stroke-dashoffset='" + num(d->offset) + "'";
      }
    }
    if (e.opacity != 1) out += " opacity='" + num(e.opacity) + "'";
    out += "/>";
  }

  std::string defs_;
  int next_ = 0;
};

}  // namespace kestrova::testing
