#include <cstring>

#include "base/saturate.hpp"
#include "libs/svg/svg_guards.hpp"

namespace kestrova {
namespace {

// The position of the next '<' at or after `pos`, or npos.
std::size_t next_open(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::string_view::npos;
  const void* hit = std::memchr(text.data() + pos, '<', text.size() - pos);
  if (!hit) return std::string_view::npos;
  return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// A DOCTYPE's end, its internal subset included, and its quote count.
std::size_t doctype_end(std::string_view text, std::size_t q, std::uint64_t& values) {
  std::size_t end = markup_decl_end(text, q);
  if (end > 0 && end <= text.size() && text[end - 1] == '[') {
    end = internal_subset_end(text, end);
    const std::size_t gt = text.find('>', end);
    end = gt == std::string_view::npos ? text.size() : gt + 1;
  }
  std::uint64_t quotes = 0;
  for (std::size_t i = q; i < end; ++i)
    quotes += text[i] == '"' || text[i] == '\'';
  values = quotes / 2;
  return end;
}

}  // namespace

bool svg_attribute_guard(std::string_view text, std::uint64_t per_tag, std::uint64_t total_limit) {
  std::uint64_t total = 0;
  std::size_t pos = 0;
  for (std::size_t q = next_open(text, pos); q != std::string_view::npos;
       q = next_open(text, pos)) {
    const std::string_view at = text.substr(q);
    std::uint64_t values = 0;
    if (at.starts_with("<!--") || at.starts_with("<![CDATA[")) {
      const bool comment = at[2] == '-';
      const std::size_t end = text.find(comment ? "-->" : "]]>", q + (comment ? 4 : 9));
      if (end == std::string_view::npos) return false;
      pos = end + 3;
      continue;
    }
    if (at.starts_with("<!DOCTYPE")) {
      pos = doctype_end(text, q, values);
    } else if (at.starts_with("<?") || at.starts_with("<!") || at.starts_with("</")) {
      const std::size_t gt = text.find('>', q);
      if (gt == std::string_view::npos) return false;
      pos = gt + 1;
      continue;
    } else {
      pos = svg_tag_end(text, q + 1, &values);
    }
    if (values > per_tag) return true;
    total = saturating_add(total, values * values);
    if (total > total_limit) return true;
  }
  return false;
}

namespace {

// Per kind of opener inside one declaration span: whether its terminator is
// known to be missing before the span end, so it is not searched again.
struct SpanMisses {
  std::size_t span = 0;
  bool missing[3] = {false, false, false};
};

struct Nesting {
  std::uint64_t doc_depth = 0, doc_deepest = 0;
  std::uint64_t markup_depth = 0, markup_deepest = 0;
  std::size_t span_end = 0, doctype_end = 0;
  SpanMisses misses;
};

// Inside a declaration span: skips a comment, CDATA section or processing
// instruction that ends before the span does. Answers the new position or npos.
std::size_t skip_in_span(std::string_view text, std::size_t q, Nesting& s) {
  static constexpr std::string_view kOpen[3] = {"<!--", "<![CDATA[", "<?"};
  static constexpr std::string_view kClose[3] = {"-->", "]]>", "?>"};
  if (s.misses.span != s.span_end) s.misses = {s.span_end, {false, false, false}};
  for (int k = 0; k < 3; ++k) {
    if (!text.substr(q).starts_with(kOpen[k]) || s.misses.missing[k]) continue;
    const std::size_t from = q + kOpen[k].size();
    const std::size_t end = text.substr(0, s.span_end).find(kClose[k], from);
    if (end != std::string_view::npos) return end + kClose[k].size();
    s.misses.missing[k] = true;
  }
  return std::string_view::npos;
}

void end_tag(std::string_view text, std::size_t q, Nesting& s, std::size_t& pos) {
  std::uint64_t& depth = q < s.doctype_end ? s.markup_depth : s.doc_depth;
  if (depth > 0) --depth;
  pos = svg_tag_end(text, q + 2, nullptr);
}

void start_tag(std::string_view text, std::size_t q, Nesting& s, std::size_t& pos) {
  if (q < s.doctype_end) {
    s.markup_deepest = std::max(s.markup_deepest, s.markup_depth + 1);
    const std::size_t gt = text.find('>', q + 1);
    pos = gt == std::string_view::npos ? text.size() : gt + 1;
    if (gt == std::string_view::npos || text[gt - 1] != '/') ++s.markup_depth;
    return;
  }
  pos = svg_tag_end(text, q + 1, nullptr);
  s.doc_deepest = std::max(s.doc_deepest, s.doc_depth + 1);
  const bool closed = pos <= text.size() && text[pos - 1] == '>';
  if (!closed || text[pos - 2] != '/') ++s.doc_depth;
}

// Handles the '<' at `q` outside any declaration span; false when it was
// a tag (handled by the caller).
bool outside_span(std::string_view text, std::size_t q, Nesting& s, std::size_t& pos) {
  const std::string_view at = text.substr(q);
  if (at.starts_with("<!--")) return pos = svg_skip_past(text, q + 4, "-->"), true;
  if (at.starts_with("<![CDATA[")) return pos = svg_skip_past(text, q + 9, "]]>"), true;
  if (at.starts_with("<?")) return pos = svg_skip_past(text, q + 2, "?>"), true;
  if (!at.starts_with("<!")) return false;
  s.span_end = markup_decl_end(text, q);
  if (at.starts_with("<!DOCTYPE")) {
    const bool subset = s.span_end > 0 && text[s.span_end - 1] == '[';
    s.doctype_end = subset ? internal_subset_end(text, s.span_end) : s.span_end;
  }
  pos = q + 2;
  return true;
}

}  // namespace

bool svg_nesting_guard(std::string_view text, std::uint64_t limit) {
  Nesting s;
  std::size_t pos = 0;
  for (std::size_t q = next_open(text, pos); q != std::string_view::npos;
       q = next_open(text, pos)) {
    const std::string_view at = text.substr(q);
    bool handled = false;
    if (q < s.span_end) {
      const std::size_t skipped = skip_in_span(text, q, s);
      if (skipped != std::string_view::npos) {
        pos = skipped, handled = true;
      } else if (at.starts_with("<!") || at.starts_with("<?")) {
        pos = q + 2, handled = true;
      }
    } else {
      handled = outside_span(text, q, s, pos);
    }
    if (!handled) {
      if (at.starts_with("</")) {
        end_tag(text, q, s, pos);
      } else {
        start_tag(text, q, s, pos);
      }
    }
    const std::uint64_t measure =
        saturating_add(saturating_mul<std::uint64_t>(10, s.markup_deepest), s.doc_deepest);
    if (measure > limit) return true;
  }
  return false;
}

}  // namespace kestrova
