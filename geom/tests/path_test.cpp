#include "geom/path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Path from_model(const std::vector<PathCmd>& model) {
  Path p;
  for (const PathCmd& c : model)
    p.push(c);
  return p;
}

// Every way of reading the path agrees with the plain list of commands.
void expect_matches(const Path& path, const std::vector<PathCmd>& model, const std::string& step) {
  ASSERT_EQ(path.size(), model.size()) << step;
  ASSERT_EQ(path.empty(), model.empty()) << step;
  std::vector<Vec2> flat;
  for (std::size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(path.point_index(i), flat.size()) << step << " command " << i;
    ASSERT_EQ(path[i], model[i]) << step << " command " << i;
    ASSERT_EQ(path.tag(i), model[i].tag) << step << " command " << i;
    ASSERT_EQ(path.tags()[i], model[i].tag) << step << " command " << i;
    for (int k = 0; k < model[i].point_count(); ++k)
      flat.push_back(model[i].p[k]);
  }
  ASSERT_EQ(path.point_index(model.size()), flat.size()) << step;
  ASSERT_TRUE(std::equal(flat.begin(), flat.end(), path.points().begin(), path.points().end()))
      << step;
  std::size_t i = 0;
  for (auto it = path.begin(); it != path.end(); ++it, ++i) {
    ASSERT_EQ(it.index(), i) << step;
    ASSERT_EQ(*it, model[i]) << step << " iterating, command " << i;
  }
  ASSERT_EQ(i, model.size()) << step;
  if (!model.empty()) {
    ASSERT_EQ(path.back(), model.back()) << step;
  }
  ASSERT_EQ(path, from_model(model)) << step;
}

PathCmd random_cmd(std::mt19937& rng) {
  std::uniform_int_distribution<int> tag(0, 4);
  std::uniform_int_distribution<int> coord(-1000, 1000);
  PathCmd c;
  c.tag = static_cast<PathTag>(tag(rng));
  for (int k = 0; k < c.point_count(); ++k) {
    c.p[k] = {static_cast<float>(coord(rng)), static_cast<float>(coord(rng)) * 0.5f};
  }
  return c;
}

// Random edits against a plain vector; the start index kept every 32
// commands has to follow every insert and removal across those boundaries.
TEST(Path, EditsMatchAPlainListOfCommands) {
  std::mt19937 rng(20240611);
  std::vector<PathCmd> model;
  Path path;
  for (int i = 0; i < 100; ++i) {
    const PathCmd c = random_cmd(rng);
    model.push_back(c);
    path.push(c);
  }
  expect_matches(path, model, "initial pushes");

  auto pick = [&](std::size_t n) {  // 0 .. n inclusive
    return std::uniform_int_distribution<std::size_t>(0, n)(rng);
  };
  for (int step = 0; step < 600; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 6)(rng);
    std::string what;
    switch (op) {
      case 0: {
        const PathCmd c = random_cmd(rng);
        path.push(c);
        model.push_back(c);
        what = "push";
        break;
      }
      case 1: {
        if (model.empty()) continue;
        const std::size_t i = pick(model.size() - 1);
        const PathCmd c = random_cmd(rng);
        path.set(i, c);
        model[i] = c;
        what = "set " + std::to_string(i);
        break;
      }
      case 2: {
        const std::size_t i = pick(model.size());
        const PathCmd c = random_cmd(rng);
        path.insert(i, c);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), c);
        what = "insert " + std::to_string(i);
        break;
      }
      case 3: {
        const std::size_t first = pick(model.size());
        const std::size_t last = std::min(model.size(), first + pick(40));
        path.erase(first, last);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(first),
                    model.begin() + static_cast<std::ptrdiff_t>(last));
        what = "erase " + std::to_string(first) + ".." + std::to_string(last);
        break;
      }
      case 4: {
        if (model.empty()) continue;
        path.pop_back();
        model.pop_back();
        what = "pop_back";
        break;
      }
      case 5: {
        std::vector<PathCmd> extra;
        const std::size_t n = pick(70);
        for (std::size_t k = 0; k < n; ++k)
          extra.push_back(random_cmd(rng));
        path.append(from_model(extra));
        model.insert(model.end(), extra.begin(), extra.end());
        what = "append " + std::to_string(n);
        break;
      }
      case 6: {
        // Keep the size from drifting far from a few block lengths.
        if (model.size() < 200) continue;
        const std::size_t keep = pick(64);
        path.erase(keep, model.size());
        model.resize(keep);
        what = "shrink to " + std::to_string(keep);
        break;
      }
    }
    expect_matches(path, model, "step " + std::to_string(step) + ": " + what);
    if (HasFatalFailure()) return;
  }

  path.clear();
  model.clear();
  expect_matches(path, model, "clear");
  path.push(PathCmd::line_to({1, 2}));
  model.push_back(PathCmd::line_to({1, 2}));
  expect_matches(path, model, "push after clear");
}

