#include "doc/shape_merge.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Shared<Element> shape(bool filled, bool stroked, bool merge) {
  Element e;
  Shape s;
  if (filled) s.fill = Paint{SolidPaint{}};
  if (stroked) s.stroke = Stroke{};
  s.merge = merge;
  e.kind = std::move(s);
  return make_shared_record<Element>(std::move(e));
}

Element placed(const Affine& transform) {
  Element e;
  e.transform = transform;
  return e;
}

TEST(StrokeOnlyMergeShapesCount, CountsDrawnLinesOnly) {
  Element instance;
  instance.kind = SymbolInstance{};
  const std::vector<Shared<Element>> elements = {
      shape(true, true, true),    // filled merge shape
      shape(false, true, true),   // a drawn line
      shape(false, true, false),  // stroked, not merged
      shape(false, false, true),  // neither fill nor stroke
      make_shared_record<Element>(instance),
      Shared<Element>{},
  };
  EXPECT_EQ(stroke_only_merge_shapes_count(std::span(elements).first(3)), 1u);
  EXPECT_EQ(stroke_only_merge_shapes_count(elements), 1u);
  EXPECT_EQ(stroke_only_merge_shapes_count({}), 0u);
}

TEST(KeyTests, EqualsAndList) {
  const std::vector<std::uint64_t> ids{4, 9, 2};
  const KeyTest eq = key_equals(9);
  const KeyTest in = key_in_list(ids);
  const KeyTest none = key_in_list({});
  struct Case {
    std::uint64_t key;
    bool eq, in;
  };
  for (const Case c :
       {Case{9, true, true}, Case{2, false, true}, Case{5, false, false}, Case{0, false, false}}) {
    EXPECT_EQ(eq(c.key), c.eq) << c.key;
    EXPECT_EQ(in(c.key), c.in) << c.key;
    EXPECT_FALSE(none(c.key)) << c.key;
  }
}

TEST(PairPointsInLocalSpaces, CarriesPointsThroughBothInverses) {
  const std::vector<PointPairRecord> records = {
      {1, 2, {15, 25}, {4, 6}},
      {3, 2, {0, 0}, {0, 0}},  // key_a fails
      {1, 7, {1, 1}, {1, 1}},  // key_b fails
      {1, 2, {10, 20}, {0, 0}},
  };
  const Element a = placed(Affine::translate(10, 20));
  const Element b = placed(Affine::scale(2, 4));
  const auto got = pair_points_in_local_spaces(records, key_equals(1), key_equals(2), a, b);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, (Vec2{5, 5}));
  EXPECT_EQ(got[0].second, (Vec2{2, 1.5f}));
  EXPECT_EQ(got[1].first, (Vec2{0, 0}));
  EXPECT_EQ(got[1].second, (Vec2{0, 0}));
}

TEST(PairPointsInLocalSpaces, NoInverseGivesNothing) {
  const std::vector<PointPairRecord> records = {{1, 2, {15, 25}, {4, 6}}};
  struct Case {
    std::string what;
    Affine a, b;
  };
  const Case cases[] = {
      {"a scaled by 0 on one axis", Affine::scale(0, 1), Affine{}},
      {"b scaled by 0 on one axis", Affine{}, Affine::scale(3, 0)},
      {"a nearly flat", Affine::scale(1e-7f, 1e-7f), Affine{}},
      {"NaN in b", Affine{}, Affine{{kNaN, 0, 0, 1, 0, 0}}},
      {"infinite determinant", Affine{{kInf, 0, 0, 1, 0, 0}}, Affine{}},
      {"non-finite inverse", Affine{{1, 0, 0, 1, kInf, 0}}, Affine{}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(
        pair_points_in_local_spaces(records, key_equals(1), key_equals(2), placed(c.a), placed(c.b))
            .empty())
        << c.what;
  }
}

}  // namespace
}  // namespace kestrova
