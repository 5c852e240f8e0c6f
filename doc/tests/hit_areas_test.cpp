#include "doc/hit_areas.hpp"
#include "doc/tests/scene_fixtures.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

using namespace fixture;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Layer layer(std::uint64_t id, std::vector<Shared<Keyframe>> keys,
            LayerKind kind = LayerKind::Normal) {
  Layer l;
  l.id = id;
  l.kind = kind;
  l.keyframes = std::move(keys);
  return l;
}

Timeline timeline_of(std::vector<Shared<Layer>> layers) {
  Timeline t;
  t.layers = std::move(layers);
  return t;
}

Shared<Symbol> symbol(std::uint64_t id, std::vector<Shared<Layer>> layers, SymbolKind kind) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

std::vector<std::uint64_t> element_ids(const DisplayList& list) {
  std::vector<std::uint64_t> ids;
  for (const DisplayItem& item : list.items)
    ids.push_back(item.element_id);
  return ids;
}

DisplayItem item(std::uint64_t element_id) {
  DisplayItem i;
  i.element_id = element_id;
  return i;
}

// ---- display_list_append

TEST(DisplayListAppend, EmptySourceOnlyCarriesTruncation) {
  struct Case {
    bool target_truncated;
    bool source_truncated;
    bool expected;
  };
  for (const Case c :
       {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
    DisplayList target;
    target.items = {item(1), item(2)};
    target.mask_slots = {MaskSlot{}};
    target.mask_modes = {MaskMode::alpha};
    target.groups.resize(1);
    target.links = {DisplayLink{1, {}}};
    target.truncated = c.target_truncated;
    DisplayList source;
    source.truncated = c.source_truncated;

    display_list_append(target, source);
    EXPECT_EQ(element_ids(target), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(target.mask_slots.size(), 1u);
    EXPECT_EQ(target.mask_modes, std::vector<MaskMode>{MaskMode::alpha});
    EXPECT_EQ(target.groups.size(), 1u);
    EXPECT_EQ(target.links.size(), 1u);
    EXPECT_EQ(target.truncated, c.expected);
  }
}

TEST(DisplayListAppend, SourceReferencesMoveToWhereTheyLand) {
  DisplayList target;
  target.items = {item(1), item(2), item(3)};
  target.mask_slots = {MaskSlot{}, MaskSlot{}};
  target.groups.resize(1);

  DisplayList source;
  // Slot 0 is the source's own mask; slot 1 a mask clipped by it.
  source.mask_slots = {MaskSlot{0, 0}, MaskSlot{1, 0}};
  source.mask_modes = {MaskMode::coverage, MaskMode::luminance};
  DisplayGroup masked_group;
  masked_group.mask_state = 1;
  masked_group.mask_index = 1;
  masked_group.opacity = 0.5f;
  masked_group.blend = BlendMode::multiply;
  DisplayGroup inner;
  inner.parent = 0;
  source.groups = {masked_group, inner};
  DisplayItem mask_art = item(10);
  mask_art.mask_content = 1;
  mask_art.mask_slot = 0;
  DisplayItem clipped = item(11);
  clipped.mask_state = 1;
  clipped.mask_index = 0;
  clipped.group = 1;
  DisplayItem plain = item(12);
  plain.mask_index = 5;  // not masked: the index means nothing and stays
  plain.mask_slot = 7;
  source.items = {mask_art, clipped, plain};
  source.links = {DisplayLink{1, {}}};

  display_list_append(target, source);

  ASSERT_EQ(target.mask_slots.size(), 4u);
  EXPECT_EQ(target.mask_slots[2], (MaskSlot{0, 0}));
  EXPECT_EQ(target.mask_slots[3], (MaskSlot{1, 2}));
  EXPECT_EQ(target.mask_modes, (std::vector<MaskMode>{MaskMode::coverage, MaskMode::coverage,
                                                      MaskMode::coverage, MaskMode::luminance}));
  ASSERT_EQ(target.groups.size(), 3u);
  EXPECT_FALSE(target.groups[1].parent.has_value());
  EXPECT_EQ(target.groups[1].mask_state, 1u);
  EXPECT_EQ(target.groups[1].mask_index, 3u);
  EXPECT_EQ(target.groups[1].opacity, 0.5f);
  EXPECT_EQ(target.groups[1].blend, BlendMode::multiply);
  EXPECT_EQ(target.groups[2].parent, std::optional<std::uint32_t>(1));

  ASSERT_EQ(element_ids(target), (std::vector<std::uint64_t>{1, 2, 3, 10, 11, 12}));
  EXPECT_EQ(target.items[3].mask_content, 1u);
  EXPECT_EQ(target.items[3].mask_slot, 2u);
  EXPECT_FALSE(target.items[3].group.has_value());
  EXPECT_EQ(target.items[4].mask_state, 1u);
  EXPECT_EQ(target.items[4].mask_index, 2u);  // clipped by the source's slot 0
  EXPECT_EQ(target.items[4].group, std::optional<std::uint32_t>(2));
  EXPECT_EQ(target.items[5].mask_index, 5u);
  EXPECT_EQ(target.items[5].mask_slot, 7u);
  ASSERT_EQ(target.links.size(), 1u);
  EXPECT_EQ(target.links[0].item, 4u);
}

TEST(DisplayListAppend, MaskModesStopAtTheNewSlotCount) {
  DisplayList target;
  target.mask_slots = {MaskSlot{}};
  target.mask_modes = {MaskMode::alpha};
  DisplayList source;
  source.mask_slots = {MaskSlot{}};
  // A mode for a slot the source does not have.
  source.mask_modes = {MaskMode::luminance, MaskMode::alpha};

  display_list_append(target, source);
  EXPECT_EQ(target.mask_slots.size(), 2u);
  EXPECT_EQ(target.mask_modes, (std::vector<MaskMode>{MaskMode::alpha, MaskMode::luminance}));
}

// ---- button_hit_display_list

TEST(HitArea, HitFrameDependsOnTheButtonsLength) {
  struct Case {
    const char* name;
    std::vector<Shared<Layer>> layers;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"three frames: Up",
       {share(layer(1, {key(0, 1, {shape(10)}), key(1, 2, {shape(11)})}))},
       {10}},
      {"four frames: Hit",
       {share(layer(1, {key(0, 3, {shape(10)}), key(3, 1, {shape(13)})}))},
       {13}},
      {"six frames: Hit",
       {share(layer(1, {key(0, 3, {shape(10)}), key(3, 3, {shape(13)})}))},
       {13}},
      {"frame 3 an empty span", {share(layer(1, {key(0, 3, {shape(10)}), key(3, 1, {})}))}, {}},
      {"length from another layer",
       {share(layer(1, {key(0, 1, {shape(10)})})), share(layer(2, {key(0, 4, {})}))},
       {}},
      {"last keyframe of duration 0 counts one frame",
       {share(layer(1, {key(0, 3, {shape(10)}), key(3, 0, {shape(13)})}))},
       {13}},
  };
  const Document doc;
  for (const Case& c : cases) {
    ItemBudget budget;
    const DisplayList list =
        button_hit_display_list(doc, timeline_of(c.layers), Affine::translate(5, 7), budget);
    EXPECT_EQ(element_ids(list), c.expected) << c.name;
    for (const DisplayItem& i : list.items)
      EXPECT_EQ(i.transform, Affine::translate(5, 7)) << c.name;
    EXPECT_FALSE(list.truncated) << c.name;
  }
}

TEST(HitArea, MasksAndGuidesNeitherClipNorShow) {
  Layer mask = layer(1, {key(0, 4, {shape(10)})}, LayerKind::Mask);
  Layer masked = layer(2, {key(0, 4, {shape(20)})});
  masked.parent = 1;
  masked.opacity = 0.5f;  // an opacity group inside the mask
  Layer guide = layer(3, {key(0, 4, {shape(30)})}, LayerKind::Guide);
  Layer plain = layer(4, {key(0, 4, {shape(40)})});
  const Timeline t = timeline_of({share(mask), share(masked), share(guide), share(plain)});
  const Document doc;
  ItemBudget budget;
  const DisplayList list = button_hit_display_list(doc, t, Affine{}, budget);

  std::vector<std::uint64_t> ids = element_ids(list);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{20, 40}));
  for (const DisplayItem& i : list.items) {
    EXPECT_EQ(i.mask_state, 0u);
    EXPECT_EQ(i.mask_content, 0u);
    EXPECT_FALSE(i.guide);
  }
  ASSERT_FALSE(list.groups.empty());
  for (const DisplayGroup& g : list.groups)
    EXPECT_EQ(g.mask_state, 0u);
  EXPECT_TRUE(list.links.empty());
}

