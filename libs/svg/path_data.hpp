#pragma once
// SVG path data (the `d` attribute): the grammar, read into absolute 64-bit
// subpaths with arcs kept as arcs, and the entry every caller uses, which
// turns them into a geometry path. Failures are fixed sentences.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class Path;

inline constexpr std::size_t kSvgPathCommandLimit = 100'000;

struct SvgPoint {
  double x = 0, y = 0;
  bool operator==(const SvgPoint&) const = default;
};

struct SvgSegment {
  enum class Kind : std::uint8_t { Line, Quad, Cubic, Arc };
  Kind kind = Kind::Line;
  SvgPoint p[3];  // Line: end; Quad: control, end; Cubic: c1, c2, end; Arc: end in p[0]
  double rx = 0, ry = 0, rotation = 0;
  bool large_arc = false, sweep = false;
  SvgPoint end() const;
};

struct SvgSubpath {
  SvgPoint start;
  std::vector<SvgSegment> segments;
  bool closed = false;
};

struct SvgPathScanner {
  std::string_view text;
  std::size_t pos = 0;
};

// A number at the scanner (separators skipped first); on success the
// position stands just after it.
std::optional<double> scan_path_number(SvgPathScanner& s);

std::expected<std::vector<SvgSubpath>, std::string> parse_path_data(std::string_view text);

// The path, or the message of the first fault; nothing partial.
std::expected<Path, std::string> svg_path_data_parse(std::string_view text);

}  // namespace kestrova
