#include "doc/tween_progress.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/property_table.hpp"

namespace kestrova {
namespace {

const PropertyId kX = PropertyId::element(ElementProperty::x);
const PropertyId kY = PropertyId::element(ElementProperty::y);
const PropertyId kAlpha = PropertyId::element(ElementProperty::alpha);
const PropertyId kBlur0 = PropertyId::filter(0, FilterField::blur_x);
const PropertyId kHide0 = PropertyId::filter(0, FilterField::hide_object);
const PropertyId kBlur1 = PropertyId::filter(1, FilterField::blur_x);

TEST(PropertyOrder, SortsElementPropertiesBeforeFiltersSlotBySlot) {
  std::vector<PropertyId> ids{kX, kBlur0, kAlpha, kY};
  std::stable_sort(ids.begin(), ids.end(), property_order_less);
  EXPECT_EQ(ids, (std::vector<PropertyId>{kX, kY, kAlpha, kBlur0}));

  ASSERT_EQ(property_order(kHide0), 104u);
  ASSERT_EQ(property_order(kBlur1), 105u);
  EXPECT_TRUE(property_order_less(kHide0, kBlur1));
  EXPECT_FALSE(property_order_less(kBlur1, kHide0));
  EXPECT_FALSE(property_order_less(kX, kX));
}

TEST(PropertyOrder, PropertyThenFrame) {
  struct Case {
    MotionKeyRef a, b;
    bool less;
  };
  const Case cases[] = {
      {{kY, 0}, {kX, 9}, false},
      {{kX, 9}, {kY, 0}, true},
      {{kX, 3}, {kX, 4}, true},
      {{kX, 4}, {kX, 3}, false},
      {{kX, 4}, {kX, 4}, false},
      {{kAlpha, 0xFFFFFFFFu}, {kBlur0, 0}, true},
      {{kX, 0x80000000u}, {kX, 1}, false},  // frames compare unsigned
  };
  for (const Case& c : cases)
    EXPECT_EQ(property_frame_order_less(c.a, c.b), c.less)
        << property_order(c.a.property) << "@" << c.a.frame << " < " << property_order(c.b.property)
        << "@" << c.b.frame;

  // Equal entries keep their order under a stable sort.
  std::vector<std::pair<MotionKeyRef, int>> refs{
      {{kY, 2}, 0}, {{kX, 5}, 1}, {{kY, 2}, 2}, {{kX, 1}, 3}, {{kY, 2}, 4}};
  std::stable_sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
    return property_frame_order_less(a.first, b.first);
  });
  std::vector<int> tags;
  for (const auto& r : refs)
    tags.push_back(r.second);
  EXPECT_EQ(tags, (std::vector<int>{3, 1, 0, 2, 4}));
}

TEST(TweenProgress, GroupsWithoutTheirOwnEaseFollowTheTween) {
  Tween plain;
  plain.easing = Easing::preset(EasingKind::Linear);
  const TweenProgress p = tween_progress(plain, 0.3f);
  EXPECT_FLOAT_EQ(p.base, 0.3f);
  for (float v : {p.position, p.rotation, p.scale, p.color, p.filters})
    EXPECT_EQ(v, p.base);
  EXPECT_FALSE(p.keep_area);

  Tween position_only = plain;
  position_only.keep_area = true;
  position_only.groups = {{TweenGroup::position, Easing::preset(EasingKind::QuadIn)}};
  const TweenProgress q = tween_progress(position_only, 0.5f);
  EXPECT_FLOAT_EQ(q.base, 0.5f);
  EXPECT_FLOAT_EQ(q.position, 0.25f);
  for (float v : {q.rotation, q.scale, q.color, q.filters})
    EXPECT_EQ(v, q.base);
  EXPECT_TRUE(q.keep_area);
}

TEST(TweenProgress, EachGroupTakesItsFirstEntry) {
  Tween t;
  t.easing = Easing::preset(EasingKind::QuadIn);
  t.groups = {
      {TweenGroup::filters, Easing::preset(EasingKind::Linear)},
      {TweenGroup::scale, Easing::preset(EasingKind::QuadOut)},
      {TweenGroup::filters, Easing::preset(EasingKind::QuadOut)},
  };
  const TweenProgress p = tween_progress(t, 0.5f);
  EXPECT_FLOAT_EQ(p.base, 0.25f);
  EXPECT_FLOAT_EQ(p.filters, 0.5f);
  EXPECT_FLOAT_EQ(p.scale, 0.75f);
  EXPECT_EQ(p.position, p.base);
  EXPECT_EQ(p.rotation, p.base);
  EXPECT_EQ(p.color, p.base);
}

}  // namespace
}  // namespace kestrova
