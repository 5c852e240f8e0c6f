#include "engine/session/stage_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::share;

Shared<Layer> layer_of(std::uint64_t id, std::vector<Shared<Keyframe>> keys,
                       LayerKind kind = LayerKind::Normal,
                       std::optional<std::uint64_t> parent = std::nullopt) {
  Layer l = layer_new(id, "Layer " + std::to_string(id));
  l.keyframes = std::move(keys);
  l.kind = kind;
  l.parent = parent;
  return share(std::move(l));
}

Shared<Symbol> symbol_of(std::uint64_t id, SymbolKind kind, std::vector<Shared<Layer>> layers) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  return Shared<Symbol>::make(std::move(s));
}

// Scene: layer 10 holds shape 11 and instance 12 of symbol 50 over frames
// 0..9; layer 15 is empty. Symbol 50 (graphic, 6 frames) holds shape 53 and
// instance 54 of symbol 70 on layer 51. Button 60 has four frames, a mask
// 62 with layer 63 inside it and a guide 64; button 65 has three frames.
Engine view_engine() {
  Document d = new_document();
  scene_make_mut(d.scenes[0]).timeline.layers = {
      layer_of(10, {key(0, 10, {fixture::shape(11), fixture::instance(12, 50)})}),
      layer_of(15, {key(0, 10, {})})};
  d.library = {
      symbol_of(50, SymbolKind::Graphic,
                {layer_of(51, {key(0, 6, {fixture::shape(53), fixture::instance(54, 70)})})}),
      symbol_of(70, SymbolKind::Graphic, {layer_of(71, {key(0, 1, {fixture::shape(72)})})}),
      symbol_of(60, SymbolKind::Button,
                {layer_of(61, {key(0, 4, {fixture::shape(66)})}),
                 layer_of(62, {key(0, 4, {})}, LayerKind::Mask),
                 layer_of(63, {key(0, 4, {})}, LayerKind::Normal, 62),
                 layer_of(64, {key(0, 4, {})}, LayerKind::Guide)}),
      symbol_of(65, SymbolKind::Button, {layer_of(67, {key(0, 3, {fixture::shape(68)})})}),
  };
  d.next_id = 1000;
  Engine engine = engine_new(std::move(d));
  engine.layer = 10;
  return engine;
}

// The instance a wrapper layer shows, and the symbol it made.
struct Wrapped {
  const Element* element = nullptr;
  const SymbolInstance* instance = nullptr;
  const Symbol* symbol = nullptr;
};

Wrapped unwrap(const Document& document, const Layer& layer) {
  Wrapped out;
  out.element = layer.keyframes.at(0)->elements.at(0).get();
  out.instance = &std::get<SymbolInstance>(out.element->kind);
  for (const Shared<Symbol>& s : document.library)
    if (s->id == out.instance->symbol) out.symbol = s.get();
  return out;
}

const std::vector<Shared<Layer>>& stage_layers(const StageDocument& stage, std::size_t scene = 0) {
  return stage.document.scenes.at(scene)->timeline.layers;
}

bool holds_element(const Layer& layer, std::uint64_t id) {
  for (const Shared<Keyframe>& k : layer.keyframes)
    for (const Shared<Element>& e : k->elements)
      if (e->id == id) return true;
  return false;
}

// ---- No level open

TEST(StageViewDocument, WithNoLevelOpenIsAPlainCopyCountedAcrossScenes) {
  Engine engine = view_engine();
  Scene second;
  second.name = "Scene 2";
  Scene third;
  third.name = "Scene 3";
  third.timeline.layers = {layer_of(80, {key(0, 3, {})})};
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(second)));  // no layers
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(third)));
  struct Case {
    std::uint64_t scene;
    std::uint32_t frame;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0, 2, 2},  {0, 40, 9},  // clamped to the scene's last frame
      {1, 7, 10},              // a scene without layers adds no frame
      {2, 1, 12}, {2, 5, 13},  // 10 + 1 + the frame
      {9, 1, 12},              // the index is held to the last scene
  };
  for (const Case& c : cases) {
    engine.scene = c.scene;
    engine.frame = c.frame;
    const auto stage = stage_view_document(engine);
    EXPECT_EQ(stage->start_frame, c.expected) << c.scene << " " << c.frame;
    EXPECT_EQ(stage->key, engine.state);
    EXPECT_EQ(stage->in_place, nullptr);
    EXPECT_TRUE(stage->document.scenes[0].same(engine.document.scenes[0]));
  }
  EXPECT_NE(stage_view_document(engine), stage_view_document(engine));  // new every call
  EXPECT_EQ(engine.stage_view_cache, nullptr);
}

