#include "doc/display_list.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ItemBudget, ChargeTable) {
  struct Case {
    std::string name;
    ItemBudget before;
    std::uint32_t cost;
    bool want_paid;
    ItemBudget want;
  };
  const std::vector<Case> cases = {
      {"pays from a fresh budget", {}, 1, true, {kItemBudget - 1, false}},
      {"pays its last unit", {1, false}, 1, true, {0, false}},
      {"an empty budget becomes exhausted", {0, false}, 1, false, {0, true}},
      {"a cost above what is left empties it", {5, false}, 6, false, {0, true}},
      {"an exhausted budget pays nothing", {10, true}, 1, false, {0, true}},
      {"a cost of 0 is free", {3, false}, 0, true, {3, false}},
      {"the largest cost", {kItemBudget, false}, UINT32_MAX, false, {0, true}},
  };
  for (const auto& c : cases) {
    ItemBudget b = c.before;
    EXPECT_EQ(item_budget_charge(b, c.cost), c.want_paid) << c.name;
    EXPECT_EQ(b.remaining, c.want.remaining) << c.name;
    EXPECT_EQ(b.exhausted, c.want.exhausted) << c.name;
  }
}

TEST(ItemBudget, HalfAMillionLayersOfOneShapeUseItExactly) {
  // Each layer costs one and its small shape one more.
  ItemBudget b;
  for (int layer = 0; layer < 500'000; ++layer) {
    ASSERT_TRUE(item_budget_charge(b, 1)) << layer;
    ASSERT_TRUE(item_budget_charge(b, 1)) << layer;
  }
  EXPECT_EQ(b.remaining, 0u);
  EXPECT_FALSE(b.exhausted);
  EXPECT_FALSE(item_budget_charge(b, 1));  // the 500,001st layer
  EXPECT_TRUE(b.exhausted);
}

TEST(DisplayListMasks, SlotsAndModes) {
  struct Case {
    std::string name;
    std::vector<MaskMode> pushed;
    std::vector<MaskMode> want_modes;
  };
  using enum MaskMode;
  const std::vector<Case> cases = {
      {"coverage masks leave the modes empty", {coverage, coverage}, {}},
      {"coverage then luminance", {coverage, luminance}, {coverage, luminance}},
      {"alpha then coverage stops at the alpha slot", {alpha, coverage}, {alpha}},
      {"gaps are padded with coverage",
       {coverage, coverage, coverage, alpha},
       {coverage, coverage, coverage, alpha}},
  };
  for (const auto& c : cases) {
    DisplayList list;
    for (std::size_t i = 0; i < c.pushed.size(); ++i) {
      const std::uint32_t slot = display_list_push_mask_slot(
          list, {static_cast<std::uint32_t>(i % 2), static_cast<std::uint32_t>(i)}, c.pushed[i]);
      EXPECT_EQ(slot, i) << c.name;
    }
    EXPECT_EQ(list.mask_modes, c.want_modes) << c.name;
    ASSERT_EQ(list.mask_slots.size(), c.pushed.size()) << c.name;
    for (std::uint32_t s = 0; s < c.pushed.size() + 2; ++s) {
      const MaskMode want = s < c.pushed.size() ? c.pushed[s] : coverage;
      EXPECT_EQ(display_list_mask_mode(list, s), want) << c.name << " slot " << s;
    }
    // Each slot keeps the clipping it was given.
    for (std::uint32_t s = 0; s < c.pushed.size(); ++s) {
      EXPECT_EQ(list.mask_slots[s], (MaskSlot{s % 2, s})) << c.name;
    }
  }
}

TEST(DrawContextNew, WithoutCamera) {
  ItemBudget budget;
  const DrawContext c = draw_context_new(std::nullopt, budget);
  EXPECT_EQ(c.budget, &budget);
  EXPECT_FALSE(c.owner);
  EXPECT_EQ(c.mask_state, 0u);
  EXPECT_EQ(c.mask_index, 0u);
  EXPECT_FALSE(c.mask_content);
  EXPECT_FALSE(c.group);
  EXPECT_TRUE(c.transform.is_identity());
  EXPECT_TRUE(c.color.is_identity());
  EXPECT_EQ(c.depth, 0u);
  EXPECT_EQ(c.outline, 0u);
  EXPECT_FALSE(c.nine_slice);
  EXPECT_FALSE(c.camera);
  EXPECT_FALSE(c.show_outlines);
  EXPECT_FALSE(c.guide_content);
}

