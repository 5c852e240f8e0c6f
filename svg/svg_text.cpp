#include "svg/svg_text.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/text_block.hpp"
#include "libs/svg/svg_tree.hpp"
#include "svg/svg_gradient.hpp"
#include "svg/svg_records.hpp"
#include "text/font_catalogue.hpp"
#include "text/font_names.hpp"
#include "text/styled_layout.hpp"
#include "text/text_on_path.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kFamilyEntries = 16;
constexpr std::size_t kNameChars = 128;

const FontCatalogue& catalogue(SvgImporter& im) {
  if (!im.fonts) im.fonts = &font_catalogue();
  return *im.fonts;
}

struct FontPick {
  std::string requested;
  std::optional<SvgFontAnswer> found;
};

FontPick pick_font_family(SvgImporter& im, std::string_view value) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= value.size() && entries.size() < kFamilyEntries) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    std::string_view e = trim_unicode_space(value.substr(start, comma - start));
    while (!e.empty() && (e.front() == '\'' || e.front() == '"'))
      e.remove_prefix(1);
    while (!e.empty() && (e.back() == '\'' || e.back() == '"'))
      e.remove_suffix(1);
    e = trim_unicode_space(e);
    if (!e.empty()) entries.emplace_back(e);
    start = comma + 1;
  }
  if (entries.empty()) entries.emplace_back("serif");
  for (const std::string& entry : entries) {
    const std::string name(generic_font_family(entry).value_or(entry));
    auto [it, fresh] = im.font_cache.try_emplace(name);
    if (fresh) {
      const ImportedFontFace face = font_face_from_name(catalogue(im), name);
      if (face.catalogue_family)
        it->second = SvgFontAnswer{*face.catalogue_family, face.bold, face.italic};
    }
    if (it->second) return {entry, it->second};
  }
  for (const std::string& entry : entries)
    if (!generic_font_family(entry)) return {entry, std::nullopt};
  return {};
}

TextStyle layout_style(const FontPick& pick, const SvgStyle& s) {
  TextStyle t;
  t.family = pick.found ? pick.found->family : "";
  t.size = s.font_size;
  t.bold = s.bold || (pick.found && pick.found->bold);
  t.italic = s.italic || (pick.found && pick.found->italic);
  t.letter_spacing = s.letter_spacing;
  return t;
}

struct Block {
  enum class Kind { Made, Nothing, Stop } kind = Kind::Nothing;
  Shared<TextBlock> block;
  float ascent = 0;
};

Block build_text_block(SvgImporter& im, const std::string& text, const SvgStyle& s, float opacity) {
  if (!(opacity > 0) || !(s.font_size > 0)) return {};
  const auto fill = resolve_svg_paint(im, s.fill, s.fill_opacity, s, Rect{0, 0, 1, 1});
  const bool stroked = !std::holds_alternative<SvgPaintNone>(s.stroke);
  if (!fill) {
    if (stroked) add_import_note(im.notes, svg_note::kOutlinedText);
    return {};
  }
  Rgba color{0, 0, 0, 1};
  if (const auto* solid = std::get_if<SolidPaint>(&*fill)) {
    color = solid->color;
  } else {
    add_import_note(im.notes, svg_note::kGradientText);
    const auto* l = std::get_if<LinearGradient>(&*fill);
    const auto* r = std::get_if<RadialGradient>(&*fill);
    const auto& stops = l ? l->stops : r->stops;
    if (!stops.empty()) color = stops.front().color;
  }
  if (stroked && s.stroke_width > 0) add_import_note(im.notes, svg_note::kTextStroke);
  // Laying out is the costly step: references can repeat one long text.
  if (!im.spend(utf8_count(text))) return {Block::Kind::Stop, {}, 0};
  const FontPick pick = pick_font_family(im, s.font_family);
  const TextStyle style = layout_style(pick, s);
  auto layout = layout_styled_text(catalogue(im), text, style, false);
  if (!layout) {
    if (layout.error() == TextLayoutError::TooLong) {
      add_import_note(im.notes, svg_note::kLongText);
      return {};
    }
    add_import_note(im.notes, svg_note::kNoFonts);
    return {Block::Kind::Stop, {}, 0};
  }
  if (!pick.found && !pick.requested.empty()) {
    im.missing_fonts.insert(pick.requested);
    if (!im.fallback_family) im.fallback_family = layout->first_family;
  }
  TextBlock b;
  b.text = text;
  b.font = layout->first_family;
  b.size = s.font_size;
  b.bold = style.bold;
  b.italic = style.italic;
  b.color = color;
  b.letter_spacing = s.letter_spacing;
  b.box_width = layout->size.width;
  b.box_height = layout->size.height;
  b.outline = Shared<Path>::make(std::move(layout->outline));
  return {Block::Kind::Made, Shared<TextBlock>::make(std::move(b)), layout->first_ascent};
}