// ---- Composite

TEST(StageViewDocument, UniformInstanceShowsDimmedContextBehindTheContent) {
  Engine engine = view_engine();
  engine.frame = 4;
  const Document before = clone_document(engine.document);
  const Affine placed{{2, 0, 0, 2, 5, 6}};
  enter_symbol_edit(engine, EditKind::SymbolStep, 50, SelectionPair{10, 12}, placed, 2);
  const auto stage = stage_view_document(engine);
  EXPECT_EQ(stage->key, stage_view_key(engine));
  EXPECT_NE(stage->key & (std::uint64_t{1} << 63), 0u);
  EXPECT_EQ(stage->start_frame, 0u);

  const std::vector<Shared<Layer>>& layers = stage_layers(*stage);
  ASSERT_EQ(layers.size(), 2u);
  const Wrapped content = unwrap(stage->document, *layers[0]);
  EXPECT_EQ(content.element->transform, placed);
  EXPECT_EQ(content.instance->loop_mode, LoopMode::SingleFrame);
  EXPECT_EQ(content.instance->first_frame, 2u);
  EXPECT_EQ(content.element->color, ColorEffect{NoColorEffect{}});
  ASSERT_NE(content.symbol, nullptr);
  ASSERT_EQ(content.symbol->timeline.layers.size(), 1u);
  EXPECT_TRUE(
      content.symbol->timeline.layers[0].same(engine.document.library[0]->timeline.layers[0]));

  const Wrapped context = unwrap(stage->document, *layers[1]);
  EXPECT_EQ(context.element->transform, Affine::identity());
  EXPECT_EQ(context.instance->first_frame, 4u);  // the frame the level above was at
  EXPECT_EQ(context.element->color, ColorEffect{AlphaEffect{0.35f}});
  ASSERT_NE(context.symbol, nullptr);
  ASSERT_EQ(context.symbol->timeline.layers.size(), 2u);
  EXPECT_TRUE(holds_element(*context.symbol->timeline.layers[0], 11));
  EXPECT_FALSE(holds_element(*context.symbol->timeline.layers[0], 12));
  EXPECT_TRUE(
      context.symbol->timeline.layers[1].same(engine.document.scenes[0]->timeline.layers[1]));

  ASSERT_NE(stage->in_place, nullptr);
  const InPlaceView& view = *stage->in_place;
  EXPECT_EQ(view.content_layer_id, layers[0]->id);
  EXPECT_EQ(view.content_transform, placed);
  EXPECT_EQ(view.frame, 2u);
  ASSERT_EQ(view.content_layers.size(), 1u);
  ASSERT_TRUE(view.context.has_value());
  EXPECT_EQ(view.context->layer_id, layers[1]->id);
  EXPECT_EQ(view.context->frame, 4u);
  EXPECT_EQ(view.context->alpha, 0.35f);
  EXPECT_EQ(view.context->layers.size(), 2u);

  // The session's own document is untouched.
  EXPECT_TRUE(engine.document.scenes[0].same(before.scenes[0]));
  EXPECT_EQ(engine.document.library.size(), before.library.size());
  EXPECT_EQ(engine.document.next_id, before.next_id);
}

