#include "geom/envelope_warp.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Rect kBox{0, 0, 100, 100};

// The top side bent into an S and the top-right corner pulled out, inner
// points following as a Coons patch.
EnvelopeNet bent_net() {
  EnvelopeNet net = envelope_from_box(kBox);
  net.at(0, 1).y -= 60;
  net.at(0, 2).y += 60;
  net.at(0, 3) = net.at(0, 3) + Vec2{40, -30};
  net.at(3, 1).x += 25;
  envelope_coons_inner(net);
  return net;
}

// A net that only scales by 2 and moves by (5, -7): every point of the flat
// net mapped by that affine map.
EnvelopeNet affine_net() {
  EnvelopeNet net = envelope_from_box(kBox);
  for (Vec2& p : net.points)
    p = {2 * p.x + 5, 2 * p.y - 7};
  return net;
}

std::vector<PathTag> tags_of(const Path& p) {
  return {p.tags().begin(), p.tags().end()};
}

void expect_near(Vec2 got, Vec2 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

Vec2 cubic_point(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double t) {
  const double s = 1 - t;
  const double w[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
  return {static_cast<float>(w[0] * a.x + w[1] * b.x + w[2] * c.x + w[3] * d.x),
          static_cast<float>(w[0] * a.y + w[1] * b.y + w[2] * c.y + w[3] * d.y)};
}

// Dense samples of every drawn segment of a path.
std::vector<Vec2> sample_path(const Path& path, int per_segment) {
  std::vector<Vec2> out;
  Vec2 current;
  Vec2 start;
  for (const PathCmd& cmd : path) {
    Vec2 a = current;
    Vec2 b;
    Vec2 c;
    Vec2 d;
    switch (cmd.tag) {
      case PathTag::MoveTo:
        current = start = cmd.p[0];
        out.push_back(current);
        continue;
      case PathTag::LineTo:
        d = cmd.p[0];
        b = a + (d - a) * (1.0f / 3);
        c = a + (d - a) * (2.0f / 3);
        break;
      case PathTag::QuadTo:
        d = cmd.p[1];
        b = a + (cmd.p[0] - a) * (2.0f / 3);
        c = d + (cmd.p[0] - d) * (2.0f / 3);
        break;
      case PathTag::CubicTo:
        b = cmd.p[0];
        c = cmd.p[1];
        d = cmd.p[2];
        break;
      case PathTag::Close:
        d = start;
        b = a + (d - a) * (1.0f / 3);
        c = a + (d - a) * (2.0f / 3);
        break;
    }
    for (int i = 1; i <= per_segment; ++i)
      out.push_back(cubic_point(a, b, c, d, static_cast<double>(i) / per_segment));
    current = d;
  }
  return out;
}

float nearest(const std::vector<Vec2>& points, Vec2 q) {
  float best = kInf;
  for (const Vec2& p : points)
    best = std::fmin(best, std::hypot(p.x - q.x, p.y - q.y));
  return best;
}

TEST(EnvelopeFromBox, CornersOnTheBoxAndEveryOtherPointAtTheThirds) {
  const EnvelopeNet net = envelope_from_box({10, 20, 70, 50});
  const float xs[4] = {10, 30, 50, 70};
  const float ys[4] = {20, 30, 40, 50};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(net.at(r, c), (Vec2{xs[c], ys[r]})) << r << "," << c;
  }
  // A box turned inside out has no size: every point sits on its min corner.
  for (const Vec2& p : envelope_from_box({5, 6, 1, 2}).points)
    EXPECT_EQ(p, (Vec2{5, 6}));
}

TEST(EnvelopeCoonsInner, FlatStaysFlatAndACornerDragPullsTheInnerPoints) {
  EnvelopeNet net = envelope_from_box({10, 20, 70, 50});
  const EnvelopeNet flat = net;
  envelope_coons_inner(net);
  for (std::size_t i = 0; i < 16; ++i)
    expect_near(net.points[i], flat.points[i], 1e-5f, "point " + std::to_string(i));

  const Vec2 d{9, -18};
  net.at(0, 3) = net.at(0, 3) + d;
  envelope_coons_inner(net);
  struct Case {
    int row, col;
    float share;  // of d
  };
  const Case cases[] = {{1, 2, -4.0f / 9}, {1, 1, -2.0f / 9}, {2, 2, -2.0f / 9}, {2, 1, -1.0f / 9}};
  for (const Case& c : cases) {
    const Vec2 moved = net.at(c.row, c.col) - flat.at(c.row, c.col);
    expect_near(moved, d * c.share, 1e-4f, std::to_string(c.row) + "," + std::to_string(c.col));
  }
  // The border is never touched.
  for (int i : {0, 1, 2, 4, 7, 8, 11, 12, 13, 14, 15})
    EXPECT_EQ(net.points[static_cast<std::size_t>(i)], flat.points[static_cast<std::size_t>(i)]);
}

TEST(EnvelopeIsValid, RefusesNonFiniteValuesAndBoxesWithoutSize) {
  struct Case {
    const char* name;
    Rect box;
    int bad_point;  // -1: none
    float bad_value;
    bool valid;
  };
  const Case cases[] = {
      {"ordinary", {0, 0, 100, 100}, -1, 0, true},
      {"just over 1e-6 wide", {0, 0, 2e-6f, 1}, -1, 0, true},
      {"zero wide", {0, 0, 0, 100}, -1, 0, false},
      {"zero tall", {0, 5, 100, 5}, -1, 0, false},
      {"inside out", {10, 0, 0, 100}, -1, 0, false},
      {"NaN box", {kNaN, 0, 100, 100}, -1, 0, false},
      {"infinite box", {0, 0, kInf, 100}, -1, 0, false},
      {"NaN net point", {0, 0, 100, 100}, 9, kNaN, false},
      {"infinite corner", {0, 0, 100, 100}, 15, -kInf, false},
  };
  for (const Case& c : cases) {
    EnvelopeNet net = envelope_from_box(kBox);
    if (c.bad_point >= 0) net.points[static_cast<std::size_t>(c.bad_point)].y = c.bad_value;
    EXPECT_EQ(envelope_is_valid(net, c.box), c.valid) << c.name;
    if (!c.valid) {
      EXPECT_FALSE(envelope_warp_path(Path{PathCmd::move_to({1, 1}), PathCmd::line_to({5, 5})}, net,
                                      c.box, 0.05f))
          << c.name;
    }
  }
}

TEST(EnvelopeMapPoint, FollowsThePatchInsideAndOutsideTheBox) {
  const EnvelopeNet flat = envelope_from_box({10, 20, 70, 50});
  // Linear precision: a flat net moves nothing, even far outside its box.
  for (Vec2 p : {Vec2{10, 20}, Vec2{33.5f, 41.25f}, Vec2{-100, 400}, Vec2{70, 50}})
    expect_near(envelope_map_point(flat, {10, 20, 70, 50}, p), p, 1e-4f, "flat");

  const EnvelopeNet net = bent_net();
  // The corners of the box land on the net's corners.
  expect_near(envelope_map_point(net, kBox, {0, 0}), net.at(0, 0), 1e-4f, "top-left");
  expect_near(envelope_map_point(net, kBox, {100, 0}), net.at(0, 3), 1e-4f, "top-right");
  expect_near(envelope_map_point(net, kBox, {100, 100}), net.at(3, 3), 1e-4f, "bottom-right");
  // The top edge at its middle follows its cubic: handles at y −60 and +60
  // cancel there, the corner pull does not (1/8 of its −30).
  const Vec2 top_mid = envelope_map_point(net, kBox, {50, 0});
  EXPECT_NEAR(top_mid.y, -30.0f / 8, 1e-4f);

  // A box narrower than 1e-9 leaves points where they are.
  const Rect thin{5, 0, 5, 100};
  EXPECT_EQ(envelope_map_point(net, thin, {7, 8}), (Vec2{7, 8}));
}

TEST(EnvelopeWarpPath, AFlatNetKeepsEveryCommandsGeometry) {
  const Rect box{10, 20, 70, 50};
  const EnvelopeNet flat = envelope_from_box(box);
  struct Case {
    const char* name;
    Path path;
    std::vector<PathTag> tags;
  };
  const Case cases[] = {
      {"closed square",
       Path{PathCmd::move_to({10, 20}), PathCmd::line_to({70, 20}), PathCmd::line_to({70, 50}),
            PathCmd::line_to({10, 50}), PathCmd::close()},
       {PathTag::MoveTo, PathTag::LineTo, PathTag::LineTo, PathTag::LineTo, PathTag::Close}},
      {"cubic, outside the box too",
       Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({30, -40}, {90, 80}, {60, 35})},
       {PathTag::MoveTo, PathTag::CubicTo}},
      {"quadratic raised to a cubic",
       Path{PathCmd::move_to({15, 25}), PathCmd::quad_to({40, 60}, {65, 25})},
       {PathTag::MoveTo, PathTag::CubicTo}},
      {"line without a move starts at the origin",
       Path{PathCmd::line_to({30, 30})},
       {PathTag::LineTo}},
  };
  for (const Case& c : cases) {
    const std::optional<Path> out = envelope_warp_path(c.path, flat, box, 0.05f);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(tags_of(*out), c.tags) << c.name;
    // Same drawn geometry: the samples of one lie on the other.
    const std::vector<Vec2> want = sample_path(
        c.path.tag(0) == PathTag::MoveTo ? c.path : Path{PathCmd::move_to({}), c.path[0]}, 64);
    const std::vector<Vec2> got = sample_path(
        out->tag(0) == PathTag::MoveTo ? *out : Path{PathCmd::move_to({}), (*out)[0]}, 64);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      expect_near(got[i], want[i], 1e-3f, c.name);
  }
  // The raised quadratic keeps its curve: its peak is halfway to the control
  // point's height.
  const std::optional<Path> quad = envelope_warp_path(
      Path{PathCmd::move_to({15, 25}), PathCmd::quad_to({40, 60}, {65, 25})}, flat, box, 0.05f);
  ASSERT_TRUE(quad);
  const PathCmd cubic = (*quad)[1];
  expect_near(cubic_point({15, 25}, cubic.p[0], cubic.p[1], cubic.p[2], 0.5), {40, 42.5f}, 1e-3f,
              "quadratic peak");
}

