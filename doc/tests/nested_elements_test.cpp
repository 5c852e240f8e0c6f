#include "doc/nested_elements.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

Shared<Element> shape(std::uint64_t id, Affine transform = {}) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = Shape{};
  return Shared<Element>::make(std::move(e));
}

// `levels` groups, each moved 1 to the right, around one shape.
Shared<Element> nested_groups(std::size_t levels) {
  Shared<Element> inner = shape(1);
  for (std::size_t i = 0; i < levels; ++i) {
    Element group;
    group.id = 100 + i;
    group.transform = Affine::translate(1, 0);
    group.color = AlphaEffect{0.5f};
    group.kind = new_group_content(200 + i, {inner});
    inner = Shared<Element>::make(std::move(group));
  }
  return inner;
}

TEST(NestedElements, GroupsOpenDownTo32Levels) {
  struct Case {
    std::size_t levels;
    bool kept;
  };
  for (const Case c : {Case{1, true}, Case{32, true}, Case{33, false}}) {
    std::vector<Shared<Element>> out;
    const std::vector<Shared<Element>> list{nested_groups(c.levels), shape(2)};
    collect_nested_elements(list, std::nullopt, NoColorEffect{}, 0, out);
    ASSERT_EQ(out.size(), c.kept ? 2u : 1u) << c.levels;
    EXPECT_TRUE(out.back().same(list[1])) << c.levels;
    if (!c.kept) continue;
    EXPECT_EQ(out[0]->id, 1u);
    EXPECT_EQ(out[0]->transform, Affine::translate(static_cast<float>(c.levels), 0)) << c.levels;
    EXPECT_NE(color_effect_style(out[0]->color), ColorEffectStyle::none);
  }
}

TEST(NestedElements, ListWithoutGroupsComesBackAsItIs) {
  const std::vector<Shared<Element>> list{shape(1), shape(2)};
  const std::vector<Shared<Element>> flat = flatten_group_elements(list);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_TRUE(flat[0].same(list[0]));
  EXPECT_TRUE(flat[1].same(list[1]));

  // A parent places every element: copies, moved.
  std::vector<Shared<Element>> placed;
  collect_nested_elements(list, Affine::translate(0, 3), NoColorEffect{}, 0, placed);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_FALSE(placed[0].same(list[0]));
  EXPECT_EQ(placed[0]->transform, Affine::translate(0, 3));
}

}  // namespace
}  // namespace kestrova