TEST(HitArea, ExhaustedBudgetGivesATruncatedList) {
  const Timeline t = timeline_of({share(layer(1, {key(0, 1, {shape(10)})}))});
  const Document doc;
  ItemBudget budget{0, true};
  const DisplayList list = button_hit_display_list(doc, t, Affine{}, budget);
  EXPECT_TRUE(list.items.empty());
  EXPECT_TRUE(list.truncated);
}

// ---- tint_display_list

TEST(HitArea, TintOpacityIsHeldToOneUnit) {
  struct Case {
    float alpha;
    float opacity;
  };
  const Case cases[] = {{2, 1}, {kNaN, 1}, {kInf, 1}, {-kInf, 1}, {-1, 0}, {0.35f, 0.35f}};
  for (const Case c : cases) {
    const DisplayList tinted = tint_display_list(DisplayList{}, {0, 1, 0, 1}, c.alpha);
    ASSERT_EQ(tinted.groups.size(), 1u) << c.alpha;
    EXPECT_EQ(tinted.groups[0].opacity, c.opacity) << c.alpha;
    EXPECT_FALSE(tinted.groups[0].parent.has_value());
    EXPECT_EQ(tinted.groups[0].mask_state, 0u);
    EXPECT_EQ(tinted.groups[0].blend, BlendMode::normal);
  }
}

