#include "libs/xfl/xfl_edges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

using P = XflEdgePoint;

XflEdgeSegment line(P from, P to) {
  return {0, to, from, to};
}

TEST(XflEdges, Strings) {
  struct Case {
    std::string edges;
    std::vector<XflEdgeSegment> expected;
  };
  const Case cases[] = {
      {"", {}},
      {"x!0 0|200 400", {}},
      {"|200 400", {line({0, 0}, {10, 20})}},
      {"!0 0|200 400", {line({0, 0}, {10, 20})}},
      {"!#0 #0|#C8 #190", {line({0, 0}, {10, 20})}},
      {"!0 0|#FFFFEC 0", {line({0, 0}, {-1, 0})}},
      {"!0 0S2|200 400S1 ", {line({0, 0}, {10, 20})}},
      {"\t!0\n0\r|\f200 400", {line({0, 0}, {10, 20})}},
      {"!0 0[x 1 2 3", {}},
      {"!0 0[20 40 60 80|0 0", {{1, {1, 2}, {0, 0}, {3, 4}}, line({3, 4}, {0, 0})}},
      {"!0 0/200 400|0 0", {line({0, 0}, {10, 20}), line({10, 20}, {0, 0})}},
      {"!20 20]#14 #28 #3C #50", {{1, {1, 2}, {1, 1}, {3, 4}}}},
      {"!0 0|200 400\v|0 0", {line({0, 0}, {10, 20})}},
      {"!0 0|200", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xfl_parse_edges(c.edges), c.expected) << c.edges;
}

TEST(XflEdges, Numbers) {
  struct Case {
    std::string text;
    std::optional<float> expected;
    std::size_t end;
  };
  const Case cases[] = {
      {"200", 200.0f, 3},
      {"  -2.5", -2.5f, 6},
      {"+3e1|", 30.0f, 4},
      {"1e", std::nullopt, 2},
      {"1.2.3", std::nullopt, 5},
      {"1e39", std::nullopt, 4},
      {"#FFFFFF.8", -0.5f, 9},
      {"#FFFFFF.80", -0.5f, 10},
      {"#.8", 0.5f, 3},
      {"#1.", std::nullopt, 3},
      {"#0.123", 0x12 / 256.0f, 5},
      {"#", 0.0f, 1},
      {"#1FFFFFF", -1.0f, 8},
      {"#100000000", std::nullopt, 10},
      {"x", std::nullopt, 0},
      {" ", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(xfl_parse_edge_number(c.text, pos), c.expected) << c.text;
    if (c.expected) {
      EXPECT_EQ(pos, c.end) << c.text;
    }
  }
}

TEST(XflEdges, SegmentLimit) {
  std::string edges = "!0 0";
  edges.reserve(3'000'000 * 4 + 4);
  for (int i = 0; i < 3'000'000; ++i)
    edges += i % 2 ? "|1 1" : "|0 0";
  const auto segments = xfl_parse_edges(edges);
  EXPECT_EQ(segments.size(), kXflMaxEdgeSegments);
}

}  // namespace
}  // namespace kestrova
