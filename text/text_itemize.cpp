// Itemisation: characters, newline-separated paragraphs, bidi levels,
// scripts, and segments of one run, one level and one script.
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "base/utf8.hpp"
#include "text/layout_state.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kLatn = HB_TAG('L', 'a', 't', 'n');
constexpr std::uint32_t kZzzz = HB_TAG('Z', 'z', 'z', 'z');

bool has_high_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

void decode(LayoutWork& w) {
  const std::string_view t = w.text;
  w.chars.reserve(t.size());
  w.char_bytes.reserve(t.size() + 1);
  for (std::size_t pos = 0; pos < t.size();) {
    w.char_bytes.push_back(pos);
    const auto b = static_cast<unsigned char>(t[pos]);
    if (b < 0x80) {
      w.chars.push_back(b);
      ++pos;
    } else {
      w.chars.push_back(utf8_decode(t, pos));
    }
  }
  w.char_bytes.push_back(t.size());
}

std::uint32_t char_at_byte(const LayoutWork& w, std::size_t byte) {
  const auto it = std::lower_bound(w.char_bytes.begin(), w.char_bytes.end(), byte);
  return static_cast<std::uint32_t>(it - w.char_bytes.begin());
}

void split_paragraphs(LayoutWork& w) {
  const std::string_view t = w.text;
  std::size_t pos = 0;
  while (true) {
    const std::size_t lf = t.find('\n', pos);
    const std::size_t piece_end = lf == std::string_view::npos ? t.size() : lf;
    std::size_t end = piece_end;
    if (end > pos && t[end - 1] == '\r') --end;
    TextParagraph p;
    p.byte_start = pos;
    p.byte_end = end;
    p.char_start = char_at_byte(w, pos);
    p.char_count = char_at_byte(w, end) - p.char_start;
    w.paragraphs.push_back(p);
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
}

const BidiParagraph& bidi_paragraph_at(const LayoutWork& w, std::size_t byte) {
  const auto it =
      std::upper_bound(w.bidi_paragraphs.begin(), w.bidi_paragraphs.end(), byte,
                       [](std::size_t b, const BidiParagraph& p) { return b < p.byte_end; });
  return it == w.bidi_paragraphs.end() ? w.bidi_paragraphs.back() : *it;
}

struct BidiCloser {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};

// Levels per byte and the bidi paragraphs, each paragraph's base level from
// its first strong character; dropped when every level is 0.
void analyse_bidi(LayoutWork& w) {
  if (!has_high_byte(w.text)) return;
  std::vector<UChar> units;
  std::vector<std::uint32_t> unit_char;  // the character each unit belongs to
  units.reserve(w.chars.size() + 8);
  for (std::uint32_t i = 0; i < w.chars.size(); ++i) {
    UChar buf[2];
    std::int32_t n = 0;
    // Decoded characters are scalar values, so the unchecked form is safe.
    U16_APPEND_UNSAFE(buf, n, static_cast<UChar32>(w.chars[i]));
    for (std::int32_t k = 0; k < n; ++k) {
      units.push_back(buf[k]);
      unit_char.push_back(i);
    }
  }
  const auto length = static_cast<std::int32_t>(units.size());
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(length, 0, &err));
  ubidi_setPara(bidi.get(), units.data(), length, UBIDI_DEFAULT_LTR, nullptr, &err);
  const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &err);
  if (U_FAILURE(err)) return;
  const auto byte_of_unit = [&](std::int32_t k) {
    return k < length ? w.char_bytes[unit_char[k]] : w.text.size();
  };
  w.byte_levels.assign(w.text.size(), 0);
  for (std::int32_t k = 0; k < length; ++k) {
    if (k > 0 && unit_char[k] == unit_char[k - 1]) continue;
    const std::uint32_t c = unit_char[k];
    std::fill(w.byte_levels.begin() + static_cast<std::ptrdiff_t>(w.char_bytes[c]),
              w.byte_levels.begin() + static_cast<std::ptrdiff_t>(w.char_bytes[c + 1]), levels[k]);
  }
  const std::int32_t count = ubidi_countParagraphs(bidi.get());
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t start = 0;
    std::int32_t limit = 0;
    UBiDiLevel level = 0;
    ubidi_getParagraphByIndex(bidi.get(), i, &start, &limit, &level, &err);
    if (U_FAILURE(err)) break;
    w.bidi_paragraphs.push_back({byte_of_unit(start), byte_of_unit(limit), level});
  }
  const bool all_zero = std::all_of(w.byte_levels.begin(), w.byte_levels.end(),
                                    [](std::uint8_t l) { return l == 0; });
  if (all_zero || w.bidi_paragraphs.empty()) {
    w.byte_levels.clear();
    w.bidi_paragraphs.clear();
    return;
  }
  for (TextParagraph& p : w.paragraphs)
    p.level = bidi_paragraph_at(w, p.byte_start).level;
}