TEST(EnvelopeWarpPath, LinesStayLinesUnderAffineNetsAndBendUnderBentOnes) {
  const Path line{PathCmd::move_to({10, 50}), PathCmd::line_to({90, 50})};

  const std::optional<Path> scaled = envelope_warp_path(line, affine_net(), kBox, 0.05f);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(tags_of(*scaled), (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo}));
  expect_near((*scaled)[1].p[0], {185, 93}, 1e-3f, "scaled end");

  const std::optional<Path> bent = envelope_warp_path(line, bent_net(), kBox, 0.05f);
  ASSERT_TRUE(bent);
  ASSERT_GT(bent->size(), 2u);
  EXPECT_EQ(bent->tag(0), PathTag::MoveTo);
  for (std::size_t i = 1; i < bent->size(); ++i)
    EXPECT_EQ(bent->tag(i), PathTag::CubicTo) << i;
  expect_near(bent->back().end(), envelope_map_point(bent_net(), kBox, {90, 50}), 0,
              "ends on the mapped end");
}

TEST(EnvelopeWarpPath, BentArtworkStaysWithinTheToleranceOfTheTrueBend) {
  const EnvelopeNet net = bent_net();
  const Path path{PathCmd::move_to({5, 5}), PathCmd::line_to({95, 10}),
                  PathCmd::cubic_to({120, 40}, {-20, 70}, {80, 95}),
                  PathCmd::quad_to({50, 20}, {10, 90}), PathCmd::close()};
  // Every point of the true bend, densely: the source sampled, then mapped.
  std::vector<Vec2> truth;
  for (const Vec2& p : sample_path(path, 4000))
    truth.push_back(envelope_map_point(net, kBox, p));

  for (float tol : {0.5f, 0.05f}) {
    const std::optional<Path> out = envelope_warp_path(path, net, kBox, tol);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->back().tag, PathTag::Close);
    float worst = 0;
    for (const Vec2& p : sample_path(*out, 8))
      worst = std::fmax(worst, nearest(truth, p));
    // Deviation is probed at three points per piece, so allow a margin.
    EXPECT_LT(worst, 3 * tol + 0.05f) << tol;
  }
  // A tighter tolerance costs more pieces.
  EXPECT_GT(envelope_warp_path(path, net, kBox, 0.01f)->size(),
            envelope_warp_path(path, net, kBox, 1.0f)->size());
}