TEST(DrawContextNew, CameraEffectBecomesTheColourTransform) {
  AdvancedEffect adv;
  adv.multipliers = {0.5f, 1, kNaN, 0.2f};
  adv.offsets = {0.25f, 0, 0, 0.3f};

  struct Case {
    std::string name;
    ColorEffect effect;
    ColorTransform want;
  };
  const std::vector<Case> cases = {
      {"no effect", NoColorEffect{}, {}},
      {"neutral tint", TintEffect{0, {1, 1, 1, 1}}, {}},
      {"brightness -0.5 halves the colour",
       BrightnessEffect{-0.5f},
       {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}}},
      {"brightness 0.5 moves halfway to white",
       BrightnessEffect{0.5f},
       {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}}},
      {"tint keeps no alpha",
       TintEffect{0.5f, {0, 0, 1, 0}},
       {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 0}}},
      {"alpha shows no transparency", AlphaEffect{0.5f}, {}},
      {"advanced loses its alpha parts and is clamped", adv, {{0.5f, 1, 1, 1}, {0.25f, 0, 0, 0}}},
      {"brightness out of range is clamped", BrightnessEffect{-4}, {{0, 0, 0, 1}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    CameraView view;
    view.x = 12;
    view.y = 34;
    view.zoom = 2;
    view.rotation = 0.5f;
    view.color = c.effect;
    ItemBudget budget{7, false};
    const DrawContext ctx = draw_context_new(view, budget);
    EXPECT_EQ(ctx.color, c.want) << c.name;
    // The view is kept as given, alpha parts included; the walk applies it.
    ASSERT_TRUE(ctx.camera) << c.name;
    EXPECT_EQ(ctx.camera->color.index(), c.effect.index()) << c.name;
    EXPECT_EQ(ctx.camera->x, 12);
    EXPECT_EQ(ctx.camera->zoom, 2);
    EXPECT_TRUE(ctx.transform.is_identity()) << c.name;
    EXPECT_EQ(ctx.budget, &budget);
  }
}

TEST(DisplayItem, DefaultsDrawPlainly) {
  const DisplayItem item;
  EXPECT_FALSE(item.fill);
  EXPECT_FALSE(item.stroke);
  EXPECT_EQ(item.mask_state, 0u);
  EXPECT_EQ(item.mask_content, 0u);
  EXPECT_FALSE(item.group);
  EXPECT_TRUE(item.transform.is_identity());
  EXPECT_TRUE(item.color.is_identity());
  EXPECT_EQ(item.fill_rule, FillRule::NonZero);
  EXPECT_FALSE(item.guide);
  EXPECT_TRUE(item.smoothing);  // no bitmap: smooth
  EXPECT_EQ(item.outline, 0u);
}

TEST(DisplayItem, OutlivesEditsOfTheShapeItDrew) {
  Shape shape;
  shape.path = Shared<Path>::make(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0})});
  DisplayItem item;
  item.path = shape.path;
  item.image = Shared<DecodedImage>::make(DecodedImage{1, 1, {255, 0, 0, 255}});
  ASSERT_TRUE(item.path.same(shape.path));

  // The document's next edit copies the shared path instead of changing it.
  shape.path.make_mut() = Path{PathCmd::move_to({5, 5})};
  EXPECT_FALSE(item.path.same(shape.path));
  EXPECT_EQ(item.path->size(), 2u);

  // Copying a list shares, never copies, the records its items hold.
  DisplayList list;
  list.items.push_back(item);
  const DisplayList copy = list;
  EXPECT_TRUE(copy.items[0].path.same(item.path));
  EXPECT_TRUE(copy.items[0].image.same(item.image));
}

}  // namespace
}  // namespace kestrova
