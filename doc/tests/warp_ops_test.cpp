#include "doc/warp_ops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Shared<Path> shared_path(Path p) {
  return make_shared_record<Path>(std::move(p));
}

Shared<Path> square(float size) {
  return shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({size, 0}),
                          PathCmd::line_to({size, size}), PathCmd::line_to({0, size}),
                          PathCmd::close()});
}

Warp make_warp(Shared<Path> rest, std::uint32_t resolution, std::vector<WarpPin> pins) {
  Warp w;
  w.rest = std::move(rest);
  w.resolution = resolution;
  w.pins = std::move(pins);
  return w;
}

// One pin dragged by (dx, dy): the rigid move is then a plain translation.
Warp translated(Shared<Path> rest, std::uint32_t resolution, float dx, float dy) {
  return make_warp(std::move(rest), resolution, {{1, {0, 0}, {dx, dy}}});
}

void expect_near(Vec2 got, Vec2 want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

std::vector<PathTag> tags_of(const Path& p) {
  return {p.tags().begin(), p.tags().end()};
}

// ---- Pins at rest and warps without a grid

TEST(WarpOps, PinsAtRestLeaveEverythingAsDrawn) {
  const Warp w = make_warp(square(100), 8, {{1, {10, 10}, {10, 10}}, {2, {90, 50}, {90, 50}}});
  EXPECT_FALSE(warp_has_moved_pin(w));
  EXPECT_TRUE(warp_path(w).same(w.rest));
  EXPECT_EQ(warp_map_point(w, {37, 61}), (Vec2{37, 61}));
  const std::optional<WarpMesh> mesh = warp_mesh(w);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->deformed_vertices, mesh->rest_vertices);
  // Unmapping without a bend is the box test, bounds included.
  EXPECT_EQ(warp_unmap_point(w, {100, 0}), (Vec2{100, 0}));
  EXPECT_EQ(warp_unmap_point(w, {100.5f, 0}), std::nullopt);
}

TEST(WarpOps, NaNPinCountsAsMovedYetBendsNothing) {
  const Warp w = make_warp(square(100), 4, {{1, {10, 10}, {kNaN, 10}}});
  EXPECT_TRUE(warp_pin_moved(w.pins[0]));
  const Shared<Path> bent = warp_path(w);
  ASSERT_TRUE(bent);
  EXPECT_FALSE(bent.same(w.rest));
  for (const Vec2 p : bent->points()) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
  EXPECT_EQ(warp_map_point(w, {30, 70}), (Vec2{30, 70}));
}

TEST(WarpOps, WithoutAGridEveryMappingIsTheIdentity) {
  struct Case {
    std::string what;
    Shared<Path> rest;
  };
  const Case cases[] = {
      {"empty outline", shared_path(Path{})},
      {"no rest outline", Shared<Path>{}},
      {"beyond 1,000,000",
       shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2e6f, 1})})},
      {"infinite", shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({kInf, 1})})},
  };
  for (const Case& c : cases) {
    const Warp w = translated(c.rest, 8, 5, 5);
    EXPECT_FALSE(warp_mesh(w)) << c.what;
    EXPECT_FALSE(warp_mesh_triangulated(w)) << c.what;
    EXPECT_FALSE(bitmap_warp_mesh(w)) << c.what;
    EXPECT_TRUE(warp_path(w).same(c.rest)) << c.what;
    EXPECT_EQ(warp_map_point(w, {3, 4}), (Vec2{3, 4})) << c.what;
    EXPECT_EQ(warp_unmap_point(w, {3, 4}), std::nullopt) << c.what;
  }
}

// ---- The mesh and single points

TEST(WarpOps, MeshVerticesFollowThePins) {
  // 2 x 2 grid; one corner pinned, the opposite one dragged by (10, 0).
  const Warp w = make_warp(square(100), 2, {{1, {0, 0}, {0, 0}}, {2, {100, 100}, {110, 100}}});
  const auto tri = warp_mesh_triangulated(w);
  ASSERT_TRUE(tri);
  const WarpMesh& mesh = tri->first;
  EXPECT_EQ(mesh.grid, (WarpGrid{0, 0, 100, 100, 2, 2}));
  EXPECT_EQ(tri->second, warp_grid_triangles(mesh.grid));
  ASSERT_EQ(mesh.rest_vertices.size(), 9u);
  ASSERT_EQ(mesh.deformed_vertices.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    const Vec2 r = mesh.rest_vertices[i];
    EXPECT_EQ(mesh.deformed_vertices[i], warp_point_rigid_mls(w.pins, r.x, r.y)) << i;
    // A grid vertex lands exactly on its deformed vertex.
    EXPECT_EQ(warp_map_point(w, r), mesh.deformed_vertices[i]) << i;
  }
  EXPECT_EQ(mesh.deformed_vertices[8], (Vec2{110, 100}));
  EXPECT_EQ(mesh.deformed_vertices[0], (Vec2{0, 0}));

  const Shared<WarpMesh> shared = bitmap_warp_mesh(w);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->deformed_vertices, mesh.deformed_vertices);
}