TEST(StageViewDocument, OnlyAnUprightUniformPlacedLevelShowsItsContext) {
  struct Case {
    const char* name;
    Affine transform;
    bool placed;
    Affine content;
    bool context;
  };
  const Case cases[] = {
      {"uniform", {{2, 0, 0, 2, 5, 6}}, true, {{2, 0, 0, 2, 5, 6}}, true},
      {"within tolerance", {{2, 0.000001f, 0, 2.0001f, 5, 6}}, true, {{2, 0, 0, 2, 5, 6}}, true},
      {"rotated", {{0, 1, -1, 0, 5, 6}}, true, {{1, 0, 0, 1, 5, 6}}, false},
      {"skewed", {{1, 0, 0.5f, 1, 5, 6}}, true, {{1, 0, 0, 1, 5, 6}}, false},
      {"stretched", {{2, 0, 0, 3, 5, 6}}, true, {{1, 0, 0, 1, 5, 6}}, false},
      {"mirrored", {{-1, 0, 0, -1, 5, 6}}, true, {{1, 0, 0, 1, 5, 6}}, false},
      {"from the Library", {{2, 0, 0, 2, 5, 6}}, false, {{1, 0, 0, 1, 5, 6}}, false},
  };
  for (const Case& c : cases) {
    Engine engine = view_engine();
    const std::optional<SelectionPair> placement =
        c.placed ? std::optional{SelectionPair{10, 12}} : std::nullopt;
    enter_symbol_edit(engine, EditKind::SymbolStep, 50, placement, c.transform, 0);
    const auto stage = stage_view_document(engine);
    const std::vector<Shared<Layer>>& layers = stage_layers(*stage);
    ASSERT_EQ(layers.size(), c.context ? 2u : 1u) << c.name;
    EXPECT_EQ(unwrap(stage->document, *layers[0]).element->transform, c.content) << c.name;
    EXPECT_EQ(stage->in_place->context.has_value(), c.context) << c.name;
  }
}

TEST(StageViewDocument, NestedLevelsStackTheirContextsInnermostInFront) {
  Engine engine = view_engine();
  engine.frame = 3;
  const Affine outer{{2, 0, 0, 2, 5, 6}};
  enter_symbol_edit(engine, EditKind::SymbolStep, 50, SelectionPair{10, 12}, outer, 1);
  const Affine inner{{2, 0, 0, 2, 7, 8}};
  enter_symbol_edit(engine, EditKind::SymbolStep, 70, SelectionPair{51, 54}, inner, 0);
  const auto stage = stage_view_document(engine);
  const std::vector<Shared<Layer>>& layers = stage_layers(*stage);
  ASSERT_EQ(layers.size(), 3u);
  const Wrapped symbol_level = unwrap(stage->document, *layers[1]);
  EXPECT_EQ(symbol_level.element->transform, outer);
  EXPECT_EQ(symbol_level.instance->first_frame, 1u);
  EXPECT_TRUE(holds_element(*symbol_level.symbol->timeline.layers[0], 53));
  EXPECT_FALSE(holds_element(*symbol_level.symbol->timeline.layers[0], 54));
  const Wrapped scene_level = unwrap(stage->document, *layers[2]);
  EXPECT_EQ(scene_level.element->transform, Affine::identity());
  EXPECT_EQ(scene_level.instance->first_frame, 3u);
  EXPECT_FALSE(holds_element(*scene_level.symbol->timeline.layers[0], 12));
  ASSERT_TRUE(stage->in_place->context.has_value());
  EXPECT_EQ(stage->in_place->context->layer_id, layers[1]->id);
  EXPECT_EQ(stage->in_place->context->transform, outer);
}

TEST(StageViewDocument, RebuildsOnlyWhenTheKeyChanges) {
  Engine engine = view_engine();
  enter_symbol_edit(engine, EditKind::SymbolStep, 50, SelectionPair{10, 12}, Affine::scale(2, 2),
                    0);
  const auto first = stage_view_document(engine);
  EXPECT_EQ(stage_view_document(engine), first);
  ASSERT_NE(engine.stage_view_cache, nullptr);
  EXPECT_EQ(engine.stage_view_cache->key, first->key);

  engine.frame = 1;
  const auto moved = stage_view_document(engine);
  EXPECT_NE(moved, first);
  EXPECT_NE(moved->key, first->key);

  engine.frame = 0;  // back to the first state: same key, rebuilt after the cache moved on
  const auto again = stage_view_document(engine);
  EXPECT_EQ(again->key, first->key);

  engine.state = draw_state_stamp();
  EXPECT_NE(stage_view_document(engine)->key, first->key);

  clear_stage_view_cache(engine);
  EXPECT_EQ(engine.stage_view_cache, nullptr);
}

// ---- Hit area