TEST(HitArea, TintDrawsAFlatSilhouetteInOneGroup) {
  DisplayList list;
  DisplayGroup filtered;
  filtered.opacity = 0.25f;
  filtered.blend = BlendMode::screen;
  filtered.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{}});
  DisplayGroup inner;
  inner.parent = 0;
  inner.opacity = 0.5f;
  list.groups = {filtered, inner};
  DisplayItem grouped = item(1);
  grouped.group = 1;
  grouped.color.multipliers = {0.5f, 0.5f, 0.5f, 0.5f};
  DisplayItem loose = item(2);
  loose.outline = 1;
  list.items = {grouped, loose};

  const Rgba color{0.25f, 0.5f, 0.75f, 0.1f};
  const DisplayList tinted = tint_display_list(list, color, 0.35f);

  ASSERT_EQ(tinted.groups.size(), 3u);
  EXPECT_EQ(tinted.groups[0].opacity, 0.35f);
  EXPECT_EQ(tinted.groups[1].parent, std::optional<std::uint32_t>(0));
  EXPECT_EQ(tinted.groups[2].parent, std::optional<std::uint32_t>(1));
  for (std::size_t g = 1; g < 3; ++g) {
    EXPECT_EQ(tinted.groups[g].opacity, 1) << g;
    EXPECT_EQ(tinted.groups[g].blend, BlendMode::normal) << g;
    EXPECT_TRUE(!tinted.groups[g].filters || tinted.groups[g].filters->empty()) << g;
  }
  ColorTransform silhouette;
  silhouette.multipliers = {0, 0, 0, 1};
  silhouette.offsets = {0.25f, 0.5f, 0.75f, 0};
  ASSERT_EQ(element_ids(tinted), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(tinted.items[0].group, std::optional<std::uint32_t>(2));
  EXPECT_EQ(tinted.items[1].group, std::optional<std::uint32_t>(0));
  for (const DisplayItem& i : tinted.items) {
    EXPECT_EQ(i.color, silhouette);
    EXPECT_EQ(i.outline, 0u);
  }
  // Any colour comes out as the tint, with the item's own alpha.
  EXPECT_EQ(apply_color_transform(tinted.items[0].color, {0.9f, 0.1f, 0.3f, 0.6f}),
            (Rgba{0.25f, 0.5f, 0.75f, 0.6f}));
}