float space_advance(SvgImporter& im, const SvgStyle& s) {
  const TextStyle style = layout_style(pick_font_family(im, s.font_family), s);
  const auto wide = layout_styled_text(catalogue(im), "x x", style, false);
  const auto narrow = layout_styled_text(catalogue(im), "xx", style, false);
  const float w = (wide ? wide->size.width : 0) - (narrow ? narrow->size.width : 0);
  return std::max(w, 0.0f);
}

bool same_group(const SvgStyle& a, const SvgStyle& b) {
  return a.font_family == b.font_family && a.font_size == b.font_size && a.bold == b.bold &&
         a.italic == b.italic && a.fill == b.fill && a.fill_opacity == b.fill_opacity &&
         a.letter_spacing == b.letter_spacing;
}

std::uint64_t visible_chars(std::string_view text) {
  std::uint64_t n = 0;
  for (std::size_t pos = 0; pos < text.size();)
    n += !is_unicode_space(utf8_decode(text, pos));
  return n;
}

// The style of the group of runs with the most visible characters.
const SvgStyle& main_style(SvgImporter& im, const TextChunk& c) {
  std::vector<std::pair<const SvgStyle*, std::uint64_t>> groups;
  for (const StyledRun& r : c.runs) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return same_group(*g.first, r.style); });
    if (it == groups.end()) it = groups.insert(groups.end(), {&r.style, 0});
    it->second += visible_chars(r.text);
  }
  const auto best =
      std::max_element(groups.begin(), groups.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (std::count_if(groups.begin(), groups.end(), [](const auto& g) { return g.second > 0; }) > 1) {
    add_import_note(im.notes, svg_note::kMixedStyles);
  }
  return *best->first;
}

void collapse_white_space(std::vector<TextChunk>& chunks) {
  bool after_space = true;
  for (TextChunk& c : chunks) {
    for (StyledRun& r : c.runs) {
      std::string out;
      for (char ch : r.text) {
        const bool space = ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ';
        if (r.style.preserve_space) {
          out.push_back(space ? ' ' : ch);
          continue;
        }
        if (space && after_space) continue;
        out.push_back(space ? ' ' : ch);
        after_space = space;
      }
      if (r.style.preserve_space && !out.empty()) after_space = out.back() == ' ';
      r.text = std::move(out);
    }
  }
}

void add_flag_notes(SvgImporter& im, const TextImportFlags& f) {
  const std::pair<bool, std::string_view> table[] = {
      {f.nested_positions, svg_note::kPositionsInTspans},
      {f.missing_path, svg_note::kMissingTextPath},
      {f.after_path, svg_note::kTextAfterPath},
      {f.shifts, svg_note::kShiftsInAnchored},
      {f.decoration, svg_note::kTextLines},
      {f.vertical, svg_note::kVerticalText},
      {f.cut, svg_note::kLongText}};
  for (const auto& [raised, note] : table)
    if (raised) add_import_note(im.notes, note);
}

