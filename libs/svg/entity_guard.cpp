#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "libs/svg/svg_guards.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kMaxName = 256;
constexpr int kMaxChainDepth = 15;

using Declarations = std::unordered_map<std::string_view, std::vector<std::string_view>>;
// A measured name: its expanded length and how many levels of declared
// entities lie below it, so that a later reference deeper down is judged by
// the whole chain, whichever reference was measured first.
struct Measured {
  std::uint64_t length = 0;
  int height = 0;
};
using Memo = std::unordered_map<std::string_view, Measured>;

// Unicode white space at `i`; `size` gets the character's byte count.
bool space_at(std::string_view text, std::size_t i, std::size_t& size) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) {
    size = 1;
    return c == ' ' || (c >= 9 && c <= 13);
  }
  std::size_t pos = i;
  const char32_t cp = utf8_decode(text, pos);
  size = pos > i ? pos - i : 1;
  return is_unicode_space(cp);
}

std::size_t skip_space(std::string_view text, std::size_t i) {
  std::size_t size = 1;
  while (i < text.size() && space_at(text, i, size))
    i += size;
  return i;
}

// Reads "<!ENTITY name 'value'" whose keyword ends at `i` into `decls`.
void read_declaration(std::string_view text, std::size_t i, Declarations& decls) {
  i = skip_space(text, i);
  if (i >= text.size() || text[i] == '%') return;
  const std::size_t name_start = i;
  std::size_t size = 1;
  while (i < text.size() && i - name_start < kMaxName + 1 && !space_at(text, i, size))
    i += size;
  if (i >= text.size() || i - name_start >= kMaxName + 1) {
    if (text.size() - name_start < kMaxName + 1) return;
    std::size_t end = name_start + kMaxName + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      ++end;
    decls[text.substr(name_start, end - name_start)].push_back({});
    return;
  }
  const std::string_view name = text.substr(name_start, i - name_start);
  i = skip_space(text, i);
  if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return;
  const std::size_t close = text.find(text[i], i + 1);
  if (close == std::string_view::npos) return;
  decls[name].push_back(text.substr(i + 1, close - i - 1));
}

bool phase_one(std::string_view text, Declarations& decls) {
  std::size_t pos = 0;
  std::size_t span_end = 0;
  while (pos < text.size()) {
    const void* hit = std::memchr(text.data() + pos, '<', text.size() - pos);
    if (!hit) break;
    const auto q = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    pos = q + 1;
    const std::string_view at = text.substr(q);
    if (q >= span_end) {
      if (at.starts_with("<!--")) {
        pos = svg_skip_past(text, q + 4, "-->");
        continue;
      }
      if (at.starts_with("<![CDATA[")) {
        pos = svg_skip_past(text, q + 9, "]]>");
        continue;
      }
      if (at.starts_with("<!")) span_end = markup_decl_end(text, q);
      if (at.starts_with("<?")) span_end = svg_skip_past(text, q + 2, "?>");
    }
    if (at.starts_with("<!ENTITY")) read_declaration(text, q + 8, decls);
  }
  return !decls.empty();
}

// Calls `visit(name)` for each reference in `text` by the guard's rule.
template <typename Visit>
bool for_each_reference(std::string_view text, Visit&& visit) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const void* hit = std::memchr(text.data() + pos, '&', text.size() - pos);
    if (!hit) return true;
    const auto amp = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    pos = amp + 1;
    const std::size_t window = std::min(text.size() - pos, kMaxName + 1);
    const void* semi = std::memchr(text.data() + pos, ';', window);
    if (!semi) continue;
    const std::string_view name = text.substr(
        pos, static_cast<std::size_t>(static_cast<const char*>(semi) - text.data()) - pos);
    if (name.empty() || name.front() == '#') continue;
    bool spaced = false;
    std::size_t size = 1;
    for (std::size_t i = 0; i < name.size() && !spaced; i += size)
      spaced = space_at(name, i, size);
    if (spaced) continue;
    if (!visit(name)) return false;
  }
  return true;
}

std::uint64_t entity_expanded_length(std::string_view name, const Declarations& decls, Memo& memo,
                                     int depth, int* height_out = nullptr) {
  if (const auto m = memo.find(name); m != memo.end()) {
    if (height_out) *height_out = m->second.height;
    return depth + m->second.height > kMaxChainDepth ? kUnbounded : m->second.length;
  }
  const auto d = decls.find(name);
  if (d == decls.end()) return 0;
  if (depth > kMaxChainDepth) return kUnbounded;
  std::uint64_t best = 0;
  int height = 0;
  for (std::string_view value : d->second) {
    std::uint64_t sum = value.size();
    for_each_reference(value, [&](std::string_view inner) {
      int below = -1;
      sum = saturating_add(sum, entity_expanded_length(inner, decls, memo, depth + 1, &below));
      if (decls.contains(inner)) height = std::max(height, below + 1);
      return sum != kUnbounded;
    });
    best = std::max(best, sum);
  }
  memo.emplace(name, Measured{best, height});
  if (height_out) *height_out = height;
  return best;
}

}  // namespace

bool svg_entity_guard(std::string_view text, std::uint64_t budget) {
  Declarations decls;
  if (!phase_one(text, decls)) return false;
  for (const auto& entry : decls)
    if (entry.first.size() > kMaxName) return true;
  Memo memo;
  std::uint64_t total = 0;
  const bool within = for_each_reference(text, [&](std::string_view name) {
    total = saturating_add(total, entity_expanded_length(name, decls, memo, 0));
    return total <= budget;
  });
  return !within;
}

}  // namespace kestrova
