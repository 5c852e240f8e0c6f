#include "doc/text_ops.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/action_checks.hpp"
#include "doc/text_runs.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxFontChars = 256;
constexpr std::size_t kMaxVariableChars = 256;
constexpr std::uint32_t kMaxFieldChars = 16384;
constexpr std::size_t kMaxAssignedChars = 16384;
constexpr std::size_t kMaxRestrictChars = 1024;
constexpr std::size_t kMaxDistinctRead = 65536;
constexpr std::size_t kMaxDistinctKept = 1024;

// Not finite gives `fallback`; otherwise held to lo..hi.
float held(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

std::uint32_t char_count(std::string_view text) {
  return saturating_int<std::uint32_t>(utf8_count(text));
}

std::size_t paragraph_count(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

ParagraphStyle own_paragraph_style(const TextBlock& block) {
  return {block.align, block.indent, block.left_margin, block.right_margin, block.line_spacing};
}

ParagraphStyle paragraph_style_clamped(ParagraphStyle s) {
  s.indent = held(s.indent, -10000.0f, 10000.0f, 0.0f);
  s.left_margin = held(s.left_margin, 0.0f, 10000.0f, 0.0f);
  s.right_margin = held(s.right_margin, 0.0f, 10000.0f, 0.0f);
  s.line_spacing = held(s.line_spacing, -1000.0f, 1000.0f, 0.0f);
  return s;
}

Shared<Path> outline_or_empty(const Shared<Path>& outline) {
  return outline ? outline : make_shared_record<Path>();
}

// Piece i takes the next cmds_i commands (clipped to the end); the last
// piece takes whatever remains.
std::vector<Shared<Path>> split_outline(const Path* outline, const std::vector<TextFill>& fills) {
  static const Path kEmpty;
  const Path& path = outline ? *outline : kEmpty;
  std::vector<Shared<Path>> pieces;
  pieces.reserve(fills.size());
  auto it = path.begin();
  std::size_t at = 0;
  for (std::size_t i = 0; i < fills.size(); ++i) {
    const std::size_t remaining = path.size() - at;
    const std::size_t take =
        i + 1 == fills.size() ? remaining : std::min<std::size_t>(fills[i].cmds, remaining);
    Shared<Path> piece = make_shared_record<Path>();
    Path& out = piece.make_mut();
    out.reserve(take, take);
    for (std::size_t k = 0; k < take; ++k, ++it)
      out.push(*it);
    at += take;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

bool split_matches(const TextBlock::OutlineSplit& split, const Shared<Path>& outline,
                   const std::vector<TextFill>& fills) {
  if (!split.outline.same(outline) || split.cmds.size() != fills.size()) return false;
  for (std::size_t i = 0; i < fills.size(); ++i) {
    if (split.cmds[i] != fills[i].cmds) return false;
  }
  return true;
}

}  // namespace

TextBlock text_block_new() {
  TextBlock block;
  block.outline = make_shared_record<Path>();
  return block;
}

TextRun text_block_default_style(const TextBlock& block) {
  TextRun style;
  style.font = block.font;
  style.url = block.url;
  style.color = block.color;
  style.size = block.size;
  style.letter_spacing = block.letter_spacing;
  style.b = block.bold;
  style.i = block.italic;
  style.u = block.underline;
  style.shift = block.shift;
  return style;
}

std::vector<TextRun> text_style_runs(const TextBlock& block) {
  const std::uint32_t n = char_count(block.text);
  if (block.runs.empty()) {
    TextRun run = text_block_default_style(block);
    run.chars = n;
    return {std::move(run)};
  }
  std::vector<TextRun> runs = block.runs;
  text_runs_fit_count(runs, n);
  return runs;
}

std::vector<ParagraphStyle> text_paragraph_styles(const TextBlock& block) {
  const std::size_t p = paragraph_count(block.text);
  if (block.paragraphs.empty()) return std::vector<ParagraphStyle>(p, own_paragraph_style(block));
  std::vector<ParagraphStyle> styles;
  styles.reserve(p);
  for (std::size_t j = 0; j < p; ++j)
    styles.push_back(block.paragraphs[std::min(j, block.paragraphs.size() - 1)]);
  return styles;
}

void text_block_set_runs(TextBlock& block, std::vector<TextRun> runs,
                         std::vector<ParagraphStyle> paragraphs) {
  const std::uint32_t n = char_count(block.text);
  for (TextRun& run : runs)
    run = text_run_sanitized(run);
  std::vector<TextRun> fitted = text_runs_fitted(std::move(runs), n);

  const TextRun& first = fitted.front();
  block.font = first.font;
  block.url = first.url;
  block.color = first.color;
  block.size = first.size;
  block.letter_spacing = first.letter_spacing;
  block.bold = first.b;
  block.italic = first.i;
  block.underline = first.u;
  block.shift = first.shift;
  if (fitted.size() >= 2) {
    block.runs = std::move(fitted);
  } else {
    block.runs.clear();
  }

  const std::size_t p = paragraph_count(block.text);
  if (paragraphs.size() > p) paragraphs.resize(p);
  for (ParagraphStyle& style : paragraphs)
    style = paragraph_style_clamped(style);
  if (paragraphs.empty()) {
    paragraphs.assign(p, own_paragraph_style(block));
  } else {
    paragraphs.resize(p, paragraphs.back());
  }

  const ParagraphStyle& own = paragraphs.front();
  block.align = own.align;
  block.indent = own.indent;
  block.left_margin = own.left_margin;
  block.right_margin = own.right_margin;
  block.line_spacing = own.line_spacing;
  const bool all_equal = std::all_of(paragraphs.begin(), paragraphs.end(),
                                     [&](const ParagraphStyle& s) { return s == own; });
  if (all_equal) {
    block.paragraphs.clear();
  } else {
    block.paragraphs = std::move(paragraphs);
  }
}

std::vector<TextOutlinePiece> text_outline_pieces(const TextBlock& block) {
  if (block.fills.empty()) return {{block.url, block.color, outline_or_empty(block.outline)}};

  const Path* outline = block.outline.get();
  const TextBlock::OutlineSplit& cached = block.outline_cache.get_or_init([&] {
    TextBlock::OutlineSplit split;
    split.outline = block.outline;
    split.cmds.reserve(block.fills.size());
    for (const TextFill& fill : block.fills)
      split.cmds.push_back(fill.cmds);
    split.pieces = split_outline(outline, block.fills);
    return split;
  });
  // A block changed after the cache was filled is split afresh; the cache
  // keeps what other readers may already hold.
  std::vector<Shared<Path>> fresh;
  const std::vector<Shared<Path>>* paths = &cached.pieces;
  if (!split_matches(cached, block.outline, block.fills)) {
    fresh = split_outline(outline, block.fills);
    paths = &fresh;
  }

  std::vector<TextOutlinePiece> pieces;
  pieces.reserve(block.fills.size());
  for (std::size_t i = 0; i < block.fills.size(); ++i)
    pieces.push_back({block.fills[i].url, block.fills[i].color, (*paths)[i]});
  return pieces;
}

void text_outline_set_pieces(TextBlock& block, const std::vector<TextOutlinePiece>& pieces) {
  Shared<Path> outline = make_shared_record<Path>();
  Path& path = outline.make_mut();
  std::vector<TextFill> fills;
  fills.reserve(pieces.size());
  for (const TextOutlinePiece& piece : pieces) {
    std::size_t cmds = 0;
    if (piece.path) {
      path.append(*piece.path);
      cmds = piece.path->size();
    }
    fills.push_back({piece.color, piece.url, saturating_int<std::uint32_t>(cmds)});
  }
  const bool plain = pieces.size() == 1 && pieces[0].color == block.color && pieces[0].url.empty();
  if (plain) fills.clear();
  block.outline = std::move(outline);
  block.fills = std::move(fills);
  block.outline_cache.reset();
}

std::optional<TextFieldKind> text_field_kind_from_name(std::string_view name) {
  const std::string key = ascii_lower(trim_unicode_space(name));
  if (key == "static") return TextFieldKind::static_text;
  if (key == "dynamic") return TextFieldKind::dynamic;
  if (key == "input") return TextFieldKind::input;
  return std::nullopt;
}

std::optional<TextFieldLines> text_field_lines_from_name(std::string_view name) {
  std::string key = ascii_lower(trim_unicode_space(name));
  std::replace_if(
      key.begin(), key.end(), [](char ch) { return ch == ' ' || ch == '-'; }, '_');
  if (key == "single") return TextFieldLines::single;
  if (key == "multiline") return TextFieldLines::multiline;
  if (key == "multiline_no_wrap") return TextFieldLines::multiline_no_wrap;
  if (key == "password") return TextFieldLines::password;
  return std::nullopt;
}

std::string displayed_text(const TextField& field, std::string_view text) {
  if (field.kind == TextFieldKind::input && field.lines == TextFieldLines::password)
    return std::string(utf8_count(text), '*');
  return std::string(text);
}

TextField text_field_sanitized(TextField field) {
  field.variable = std::string(utf8_truncate(field.variable, kMaxVariableChars));
  field.on_change = action_list_sanitized(std::move(field.on_change));
  field.embed = distinct_text_chars(field.embed);
  field.max_chars = std::min(field.max_chars, kMaxFieldChars);
  return field;
}

std::string normalize_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  out.resize(utf8_prefix_bytes(out, kMaxAssignedChars));
  return out;
}

std::string_view char_range_to_byte_range(std::string_view text, std::size_t a, std::size_t b) {
  const std::size_t from = utf8_prefix_bytes(text, std::min(a, b));
  const std::size_t to = utf8_prefix_bytes(text, std::max(a, b));
  return text.substr(from, to - from);
}

bool restrict_allows(std::string_view pattern, char32_t c) {
  std::vector<char32_t> p;
  for (std::size_t pos = 0; pos < pattern.size() && p.size() < kMaxRestrictChars;)
    p.push_back(utf8_decode(pattern, pos));
  if (p.empty()) return false;

  bool answer = p[0] == U'^';
  bool including = true;
  const std::size_t n = p.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] == U'^') {
      including = !including;
      ++i;
      continue;
    }
    char32_t lo;
    if (p[i] == U'\\') {
      if (i + 1 >= n) break;  // a trailing backslash escapes nothing
      lo = p[i + 1];
      i += 2;
    } else {
      lo = p[i++];
    }
    char32_t hi = lo;
    // "x-y" is a range when something other than a toggle follows the "-";
    // otherwise the "-" is read as an ordinary character next time round.
    if (i + 1 < n && p[i] == U'-') {
      const std::size_t j = i + 1;
      if (p[j] == U'\\') {
        if (j + 1 < n) {
          hi = p[j + 1];
          i = j + 2;
        }
      } else if (p[j] != U'^') {
        hi = p[j];
        i = j + 1;
      }
    }
    if (lo <= c && c <= hi) answer = including;
  }
  return answer;
}

