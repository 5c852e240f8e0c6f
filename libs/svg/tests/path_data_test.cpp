#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "geom/path.hpp"
#include "geom/path_text.hpp"
#include "libs/svg/path_data.hpp"

namespace kestrova {
namespace {

struct Case {
  const char* d;
  const char* expected;  // the path as path text, or the exact message
  bool ok = true;
};

std::string outcome(std::string_view d) {
  const auto path = svg_path_data_parse(d);
  return path ? path_to_svg_data(*path) : path.error();
}

TEST(SvgPathData, ReadsTheGrammar) {
  const Case cases[] = {
      {"", ""},
      {"  \n ", ""},
      {"M10 10", ""},
      {"M0 0 M5 5 L6 6", "M5 5L6 6"},
      {"m10 20 30 40", "M10 20L40 60"},
      {"M0 0 L10 0 Z L5 5", "M0 0L10 0ZM0 0L5 5"},
      {"M0 0 Z", ""},
      {"M0 0 L1 1 Z Z", "M0 0L1 1Z"},
      {"M0 0 Q10 10 20 0 T40 0", "M0 0Q10 10 20 0Q30 -10 40 0"},
      {"M0 0 L5 5 T10 0", "M0 0L5 5Q5 5 10 0"},
      {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", "M0 0C0 10 10 10 10 0C10 -10 20 -10 20 0"},
      {"M0 0 Q5 5 10 0 S20 -10 20 0", "M0 0Q5 5 10 0C10 0 20 -10 20 0"},
      {"M0 0 A10 10 0 0 1 0 0", "M0 0"},
      {"M0 0 A0 10 0 0 1 50 50", "M0 0L50 50"},
      {"M1-2l3,4h5v-6H0V1z", "M1 -2L4 2L9 2L9 -4L0 -4L0 1Z"},
      {"M.5.5 1.5.5", "M0.5 0.5L1.5 0.5"},
      {"M0 0 L10-5 2e+3 -.5", "M0 0L10 -5L2000 -0.5"},
      {"M0 0 c1 1 2 2 3 3 s1 1 2 2", "M0 0C1 1 2 2 3 3C4 4 4 4 5 5"},
      {",M0 0", "path data must start with moveto", false},
      {"\fM0 0", "path data must start with moveto", false},
      {"L0 0", "path data must start with moveto", false},
      {"M0 0 L10 0 Z 5 5", "SVG: path data does not start with a command", false},
      {"M0 0 L10", "SVG: path command is missing coordinates", false},
      {"M0 0 L10 L5 5", "SVG: path command is missing coordinates", false},
      {"M0 0 X1 1", "SVG: unknown path command `X`", false},
      {"M0 0 x1 1", "SVG: unknown path command `x`", false},
      {"M0 0 L1e 2", "SVG: invalid path token", false},
      {"M0 0 L1e400 2", "SVG: invalid path token", false},
      {"M0 0 L# 2", "SVG: invalid path token", false},
      {"M0 0 L1e39 0", "path data has a number too large to draw", false},
      {"M0 0 A10 10 0 2 1 20 0", "SVG: path command is missing coordinates", false},
      {"M0 0 A10 10 0 1", "SVG: path command is missing coordinates", false},
  };
  for (const Case& c : cases) {
    const auto path = svg_path_data_parse(c.d);
    EXPECT_EQ(path.has_value(), c.ok) << c.d;
    EXPECT_EQ(outcome(c.d), c.expected) << c.d;
  }
}

TEST(SvgPathData, ArcsBecomeCubicsEndingExactly) {
  struct ArcCase {
    const char* d;
    std::size_t cubics;
    Vec2 end;
  };
  const ArcCase cases[] = {
      {"M0 0 A10 10 0 0 1 20 0", 2, {20, 0}},                       // half circle
      {"M0 0 A1 1 0 0 1 20 0", 2, {20, 0}},                         // radii scaled up
      {"M0 0 a25 25 0 1150 50", 3, {50, 50}},                       // flags need no separator
      {"M10 0 A10 10 0 0 1 9.8481 1.7365", 1, {9.8481f, 1.7365f}},  // ten degrees
      {"M10 0 A10 10 0 1 1 5 -8.66025", 4, {5, -8.66025f}},         // three hundred degrees
  };
  for (const ArcCase& c : cases) {
    const auto path = svg_path_data_parse(c.d);
    ASSERT_TRUE(path) << c.d;
    ASSERT_EQ(path->size(), 1 + c.cubics) << c.d;
    for (std::size_t i = 1; i < path->size(); ++i)
      EXPECT_EQ(path->tag(i), PathTag::CubicTo) << c.d;
    EXPECT_EQ(path->back().end(), c.end) << c.d;
  }
}

// The point of a cubic at t = 1/2, from the end before it.
Vec2 cubic_middle(Vec2 p0, const PathCmd& c) {
  return {(p0.x + 3 * c.p[0].x + 3 * c.p[1].x + c.p[2].x) / 8,
          (p0.y + 3 * c.p[0].y + 3 * c.p[1].y + c.p[2].y) / 8};
}

TEST(SvgPathData, ArcFlagsPickTheCandidateArc) {
  // From (0,0) to (10,0) with radius 10 the four arcs differ in the side
  // they bulge to and how far: 10 - sqrt(75) for the small ones, 10 + sqrt(75)
  // for the large ones.
  struct FlagCase {
    const char* d;
    float farthest_y;
  };
  const FlagCase cases[] = {
      {"M0 0 A10 10 0 0 1 10 0", -1.3397f},
      {"M0 0 A10 10 0 0 0 10 0", 1.3397f},
      {"M0 0 A10 10 0 1 1 10 0", -18.660f},
      {"M0 0 A10 10 0 1 0 10 0", 18.660f},
  };
  for (const FlagCase& c : cases) {
    const auto path = svg_path_data_parse(c.d);
    ASSERT_TRUE(path);
    float farthest = 0;
    Vec2 prev = (*path)[0].end();
    for (std::size_t i = 1; i < path->size(); ++i) {
      for (Vec2 p : {cubic_middle(prev, (*path)[i]), (*path)[i].end()})
        if (std::abs(p.y) > std::abs(farthest)) farthest = p.y;
      prev = (*path)[i].end();
    }
    EXPECT_NEAR(farthest, c.farthest_y, 0.3f) << c.d;
  }
}

TEST(SvgPathData, CommandLimitCountsMovesAndRepeats) {
  std::string d = "M0 0";
  for (int i = 1; i < 100'000; ++i)
    d += i % 2 ? " 1 1" : " M2 2";
  EXPECT_TRUE(svg_path_data_parse(d).has_value());
  EXPECT_EQ(outcome(d + " L3 3"), "SVG: path has too many segments");
  EXPECT_EQ(outcome(d + " Z"), outcome(d) + "Z");
}

TEST(SvgPathData, AgreesWithTheDocumentPathReaderOnAbsoluteText) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-1e4f, 1e4f);
  for (int round = 0; round < 200; ++round) {
    // Every subpath has segments: a move or close alone is dropped by the
    // SVG grammar but kept by the document reader.
    Path path;
    for (int sub = 0; sub < 4; ++sub) {
      path.move_to({coord(rng), coord(rng)});
      for (int i = 0; i < 5; ++i) {
        const Vec2 a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)}, e{coord(rng), coord(rng)};
        switch (rng() % 3) {
          case 0:
            path.line_to(e);
            break;
          case 1:
            path.quad_to(a, e);
            break;
          default:
            path.cubic_to(a, b, e);
            break;
        }
      }
      if (rng() % 2) path.close();
    }
    const std::string text = path_to_svg_data(path);
    const auto ours = svg_path_data_parse(text);
    const auto theirs = path_from_svg_data(text);
    ASSERT_TRUE(ours && theirs) << text;
    // Bit equality of every point: the two readers must round identically.
    ASSERT_EQ(ours->tags().size(), theirs->tags().size());
    EXPECT_TRUE(std::equal(ours->tags().begin(), ours->tags().end(), theirs->tags().begin()));
    ASSERT_EQ(ours->points().size(), theirs->points().size());
    EXPECT_EQ(0, std::memcmp(ours->points().data(), theirs->points().data(),
                             ours->points().size() * sizeof(Vec2)));
  }
}

TEST(SvgPathData, ScanPathNumberStopsAfterTheNumber) {
  struct ScanCase {
    const char* text;
    std::optional<double> value;
    std::size_t pos;
  };
  const ScanCase cases[] = {
      {"-.5", -0.5, 3}, {"1.5.5", 1.5, 3}, {"10-5", 10, 2},         {"2e+3", 2000, 4},
      {"5.", 5, 2},     {" ,7x", 7, 3},    {"1e", std::nullopt, 0}, {"+", std::nullopt, 0},
  };
  for (const ScanCase& c : cases) {
    SvgPathScanner s{c.text, 0};
    EXPECT_EQ(scan_path_number(s), c.value) << c.text;
    EXPECT_EQ(s.pos, c.pos) << c.text;
  }
}

}  // namespace
}  // namespace kestrova