// Pops and pushes alone never rebuild the start indexes, so they must keep
// them right on their own across several block boundaries.
TEST(Path, PopAndPushAcrossBlockBoundaries) {
  std::mt19937 rng(7);
  std::vector<PathCmd> model;
  Path path;
  for (int i = 0; i < 70; ++i) {
    model.push_back(random_cmd(rng));
    path.push(model.back());
  }
  while (model.size() > 20) {
    model.pop_back();
    path.pop_back();
    expect_matches(path, model, "pop to " + std::to_string(model.size()));
    if (HasFatalFailure()) return;
  }
  while (model.size() < 130) {
    model.push_back(random_cmd(rng));
    path.push(model.back());
    expect_matches(path, model, "push to " + std::to_string(model.size()));
    if (HasFatalFailure()) return;
  }
}

TEST(Path, AppendingHelpersAndCommandEquality) {
  Path p;
  path_move_to(p, 1, 2);
  path_line_to(p, 3, 4);
  path_quad_to(p, {5, 6}, {7, 8});
  path_cubic_to(p, {9, 10}, {11, 12}, {13, 14});
  path_close(p);
  const std::vector<PathCmd> want = {
      PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4}), PathCmd::quad_to({5, 6}, {7, 8}),
      PathCmd::cubic_to({9, 10}, {11, 12}, {13, 14}), PathCmd::close()};
  expect_matches(p, want, "helpers");
  EXPECT_EQ(p.points().size(), 7u);
  EXPECT_EQ(p.back().end(), (Vec2{}));
  EXPECT_EQ(p[3].end(), (Vec2{13, 14}));

  // Unused room does not take part in equality; NaN is never equal.
  PathCmd a = PathCmd::line_to({1, 1});
  PathCmd b = a;
  b.p[2] = {99, 99};
  EXPECT_EQ(a, b);
  EXPECT_NE(PathCmd::line_to({kNaN, 0}), PathCmd::line_to({kNaN, 0}));
}

TEST(PathTransform, MapsEveryUsedPoint) {
  const Path src{PathCmd::move_to({1, 2}),
                 PathCmd::line_to({3, 4}),
                 PathCmd::quad_to({5, 6}, {7, 8}),
                 PathCmd::cubic_to({9, 10}, {11, 12}, {13, 14}),
                 PathCmd::close(),
                 PathCmd::line_to({kInf, 0})};
  const Path before = src;
  const Affine a{{2, 1, -1, 3, 5, -7}};
  const Path got = path_transform(src, a);
  ASSERT_EQ(got.size(), src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    const PathCmd s = src[i];
    const PathCmd g = got[i];
    ASSERT_EQ(g.tag, s.tag) << i;
    for (int k = 0; k < s.point_count(); ++k) {
      const Vec2 want = a.apply(s.p[k]);
      EXPECT_EQ(g.p[k], want) << i << " point " << k;
    }
  }
  // (1, 2) ↦ (2·1 − 1·2 + 5, 1·1 + 3·2 − 7)
  EXPECT_EQ(got[0], PathCmd::move_to({5, 0}));
  EXPECT_TRUE(std::isinf(got[5].p[0].x));
  EXPECT_EQ(src, before);
  EXPECT_TRUE(path_transform(Path{}, a).empty());
}

TEST(PathBounds, Table) {
  struct Case {
    const char* name;
    Path path;
    Rect want;
  };
  const Case cases[] = {
      {"empty path", Path{}, Rect{}},
      {"only a Close", Path{PathCmd::close()}, Rect{}},
      {"NaN x is skipped on its own axis", Path{PathCmd::move_to({kNaN, 3})}, {kInf, 3, -kInf, 3}},
      {"control points count",
       Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({100, 0}, {100, 100}, {0, 100})},
       {0, 0, 100, 100}},
      {"quadratic control",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({5, -20}, {10, 0}), PathCmd::close()},
       {0, -20, 10, 0}},
      {"infinity is not skipped",
       Path{PathCmd::move_to({1, 1}), PathCmd::line_to({kInf, 2})},
       {1, 1, kInf, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_bounds(c.path), c.want) << c.name;
}

TEST(PathLerp, Table) {
  const Path a{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
               PathCmd::cubic_to({0, 2}, {4, 6}, {8, 10}), PathCmd::close()};
  const Path b{PathCmd::move_to({10, 20}), PathCmd::line_to({20, 0}),
               PathCmd::cubic_to({2, 2}, {4, 16}, {0, 0}), PathCmd::close()};
  struct Case {
    const char* name;
    Path a, b;
    float t;
    std::optional<Path> want;
  };
  const Case cases[] = {
      {"start", a, b, 0, a},
      {"end", a, b, 1, b},
      {"halfway", a, b, 0.5f,
       Path{PathCmd::move_to({5, 10}), PathCmd::line_to({15, 0}),
            PathCmd::cubic_to({1, 2}, {4, 11}, {4, 5}), PathCmd::close()}},
      {"t is not clamped", a, b, 1.5f,
       Path{PathCmd::move_to({15, 30}), PathCmd::line_to({25, 0}),
            PathCmd::cubic_to({3, 2}, {4, 21}, {-4, -5}), PathCmd::close()}},
      {"empty paths", Path{}, Path{}, 0.3f, Path{}},
      {"different command counts", a, Path{PathCmd::move_to({0, 0})}, 0.5f, std::nullopt},
      {"third commands differ in tag",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({1, 0}), PathCmd::line_to({2, 0})},
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({1, 0}), PathCmd::quad_to({1, 1}, {2, 0})},
       0.5f, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Path> got = path_lerp(c.a, c.b, c.t);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.name;
    }
  }
}

}  // namespace
}  // namespace kestrova
