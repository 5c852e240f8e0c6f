#include <algorithm>
#include <cmath>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "geom/cubic_run.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"
#include "libs/svg/transform_list.hpp"
#include "svg/svg_records.hpp"
#include "svg/svg_shapes.hpp"
#include "svg/svg_text.hpp"

namespace kestrova {
namespace {

constexpr int kSpanDepth = 31;
constexpr std::size_t kListMax = 100'000;

bool visible(std::string_view text) {
  return !trim_unicode_space(text).empty();
}

bool visible(const TextChunk& c) {
  return std::any_of(c.runs.begin(), c.runs.end(),
                     [](const StyledRun& r) { return visible(r.text); });
}

struct Lists {
  std::vector<float> x, y, dx, dy, rotate;
  bool per_char = false;
  std::size_t longest() const { return std::max({x.size(), y.size(), dx.size(), dy.size()}); }
};

bool same_run_style(const SvgStyle& a, const SvgStyle& b) {
  return a.font_family == b.font_family && a.font_size == b.font_size && a.bold == b.bold &&
         a.italic == b.italic && a.fill == b.fill && a.fill_opacity == b.fill_opacity &&
         a.letter_spacing == b.letter_spacing && a.preserve_space == b.preserve_space;
}

class Collector {
 public:
  Collector(SvgImporter& im, std::vector<TextChunk>& chunks, TextImportFlags& flags)
      : im_(im), chunks_(chunks), flags_(flags) {}

  bool element(const SvgNode& e, const SvgStyle& s, int depth) {
    Lists l;
    l.x = read_length_list(e, "x", im_.viewport_width);
    l.y = read_length_list(e, "y", im_.viewport_height);
    l.dx = read_length_list(e, "dx", im_.viewport_width);
    l.dy = read_length_list(e, "dy", im_.viewport_height);
    l.rotate = read_length_list(e, "rotate", 1);
    l.per_char = l.longest() > 1 ||
                 std::any_of(l.rotate.begin(), l.rotate.end(), [](float r) { return r != 0; });
    const SvgDeclarations d = svg_declarations(e);
    if (const auto v = svg_declaration(d, "text-decoration"); v && *v != "none")
      flags_.decoration = true;
    if (const auto v = svg_declaration(d, "writing-mode");
        v && (v->starts_with("tb") || v->starts_with("vertical")))
      flags_.vertical = true;
    if (!open(l, s, depth)) return false;
    std::size_t consumed = 0;
    for (const SvgNode& child : e.children) {
      const std::string_view name = local_name(child.name);
      if (name == "#text") {
        if (l.per_char) {
          if (!per_char(child.text, l, s, consumed)) return false;
        } else {
          plain_text(child.text, s);
        }
      } else if (name == "tspan" || name == "a") {
        span(child, l, s, depth, consumed);
      } else if (name == "textPath") {
        if (!text_path(child, s, depth)) return false;
      }
    }
    return true;
  }

 private:
  float last_y() const { return chunks_.empty() ? 0 : chunks_.back().y; }

  bool full() {
    if (chunks_.size() < kSvgTextChunks) return false;
    flags_.cut = true;
    return true;
  }

  void start(float x, float y, bool continues, std::uint8_t anchor) {
    TextChunk c;
    c.x = x, c.y = y, c.continues = continues, c.anchor = anchor;
    chunks_.push_back(std::move(c));
  }

  bool open(const Lists& l, const SvgStyle& s, int depth) {
    if (depth == 0 || !l.x.empty()) {
      if (full()) return false;
      start(l.x.empty() ? 0 : l.x[0], l.y.empty() ? last_y() : l.y[0], false, s.text_anchor);
    } else if (!l.y.empty()) {
      if (!chunks_.empty() && !visible(chunks_.back())) {
        chunks_.back().y = l.y[0];
      } else {
        start(0, l.y[0], true, s.text_anchor);
      }
    }
    const float dx = l.dx.empty() ? 0 : l.dx[0], dy = l.dy.empty() ? 0 : l.dy[0];
    if (dx != 0 || dy != 0) {
      if (!chunks_.empty() && visible(chunks_.back())) {
        start(dx, last_y() + dy, true, s.text_anchor);
      } else if (!chunks_.empty()) {
        chunks_.back().x += dx, chunks_.back().y += dy;
      }
    }
    return true;
  }