Affine rotation_deg(float degrees) {
  const double a = degrees * 0.017453292519943295;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  return {{c, s, -s, c, 0, 0}};
}

}  // namespace

std::optional<std::string_view> generic_font_family(std::string_view name) {
  const std::string lower = ascii_lower(name);
  if (lower == "serif" || lower == "ui-serif") return "_serif";
  if (lower == "monospace" || lower == "ui-monospace") return "_typewriter";
  for (std::string_view sans : {"sans-serif", "cursive", "fantasy", "system-ui", "ui-rounded",
                                "ui-sans-serif", "-apple-system", "blinkmacsystemfont"}) {
    if (lower == sans) return "_sans";
  }
  return std::nullopt;
}

std::vector<ImportedElement> import_svg_text(SvgImporter& im, const SvgNode& e,
                                             const Affine& transform, const SvgStyle& style,
                                             float opacity) {
  std::vector<TextChunk> chunks;
  TextImportFlags flags;
  collect_text_chunks(im, e, style, chunks, flags, 0);
  collapse_white_space(chunks);
  add_flag_notes(im, flags);
  std::vector<ImportedElement> out;
  std::optional<float> space;
  const auto space_width = [&](const SvgStyle& s) {
    if (!space) space = space_advance(im, s);
    return *space;
  };
  float pen = 0;
  for (const TextChunk& c : chunks) {
    float x = c.x + (c.continues ? pen : 0);
    bool any = false;
    for (const StyledRun& r : c.runs)
      any |= !trim_unicode_space(r.text).empty();
    if (!any) {
      std::uint64_t n = 0;
      for (const StyledRun& r : c.runs)
        n += utf8_count(r.text);
      if (!c.path && n > 0 && !c.runs.empty()) pen = x + n * space_width(c.runs.front().style);
      continue;
    }
    const SvgStyle& main = main_style(im, c);
    std::string text;
    for (const StyledRun& r : c.runs)
      text += r.text;
    const std::size_t kept = text.find_last_not_of(' ');
    const std::size_t trailing = kept == std::string::npos ? text.size() : text.size() - kept - 1;
    Block b = build_text_block(im, text, main, opacity);
    if (b.kind == Block::Kind::Stop) return out;
    if (b.kind == Block::Kind::Nothing) continue;
    Affine t;
    if (!c.path) {
      const float w = b.block->box_width;
      x -= c.anchor == 1 ? w / 2 : c.anchor == 2 ? w : 0;
      t = affine_mul(
          affine_mul(affine_mul(transform, Affine::translate(x, c.y)), rotation_deg(c.rotation)),
          Affine::translate(0, -b.ascent));
      pen = x + w + trailing * space_width(main);
      if (!affine_is_finite(t)) continue;
    } else {
      std::string flat = text;
      std::replace(flat.begin(), flat.end(), '\n', ' ');
      std::replace(flat.begin(), flat.end(), '\r', ' ');
      const FontPick pick = pick_font_family(im, main.font_family);
      TextStyle ts = layout_style(pick, main);
      ts.family = b.block->font;
      auto layout = layout_styled_text(catalogue(im), flat, ts, true);
      if (!layout) continue;
      PathTextOptions options{c.path->offset, c.anchor, c.path->flip};
      auto placed = text_along_path(layout->glyphs, c.path->path, options);
      if (!placed) continue;
      TextBlock& tb = b.block.make_mut();
      tb.outline = Shared<Path>::make(std::move(placed->outline));
      tb.on_path =
          TextPath{Shared<Path>::make(std::move(placed->guide)), c.path->offset, c.path->flip};
      t = affine_mul(transform, Affine::translate(placed->origin.x, placed->origin.y));
      if (!affine_is_finite(t)) continue;
    }
    std::string name =
        out.empty() ? std::string(utf8_truncate(svg_attr(e, "id").value_or(""), kNameChars)) : "";
    out.push_back({std::move(name), std::move(b.block), t, opacity});
  }
  return out;
}

}  // namespace kestrova