ScriptInfo classify(char32_t c) {
  if (c < 0x80) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return {kLatn, letter};
  }
  const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN ||
      s == HB_SCRIPT_INVALID)
    return {kZzzz, false};
  return {static_cast<std::uint32_t>(s), true};
}

// Before the first strong character every character takes its script;
// after it each weak one takes the script of the strong one before it.
void fill_scripts(std::span<ScriptInfo> s) {
  const auto first = std::find_if(s.begin(), s.end(), [](const ScriptInfo& i) { return i.strong; });
  if (first == s.end()) return;
  const std::uint32_t lead = first->script;
  for (auto it = s.begin(); it != first; ++it)
    *it = {lead, true};
  for (auto it = first + 1; it != s.end(); ++it) {
    if (!it->strong) *it = {(it - 1)->script, true};
  }
}

void assign_scripts(LayoutWork& w) {
  for (const TextParagraph& p : w.paragraphs) {
    if (p.char_count == 0 || !has_high_byte(w.text.substr(p.byte_start, p.byte_end - p.byte_start)))
      continue;
    if (w.scripts.empty()) w.scripts.resize(w.chars.size());
    const std::span<ScriptInfo> s(w.scripts.data() + p.char_start, p.char_count);
    for (std::uint32_t i = 0; i < p.char_count; ++i)
      s[i] = classify(w.chars[p.char_start + i]);
    fill_scripts(s);
  }
}

ScriptInfo script_of(const LayoutWork& w, std::uint32_t c) {
  return c < w.scripts.size() ? w.scripts[c] : ScriptInfo{};
}

void cut_piece(LayoutWork& w, std::uint32_t paragraph, std::uint32_t run, std::uint32_t a,
               std::uint32_t b) {
  while (a < b) {
    const std::uint8_t level = w.char_level(a);
    const ScriptInfo first = script_of(w, a);
    std::uint32_t e = a + 1;
    for (; e < b; ++e) {
      const ScriptInfo s = script_of(w, e);
      const bool same_script = s.strong ? first.strong && s.script == first.script : !first.strong;
      if (w.char_level(e) != level || !same_script) break;
    }
    w.run_segments[run].push_back(static_cast<std::uint32_t>(w.segments.size()));
    w.segments.push_back({w.byte_of(a), w.byte_of(e), paragraph, run, a, e, level, first.strong,
                          first.strong ? first.script : 0});
    a = e;
  }
}

void cut_segments(LayoutWork& w) {
  w.run_segments.assign(w.runs.size(), {});
  std::size_t search = 0;  // where the previous paragraph's run search began
  for (std::uint32_t pi = 0; pi < w.paragraphs.size(); ++pi) {
    TextParagraph& p = w.paragraphs[pi];
    const std::uint32_t start = p.char_start;
    const std::uint32_t end = p.char_start + p.char_count;
    while (search < w.runs.size() && w.runs[search].end <= start)
      ++search;
    p.first_segment = static_cast<std::uint32_t>(w.segments.size());
    for (std::size_t r = search; r < w.runs.size() && w.runs[r].start < end; ++r) {
      cut_piece(w, pi, static_cast<std::uint32_t>(r), std::max(w.runs[r].start, start),
                std::min(w.runs[r].end, end));
    }
    p.segment_end = static_cast<std::uint32_t>(w.segments.size());
  }
  w.slot_runs.assign(w.slots.size(), {});
  for (std::uint32_t r = 0; r < w.runs.size(); ++r)
    w.slot_runs[w.run_slot[r]].push_back(r);
}

}  // namespace

std::uint8_t LayoutWork::char_level(std::uint32_t c) const {
  if (byte_levels.empty()) return 0;
  const std::size_t b = byte_of(c);
  if (b < byte_levels.size()) return byte_levels[b];
  return bidi_paragraph_at(*this, b).level;
}

void itemize_text(LayoutWork& w) {
  decode(w);
  split_paragraphs(w);
  analyse_bidi(w);
  assign_scripts(w);
  cut_segments(w);
}

}  // namespace kestrova