  void append(std::string_view text, const SvgStyle& s) {
    TextChunk& c = chunks_.back();
    const std::uint64_t room = kSvgChunkChars - c.char_count;
    const std::size_t chars = utf8_count(text);
    if (chars > room) {
      flags_.cut = true;
      text = text.substr(0, utf8_prefix_bytes(text, room));
    }
    c.char_count += std::min<std::uint64_t>(chars, room);
    c.runs.push_back({std::string(text), s});
  }

  void plain_text(std::string_view text, const SvgStyle& s) {
    if (chunks_.empty()) return;
    if (chunks_.back().path) {
      start(0, chunks_.back().y, false, s.text_anchor);
      if (visible(text)) flags_.after_path = true;
    }
    append(text, s);
  }

  bool per_char(std::string_view text, const Lists& l, const SvgStyle& s, std::size_t& i) {
    std::string cleaned;
    if (s.preserve_space) {
      cleaned = text;
    } else {
      for (char c : text) {
        const bool space = c == '\t' || c == '\n' || c == '\r' || c == ' ';
        if (space && !cleaned.empty() && cleaned.back() == ' ') continue;
        cleaned.push_back(space ? ' ' : c);
      }
      if (i == 0 && !chunks_.empty() && !visible(chunks_.back())) {
        while (cleaned.starts_with(' '))
          cleaned.erase(0, 1);
      }
    }
    std::size_t pos = 0;
    while (pos < cleaned.size()) {
      const std::size_t start_pos = pos;
      utf8_decode(cleaned, pos);
      if (!character(cleaned.substr(start_pos, pos - start_pos), l, s, i)) return false;
      ++i;
    }
    return true;
  }

  float rotate_at(const Lists& l, std::size_t i) const {
    if (l.rotate.empty()) return 0;
    return i < l.rotate.size() ? l.rotate[i] : l.rotate.back();
  }

  bool character(std::string_view ch, const Lists& l, const SvgStyle& s, std::size_t i) {
    const float r = rotate_at(l, i);
    const float dx = i > 0 && i < l.dx.size() ? l.dx[i] : 0,
                dy = i > 0 && i < l.dy.size() ? l.dy[i] : 0;
    const bool fresh = i < l.x.size() || i < l.y.size() || dx != 0 || dy != 0 ||
                       (!chunks_.empty() && visible(chunks_.back()) &&
                        (r != 0 || (i > 0 && rotate_at(l, i - 1) != 0)));
    if (fresh || chunks_.empty()) {
      if (full()) return false;
      const float y = (i < l.y.size() ? l.y[i] : last_y()) + dy;
      if (i < l.x.size()) {
        start(l.x[i] + dx, y, false, s.text_anchor);
      } else {
        start(dx, y, true, 0);
        if (s.text_anchor != 0) flags_.shifts = true;
      }
    }
    TextChunk& c = chunks_.back();
    if (c.char_count >= kSvgChunkChars) {
      flags_.cut = true;
      return true;
    }
    c.rotation = r;
    ++c.char_count;
    if (!c.runs.empty() && same_run_style(c.runs.back().style, s)) {
      c.runs.back().text += ch;
    } else {
      c.runs.push_back({std::string(ch), s});
    }
    return true;
  }

  void span(const SvgNode& child, const Lists& l, const SvgStyle& s, int depth,
            std::size_t consumed) {
    const SvgDeclarations d = svg_declarations(child);
    if (is_display_none(d) || is_visibility_hidden(d) || depth > kSpanDepth) return;
    if (l.per_char) {
      const bool rotated = std::any_of(
          l.rotate.begin() + static_cast<std::ptrdiff_t>(std::min(consumed, l.rotate.size())),
          l.rotate.end(), [](float r) { return r != 0; });
      if (consumed < l.longest() || rotated) flags_.nested_positions = true;
    }
    element(child, resolve_svg_style(s, child, im_.notes), depth + 1);
  }

