#include <cctype>
#include <cmath>

#include "libs/svg/number_list.hpp"
#include "libs/svg/path_data.hpp"

namespace kestrova {
namespace {

constexpr const char* kInvalidToken = "SVG: invalid path token";
constexpr const char* kMissing = "SVG: path command is missing coordinates";

bool is_separator(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',';
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

void skip_separators(SvgPathScanner& s) {
  while (s.pos < s.text.size() && is_separator(s.text[s.pos]))
    ++s.pos;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_{text, 0} {}

  std::expected<std::vector<SvgSubpath>, std::string> run() {
    for (;;) {
      skip_separators(s_);
      if (s_.pos >= s_.text.size()) break;
      const char c = s_.text[s_.pos];
      if (is_letter(c)) {
        ++s_.pos;
        if (c == 'Z' || c == 'z') {
          close_path();
          continue;
        }
        command_ = c;
      } else if (command_ == 0) {
        if (!scan_path_number(s_)) return std::unexpected(kInvalidToken);
        return std::unexpected("SVG: path data does not start with a command");
      }
      if (auto fault = execute(); !fault.empty()) return std::unexpected(std::move(fault));
    }
    finish_open(false);
    return std::move(done_);
  }

 private:
  std::string arg(double& out) {
    skip_separators(s_);
    if (s_.pos >= s_.text.size() || is_letter(s_.text[s_.pos])) return kMissing;
    const auto v = scan_path_number(s_);
    if (!v) return kInvalidToken;
    out = *v;
    return {};
  }

  std::string flag(bool& out) {
    skip_separators(s_);
    if (s_.pos >= s_.text.size()) return kMissing;
    const char c = s_.text[s_.pos];
    if (c != '0' && c != '1') return kMissing;
    ++s_.pos;
    out = c == '1';
    return {};
  }

  void finish_open(bool closed) {
    if (open_.segments.empty()) return;
    open_.closed = closed;
    done_.push_back(std::move(open_));
    open_ = SvgSubpath{};
  }

  void close_path() {
    const SvgPoint start = open_.start;
    finish_open(true);
    open_.start = start;
    current_ = start;
    prev_cubic_ = prev_quad_ = false;
    command_ = 0;
  }

  SvgPoint point(double x, double y, bool relative) const {
    return relative ? SvgPoint{x + current_.x, y + current_.y} : SvgPoint{x, y};
  }

  void add(SvgSegment seg) {
    open_.segments.push_back(seg);
    current_ = seg.end();
  }

  std::string execute() {
    if (++count_ > kSvgPathCommandLimit) return "SVG: path has too many segments";
    const bool rel = std::islower(static_cast<unsigned char>(command_)) != 0;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command_)));
    double v[7] = {};
    const auto read = [&](int n) {
      for (int i = 0; i < n; ++i)
        if (auto f = arg(v[i]); !f.empty()) return f;
      return std::string();
    };
    std::string fault;
    switch (upper) {
      case 'M':
        if (!(fault = read(2)).empty()) return fault;
        finish_open(false);
        current_ = point(v[0], v[1], rel);
        open_.start = current_;
        command_ = rel ? 'l' : 'L';
        prev_cubic_ = prev_quad_ = false;
        return {};
      case 'L':
        if (!(fault = read(2)).empty()) return fault;
        return line(point(v[0], v[1], rel));
      case 'H':
        if (!(fault = read(1)).empty()) return fault;
        return line({rel ? current_.x + v[0] : v[0], current_.y});
      case 'V':
        if (!(fault = read(1)).empty()) return fault;
        return line({current_.x, rel ? current_.y + v[0] : v[0]});
      case 'C':
        if (!(fault = read(6)).empty()) return fault;
        return cubic(point(v[0], v[1], rel), point(v[2], v[3], rel), point(v[4], v[5], rel));
      case 'S': {
        if (!(fault = read(4)).empty()) return fault;
        const SvgPoint c1 = prev_cubic_ ? reflect(last_cubic_) : current_;
        return cubic(c1, point(v[0], v[1], rel), point(v[2], v[3], rel));
      }
      case 'Q':
        if (!(fault = read(4)).empty()) return fault;
        return quad(point(v[0], v[1], rel), point(v[2], v[3], rel));
      case 'T': {
        if (!(fault = read(2)).empty()) return fault;
        const SvgPoint c = prev_quad_ ? reflect(last_quad_) : current_;
        return quad(c, point(v[0], v[1], rel));
      }
      case 'A':
        return arc(rel);
      default:
        return std::string("SVG: unknown path command `") + command_ + "`";
    }
  }

