#include "libs/xfl/xfl_edges.hpp"

#include "base/number_text.hpp"

namespace kestrova {
namespace {

constexpr float kTwipsPerPixel = 20.0f;

bool is_edge_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '#' then the integer part in hex (its low 24 bits count), then optionally
// '.' and one or two hex digits of a fraction byte: a signed 24.8 fixed
// point value.
std::optional<float> hex_number(std::string_view text, std::size_t& pos) {
  std::uint64_t whole = 0;
  for (int d; pos < text.size() && (d = hex_digit(text[pos])) >= 0; ++pos) {
    whole = whole << 4 | static_cast<unsigned>(d);
    if (whole > 0xFFFFFFFFu) return std::nullopt;
  }
  std::uint32_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    const int high = pos < text.size() ? hex_digit(text[pos]) : -1;
    if (high < 0) return std::nullopt;
    ++pos;
    fraction = static_cast<std::uint32_t>(high) << 4;
    if (const int low = pos < text.size() ? hex_digit(text[pos]) : -1; low >= 0) {
      fraction |= static_cast<std::uint32_t>(low);
      ++pos;
    }
  }
  const std::uint32_t bits = static_cast<std::uint32_t>(whole & 0xFFFFFF) << 8 | fraction;
  return static_cast<float>(static_cast<std::int32_t>(bits)) / 256.0f;
}

bool is_decimal_char(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E';
}

struct Reader {
  std::string_view text;
  std::size_t pos = 0;
  XflEdgePoint pen;

  bool point(XflEdgePoint& out) {
    const auto x = xfl_parse_edge_number(text, pos);
    if (!x) return false;
    const auto y = xfl_parse_edge_number(text, pos);
    if (!y) return false;
    out = {*x / kTwipsPerPixel, *y / kTwipsPerPixel};
    return true;
  }
};

}  // namespace

std::optional<float> xfl_parse_edge_number(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && is_edge_space(text[pos]))
    ++pos;
  if (pos >= text.size()) return std::nullopt;
  if (text[pos] == '#') return hex_number(text, ++pos);
  const std::size_t start = pos;
  if (text[pos] == '+' || text[pos] == '-') ++pos;
  while (pos < text.size() && is_decimal_char(text[pos]))
    ++pos;
  float value = 0;
  if (parse_f32(text.substr(start, pos - start), value) != NumberParse::ok) return std::nullopt;
  return value;
}

std::vector<XflEdgeSegment> xfl_parse_edges(std::string_view edges) {
  std::vector<XflEdgeSegment> out;
  Reader r{edges, 0, {}};
  while (r.pos < edges.size() && out.size() <= kXflMaxEdgeSegments - 1) {
    const char c = edges[r.pos++];
    XflEdgePoint control, end;
    if (c == '!') {
      if (!r.point(end)) break;
      r.pen = end;
    } else if (c == '|' || c == '/') {
      if (!r.point(end)) break;
      out.push_back({0, end, r.pen, end});
      r.pen = end;
    } else if (c == '[' || c == ']') {
      if (!r.point(control) || !r.point(end)) break;
      out.push_back({1, control, r.pen, end});
      r.pen = end;
    } else if (c == 'S') {
      while (r.pos < edges.size() && edges[r.pos] >= '0' && edges[r.pos] <= '9')
        ++r.pos;
    } else if (!is_edge_space(c)) {
      break;
    }
  }
  return out;
}

}  // namespace kestrova