// ---- hit_area_overlay

Document overlay_document() {
  Document doc;
  // Four frames: frame 3 is the Hit frame.
  doc.library.push_back(symbol(200,
                               {share(layer(1, {key(0, 3, {shape(90)}), key(3, 1, {shape(91)})}))},
                               SymbolKind::Button));
  doc.library.push_back(
      symbol(201, {share(layer(2, {key(0, 1, {shape(92)})}))}, SymbolKind::MovieClip));
  Scene scene;
  scene.timeline = timeline_of(
      {share(layer(5, {key(0, 1,
                           {instance(10, 200, Affine::translate(100, 0)), instance(11, 201),
                            instance(12, 200, Affine::translate(0, 50)), instance(13, 999)})}))});
  doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  return doc;
}

TEST(HitArea, OverlayShowsEachInteractiveButtonsHitFrame) {
  const Document doc = overlay_document();
  PlayerState player;
  const Rgba color{1, 0, 1, 1};
  const DisplayList overlay = hit_area_overlay(doc, player, color, 0.35f);

  // One tinted group and hit item per button; the movie clip and the
  // instance of a missing symbol add nothing.
  ASSERT_EQ(element_ids(overlay).size(), 2u);
  ASSERT_EQ(overlay.groups.size(), 2u);
  EXPECT_EQ(overlay.items[0].transform, Affine::translate(100, 0));
  EXPECT_EQ(overlay.items[1].transform, Affine::translate(0, 50));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(overlay.groups[i].opacity, 0.35f);
    EXPECT_EQ(overlay.items[i].group, std::optional<std::uint32_t>(i));
    EXPECT_EQ(overlay.items[i].color.offsets, (std::array<float, 4>{1, 0, 1, 0}));
  }
  EXPECT_FALSE(overlay.truncated);

  // A button a script hid cannot be hit, so it has no hit area.
  player.instances[{10}].visible = InstanceVisibility::hidden;
  const DisplayList without_hidden = hit_area_overlay(doc, player, color, 0.35f);
  ASSERT_EQ(without_hidden.items.size(), 1u);
  EXPECT_EQ(without_hidden.items[0].transform, Affine::translate(0, 50));
}

TEST(HitArea, ButtonWhoseSymbolWasDeletedAddsNothing) {
  Document doc = overlay_document();
  doc.library.erase(doc.library.begin());  // the button symbol
  const DisplayList overlay = hit_area_overlay(doc, PlayerState{}, {1, 0, 0, 1}, 0.35f);
  EXPECT_TRUE(overlay.items.empty());
  EXPECT_TRUE(overlay.groups.empty());
  EXPECT_FALSE(overlay.truncated);
}

TEST(HitArea, OverlayOfAMissingSceneIsEmpty) {
  const Document doc = overlay_document();
  PlayerState player;
  player.scene = 4;
  const DisplayList overlay = hit_area_overlay(doc, player, {1, 0, 0, 1}, 0.35f);
  EXPECT_TRUE(overlay.items.empty());
  EXPECT_FALSE(overlay.truncated);
}

// ---- set_instance_state_property

struct StateView {
  std::optional<float> x = {};
  std::optional<float> y = {};
  std::optional<float> rotation = {};
  std::optional<float> scale_x = {};
  std::optional<float> scale_y = {};
  std::optional<float> alpha = {};
  InstanceVisibility visible = InstanceVisibility::unset;
};