TextRun text_run_sanitized(const TextRun& run) {
  TextRun out = run;
  out.font = std::string(utf8_truncate(run.font, kMaxFontChars));
  out.url = clean_long_text(run.url).value_or(std::string());
  out.color.r = held(run.color.r, 0.0f, 1.0f, 0.0f);
  out.color.g = held(run.color.g, 0.0f, 1.0f, 0.0f);
  out.color.b = held(run.color.b, 0.0f, 1.0f, 0.0f);
  out.color.a = held(run.color.a, 0.0f, 1.0f, 1.0f);
  out.size = held(run.size, 1.0f, 2000.0f, 32.0f);
  out.letter_spacing = held(run.letter_spacing, -1000.0f, 1000.0f, 0.0f);
  return out;
}

std::string distinct_text_chars(std::string_view text) {
  std::string out;
  std::unordered_set<char32_t> seen;
  seen.reserve(kMaxDistinctKept);
  std::size_t read = 0;
  for (std::size_t pos = 0; pos < text.size() && read < kMaxDistinctRead; ++read) {
    const char32_t c = utf8_decode(text, pos);
    if (is_control_char(c) || !seen.insert(c).second) continue;
    utf8_append(out, c);
    if (seen.size() == kMaxDistinctKept) break;
  }
  return out;
}

}  // namespace kestrova
