#include "doc/element_emit.hpp"
#include "doc/tests/scene_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "doc/document.hpp"
#include "doc/frame_compose.hpp"
#include "doc/text_ops.hpp"
#include "doc/warp_mesh.hpp"

namespace kestrova {
namespace {

using namespace fixture;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Layer layer(std::uint64_t id, std::vector<Shared<Keyframe>> keyframes) {
  Layer l;
  l.id = id;
  l.keyframes = std::move(keyframes);
  return l;
}

// A symbol whose frame i shows a shape at x = i, so the frame an instance
// shows can be read off its item's translation.
Shared<Symbol> counting_symbol(std::uint64_t id, std::uint32_t frames,
                               SymbolKind kind = SymbolKind::Graphic) {
  Layer l;
  l.id = 1;
  for (std::uint32_t i = 0; i < frames; ++i)
    l.keyframes.push_back(key(i, 1, {shape(100, Affine::translate(static_cast<float>(i), 0))}));
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers.push_back(share(std::move(l)));
  return Shared<Symbol>::make(std::move(s));
}

Shared<Symbol> symbol_of(std::uint64_t id, std::vector<Shared<Element>> elements) {
  Symbol s;
  s.id = id;
  s.timeline.layers.push_back(share(layer(1, {key(0, 1, std::move(elements))})));
  return Shared<Symbol>::make(std::move(s));
}

Document doc_of(std::vector<Shared<Layer>> layers, std::vector<Shared<Symbol>> library = {}) {
  Document doc;
  Scene scene;
  scene.timeline.layers = std::move(layers);
  doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  doc.library = std::move(library);
  return doc;
}

float shown_frame(const DisplayList& list) {
  EXPECT_EQ(list.items.size(), 1u);
  return list.items.empty() ? -1 : list.items[0].transform.m[4];
}

// ---- The frame an instance shows

TEST(ElementEmit, GraphicLoopModesPickTheFrame) {
  struct Case {
    LoopMode mode;
    float frame;
  };
  // first_frame 3 on a 5-frame symbol, 4 frames into a span starting at 10.
  for (const Case c :
       {Case{LoopMode::Loop, 2}, Case{LoopMode::PlayOnce, 4}, Case{LoopMode::SingleFrame, 3}}) {
    Element e = instance_element(5, 7);
    std::get<SymbolInstance>(e.kind).first_frame = 3;
    std::get<SymbolInstance>(e.kind).loop_mode = c.mode;
    const Document doc = doc_of({share(layer(1, {key(10, 20, {Shared<Element>::make(e)})}))},
                                {counting_symbol(7, 5)});
    EXPECT_EQ(shown_frame(scene_display_list(doc, 0, 14)), c.frame) << static_cast<int>(c.mode);
  }
}

TEST(ElementEmit, MovieClipPlaysFromWhereItsInstanceFirstAppeared) {
  struct Case {
    const char* name;
    std::uint64_t second_symbol;
    std::uint32_t first_duration;
    float frame;
  };
  const Case cases[] = {
      {"same instance on both keyframes", 7, 10, 15},
      {"another symbol under the same id", 8, 10, 5},
      {"a gap between the keyframes", 7, 9, 5},
  };
  for (const Case& c : cases) {
    Layer l = layer(1, {key(0, c.first_duration, {instance(5, 7)}),
                        key(10, 10, {instance(5, c.second_symbol)})});
    EXPECT_EQ(instance_run_start(l, 15, 5, c.second_symbol), 15 - c.frame) << c.name;
    const Document doc = doc_of({share(l)}, {counting_symbol(7, 20, SymbolKind::MovieClip),
                                             counting_symbol(8, 20, SymbolKind::MovieClip)});
    EXPECT_EQ(shown_frame(scene_display_list(doc, 0, 15)), c.frame) << c.name;
  }
  EXPECT_EQ(instance_run_start(layer(1, {}), 42, 5, 7), 42u);
}

TEST(ElementEmit, ButtonShowsUpOutsideTestMovieAndThePointerStateInside) {
  const Document doc = doc_of({share(layer(1, {key(0, 10, {instance(5, 7)})}))},
                              {counting_symbol(7, 3, SymbolKind::Button)});
  EXPECT_EQ(shown_frame(scene_display_list(doc, 0, 4)), 0);

  struct Case {
    bool hover, pressed, down;
    float frame;
  };
  for (const Case c :
       {Case{false, false, false, 0}, Case{true, false, false, 1}, Case{true, true, true, 2}}) {
    PlayerState player;
    if (c.hover) player.hover = InstancePath{5};
    if (c.pressed) player.pressed = InstancePath{5};
    player.pointer_down = c.down;
    EXPECT_EQ(shown_frame(test_movie_display_list(doc, player)), c.frame) << c.frame;
  }
}

TEST(ElementEmit, MovieClipInTestMovieShowsThePlayersFrame) {
  const Document doc = doc_of({share(layer(1, {key(0, 10, {instance(5, 7)})}))},
                              {counting_symbol(7, 6, SymbolKind::MovieClip)});
  PlayerState player;
  player.frame = 2;
  player.clip_frames[InstancePath{5}] = 4;
  EXPECT_EQ(shown_frame(test_movie_display_list(doc, player)), 4);
  player.clip_frames[InstancePath{5}] = 40;  // held to the last frame
  EXPECT_EQ(shown_frame(test_movie_display_list(doc, player)), 5);
}

// ---- Compositing groups

TEST(ElementEmit, InstanceGroupsTakeOpacityBlendAndFilters) {
  struct Case {
    const char* name;
    ColorEffect color;
    BlendMode blend;
    std::vector<FilterEntry> filters;
    bool group;
    float group_opacity;
    float content_alpha_multiplier;
    float content_alpha_offset;
  };
  AdvancedEffect offset_alpha;
  offset_alpha.multipliers[3] = 0.5f;
  offset_alpha.offsets[3] = 0.1f;
  const Case cases[] = {
      {"alpha 0.5", AlphaEffect{0.5f}, BlendMode::normal, {}, true, 0.5f, 1, 0},
      {"alpha offset keeps the alpha", offset_alpha, BlendMode::normal, {}, false, 0, 0.5f, 0.1f},
      {"blend mode", NoColorEffect{}, BlendMode::multiply, {}, true, 1, 1, 0},
      {"disabled filter",
       NoColorEffect{},
       BlendMode::normal,
       {FilterEntry{BlurFilter{}, false}},
       false,
       0,
       1,
       0},
      {"enabled filter",
       NoColorEffect{},
       BlendMode::normal,
       {FilterEntry{BlurFilter{}, true}},
       true,
       1,
       1,
       0},
  };
  for (const Case& c : cases) {
    Element e = instance_element(5, 7);
    e.color = c.color;
    auto& placed = std::get<SymbolInstance>(e.kind);
    placed.blend = c.blend;
    placed.filters = c.filters;
    const Document doc = doc_of({share(layer(1, {key(0, 1, {Shared<Element>::make(e)})}))},
                                {symbol_of(7, {shape(10)})});
    const DisplayList list = scene_display_list(doc, 0, 0);
    ASSERT_EQ(list.items.size(), 1u) << c.name;
    const DisplayItem& item = list.items[0];
    EXPECT_FLOAT_EQ(item.color.multipliers[3], c.content_alpha_multiplier) << c.name;
    EXPECT_FLOAT_EQ(item.color.offsets[3], c.content_alpha_offset) << c.name;
    if (!c.group) {
      EXPECT_TRUE(list.groups.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(list.groups.size(), 1u) << c.name;
    EXPECT_EQ(item.group, 0u) << c.name;
    EXPECT_FLOAT_EQ(list.groups[0].opacity, c.group_opacity) << c.name;
    EXPECT_EQ(list.groups[0].blend, c.blend) << c.name;
    const std::size_t filters = list.groups[0].filters ? list.groups[0].filters->size() : 0;
    EXPECT_EQ(filters, c.filters.empty() ? 0u : 1u) << c.name;
  }
}

TEST(ElementEmit, MaskContentMakesNoGroup) {
  Element e = instance_element(5, 7);
  e.color = AlphaEffect{0.5f};
  Layer mask = layer(1, {key(0, 1, {Shared<Element>::make(e)})});
  mask.kind = LayerKind::Mask;
  const DisplayList list =
      scene_display_list(doc_of({share(mask)}, {symbol_of(7, {shape(10)})}), 0, 0);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_TRUE(list.groups.empty());
  EXPECT_EQ(list.items[0].mask_content, 1u);
  EXPECT_FLOAT_EQ(list.items[0].color.multipliers[3], 0.5f);
}

Shared<Element> text(std::uint64_t id, std::vector<FilterEntry> filters, std::string url = {}) {
  TextBlock block = text_block_new();
  block.text = "Hi";
  block.outline = rect_path(5, 5);
  block.filters = std::move(filters);
  block.url = std::move(url);
  Element e;
  e.id = id;
  e.kind = Shared<TextBlock>::make(std::move(block));
  return Shared<Element>::make(std::move(e));
}

TEST(ElementEmit, TextMakesAGroupOnlyForAnEnabledFilter) {
  DropShadowFilter shadow;
  for (const bool enabled : {false, true}) {
    const DisplayList list = scene_display_list(
        doc_of({share(layer(1, {key(0, 1, {text(5, {FilterEntry{shadow, enabled}})})}))}), 0, 0);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.groups.size(), enabled ? 1u : 0u);
    EXPECT_EQ(list.items[0].group.has_value(), enabled);
  }
}

TEST(ElementEmit, TextPiecesWithAUrlGetLinks) {
  const DisplayList list = scene_display_list(
      doc_of({share(layer(1, {key(0, 1, {text(5, {}, "https://example.org")})}))}), 0, 0);
  ASSERT_EQ(list.items.size(), 1u);
  ASSERT_EQ(list.links.size(), 1u);
  EXPECT_EQ(list.links[0].item, 0u);
  EXPECT_EQ(*list.links[0].url, "https://example.org");
  EXPECT_FALSE(list.items[0].stroke.has_value());
}

TEST(ElementEmit, TextFieldsAreDrawnAsFields) {
  TextBlock block = text_block_new();
  block.outline = rect_path(5, 5);
  block.box_width = 50;
  block.box_height = 20;
  block.field = TextField{};
  Element e;
  e.id = 5;
  e.kind = Shared<TextBlock>::make(block);
  const DisplayList list =
      scene_display_list(doc_of({share(layer(1, {key(0, 1, {Shared<Element>::make(e)})}))}), 0, 0);
  // The field clips its text to its box with a mask slot of its own.
  EXPECT_EQ(list.mask_slots.size(), 1u);
  ASSERT_GE(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].mask_content, 1u);
  EXPECT_EQ(list.items[1].mask_state, 1u);
}

// ---- Instance state in Test Movie

TEST(ElementEmit, HiddenInstanceDrawsNothingItsChildrenIncluded) {
  const Document doc =
      doc_of({share(layer(1, {key(0, 1, {instance(5, 7), instance(6, 7)})}))},
             {symbol_of(7, {shape(10), instance(11, 8)}), symbol_of(8, {shape(12)})});
  PlayerState player;
  player.instances[InstancePath{5}].visible = InstanceVisibility::hidden;
  player.instances[InstancePath{6}].x = 50;
  const DisplayList list = test_movie_display_list(doc, player);
  ASSERT_EQ(list.items.size(), 2u);
  for (const DisplayItem& item : list.items) {
    EXPECT_EQ(item.element_id, 6u);
    EXPECT_EQ(item.transform.m[4], 50);
  }
}

TEST(ElementEmit, ApplyInstanceStateReplacesTheSetParts) {
  Element e = shape_element(1, Affine{{2, 0, 0, 3, 10, 20}});
  e.color = TintEffect{0.5f, {1, 0, 0, 1}};

  InstanceState moved;
  moved.x = 7;
  moved.rotation = 90;
  const Element a = apply_instance_state(moved, e);
  EXPECT_EQ(a.transform.m[4], 7);
  EXPECT_EQ(a.transform.m[5], 20);
  EXPECT_NEAR(a.transform.m[0], 0, 1e-6f);
  EXPECT_NEAR(a.transform.m[1], 2, 1e-6f);
  EXPECT_NEAR(a.transform.m[2], -3, 1e-6f);
  EXPECT_EQ(a.color, e.color);

  InstanceState broken;
  broken.scale_x = kNaN;
  EXPECT_EQ(apply_instance_state(broken, e).transform, e.transform);

  struct Case {
    ColorEffect color;
    float alpha;
    ColorEffectStyle style;
  };
  const Case cases[] = {
      {NoColorEffect{}, 0.5f, ColorEffectStyle::alpha},
      {AlphaEffect{0.2f}, 0.5f, ColorEffectStyle::alpha},
      {TintEffect{0.5f, {1, 0, 0, 1}}, 1, ColorEffectStyle::tint},
      {TintEffect{0.5f, {1, 0, 0, 1}}, 0.5f, ColorEffectStyle::advanced},
      {BrightnessEffect{0.3f}, 0.5f, ColorEffectStyle::advanced},
  };
  for (const Case& c : cases) {
    Element with = e;
    with.color = c.color;
    InstanceState faded;
    faded.alpha = c.alpha;
    const Element out = apply_instance_state(faded, with);
    EXPECT_EQ(color_effect_style(out.color), c.style);
    EXPECT_FLOAT_EQ(color_effect_transform(out.color).multipliers[3], c.alpha);
    EXPECT_EQ(out.transform, e.transform);
  }
}

// ---- Costs and lookups

TEST(ElementEmit, CostsChargePathsAndLibraryPositions) {
  Path long_path;
  long_path.move_to({0, 0});
  for (int i = 1; i < 512; ++i)
    long_path.line_to({static_cast<float>(i), 0});
  EXPECT_EQ(element_cost(shape_element(1)), 1u);
  EXPECT_EQ(element_cost(shape_element(1, {}, Shared<Path>::make(long_path))), 3u);
  EXPECT_EQ(element_cost(instance_element(1, 2)), 1u);

  std::vector<Shared<Symbol>> library;
  for (std::uint64_t id = 0; id < 3072; ++id) {
    Symbol s;
    s.id = id;
    library.push_back(Shared<Symbol>::make(std::move(s)));
  }
  Document doc = doc_of({}, library);
  const Layer host = layer(1, {});
  struct Case {
    std::uint64_t symbol;
    std::uint32_t cost;
  };
  // An empty symbol costs its element and its lookup only.
  for (const Case c : {Case{5, 1}, Case{1023, 1}, Case{2047, 2}, Case{999'999, 4}}) {
    ItemBudget budget;
    const DrawContext context = draw_context_new(std::nullopt, budget);
    ElementDrawContext on_layer;
    on_layer.layer = &host;
    DisplayList list;
    emit_element(doc, context, on_layer, instance_element(9, c.symbol), list, nullptr);
    EXPECT_EQ(kItemBudget - budget.remaining, c.cost) << c.symbol;
    EXPECT_FALSE(budget.exhausted);

    // A budget that pays the element but not the lookup ends exhausted.
    if (c.cost > 1) {
      ItemBudget short_budget{c.cost - 1, false};
      const DrawContext poor = draw_context_new(std::nullopt, short_budget);
      emit_element(doc, poor, on_layer, instance_element(9, c.symbol), list, nullptr);
      EXPECT_TRUE(short_budget.exhausted) << c.symbol;
      EXPECT_EQ(short_budget.remaining, 0u);
    }
  }
}

TEST(ElementEmit, SymbolLookupFindsTheFirstOfARepeatedId) {
  const Document doc = doc_of({share(layer(1, {key(0, 1, {instance(5, 7)})}))},
                              {symbol_of(7, {shape(10, Affine::translate(1, 0))}),
                               symbol_of(7, {shape(10, Affine::translate(2, 0))})});
  EXPECT_EQ(shown_frame(scene_display_list(doc, 0, 0)), 1);
  SymbolIndex index(doc);
  EXPECT_EQ(index.find(7).position, 0u);
  EXPECT_EQ(index.find(8).symbol, nullptr);
  EXPECT_EQ(index.find(8).position, 2u);
}

TEST(ElementEmit, ItemsInsideSymbolsAndGroupsReportTheTopLevelElement) {
  Element group;
  group.id = 6;
  group.transform = Affine::translate(0, 100);
  group.kind = new_group_content(50, {shape(51), instance(52, 7)});
  const Document doc = doc_of(
      {share(layer(
          1,
          {key(0, 1, {instance(5, 7, Affine::translate(10, 0)), Shared<Element>::make(group)})}))},
      {symbol_of(7, {shape(10, Affine::translate(1, 0))})});
  const DisplayList list = scene_display_list(doc, 0, 0);
  ASSERT_EQ(list.items.size(), 3u);
  const std::uint64_t owners[] = {5, 6, 6};
  const Affine placed[] = {Affine::translate(11, 0), Affine::translate(0, 100),
                           Affine::translate(1, 100)};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.items[i].layer_id, 1u) << i;
    EXPECT_EQ(list.items[i].element_id, owners[i]) << i;
    EXPECT_EQ(list.items[i].transform, placed[i]) << i;
  }
}

TEST(ElementEmit, GroupOpacityMovesIntoAGroup) {
  Element group;
  group.id = 6;
  group.color = AlphaEffect{0.25f};
  group.kind = new_group_content(50, {shape(51)});
  const DisplayList list = scene_display_list(
      doc_of({share(layer(1, {key(0, 1, {Shared<Element>::make(group)})}))}), 0, 0);
  ASSERT_EQ(list.items.size(), 1u);
  ASSERT_EQ(list.groups.size(), 1u);
  EXPECT_FLOAT_EQ(list.groups[0].opacity, 0.25f);
  EXPECT_EQ(list.items[0].color.multipliers[3], 1);
}

TEST(ElementEmit, NestingLimitsForGroupsAndSymbolTimelines) {
  Element group;
  group.id = 6;
  group.kind = new_group_content(50, {shape(51)});
  const Document doc = doc_of({}, {symbol_of(7, {shape(10)})});
  const Layer host = layer(1, {});
  ElementDrawContext on_layer;
  on_layer.layer = &host;
  struct Case {
    std::uint64_t depth;
    std::size_t items;
  };
  for (const Case c : {Case{64, 1}, Case{65, 0}}) {
    ItemBudget budget;
    DrawContext context = draw_context_new(std::nullopt, budget);
    context.depth = c.depth;
    DisplayList list;
    emit_element(doc, context, on_layer, group, list, nullptr);
    EXPECT_EQ(list.items.size(), c.items) << c.depth;
  }
  for (const Case c : {Case{32, 1}, Case{33, 0}}) {
    ItemBudget budget;
    DrawContext context = draw_context_new(std::nullopt, budget);
    context.depth = c.depth;
    DisplayList list;
    emit_timeline_display_items(doc, doc.library[0]->timeline, 0, context, list, nullptr);
    EXPECT_EQ(list.items.size(), c.items) << c.depth;
  }
}

// ---- Bitmaps

TEST(ElementEmit, BitmapFillsLookUpTheirBitmap) {
  Bitmap stored;
  stored.id = 40;
  stored.smoothing = false;
  Document doc = doc_of({});
  doc.bitmaps.push_back(Shared<Bitmap>::make(stored));
  const Layer host = layer(1, {});
  ElementDrawContext on_layer;
  on_layer.layer = &host;

  struct Case {
    std::uint64_t bitmap;
    bool smoothing;
  };
  // Neither bitmap has pixels to show: one names nothing, one does not decode.
  for (const Case c : {Case{99, true}, Case{40, false}}) {
    Element e = shape_element(1);
    std::get<Shape>(e.kind).fill = Paint{BitmapFill{c.bitmap, false, {}}};
    ItemBudget budget;
    DisplayList list;
    emit_element(doc, draw_context_new(std::nullopt, budget), on_layer, e, list, nullptr);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_FALSE(list.items[0].image);
    EXPECT_EQ(list.items[0].smoothing, c.smoothing) << c.bitmap;
  }
}

TEST(ElementEmit, MovedWarpBendsABitmapFillOnlyWhileItFitsThePath) {
  const Shared<Path> path = rect_path(100, 100);
  const Layer host = layer(1, {});
  ElementDrawContext on_layer;
  on_layer.layer = &host;
  struct Case {
    bool hash_matches;
    bool moved;
    bool mesh;
  };
  for (const Case c :
       {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    Warp warp;
    warp.rest = path;
    warp.pins = {WarpPin{1, {50, 50}, c.moved ? Vec2{60, 50} : Vec2{50, 50}}};
    warp.outline_hash = c.hash_matches ? path_hash(*path) : path_hash(*path) + 1;
    Element e = shape_element(1, {}, path);
    Shape& s = std::get<Shape>(e.kind);
    s.fill = Paint{BitmapFill{40, false, {}}};
    s.warp = Shared<Warp>::make(warp);
    ItemBudget budget;
    DisplayList list;
    emit_element(Document{}, draw_context_new(std::nullopt, budget), on_layer, e, list, nullptr);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(static_cast<bool>(list.items[0].mesh), c.mesh);
  }
}

// ---- 9-slice scaling

TEST(ElementEmit, NineSliceAxesKeepCornersAndStretchTheMiddle) {
  struct Case {
    float lo, hi, left, right, scale;
    std::array<float, 4> src, dst;
  };
  const Case cases[] = {
      {0, 100, 10, 90, 2, {0, 10, 90, 100}, {0, 10, 190, 200}},
      {0, 100, 10, 90, 0.1f, {0, 10, 90, 100}, {0, 5, 5, 10}},
      {0, 100, -5, 200, 1.5f, {0, 0, 100, 100}, {0, 0, 150, 150}},  // guides held inside
      {5, 5, 0, 0, 2, {5, 5, 6, 6}, {10, 10, 12, 12}},              // flat content: one unit
  };
  for (const Case& c : cases) {
    const ScaleGrid grid{c.left, c.right, c.left, c.right};
    const std::optional<NineSliceMap> map =
        nine_slice_axes(grid, Rect{c.lo, c.lo, c.hi, c.hi}, c.scale, c.scale);
    ASSERT_TRUE(map.has_value()) << c.scale;
    EXPECT_EQ(map->src_x, c.src) << c.scale;
    EXPECT_EQ(map->dst_x, c.dst) << c.scale;
    EXPECT_EQ(map->dst_y, c.dst) << c.scale;
  }
  EXPECT_FALSE(nine_slice_axes(ScaleGrid{10, 90, 10, 90}, Rect{0, 0, 100, 100}, kNaN, 1));
}

Shared<Symbol> sliced_symbol(std::optional<ScaleGrid> grid,
                             Shared<Path> path = rect_path(100, 100)) {
  Element art = shape_element(10, {}, std::move(path));
  Stroke stroke;
  stroke.width = 3;
  std::get<Shape>(art.kind).stroke = stroke;
  Symbol s;
  s.id = 7;
  s.scale_grid = grid;
  s.timeline.layers.push_back(share(layer(1, {key(0, 1, {Shared<Element>::make(art)})})));
  return Shared<Symbol>::make(std::move(s));
}

TEST(ElementEmit, NineSliceSetUpOnlyForScaledInstancesOfGriddedSymbols) {
  const ScaleGrid grid{10, 90, 10, 90};
  const Document doc = doc_of({});
  struct Case {
    const char* name;
    std::optional<ScaleGrid> grid;
    Affine transform;
    bool set_up;
  };
  const Case cases[] = {
      {"scaled by 2", grid, Affine{{2, 0, 0, 2, 5, 6}}, true},
      {"scaled by 1.00005", grid, Affine::scale(1.00005f, 1.00005f), false},
      {"no grid", std::nullopt, Affine::scale(2, 2), false},
      {"grid that fails its check", ScaleGrid{90, 10, 10, 90}, Affine::scale(2, 2), false},
      {"NaN scale", grid, Affine::scale(kNaN, 2), false},
  };
  for (const Case& c : cases) {
    const std::optional<NineSliceState> state =
        nine_slice_setup(doc, *sliced_symbol(c.grid), c.transform);
    EXPECT_EQ(state.has_value(), c.set_up) << c.name;
  }
  const std::optional<NineSliceState> flipped =
      nine_slice_setup(doc, *sliced_symbol(grid), Affine{{2, 0, 0, -3, 5, 6}});
  ASSERT_TRUE(flipped.has_value());
  EXPECT_EQ(flipped->outer, (Affine{{1, 0, 0, -1, 5, 6}}));
  EXPECT_FLOAT_EQ(flipped->sx, 2);
  EXPECT_FLOAT_EQ(flipped->sy, 3);

  Symbol empty;
  empty.scale_grid = grid;
  EXPECT_FALSE(nine_slice_setup(doc, empty, Affine::scale(2, 2)).has_value());
  EXPECT_TRUE(symbol_content_bounds(doc, empty).empty());
}

TEST(ElementEmit, NineSliceInstanceStretchesItsMiddleOnly) {
  const Document doc =
      doc_of({share(layer(1, {key(0, 1, {instance(5, 7, Affine{{2, 0, 0, 2, 50, 0}})})}))},
             {sliced_symbol(ScaleGrid{10, 90, 10, 90})});
  const DisplayList list = scene_display_list(doc, 0, 0);
  ASSERT_EQ(list.items.size(), 1u);
  const DisplayItem& item = list.items[0];
  EXPECT_EQ(item.transform, Affine::translate(50, 0));
  EXPECT_EQ(path_bounds(*item.path), (Rect{0, 0, 200, 200}));
  // Corners keep their size: the guides at 10 and 90 land at 10 and 190.
  std::vector<float> xs_on_top;
  for (const Vec2 p : item.path->points()) {
    if (p.y == 0) xs_on_top.push_back(p.x);
  }
  const std::vector<float> want{0, 10, 190, 200, 0};  // the last edge closes at 0
  ASSERT_EQ(xs_on_top.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(xs_on_top[i], want[i], 1e-3f) << i;
  ASSERT_TRUE(item.stroke.has_value());
  EXPECT_EQ(item.stroke->width, 3);  // the shape itself is not scaled
}

TEST(ElementEmit, SymbolContentBoundsCoverEveryKeyframeAndSkipGuides) {
  Symbol s;
  Layer art = layer(1, {key(0, 1, {shape(1, Affine::translate(-5, 0))}),
                        key(1, 1, {shape(2, Affine::translate(40, 0))})});
  Layer guide = layer(2, {key(0, 1, {shape(3, Affine::translate(1000, 0))})});
  guide.kind = LayerKind::Guide;
  Layer broken = layer(3, {key(0, 1, {shape(4, Affine::translate(kNaN, 0))})});
  s.timeline.layers = {share(art), share(guide), share(broken)};
  EXPECT_EQ(symbol_content_bounds(Document{}, s), (Rect{-5, 0, 50, 10}));
}

}  // namespace
}  // namespace kestrova