TEST(MeshMapPoint, DegenerateAndOutOfRangeTriangles) {
  WarpMesh mesh;
  mesh.rest_vertices = {{0, 0}, {10, 0}, {20, 0}, {0, 10}};
  mesh.deformed_vertices = {{1, 2}, {10, 0}, {20, 0}, {0, 30}};
  struct Case {
    std::string what;
    WarpTriangle t;
    Vec2 p;
    Vec2 want;
  };
  const Case cases[] = {
      {"collinear rest corners move with the first", {0, 1, 2}, {5, 5}, {6, 7}},
      {"all corners on one spot", {1, 1, 1}, {5, 5}, {5, 5}},
      {"indices past the end stand for the origin", {9, 9, 9}, {5, 5}, {5, 5}},
      {"a proper triangle interpolates", {0, 1, 3}, {0, 5}, {0.5f, 16}},
      {"at a corner: exactly its deformed vertex", {0, 1, 3}, {10, 0}, {10, 0}},
      {"a NaN point is kept", {0, 1, 3}, {kNaN, 1}, {kNaN, 1}},
  };
  for (const Case& c : cases) {
    const Vec2 got = mesh_map_point(mesh, c.t, c.p);
    if (std::isnan(c.want.x)) {
      EXPECT_TRUE(std::isnan(got.x)) << c.what;
      EXPECT_EQ(got.y, c.want.y) << c.what;
    } else {
      expect_near(got, c.want, 1e-5f, c.what);
    }
  }
}

TEST(WarpOps, UnmapUndoesMap) {
  const Warp w = make_warp(
      square(100), 4, {{1, {0, 0}, {0, 0}}, {2, {100, 0}, {100, 0}}, {3, {50, 100}, {70, 90}}});
  for (const Vec2 p : {Vec2{10, 10}, Vec2{50, 50}, Vec2{73, 12}, Vec2{99, 99}, Vec2{1, 80}}) {
    const Vec2 bent = warp_map_point(w, p);
    const std::optional<Vec2> back = warp_unmap_point(w, bent);
    ASSERT_TRUE(back) << p.x << "," << p.y;
    expect_near(*back, p, 1e-3f, "round trip");
  }
  // Far outside the bent mesh.
  EXPECT_EQ(warp_unmap_point(w, {500, 500}), std::nullopt);
  EXPECT_EQ(warp_unmap_point(w, {kNaN, 0}), std::nullopt);

  // The middle of a shared diagonal, whichever triangle takes it.
  const std::optional<WarpMesh> mesh = warp_mesh(w);
  ASSERT_TRUE(mesh);
  const Vec2 d = (mesh->deformed_vertices[0] + mesh->deformed_vertices[6]) * 0.5f;
  const std::optional<Vec2> r = warp_unmap_point(w, d);
  ASSERT_TRUE(r);
  expect_near(*r, (mesh->rest_vertices[0] + mesh->rest_vertices[6]) * 0.5f, 1e-3f, "diagonal");
}

// ---- Tweening

TEST(WarpLerp, BlendsPinsById) {
  const Shared<Path> rest = square(100);
  Warp a = make_warp(rest, 8, {{1, {0, 0}, {0, 0}}, {2, {50, 50}, {50, 50}}, {3, {9, 9}, {9, 9}}});
  a.outline_hash = 77;
  a.shown = true;
  // b lists the pins in another order, repeats id 2 and lacks id 3.
  const Warp b =
      make_warp(rest, 8, {{2, {50, 50}, {70, 50}}, {1, {0, 0}, {0, 10}}, {2, {50, 50}, {0, 0}}});
  const std::optional<Warp> mid = warp_lerp(a, b, 0.5f);
  ASSERT_TRUE(mid);
  EXPECT_TRUE(mid->rest.same(rest));
  EXPECT_EQ(mid->resolution, 8u);
  EXPECT_EQ(mid->outline_hash, 77u);
  EXPECT_TRUE(mid->shown);
  ASSERT_EQ(mid->pins.size(), 3u);
  EXPECT_EQ(mid->pins[0], (WarpPin{1, {0, 0}, {0, 5}}));
  EXPECT_EQ(mid->pins[1], (WarpPin{2, {50, 50}, {60, 50}}));  // the first pin 2 of b
  EXPECT_EQ(mid->pins[2], (WarpPin{3, {9, 9}, {9, 9}}));
  // t is not clamped.
  EXPECT_EQ(warp_lerp(a, b, 2.0f)->pins[1].at, (Vec2{90, 50}));
}