  SvgPoint reflect(SvgPoint p) const { return {2 * current_.x - p.x, 2 * current_.y - p.y}; }

  std::string line(SvgPoint end) {
    SvgSegment seg;
    seg.p[0] = end;
    add(seg);
    prev_cubic_ = prev_quad_ = false;
    return {};
  }

  std::string cubic(SvgPoint c1, SvgPoint c2, SvgPoint end) {
    SvgSegment seg;
    seg.kind = SvgSegment::Kind::Cubic;
    seg.p[0] = c1, seg.p[1] = c2, seg.p[2] = end;
    add(seg);
    prev_cubic_ = true, prev_quad_ = false, last_cubic_ = c2;
    return {};
  }

  std::string quad(SvgPoint c, SvgPoint end) {
    SvgSegment seg;
    seg.kind = SvgSegment::Kind::Quad;
    seg.p[0] = c, seg.p[1] = end;
    add(seg);
    prev_quad_ = true, prev_cubic_ = false, last_quad_ = c;
    return {};
  }

  std::string arc(bool rel) {
    SvgSegment seg;
    seg.kind = SvgSegment::Kind::Arc;
    double x = 0, y = 0;
    for (double* out : {&seg.rx, &seg.ry, &seg.rotation})
      if (auto f = arg(*out); !f.empty()) return f;
    if (auto f = flag(seg.large_arc); !f.empty()) return f;
    if (auto f = flag(seg.sweep); !f.empty()) return f;
    if (auto f = arg(x); !f.empty()) return f;
    if (auto f = arg(y); !f.empty()) return f;
    seg.rx = std::abs(seg.rx), seg.ry = std::abs(seg.ry);
    seg.p[0] = point(x, y, rel);
    add(seg);
    prev_cubic_ = prev_quad_ = false;
    return {};
  }

  SvgPathScanner s_;
  SvgPoint current_, last_cubic_, last_quad_;
  SvgSubpath open_;
  std::vector<SvgSubpath> done_;
  char command_ = 0;
  bool prev_cubic_ = false, prev_quad_ = false;
  std::size_t count_ = 0;
};

}  // namespace

SvgPoint SvgSegment::end() const {
  switch (kind) {
    case Kind::Quad:
      return p[1];
    case Kind::Cubic:
      return p[2];
    default:
      return p[0];
  }
}

std::optional<double> scan_path_number(SvgPathScanner& s) {
  skip_separators(s);
  const std::string_view t = s.text;
  std::size_t i = s.pos;
  const std::size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digit = false, dot = false, exp = false;
  while (i < t.size()) {
    const char c = t[i];
    if (is_digit(c)) {
      digit = true, ++i;
    } else if (c == '.' && !dot && !exp) {
      dot = true, ++i;
    } else if ((c == 'e' || c == 'E') && !exp && digit) {
      exp = true, ++i;
      if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    } else {
      break;
    }
  }
  if (!digit) return std::nullopt;
  const auto v = parse_svg_number(t.substr(start, i - start));
  if (!v) return std::nullopt;
  s.pos = i;
  return v;
}

std::expected<std::vector<SvgSubpath>, std::string> parse_path_data(std::string_view text) {
  return Parser(text).run();
}

}  // namespace kestrova