  std::optional<ChunkPath> guide(const SvgNode& text_path) {
    const auto href = svg_href(text_path);
    const auto found = href ? im_.ids.find(*href) : im_.ids.end();
    if (found == im_.ids.end()) return std::nullopt;
    const SvgNode& target = *found->second;
    const std::string_view name = local_name(target.name);
    static constexpr std::string_view kShapes[] = {"path",    "rect",    "line",    "circle",
                                                   "ellipse", "polygon", "polyline"};
    if (std::find(std::begin(kShapes), std::end(kShapes), name) == std::end(kShapes))
      return std::nullopt;
    const auto shape = svg_basic_shape(im_, target, name);
    if (!shape) return std::nullopt;
    Affine own = Affine::identity();
    if (const auto t = svg_attr(target, "transform")) {
      if (!svg_transform_to_affine(parse_transform_list(*t), own)) own = Affine::identity();
    }
    ChunkPath out{path_transform(*shape->path, own), 0, false};
    const auto run = path_to_cubics(out.path);
    if (!run) return std::nullopt;
    const float length = run->samples.empty() ? 0 : run->samples.back().length;
    if (const auto text = svg_attr(text_path, "startOffset")) {
      const std::string_view t = trim_unicode_space(*text);
      std::optional<double> v =
          t.ends_with('%') ? parse_svg_number(t.substr(0, t.size() - 1)) : std::nullopt;
      if (v) *v = *v * length / 100;
      if (!t.ends_with('%')) v = parse_svg_length(t, length);
      if (v && std::isfinite(*v)) out.offset = static_cast<float>(std::clamp(*v, -1e6, 1e6));
    }
    out.flip = svg_attr(text_path, "side") == "right";
    return out;
  }

  void path_runs(const SvgNode& e, const SvgStyle& s, int depth) {
    for (const SvgNode& child : e.children) {
      const std::string_view name = local_name(child.name);
      if (name == "#text") {
        append(child.text, s);
      } else if (name == "tspan" || name == "a") {
        const SvgDeclarations d = svg_declarations(child);
        if (is_display_none(d) || is_visibility_hidden(d) || depth > kSpanDepth) continue;
        path_runs(child, resolve_svg_style(s, child, im_.notes), depth + 1);
      }
    }
  }

  bool text_path(const SvgNode& child, const SvgStyle& s, int depth) {
    const SvgStyle p = resolve_svg_style(s, child, im_.notes);
    auto g = guide(child);
    if (!g) {
      flags_.missing_path = true;
      element(child, p, depth + 1);
      return true;
    }
    if (full()) return false;
    start(0, last_y(), false, p.text_anchor);
    chunks_.back().path = std::move(*g);
    path_runs(child, p, 0);
    return true;
  }

  SvgImporter& im_;
  std::vector<TextChunk>& chunks_;
  TextImportFlags& flags_;
};

}  // namespace

std::vector<float> read_length_list(const SvgNode& e, std::string_view name, double percent_base) {
  std::vector<float> out;
  const auto text = svg_attr(e, name);
  if (!text) return out;
  std::size_t i = 0, pieces = 0;
  const std::string_view t = *text;
  const auto sep = [](char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
  };
  while (i < t.size() && pieces < kListMax) {
    while (i < t.size() && sep(t[i]))
      ++i;
    std::size_t end = i;
    while (end < t.size() && !sep(t[end]))
      ++end;
    if (end == i) break;
    ++pieces;
    if (const auto v = parse_finite_length(t.substr(i, end - i), percent_base)) out.push_back(*v);
    i = end;
  }
  return out;
}

bool collect_text_chunks(SvgImporter& importer, const SvgNode& element, const SvgStyle& style,
                         std::vector<TextChunk>& chunks, TextImportFlags& flags, int depth) {
  return Collector(importer, chunks, flags).element(element, style, depth);
}

}  // namespace kestrova
