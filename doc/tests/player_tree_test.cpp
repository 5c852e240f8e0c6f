#include "doc/player_tree.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/camera_view.hpp"
#include "doc/document.hpp"
#include "doc/script.hpp"

namespace kestrova {
namespace {

Shared<Element> instance(std::uint64_t id, std::uint64_t symbol, Affine transform = {},
                         std::string name = {}) {
  Element e;
  e.id = id;
  e.name = std::move(name);
  e.transform = transform;
  SymbolInstance inst;
  inst.symbol = symbol;
  e.kind = inst;
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> text_element(std::uint64_t id, std::optional<TextFieldKind> field) {
  TextBlock block;
  if (field) {
    block.field = TextField{};
    block.field->kind = *field;
  }
  Element e;
  e.id = id;
  e.name = "field";
  e.kind = make_shared_record<TextBlock>(std::move(block));
  return make_shared_record<Element>(std::move(e));
}

Shared<Layer> layer(std::uint64_t id, std::vector<Shared<Element>> elements,
                    std::uint32_t duration = 1) {
  Layer l = layer_new(id, "Layer");
  Keyframe& key = l.keyframes[0].make_mut();
  key.elements = std::move(elements);
  key.duration = duration;
  return make_shared_record<Layer>(std::move(l));
}

Shared<Layer> with(Shared<Layer> l, void (*edit)(Layer&)) {
  edit(l.make_mut());
  return l;
}

void add_symbol(Document& doc, std::uint64_t id, SymbolKind kind,
                std::vector<Shared<Layer>> layers) {
  Symbol s;
  s.id = id;
  s.kind = kind;
  s.timeline.layers = std::move(layers);
  doc.library.push_back(make_shared_record<Symbol>(std::move(s)));
}

Timeline timeline_of(std::vector<Shared<Layer>> layers) {
  Timeline t;
  t.layers = std::move(layers);
  return t;
}

std::vector<PlayerInstance> walk(const Document& doc, const PlayerState& state,
                                 const Timeline& timeline, std::uint32_t frame = 0,
                                 ItemBudget* budget = nullptr,
                                 const std::optional<CameraView>& camera = std::nullopt) {
  ItemBudget own;
  std::vector<PlayerInstance> records{player_root_instance(frame, 1)};
  player_instance_walk(doc, state, timeline, frame, 0, 0, Affine{}, 1, true, camera,
                       budget ? *budget : own, records);
  return records;
}

const PlayerInstance* find(const std::vector<PlayerInstance>& records, const InstancePath& path) {
  for (const PlayerInstance& r : records)
    if (r.path == path) return &r;
  return nullptr;
}

TEST(PlayerInstanceWalk, RootRecord) {
  const PlayerInstance root = player_root_instance(7, 12);
  EXPECT_FALSE(root.parent.has_value());
  EXPECT_TRUE(root.path.empty());
  EXPECT_TRUE(root.name.empty());
  EXPECT_EQ(root.frame, 7u);
  EXPECT_EQ(root.frames, 12u);
  EXPECT_EQ(root.alpha, 1);
  EXPECT_EQ(root.volume, 1);
  EXPECT_TRUE(root.interactive);
  EXPECT_EQ(root.kind, PlayerInstanceKind::root);
  EXPECT_TRUE(root.world.is_identity());
}

TEST(PlayerInstanceWalk, ClocksFollowTheNearestPlayhead) {
  Document doc;
  add_symbol(doc, 201, SymbolKind::Graphic, {layer(1, {}, 4)});
  add_symbol(doc, 200, SymbolKind::MovieClip, {layer(2, {instance(11, 201)}, 5)});
  add_symbol(doc, 203, SymbolKind::MovieClip, {layer(3, {}, 1)});
  add_symbol(doc, 202, SymbolKind::Graphic, {layer(4, {instance(21, 203)}, 1)});
  const Timeline scene =
      timeline_of({layer(5, {instance(20, 202)}), layer(6, {instance(10, 200)})});
  PlayerState state;
  state.clip_frames[{10}] = 3;

  const auto records = walk(doc, state, scene);
  ASSERT_EQ(records.size(), 5u);
  // Bottom layer first: the movie clip, then the graphic inside it.
  EXPECT_EQ(records[1].path, (InstancePath{10}));
  EXPECT_EQ(records[1].kind, PlayerInstanceKind::movie_clip);
  EXPECT_EQ(records[1].clock, 1u);
  EXPECT_EQ(records[1].frame, 3u);
  EXPECT_EQ(records[1].frames, 5u);
  EXPECT_EQ(records[2].path, (InstancePath{10, 11}));
  EXPECT_EQ(records[2].parent, std::optional<std::uint64_t>(1));
  EXPECT_EQ(records[2].kind, PlayerInstanceKind::graphic);
  EXPECT_EQ(records[2].clock, 1u);  // the movie clip's
  EXPECT_EQ(records[2].frame, 3u);  // the clip's frame 3, looping over 4 frames
  EXPECT_EQ(records[3].path, (InstancePath{20}));
  EXPECT_EQ(records[3].clock, 0u);  // the root's
  EXPECT_EQ(records[4].path, (InstancePath{20, 21}));
  EXPECT_EQ(records[4].clock, 4u);  // its own
}

TEST(PlayerInstanceWalk, FramesShown) {
  Document doc;
  add_symbol(doc, 300, SymbolKind::Graphic, {layer(1, {}, 5)});
  add_symbol(doc, 301, SymbolKind::Button, {layer(2, {}, 4)});
  add_symbol(doc, 302, SymbolKind::Button, {layer(3, {}, 1)});
  add_symbol(doc, 303, SymbolKind::MovieClip, {layer(4, {}, 5)});
  Shared<Element> graphic = instance(40, 300);
  auto& g = std::get<SymbolInstance>(graphic.make_mut().kind);
  g.first_frame = 3;
  const Timeline scene = timeline_of(
      {layer(5, {graphic, instance(41, 301), instance(42, 302), instance(43, 303)}, 10)});

  struct Case {
    std::string name;
    std::optional<InstancePath> hover, pressed;
    bool down;
    std::uint32_t clip_frame;
    std::uint32_t want_button, want_one_frame_button, want_clip;
  };
  const std::vector<Case> cases = {
      {"pointer elsewhere", std::nullopt, std::nullopt, false, 0, 0, 0, 0},
      {"over the button only", InstancePath{41}, InstancePath{99}, true, 2, 1, 0, 2},
      {"over it and pressed on it", InstancePath{41}, InstancePath{41}, true, 7, 2, 0, 4},
      {"a one-frame button pressed", InstancePath{42}, InstancePath{42}, true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    PlayerState state;
    state.hover = c.hover;
    state.pressed = c.pressed;
    state.pointer_down = c.down;
    state.clip_frames[{43}] = c.clip_frame;
    // Four frames into the span: a Loop graphic starting at 3 of 5 shows 2.
    const auto records = walk(doc, state, scene, 4);
    ASSERT_EQ(records.size(), 5u) << c.name;
    EXPECT_EQ(find(records, {40})->frame, 2u) << c.name;
    EXPECT_EQ(find(records, {41})->frame, c.want_button) << c.name;
    EXPECT_EQ(find(records, {42})->frame, c.want_one_frame_button) << c.name;
    EXPECT_EQ(find(records, {43})->frame, c.want_clip) << c.name;
    EXPECT_EQ(find(records, {41})->kind, PlayerInstanceKind::button) << c.name;
  }
}

TEST(PlayerInstanceWalk, InteractivityTable) {
  Document doc;
  add_symbol(doc, 500, SymbolKind::Graphic, {layer(1, {}, 1)});
  add_symbol(doc, 501, SymbolKind::MovieClip, {layer(2, {instance(61, 500)}, 1)});
  const Timeline scene =
      timeline_of({with(layer(3, {instance(50, 501)}), [](Layer& l) { l.kind = LayerKind::Mask; }),
                   layer(4, {instance(51, 501)})});

  struct Case {
    std::string name;
    InstancePath hidden;
    std::vector<std::pair<InstancePath, bool>> want;
  };
  const std::vector<Case> cases = {
      {"a mask layer's instances and their contents",
       {},
       {{{50}, false}, {{50, 61}, false}, {{51}, true}, {{51, 61}, true}}},
      {"an instance hidden by a script is listed but not reachable",
       {51},
       {{{50}, false}, {{51}, false}, {{51, 61}, false}}},
      {"hiding an inner instance leaves its parent reachable",
       {51, 61},
       {{{51}, true}, {{51, 61}, false}}},
  };
  for (const auto& c : cases) {
    PlayerState state;
    if (!c.hidden.empty()) state.instances[c.hidden].visible = InstanceVisibility::hidden;
    const auto records = walk(doc, state, scene);
    EXPECT_EQ(records.size(), 5u) << c.name;
    for (const auto& [path, interactive] : c.want) {
      const PlayerInstance* r = find(records, path);
      ASSERT_NE(r, nullptr) << c.name;
      EXPECT_EQ(r->interactive, interactive) << c.name << " at " << path.back();
    }
  }
}

TEST(PlayerInstanceWalk, VolumesMultiplyDownTheTree) {
  Document doc;
  add_symbol(doc, 700, SymbolKind::Graphic, {layer(1, {}, 1)});
  add_symbol(doc, 701, SymbolKind::MovieClip,
             {with(layer(2, {instance(81, 700)}), [](Layer& l) { l.volume = 0.5f; })});
  const Timeline scene = timeline_of({
      with(layer(3, {instance(70, 701)}), [](Layer& l) { l.muted = true; }),
      with(layer(4, {instance(71, 701)}), [](Layer& l) { l.volume = 0.5f; }),
      with(layer(5, {instance(72, 700)}), [](Layer& l) { l.volume = 7; }),
      with(layer(6, {instance(73, 700)}),
           [](Layer& l) { l.volume = std::numeric_limits<float>::quiet_NaN(); }),
  });
  const auto records = walk(doc, PlayerState{}, scene);
  struct Want {
    InstancePath path;
    float volume;
  };
  const std::vector<Want> wants = {
      {{70}, 0}, {{70, 81}, 0}, {{71}, 0.5f}, {{71, 81}, 0.25f}, {{72}, 1}, {{73}, 1},
  };
  for (const auto& w : wants) {
    const PlayerInstance* r = find(records, w.path);
    ASSERT_NE(r, nullptr) << w.path.back();
    EXPECT_EQ(r->volume, w.volume) << w.path.back();
  }
}

TEST(PlayerInstanceWalk, HiddenAndGuideLayersCostNothing) {
  Document doc;
  add_symbol(doc, 900, SymbolKind::Graphic, {layer(1, {}, 1)});
  const auto hide = [](Layer& l) { l.visible = false; };
  const auto guide = [](Layer& l) { l.kind = LayerKind::Guide; };
  const auto folder = [](Layer& l) {
    l.kind = LayerKind::Folder;
    l.visible = false;
  };
  const auto in_folder = [](Layer& l) { l.parent = 10; };
  const Timeline scene = timeline_of({
      with(layer(10, {}), folder),
      with(layer(11, {instance(91, 900)}), in_folder),
      with(layer(12, {instance(92, 900)}), hide),
      with(layer(13, {instance(93, 900)}), guide),
      layer(14, {instance(94, 900)}),
  });
  ItemBudget budget;
  const auto records = walk(doc, PlayerState{}, scene, 0, &budget);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].path, (InstancePath{94}));
  // The visible layer, its instance, and the instance's one layer.
  EXPECT_EQ(budget.remaining, kItemBudget - 3);
  EXPECT_FALSE(budget.exhausted);
}

TEST(PlayerInstanceWalk, RecordsAndPlacement) {
  Document doc;
  add_symbol(doc, 400, SymbolKind::Graphic, {layer(1, {}, 1)});
  Shared<Element> handled = instance(30, 400, Affine::translate(10, 20), "button1");
  EventHandler handler;
  handler.event = InstanceEvent::press;
  handler.actions.push_back(StopAction{});
  std::get<SymbolInstance>(handled.make_mut().kind).events = {handler};
  handled.make_mut().color = AdvancedEffect{{1, 1, 1, 0.25f}, {0, 0, 0, 0}};
  add_symbol(doc, 401, SymbolKind::MovieClip, {layer(2, {instance(31, 400, Affine::scale(2, 2))})});
  const Timeline scene = timeline_of({layer(
      3, {instance(33, 999), text_element(34, std::nullopt), text_element(35, TextFieldKind::input),
          text_element(36, TextFieldKind::static_text), handled,
          instance(32, 401, Affine::translate(5, 0))})});
  PlayerState state;
  state.instances[{32}].x = 50;

  const auto records = walk(doc, state, scene);
  // The missing symbol and the plain and static texts add nothing.
  ASSERT_EQ(records.size(), 5u);

  const PlayerInstance& field = records[1];
  EXPECT_EQ(field.path, (InstancePath{35}));
  EXPECT_EQ(field.kind, PlayerInstanceKind::text_field);
  EXPECT_EQ(field.name, "field");
  EXPECT_TRUE(field.text.same(std::get<Shared<TextBlock>>(field.element->kind)));
  EXPECT_EQ(field.clock, 0u);
  EXPECT_EQ(field.frames, 0u);
  EXPECT_FALSE(field.events);

  const PlayerInstance& named = records[2];
  EXPECT_EQ(named.name, "button1");
  ASSERT_TRUE(named.events);
  EXPECT_EQ(*named.events, std::vector<EventHandler>{handler});
  EXPECT_EQ(named.alpha, 0.25f);
  EXPECT_EQ(named.world, Affine::translate(10, 20));
  EXPECT_TRUE(named.element.same(handled));  // no state: the document's record

  // The script's x replaces the instance's own position.
  const PlayerInstance& moved = records[3];
  EXPECT_EQ(moved.local, Affine::translate(50, 0));
  EXPECT_EQ(moved.world, Affine::translate(50, 0));
  const PlayerInstance& inner = records[4];
  EXPECT_EQ(inner.path, (InstancePath{32, 31}));
  EXPECT_EQ(inner.local, Affine::scale(2, 2));
  EXPECT_EQ(inner.world, affine_mul(Affine::translate(50, 0), Affine::scale(2, 2)));
}

TEST(PlayerInstanceWalk, CameraPlacesTheScenesLayers) {
  Document doc;
  add_symbol(doc, 400, SymbolKind::Graphic, {layer(1, {}, 1)});
  const Timeline scene = timeline_of({layer(2, {instance(30, 400, Affine::translate(10, 0))})});
  CameraView camera;
  camera.x = 100;
  camera.y = 50;
  camera.zoom = 2;
  const auto records = walk(doc, PlayerState{}, scene, 0, nullptr, camera);
  ASSERT_EQ(records.size(), 2u);
  const std::optional<Affine> view = layer_depth_transform(camera, doc.stage, *scene.layers[0], 0);
  ASSERT_TRUE(view.has_value());
  EXPECT_FALSE(view->is_identity());
  EXPECT_EQ(records[1].world, affine_mul(*view, Affine::translate(10, 0)));
}

TEST(PlayerInstanceWalk, BoundedWalks) {
  Document doc;
  // A symbol that holds an instance of itself.
  add_symbol(doc, 600, SymbolKind::Graphic, {layer(1, {instance(1, 600)})});
  const auto nested = walk(doc, PlayerState{}, timeline_of({layer(2, {instance(1, 600)})}));
  EXPECT_EQ(nested.size(), 1u + kMaxPlayerNesting);

  // 10,001 instances: the list stops at 10,000 records, root included.
  add_symbol(doc, 601, SymbolKind::Graphic, {});
  std::vector<Shared<Element>> many;
  for (std::uint64_t id = 1; id <= kMaxPlayerInstances + 1; ++id)
    many.push_back(instance(id, 601));
  const auto full = walk(doc, PlayerState{}, timeline_of({layer(3, many)}));
  ASSERT_EQ(full.size(), kMaxPlayerInstances);
  EXPECT_EQ(full.back().path, (InstancePath{kMaxPlayerInstances - 1}));

  // A budget that runs out ends the walk and says so.
  ItemBudget budget{5, false};
  const auto cut = walk(doc, PlayerState{}, timeline_of({layer(3, many)}), 0, &budget);
  EXPECT_EQ(cut.size(), 5u);  // the layer, then one unit per instance
  EXPECT_TRUE(budget.exhausted);
}

}  // namespace
}  // namespace kestrova