TEST(EnvelopeWarpPath, TolerancesOutOfRangeAreReplaced) {
  const EnvelopeNet net = bent_net();
  const Path path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({40, 90}, {60, -30}, {100, 60})};
  struct Case {
    float given;
    float meant;
  };
  const Case cases[] = {{kNaN, 0.05f}, {kInf, 0.05f}, {-kInf, 0.05f}, {0, 0.0001f}, {-3, 0.0001f}};
  for (const Case& c : cases) {
    const std::optional<Path> got = envelope_warp_path(path, net, kBox, c.given);
    const std::optional<Path> want = envelope_warp_path(path, net, kBox, c.meant);
    ASSERT_TRUE(got && want) << c.given;
    EXPECT_EQ(*got, *want) << c.given;
  }
  EXPECT_NE(*envelope_warp_path(path, net, kBox, 0.0001f),
            *envelope_warp_path(path, net, kBox, 0.05f));
}

TEST(EnvelopeWarpPath, ClosingEdgeGetsASegmentOnlyWhenItBends) {
  const Path square{PathCmd::move_to({20, 20}), PathCmd::line_to({80, 20}),
                    PathCmd::line_to({80, 80}), PathCmd::line_to({20, 80}), PathCmd::close()};
  const std::optional<Path> straight = envelope_warp_path(square, affine_net(), kBox, 0.05f);
  ASSERT_TRUE(straight);
  EXPECT_EQ(tags_of(*straight), tags_of(square));

  // Bend only the left side outwards: the closing edge (20,80)→(20,20) now
  // curves, so cubics come before the Close.
  EnvelopeNet net = envelope_from_box(kBox);
  net.at(1, 0).x -= 40;
  net.at(2, 0).x -= 40;
  envelope_coons_inner(net);
  const std::optional<Path> bent = envelope_warp_path(square, net, kBox, 0.05f);
  ASSERT_TRUE(bent);
  ASSERT_GT(bent->size(), square.size());
  EXPECT_EQ(bent->back().tag, PathTag::Close);
  EXPECT_EQ(bent->tag(bent->size() - 2), PathTag::CubicTo);
  expect_near(bent->back().end(), {}, 0, "close has no point");
  expect_near((*bent)[bent->size() - 2].p[2], (*bent)[0].p[0], 1e-4f,
              "closing piece ends at start");

  // A subpath already back at its start adds nothing before Close.
  const Path returned{PathCmd::move_to({20, 20}), PathCmd::line_to({80, 20}),
                      PathCmd::line_to({20, 20}), PathCmd::close()};
  Path open = returned;
  open.pop_back();
  const std::optional<Path> back = envelope_warp_path(returned, bent_net(), kBox, 0.05f);
  std::optional<Path> want = envelope_warp_path(open, bent_net(), kBox, 0.05f);
  ASSERT_TRUE(back && want);
  want->close();
  EXPECT_EQ(*back, *want);
}