TEST(WarpLerp, NeedsTheSameRestAndResolution) {
  const Shared<Path> rest = square(100);
  const Warp a = make_warp(rest, 8, {});
  struct Case {
    std::string what;
    Warp b;
    bool blends;
  };
  const Case cases[] = {
      {"same record", make_warp(rest, 8, {}), true},
      {"equal commands in another record", make_warp(square(100), 8, {}), true},
      {"other outline", make_warp(square(90), 8, {}), false},
      {"a prefix of the outline",
       make_warp(shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0})}), 8, {}),
       false},
      {"no outline", make_warp(Shared<Path>{}, 8, {}), false},
      {"other resolution", make_warp(rest, 9, {}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(warp_lerp(a, c.b, 0.5f).has_value(), c.blends) << c.what;
}

// ---- The bent outline

TEST(WarpPath, StraightEdgesGainPointsAtCrossings) {
  // 4 x 4 grid of 25-unit cells; everything moves by (5, 3).
  const Shared<Path> rest =
      shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 100}),
                       PathCmd::move_to({0, 30}), PathCmd::line_to({100, 30})});
  const Warp w = translated(rest, 4, 5, 3);
  const Shared<Path> bent = warp_path(w);
  ASSERT_TRUE(bent);
  using T = PathTag;
  // The first edge runs along diagonals and through vertices; the second
  // crosses three grid lines and four diagonals.
  EXPECT_EQ(tags_of(*bent), (std::vector<T>{T::MoveTo, T::LineTo, T::LineTo, T::LineTo, T::LineTo,
                                            T::MoveTo, T::LineTo, T::LineTo, T::LineTo, T::LineTo,
                                            T::LineTo, T::LineTo, T::LineTo, T::LineTo}));
  const std::vector<float> first{0.25f, 0.5f, 0.75f, 1};
  const std::vector<float> second{0.2f, 0.25f, 0.3f, 0.5f, 0.7f, 0.75f, 0.8f, 1};
  for (std::size_t i = 0; i < first.size(); ++i) {
    const float s = first[i];
    expect_near((*bent)[1 + i].p[0], {100 * s + 5, 100 * s + 3}, 1e-3f, "first edge");
  }
  for (std::size_t i = 0; i < second.size(); ++i) {
    expect_near((*bent)[6 + i].p[0], {100 * second[i] + 5, 33}, 1e-3f, "second edge");
  }
  expect_near((*bent)[0].p[0], {5, 3}, 1e-4f, "first move");
  expect_near((*bent)[5].p[0], {5, 33}, 1e-4f, "second move");
}

TEST(WarpPath, CloseDrawsTheClosingEdgeWhenItIsOpen) {
  const Warp w = translated(square(100), 2, 1, 2);
  const Shared<Path> bent = warp_path(w);
  ASSERT_TRUE(bent);
  using T = PathTag;
  // Each side of the 2 x 2 square crosses the middle line once; the square
  // is closed back at its start with its own drawn edge, then Close.
  EXPECT_EQ(tags_of(*bent), (std::vector<T>{T::MoveTo, T::LineTo, T::LineTo, T::LineTo, T::LineTo,
                                            T::LineTo, T::LineTo, T::LineTo, T::LineTo, T::Close}));
  expect_near((*bent)[8].p[0], {1, 2}, 1e-4f, "closing edge back at the start");

  // A subpath that already ends at its start closes without an extra edge.
  const Shared<Path> closed =
      shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
                       PathCmd::line_to({0, 10}), PathCmd::line_to({0, 0}), PathCmd::close()});
  const Shared<Path> bent2 = warp_path(translated(closed, 2, 1, 2));
  ASSERT_TRUE(bent2);
  EXPECT_EQ(bent2->tags().back(), T::Close);
  EXPECT_NE(bent2->tags()[bent2->size() - 2], T::Close);
  expect_near((*bent2)[bent2->size() - 2].p[0], {1, 2}, 1e-4f, "last drawn point");
}