TEST(StageViewDocument, ButtonShowsItsHitAreaOffTheHitFrame) {
  struct Case {
    std::uint64_t button;
    std::uint32_t frame;
    bool on;
    float opacity;
    std::optional<std::uint32_t> hit_frame;  // none: no hit area
    float shown_opacity;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {60, 0, true, 0.5f, 3, 0.5f}, {60, 2, true, 0.5f, 3, 0.5f},
      {60, 3, true, 0.5f, {}, 0},  // on the Hit frame itself
      {65, 1, true, 0.5f, 0, 0.5f}, {65, 2, true, 0.5f, 0, 0.5f},
      {65, 0, true, 0.5f, {}, 0},   // three frames: the Up frame is hit
      {60, 0, false, 0.5f, {}, 0},  // setting off
      {60, 0, true, 0.0f, {}, 0},   {60, 0, true, nan, {}, 0},
      {60, 0, true, 2.0f, 3, 1.0f},  // held to 1
      {50, 0, true, 0.5f, {}, 0},    // not a button
  };
  for (const Case& c : cases) {
    Engine engine = view_engine();
    engine.hit_area = HitAreaView{c.on, {0.2f, 0.4f, 0.6f, 1}, c.opacity};
    enter_symbol_edit(engine, EditKind::SymbolStep, c.button, std::nullopt,
                      Affine::translate(640, 360), 0);
    engine.frame = c.frame;
    const auto stage = stage_view_document(engine);
    const std::vector<Shared<Layer>>& layers = stage_layers(*stage);
    const std::string name = std::to_string(c.button) + " at " + std::to_string(c.frame);
    ASSERT_EQ(layers.size(), c.hit_frame ? 2u : 1u) << name;
    EXPECT_EQ(stage->in_place->content_layer_id, layers.back()->id) << name;
    if (!c.hit_frame) continue;
    const Wrapped hit = unwrap(stage->document, *layers[0]);
    EXPECT_EQ(hit.instance->first_frame, *c.hit_frame) << name;
    EXPECT_EQ(hit.element->transform, Affine::translate(640, 360)) << name;
    AdvancedEffect silhouette;
    silhouette.multipliers = {0, 0, 0, c.shown_opacity};
    silhouette.offsets = {0.2f, 0.4f, 0.6f, 0};
    EXPECT_EQ(hit.element->color, ColorEffect{silhouette}) << name;
  }
}

TEST(StageViewDocument, HitAreaSettingEntersTheKey) {
  Engine engine = view_engine();
  enter_symbol_edit(engine, EditKind::SymbolStep, 60, std::nullopt, {}, 0);
  const std::uint64_t off = stage_view_key(engine);
  engine.hit_area.on = true;
  const std::uint64_t on = stage_view_key(engine);
  engine.hit_area.color.r = 0.9f;
  const std::uint64_t recoloured = stage_view_key(engine);
  EXPECT_NE(off, on);
  EXPECT_NE(on, recoloured);
  engine.hit_area.on = false;
  EXPECT_EQ(stage_view_key(engine), off);  // colour is not read while off
}

TEST(HitAreaLayers, LeavesMasksOutAndHidesGuides) {
  const std::vector<Shared<Layer>> layers = {
      layer_of(1, {}, LayerKind::Mask),
      layer_of(2, {}, LayerKind::Normal, 1),
      layer_of(3, {}, LayerKind::Guide),
      layer_of(4, {}, LayerKind::Normal, 99),
      layer_of(5, {}),
  };
  const std::vector<Shared<Layer>> out = hit_area_layers(layers, {1});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0]->id, 2u);
  EXPECT_FALSE(out[0]->parent.has_value());
  EXPECT_EQ(out[1]->id, 3u);
  EXPECT_FALSE(out[1]->visible);
  EXPECT_TRUE(out[2].same(layers[3]));  // inside something that is not a mask
  EXPECT_TRUE(out[3].same(layers[4]));
  // The originals are untouched.
  EXPECT_EQ(layers[1]->parent, std::optional<std::uint64_t>{1});
  EXPECT_TRUE(layers[2]->visible);
}

TEST(HitAreaLayers, TheButtonsHitAreaUsesThem) {
  Engine engine = view_engine();
  engine.hit_area.on = true;
  enter_symbol_edit(engine, EditKind::SymbolStep, 60, std::nullopt, {}, 0);
  const auto stage = stage_view_document(engine);
  const Wrapped hit = unwrap(stage->document, *stage_layers(*stage)[0]);
  ASSERT_NE(hit.symbol, nullptr);
  std::vector<std::uint64_t> ids;
  for (const Shared<Layer>& l : hit.symbol->timeline.layers)
    ids.push_back(l->id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{61, 63, 64}));
}

}  // namespace
}  // namespace kestrova