TEST(EnvelopeWarpPath, GivesUpPastTheCommandCap) {
  const EnvelopeNet flat = envelope_from_box(kBox);
  auto zigzag = [](std::size_t lines) {
    Path p;
    p.move_to({0, 0});
    for (std::size_t i = 0; i < lines; ++i)
      p.line_to({static_cast<float>(i % 100), static_cast<float>(i % 2)});
    return p;
  };
  const std::optional<Path> at_cap =
      envelope_warp_path(zigzag(kEnvelopeMaxCommands - 1), flat, kBox, 0.05f);
  ASSERT_TRUE(at_cap);
  EXPECT_EQ(at_cap->size(), kEnvelopeMaxCommands);
  EXPECT_FALSE(envelope_warp_path(zigzag(kEnvelopeMaxCommands), flat, kBox, 0.05f));
}

TEST(EnvelopeWarpSegment, HalvesAtMostTenTimesDeep) {
  // A net folded over itself with an unreachable tolerance: every probe
  // misses, so only the depth limit stops the halving.
  EnvelopeNet net = envelope_from_box(kBox);
  net.at(1, 1) = {400, -300};
  net.at(2, 2) = {-300, 400};
  const Cubic seg{Vec2{0, 0}, Vec2{30, 90}, Vec2{70, 10}, Vec2{100, 100}};
  struct Case {
    int depth;
    std::size_t pieces;
  };
  for (const Case& c : {Case{0, 1024}, Case{9, 2}, Case{kEnvelopeMaxDepth, 1}}) {
    Path out;
    envelope_warp_segment(out, seg, false, net, kBox, 1e-9, c.depth);
    EXPECT_EQ(out.size(), c.pieces) << c.depth;
    for (PathTag t : out.tags())
      EXPECT_EQ(t, PathTag::CubicTo);
    expect_near(out.back().end(), envelope_map_point(net, kBox, {100, 100}), 0, "ends mapped");
  }
}

TEST(EnvelopeSegmentIsFlat, StraightOnlyWhereTheNetKeepsLinesStraight) {
  const Cubic line{Vec2{10, 50}, Vec2{40, 50}, Vec2{70, 50}, Vec2{100, 50}};
  EXPECT_TRUE(envelope_segment_is_flat(line, affine_net(), kBox, 1e-3));
  EXPECT_FALSE(envelope_segment_is_flat(line, bent_net(), kBox, 0.05));
  // A generous tolerance swallows the bend.
  EXPECT_TRUE(envelope_segment_is_flat(line, bent_net(), kBox, 1000));
}

}  // namespace
}  // namespace kestrova