TEST(WarpPath, CurvesAreCutIntoAtMost32Pieces) {
  // Cells 500 x 10 (step 5); a control polygon of about 10,000 units.
  const Shared<Path> rest =
      shared_path(Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({5000, 0}, {0, 10}, {0, 10})});
  const Warp w = translated(rest, 10, 5, 3);
  const Shared<Path> bent = warp_path(w);
  ASSERT_TRUE(bent);
  ASSERT_EQ(bent->size(), 33u);
  for (std::size_t i = 1; i < 33; ++i)
    EXPECT_EQ(bent->tag(i), PathTag::CubicTo);
  expect_near(bent->back().end(), {5, 13}, 1e-3f, "ends at the bent end point");

  // Bounds 16 x 8 at resolution 2: cells 8 x 8, step 4; a quadratic whose
  // polygon is 16 long gets 4 even pieces.
  const Shared<Path> q = shared_path(
      Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({8, 0}, {16, 0}), PathCmd::move_to({0, 8})});
  const Shared<Path> bq = warp_path(translated(q, 2, 0, 0.5f));
  ASSERT_TRUE(bq);
  ASSERT_EQ(bq->size(), 6u);
  const float ends[] = {4, 8, 12, 16};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bq->tag(1 + i), PathTag::QuadTo);
    expect_near((*bq)[1 + i].p[1], {ends[i], 0.5f}, 1e-4f, "quad piece end");
  }
}

// Zig-zag lines that cross many grid lines and diagonals each.
Shared<Path> zigzag(std::size_t lines) {
  Path p;
  p.move_to({0, 0});
  for (std::size_t i = 0; i < lines; ++i) {
    p.line_to({i % 2 == 0 ? 100.0f : 0.0f, static_cast<float>((i * 37) % 101)});
  }
  return shared_path(std::move(p));
}

