#include "doc/nested_elements.hpp"

#include <array>

#include "doc/document.hpp"
#include "doc/element_bounds.hpp"
#include "doc/library_ops.hpp"
#include "doc/path_table.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> decode_table() {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kDecode = decode_table();

bool ignored(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

}  // namespace

void collect_nested_elements(std::span<const Shared<Element>> elements,
                             const std::optional<Affine>& parent_transform,
                             const ColorEffect& parent_color, std::uint32_t depth,
                             std::vector<Shared<Element>>& out) {
  std::optional<Placement> placement;
  if (parent_transform) placement = Placement{*parent_transform, parent_color};
  collect_placed_members(elements, placement, depth, out);
}

std::vector<Shared<Element>> flatten_group_elements(std::vector<Shared<Element>> elements) {
  return expand_group_elements(std::move(elements));
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (!ignored(c)) kept += c;
  }
  std::vector<std::uint8_t> out;
  if (kept.size() % 4 != 0) return std::nullopt;
  out.reserve(kept.size() / 4 * 3);
  for (std::size_t g = 0; g < kept.size(); g += 4) {
    const std::string_view group(kept.data() + g, 4);
    std::size_t pad = 0;
    while (pad < 4 && group[3 - pad] == '=')
      ++pad;
    if (pad > 2) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      std::int8_t digit = 0;
      if (k < 4 - pad) {
        digit = kDecode[static_cast<unsigned char>(group[k])];
        if (digit < 0) return std::nullopt;  // "=" before a digit lands here too
      }
      v = (v << 6) | static_cast<std::uint32_t>(digit);
    }
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

void clear_path_table() {
  path_table_clear();
}

}  // namespace kestrova