void expect_state(const InstanceState& s, const StateView& want, const char* name) {
  EXPECT_EQ(s.x, want.x) << name;
  EXPECT_EQ(s.y, want.y) << name;
  EXPECT_EQ(s.rotation, want.rotation) << name;
  EXPECT_EQ(s.scale_x, want.scale_x) << name;
  EXPECT_EQ(s.scale_y, want.scale_y) << name;
  EXPECT_EQ(s.alpha, want.alpha) << name;
  EXPECT_EQ(s.visible, want.visible) << name;
}

TEST(HitArea, SetInstanceStatePropertyHoldsValuesToRange) {
  constexpr double kInfD = std::numeric_limits<double>::infinity();
  constexpr double kNaND = std::numeric_limits<double>::quiet_NaN();
  using V = InstanceVisibility;
  struct Case {
    const char* name;
    std::uint32_t property;
    double value;
    StateView expected;  // from a state with only x = 3 set
  };
  const Case cases[] = {
      {"x", 0, 12.5, {12.5f}},
      {"x as float", 0, 0.1, {0.1f}},
      {"x low", 0, -2e6, {-1e6f}},
      {"x infinite", 0, kInfD, {3.0f}},
      {"x NaN", 0, kNaND, {3.0f}},
      {"y high", 1, 3e6, {3.0f, 1e6f}},
      {"alpha 5", 2, 5, {.x = 3.0f, .alpha = 1.0f}},
      {"alpha negative", 2, -0.5, {.x = 3.0f, .alpha = 0.0f}},
      {"alpha -inf", 2, -kInfD, {3.0f}},
      {"visible 0.2", 3, 0.2, {.x = 3.0f, .visible = V::shown}},
      {"visible 7", 3, 7, {.x = 3.0f, .visible = V::shown}},
      {"visible 0", 3, 0, {.x = 3.0f, .visible = V::hidden}},
      {"visible negative", 3, -4, {.x = 3.0f, .visible = V::hidden}},
      {"rotation 40000", 4, 40000, {.x = 3.0f, .rotation = 36000.0f}},
      {"rotation -40000", 4, -40000, {.x = 3.0f, .rotation = -36000.0f}},
      {"scale x", 5, 1500, {.x = 3.0f, .scale_x = 1000.0f}},
      {"scale y", 6, -0.5, {.x = 3.0f, .scale_y = -0.5f}},
      {"scale y low", 6, -1e9, {.x = 3.0f, .scale_y = -1000.0f}},
      {"no such property", 7, 1, {3.0f}},
  };
  for (const Case& c : cases) {
    InstanceState state;
    state.x = 3;
    set_instance_state_property(state, c.property, c.value);
    expect_state(state, c.expected, c.name);
  }
}

// ---- script_number

TEST(ScriptNumber, ShortestFloatDigitsReadAsDouble) {
  struct Case {
    float stored;
    double seen;
  };
  const Case cases[] = {
      {0.1f, 0.1},
      {0.3f, 0.3},
      {-2.5f, -2.5},
      {1.0f / 3.0f, 0.33333334},
      {100.7f, 100.7},
      {16777216.0f, 16777216.0},
      {1e10f, 1e10},
      {FLT_MAX, 3.4028235e38},
      {std::numeric_limits<float>::denorm_min(), 1e-45},
      {FLT_MIN, 1.1754944e-38},
      {0.0f, 0.0},
  };
  for (const Case c : cases)
    EXPECT_EQ(script_number(c.stored), c.seen) << c.stored;
  // Widening alone would show the float's binary error.
  EXPECT_NE(script_number(0.1f), static_cast<double>(0.1f));
}

TEST(ScriptNumber, SpecialValuesWidenUnchanged) {
  EXPECT_TRUE(std::isnan(script_number(kNaN)));
  EXPECT_EQ(script_number(kInf), std::numeric_limits<double>::infinity());
  EXPECT_EQ(script_number(-kInf), -std::numeric_limits<double>::infinity());
  const double negative_zero = script_number(-0.0f);
  EXPECT_EQ(negative_zero, 0.0);
  EXPECT_TRUE(std::signbit(negative_zero));
}

}  // namespace
}  // namespace kestrova