TEST(WarpPath, LongOutlinesAreSubdividedOnlyWithinTheOutputCap) {
  struct Case {
    std::string what;
    std::size_t lines;
    std::uint32_t resolution;
    bool subdivided;
  };
  const Case cases[] = {
      {"12,500 commands are always cut", 12'499, 48, true},
      {"12,501 commands estimated above 400,000", 12'500, 48, false},
      {"15,000 lines on a 48 x 48 grid", 15'000, 48, false},
      {"13,000 lines on a 2 x 2 grid stay within the estimate", 13'000, 2, true},
  };
  for (const Case& c : cases) {
    const Shared<Path> rest = zigzag(c.lines);
    const Warp w = translated(rest, c.resolution, 2, 1);
    const Shared<Path> bent = warp_path(w);
    ASSERT_TRUE(bent) << c.what;
    if (c.subdivided) {
      EXPECT_GT(bent->size(), rest->size()) << c.what;
      continue;
    }
    ASSERT_EQ(bent->size(), rest->size()) << c.what;
    EXPECT_TRUE(std::equal(bent->tags().begin(), bent->tags().end(), rest->tags().begin()));
    for (std::size_t i = 0; i < rest->size(); i += 997) {
      expect_near((*bent)[i].p[0], (*rest)[i].p[0] + Vec2{2, 1}, 1e-3f, c.what);
    }
  }
}

TEST(WarpPath, ResolutionOutOfRangeIsHeldTo48) {
  const Warp a = translated(square(100), 100, 1, 1);
  const Warp b = translated(square(100), 48, 1, 1);
  const Shared<Path> pa = warp_path(a);
  const Shared<Path> pb = warp_path(b);
  ASSERT_TRUE(pa && pb);
  EXPECT_EQ(*pa, *pb);
  EXPECT_EQ(warp_mesh(a)->grid.columns, 48u);
}

// ---- Re-basing

TEST(WarpRebased, RestsThePinsWhereTheyStand) {
  struct Case {
    std::uint32_t resolution;
    std::uint32_t want;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{17, 17}, Case{100, 48}}) {
    Warp w = make_warp(square(100), c.resolution, {{4, {1, 2}, {3, 4}}, {2, {5, 6}, {5, 6}}});
    w.shown = true;
    const Shared<Path> current =
        shared_path(Path{PathCmd::move_to({-1, -1}), PathCmd::line_to({7, 9})});
    const Warp r = warp_rebased(w, current);
    EXPECT_TRUE(r.rest.same(current));
    EXPECT_EQ(r.outline_hash, path_hash(*current));
    EXPECT_EQ(r.resolution, c.want);
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.pins, (std::vector<WarpPin>{{4, {3, 4}, {3, 4}}, {2, {5, 6}, {5, 6}}}));
    EXPECT_TRUE(warp_path(r).same(current));
  }
}

// ---- Repair

Shared<Path> lines_and_closes(std::size_t lines, std::size_t closes) {
  Path p;
  p.move_to({0, 0});
  for (std::size_t i = 1; i < lines; ++i)
    p.line_to({static_cast<float>(i % 50), static_cast<float>(i % 7)});
  for (std::size_t i = 0; i < closes; ++i)
    p.close();
  return shared_path(std::move(p));
}

std::vector<WarpPin> valid_pins(std::size_t n) {
  std::vector<WarpPin> pins;
  for (std::size_t i = 0; i < n; ++i) {
    const float f = static_cast<float>(i);
    pins.push_back({i + 1, {f, f}, {f + 1, f}});
  }
  return pins;
}

TEST(WarpSanitized, RepairsOrDrops) {
  struct Case {
    std::string what;
    Warp warp;
    bool usable;
    std::uint32_t resolution;        // when usable
    std::vector<std::uint64_t> ids;  // pins kept, when usable
  };
  const Case cases[] = {
      {"empty outline", make_warp(shared_path(Path{}), 8, {}), false, 0, {}},
      {"no outline", make_warp(Shared<Path>{}, 8, {}), false, 0, {}},
      {"20,001 drawn commands", make_warp(lines_and_closes(20'001, 0), 8, {}), false, 0, {}},
      {"20,000 drawn commands and closes",
       make_warp(lines_and_closes(20'000, 500), 8, {}),
       true,
       8,
       {}},
      {"resolution 0", make_warp(square(10), 0, {}), true, 2, {}},
      {"resolution 100", make_warp(square(10), 100, {}), true, 48, {}},
      {"repeated id",
       make_warp(square(10), 8, {{7, {1, 1}, {1, 1}}, {7, {2, 2}, {2, 2}}}),
       true,
       8,
       {7}},
      {"a dropped pin still takes its id",
       make_warp(square(10), 8, {{1, {0, 0}, {kNaN, 0}}, {2, {0, 0}, {0, 0}}, {1, {3, 3}, {3, 3}}}),
       true,
       8,
       {2}},
      {"coordinate limits",
       make_warp(square(10), 8,
                 {{1, {1e6f, -1e6f}, {0, 0}},
                  {2, {0, 0}, {1'000'001, 0}},
                  {3, {0, kInf}, {0, 0}},
                  {4, {0, 0}, {0, -kInf}},
                  {5, {0, 0}, {0, 0}}}),
       true,
       8,
       {1, 5}},
  };
  for (const Case& c : cases) {
    Warp w = c.warp;
    ASSERT_EQ(warp_sanitized(w), c.usable) << c.what;
    if (!c.usable) continue;
    EXPECT_EQ(w.resolution, c.resolution) << c.what;
    std::vector<std::uint64_t> ids;
    for (const WarpPin& p : w.pins)
      ids.push_back(p.id);
    EXPECT_EQ(ids, c.ids) << c.what;
    EXPECT_TRUE(w.rest.same(c.warp.rest)) << c.what;
  }
}

TEST(WarpSanitized, KeepsTheFirst128Pins) {
  Warp w = make_warp(square(10), 8, valid_pins(200));
  ASSERT_TRUE(warp_sanitized(w));
  ASSERT_EQ(w.pins.size(), 128u);
  EXPECT_EQ(w.pins.front().id, 1u);
  EXPECT_EQ(w.pins.back().id, 128u);
  const Warp once = w;
  ASSERT_TRUE(warp_sanitized(w));  // a repaired warp passes unchanged
  EXPECT_EQ(w.pins, once.pins);
  EXPECT_EQ(w.resolution, once.resolution);
}

TEST(WarpRepair, ASoundWarpStaysTheSameRecord) {
  Shared<Warp> sound = make_shared_record<Warp>(make_warp(square(10), 8, valid_pins(3)));
  const Shared<Warp> before = sound;
  EXPECT_TRUE(warp_repair(sound));
  EXPECT_TRUE(sound.same(before));

  Shared<Warp> wild = make_shared_record<Warp>(make_warp(square(10), 100, valid_pins(3)));
  const Shared<Warp> held = wild;
  EXPECT_TRUE(warp_repair(wild));
  EXPECT_FALSE(wild.same(held));
  EXPECT_EQ(wild->resolution, 48u);
  EXPECT_EQ(held->resolution, 100u);  // the other holder keeps what it had

  Shared<Warp> unusable = make_shared_record<Warp>(make_warp(shared_path(Path{}), 8, {}));
  const Shared<Warp> kept = unusable;
  EXPECT_FALSE(warp_repair(unusable));
  EXPECT_TRUE(unusable.same(kept));
  Shared<Warp> none;
  EXPECT_FALSE(warp_repair(none));
}

}  // namespace
}  // namespace kestrova
