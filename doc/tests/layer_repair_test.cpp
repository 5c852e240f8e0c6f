#include "doc/layer_repair.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/action_checks.hpp"
#include "doc/document.hpp"
#include "doc/record_limits.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- Builders

Shared<Path> square(float size) {
  return make_shared_record<Path>(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({size, 0}),
                                       PathCmd::line_to({size, size}), PathCmd::line_to({0, size}),
                                       PathCmd::close()});
}

Warp clean_warp() {
  Warp w;
  w.rest = square(100);
  w.resolution = 8;
  w.pins = {{1, {10, 10}, {20, 20}}, {2, {90, 90}, {90, 90}}};
  return w;
}

Shared<Element> shape_element(std::uint64_t id, std::optional<Warp> warp = std::nullopt) {
  Shape shape;
  shape.path = square(100);
  if (warp) shape.warp = make_shared_record<Warp>(std::move(*warp));
  Element e;
  e.id = id;
  e.kind = std::move(shape);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> instance_element(std::uint64_t id, std::vector<EventHandler> events) {
  SymbolInstance instance;
  instance.symbol = 3;
  instance.events = std::move(events);
  Element e;
  e.id = id;
  e.kind = std::move(instance);
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> group_element(std::uint64_t id, std::vector<Shared<Layer>> layers) {
  Group group;
  group.members.layers = std::move(layers);
  Element e;
  e.id = id;
  e.kind = std::move(group);
  return make_shared_record<Element>(std::move(e));
}

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration,
                          std::vector<Shared<Element>> elements) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  return make_shared_record<Keyframe>(std::move(k));
}

Shared<Layer> layer(std::uint64_t id, std::vector<Shared<Keyframe>> keyframes,
                    LayerKind kind = LayerKind::Normal) {
  Layer l;
  l.id = id;
  l.name = "Layer";
  l.kind = kind;
  l.keyframes = std::move(keyframes);
  return make_shared_record<Layer>(std::move(l));
}

// A group layer in the one form groups keep: one static keyframe at 0.
Shared<Layer> static_layer(std::uint64_t id, std::vector<Shared<Element>> elements,
                           LayerKind kind = LayerKind::Normal) {
  return layer(id, {keyframe(0, 1, std::move(elements))}, kind);
}

EventHandler handler(InstanceEvent event, std::size_t actions = 1) {
  return {event, std::vector<Action>(actions, Action{StopAction{}})};
}

VideoRef good_video() {
  VideoRef v;
  v.id = 8;
  v.path = "ref.mp4";
  v.width = 640;
  v.height = 360;
  v.duration = 12;
  return v;
}

// The steps in the order the repair pass runs them.
bool repair_all(Shared<Layer>& slot, std::uint64_t& largest) {
  bool changed = repair_layer_scripts(slot);
  changed |= repair_layer_armature(slot);
  changed |= repair_layer_warps(slot);
  changed |= repair_layer_video(slot);
  layer_raise_largest_id(*slot, largest);
  changed |= repair_layer_groups(slot, 0, largest);
  return changed;
}

const Shape& shape_of(const Shared<Element>& e) {
  return std::get<Shape>(e->kind);
}
const SymbolInstance& instance_of(const Shared<Element>& e) {
  return std::get<SymbolInstance>(e->kind);
}
const Timeline& members_of(const Shared<Element>& e) {
  return std::get<Group>(e->kind).members;
}

// ---- A clean document

Timeline clean_timeline() {
  Keyframe scripted;
  scripted.start = 0;
  scripted.duration = 5;
  scripted.script = FrameScript{std::vector<Action>{StopAction{}}};
  scripted.elements = {
      shape_element(10, clean_warp()),
      instance_element(11, {handler(InstanceEvent::click), handler(InstanceEvent::press, 3)}),
      group_element(12, {static_layer(13, {shape_element(14, clean_warp()),
                                           group_element(15, {static_layer(77, {})})})}),
  };
  Keyframe sourced;
  sourced.start = 5;
  sourced.script = FrameScript{make_shared_record<SourceScript>(SourceScript{{}, "stop();"})};

  Layer art;
  art.id = 1;
  art.keyframes = {make_shared_record<Keyframe>(std::move(scripted)),
                   make_shared_record<Keyframe>(std::move(sourced))};
  art.video = make_shared_record<VideoRef>(good_video());

  Layer rig;
  rig.id = 2;
  rig.kind = LayerKind::Armature;
  ArmatureIn armature;
  Bone bone;
  bone.id = 30;
  bone.parent = 10;
  bone.child = 11;
  armature.bones = {bone};
  rig.armature = make_shared_record<ArmatureIn>(std::move(armature));
  Keyframe posed;
  posed.pose = {{30, 0.5f, 0, 0}};
  rig.keyframes = {make_shared_record<Keyframe>(std::move(posed))};

  // A group with a mask over a masked layer: a parent link that is already sound.
  Layer masked = *static_layer(22, {});
  masked.parent = 21;
  const Shared<Element> masking = group_element(
      20, {static_layer(21, {}, LayerKind::Mask), make_shared_record<Layer>(std::move(masked))});

  Timeline t;
  t.layers = {make_shared_record<Layer>(std::move(art)), make_shared_record<Layer>(std::move(rig)),
              layer(3, {keyframe(0, 1, {masking})})};
  return t;
}

TEST(LayerRepair, ACleanTimelineComesThroughWithoutACopy) {
  Timeline timeline = clean_timeline();
  const Timeline before = timeline;  // holds every record a second time, as an undo step would
  std::uint64_t largest = 0;
  for (Shared<Layer>& slot : timeline.layers)
    EXPECT_FALSE(repair_all(slot, largest));

  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    const Layer& after = *timeline.layers[i];
    ASSERT_TRUE(timeline.layers[i].same(before.layers[i])) << i;
    for (std::size_t k = 0; k < after.keyframes.size(); ++k) {
      EXPECT_TRUE(after.keyframes[k].same(before.layers[i]->keyframes[k])) << i << ' ' << k;
    }
  }
  // Layer 77 lies two groups down; outside groups bone 30 is the largest.
  EXPECT_EQ(largest, 77u);
  std::uint64_t outside = 0;
  for (const Shared<Layer>& slot : timeline.layers)
    layer_raise_largest_id(*slot, outside);
  EXPECT_EQ(outside, 30u);
}

// ---- Scripts

TEST(RepairLayerScripts, BadFrameScriptsAreRepairedOrRemoved) {
  struct Case {
    FrameScript script;
    std::optional<std::size_t> kept_actions;  // none: removed, or not an action list
    bool kept;
    const char* what;
  };
  const Case cases[] = {
      {std::vector<Action>{}, std::nullopt, false, "empty action list"},
      {std::vector<Action>(300, Action{StopAction{}}), 256, true, "300 actions"},
      {make_shared_record<SourceScript>(SourceScript{{}, "  \n\t"}), std::nullopt, false,
       "blank source"},
      {make_shared_record<SourceScript>(SourceScript{{}, std::string(1'048'577, 'x')}),
       std::nullopt, false, "source over 1 MiB"},
      {PluginScript{"", "main"}, std::nullopt, false, "plug-in without id"},
  };
  for (const Case& c : cases) {
    Keyframe k;
    k.script = c.script;
    const Shared<Layer> original =
        layer(1, {keyframe(0, 1, {shape_element(5)}), make_shared_record<Keyframe>(std::move(k))});
    Shared<Layer> slot = original;
    ASSERT_TRUE(repair_layer_scripts(slot)) << c.what;
    EXPECT_TRUE(slot->keyframes[0].same(original->keyframes[0])) << c.what;
    const Keyframe& repaired = *slot->keyframes[1];
    EXPECT_EQ(repaired.script.has_value(), c.kept) << c.what;
    if (c.kept_actions) {
      EXPECT_EQ(std::get<std::vector<Action>>(*repaired.script).size(), *c.kept_actions) << c.what;
    }
    EXPECT_TRUE(original->keyframes[1]->script) << c.what;  // the shared record is untouched

    const Shared<Layer> once = slot;
    EXPECT_FALSE(repair_layer_scripts(slot)) << c.what;
    EXPECT_TRUE(slot.same(once)) << c.what;
  }
}

TEST(RepairLayerScripts, DuplicateAndExcessEventHandlersAreCut) {
  using E = InstanceEvent;
  struct Case {
    std::vector<EventHandler> handlers;
    std::vector<E> events;
    std::vector<std::size_t> action_counts;
    const char* what;
  };
  const std::vector<EventHandler> twenty_clicks(20, handler(E::click, 2));
  std::vector<EventHandler> mixed;
  for (int i = 0; i < 20; ++i)
    mixed.push_back(handler(static_cast<E>(i % 5), static_cast<std::size_t>(i + 1)));
  const Case cases[] = {
      {twenty_clicks, {E::click}, {2}, "20 click handlers"},
      {{handler(E::click, 1), handler(E::press, 2), handler(E::click, 3)},
       {E::click, E::press},
       {1, 2},
       "a repeated event"},
      {{handler(E::over, 257)}, {E::over}, {256}, "257 actions"},
      {mixed, {E::click, E::press, E::release, E::over, E::out}, {1, 2, 3, 4, 5}, "20 mixed"},
  };
  for (const Case& c : cases) {
    const Shared<Element> untouched = instance_element(8, {handler(E::click)});
    const Shared<Layer> original =
        layer(1, {keyframe(0, 1, {untouched, instance_element(9, c.handlers)})});
    Shared<Layer> slot = original;
    ASSERT_TRUE(repair_layer_scripts(slot)) << c.what;
    const Keyframe& k = *slot->keyframes[0];
    EXPECT_TRUE(k.elements[0].same(untouched)) << c.what;
    const std::vector<EventHandler>& kept = instance_of(k.elements[1]).events;
    ASSERT_EQ(kept.size(), c.events.size()) << c.what;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].event, c.events[i]) << c.what;
      EXPECT_EQ(kept[i].actions.size(), c.action_counts[i]) << c.what;
    }
    EXPECT_EQ(instance_of(original->keyframes[0]->elements[1]).events, c.handlers) << c.what;
    EXPECT_FALSE(repair_layer_scripts(slot)) << c.what;
  }
}

TEST(RepairLayerScripts, AHandlerWithABadActionIsRepaired) {
  EventHandler bad{InstanceEvent::click,
                   {StopAction{}, SetPropertyAction{"", ActionProperty::x, std::nan("")}}};
  Shared<Layer> slot = layer(1, {keyframe(0, 1, {instance_element(9, {bad})})});
  ASSERT_TRUE(repair_layer_scripts(slot));
  const std::vector<EventHandler>& kept = instance_of(slot->keyframes[0]->elements[0]).events;
  EXPECT_FALSE(event_handlers_need_repair(kept));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(validate_action_list(kept[0].actions));
}

// ---- Armature

TEST(RepairLayerArmature, ANormalLayerLosesItsArmature) {
  Layer l = *layer(1, {keyframe(0, 1, {})});
  l.armature = make_shared_record<ArmatureIn>();
  const Shared<Layer> original = make_shared_record<Layer>(std::move(l));
  Shared<Layer> slot = original;
  EXPECT_TRUE(repair_layer_armature(slot));
  EXPECT_FALSE(slot->armature);
  EXPECT_TRUE(original->armature);
  EXPECT_TRUE(slot->keyframes[0].same(original->keyframes[0]));
}

// ---- Warps

struct WarpCase {
  std::function<void(Warp&)> edit;
  bool removed;
  std::uint32_t resolution;
  std::vector<std::uint64_t> pin_ids;
  const char* what;
};

std::vector<WarpCase> bad_warps() {
  std::vector<std::uint64_t> first_128;
  for (std::uint64_t i = 0; i < 128; ++i)
    first_128.push_back(i + 1);
  return {
      {[](Warp& w) { w.rest = make_shared_record<Path>(); }, true, 0, {}, "empty rest outline"},
      {[](Warp& w) { w.rest = {}; }, true, 0, {}, "no rest outline"},
      {[](Warp& w) {
         w.rest =
             make_shared_record<Path>(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2e6f, 10})});
       },
       true,
       0,
       {},
       "rest outline beyond a million"},
      {[](Warp& w) { w.resolution = 100; }, false, 48, {1, 2}, "resolution 100"},
      {[](Warp& w) { w.resolution = 0; }, false, 2, {1, 2}, "resolution 0"},
      {[](Warp& w) { w.pins[0].at.x = kNaN; }, false, 8, {2}, "NaN pin"},
      {[](Warp& w) { w.pins[1].id = 1; }, false, 8, {1}, "repeated pin id"},
      {[](Warp& w) {
         w.pins.clear();
         for (std::uint64_t i = 0; i < 130; ++i)
           w.pins.push_back({i + 1, {50, 50}, {50, 50}});
       },
       false, 8, first_128, "130 pins"},
  };
}

TEST(WarpNeedsRepair, OnlyShapesWithAWarpToChange) {
  EXPECT_FALSE(warp_needs_repair(*instance_element(1, {})));
  EXPECT_FALSE(warp_needs_repair(*shape_element(1)));
  EXPECT_FALSE(warp_needs_repair(*shape_element(1, clean_warp())));
  for (const WarpCase& c : bad_warps()) {
    Warp w = clean_warp();
    c.edit(w);
    EXPECT_TRUE(warp_needs_repair(*shape_element(1, w))) << c.what;
  }
}

TEST(RepairLayerWarps, WarpsAreHeldOrRemoved) {
  for (const WarpCase& c : bad_warps()) {
    Warp w = clean_warp();
    c.edit(w);
    const Shared<Element> sound = shape_element(4, clean_warp());
    const Shared<Layer> original =
        layer(1, {keyframe(0, 1, {sound}), keyframe(1, 1, {sound, shape_element(5, w)})});
    Shared<Layer> slot = original;
    ASSERT_TRUE(repair_layer_warps(slot)) << c.what;
    EXPECT_TRUE(slot->keyframes[0].same(original->keyframes[0])) << c.what;
    EXPECT_TRUE(slot->keyframes[1]->elements[0].same(sound)) << c.what;
    const Shape& shape = shape_of(slot->keyframes[1]->elements[1]);
    EXPECT_TRUE(shape.path.same(shape_of(original->keyframes[1]->elements[1]).path)) << c.what;
    if (c.removed) {
      EXPECT_FALSE(shape.warp) << c.what;
    } else {
      ASSERT_TRUE(shape.warp) << c.what;
      EXPECT_EQ(shape.warp->resolution, c.resolution) << c.what;
      std::vector<std::uint64_t> ids;
      for (const WarpPin& pin : shape.warp->pins)
        ids.push_back(pin.id);
      EXPECT_EQ(ids, c.pin_ids) << c.what;
    }
    EXPECT_TRUE(shape_of(original->keyframes[1]->elements[1]).warp) << c.what;
    EXPECT_FALSE(repair_layer_warps(slot)) << c.what;
  }
}

// ---- Video

TEST(RepairLayerVideo, RejectedRemovedNormalisedKept) {
  struct Case {
    std::function<void(VideoRef&)> edit;
    bool changed;
    bool kept;
    const char* what;
  };
  const Case cases[] = {
      {[](VideoRef&) {}, false, true, "already normalised"},
      {[](VideoRef& v) { v.width = 0; }, true, false, "width 0"},
      {[](VideoRef& v) { v.path.clear(); }, true, false, "no path"},
      {[](VideoRef& v) { v.offset = -1; }, true, true, "negative offset"},
      {[](VideoRef& v) { v.offset = std::nan(""); }, true, true, "NaN offset"},
      {[](VideoRef& v) { v.duration = 100'000; }, true, true, "longer than a day"},
  };
  for (const Case& c : cases) {
    VideoRef v = good_video();
    c.edit(v);
    Layer l = *layer(1, {keyframe(0, 1, {})});
    l.video = make_shared_record<VideoRef>(v);
    const Shared<Layer> original = make_shared_record<Layer>(std::move(l));
    Shared<Layer> slot = original;
    EXPECT_EQ(repair_layer_video(slot), c.changed) << c.what;
    EXPECT_EQ(slot.same(original), !c.changed) << c.what;
    EXPECT_EQ(static_cast<bool>(slot->video), c.kept) << c.what;
    if (c.kept) {
      EXPECT_EQ(*slot->video, *video_ref_check(v)) << c.what;
    }
    EXPECT_FALSE(repair_layer_video(slot)) << c.what;
  }
  Shared<Layer> none = layer(1, {});
  EXPECT_FALSE(repair_layer_video(none));
}

// ---- Groups

TEST(RepairLayerGroups, GroupLayersAreBroughtToOneStaticFrame) {
  struct Case {
    std::function<Shared<Layer>(const Shared<Element>&)> inner;
    LayerKind kind;
    std::vector<std::uint64_t> elements;
    const char* what;
  };
  const Case cases[] = {
      {[](const Shared<Element>& e) {
         return layer(7, {keyframe(0, 10, {e}), keyframe(10, 1, {shape_element(51)})});
       },
       LayerKind::Normal,
       {50},
       "keyframes at 0 and 10"},
      {[](const Shared<Element>& e) { return layer(7, {keyframe(5, 1, {e})}); },
       LayerKind::Normal,
       {},
       "only keyframe at 5"},
      {[](const Shared<Element>&) { return layer(7, {}); }, LayerKind::Normal, {}, "no keyframe"},
      {[](const Shared<Element>& e) { return layer(7, {keyframe(0, 0, {e})}); },
       LayerKind::Normal,
       {50},
       "duration 0"},
      {[](const Shared<Element>& e) {
         Keyframe k = *keyframe(0, 1, {e});
         k.tween = Tween{};
         Motion m;
         k.motion = m;
         return layer(7, {make_shared_record<Keyframe>(std::move(k))});
       },
       LayerKind::Normal,
       {50},
       "tween and motion"},
      {[](const Shared<Element>& e) { return layer(7, {keyframe(0, 1, {e})}, LayerKind::Camera); },
       LayerKind::Normal,
       {50},
       "camera layer"},
      {[](const Shared<Element>& e) { return layer(7, {keyframe(0, 1, {e})}, LayerKind::Folder); },
       LayerKind::Normal,
       {50},
       "folder layer"},
      {[](const Shared<Element>& e) {
         Layer l = *layer(7, {keyframe(0, 1, {e})}, LayerKind::Armature);
         l.armature = make_shared_record<ArmatureIn>();
         return make_shared_record<Layer>(std::move(l));
       },
       LayerKind::Normal,
       {50},
       "armature layer"},
      {[](const Shared<Element>& e) { return layer(7, {keyframe(0, 1, {e})}, LayerKind::Guide); },
       LayerKind::Guide,
       {50},
       "guide layer (already canonical)"},
  };
  for (const Case& c : cases) {
    const Shared<Element> member = shape_element(50);
    const Shared<Layer> inner = c.inner(member);
    const Shared<Keyframe> plain = keyframe(0, 3, {shape_element(60)});
    const Shared<Layer> original =
        layer(1, {plain, keyframe(3, 1, {shape_element(61), group_element(62, {inner})})});
    Shared<Layer> slot = original;
    std::uint64_t largest = 0;
    const bool canonical = c.kind == LayerKind::Guide;
    EXPECT_EQ(repair_layer_groups(slot, 0, largest), !canonical) << c.what;
    EXPECT_EQ(slot.same(original), canonical) << c.what;
    EXPECT_TRUE(slot->keyframes[0].same(plain)) << c.what;
    EXPECT_TRUE(slot->keyframes[1]->elements[0].same(original->keyframes[1]->elements[0]))
        << c.what;

    const Timeline& members = members_of(slot->keyframes[1]->elements[1]);
    ASSERT_EQ(members.layers.size(), 1u) << c.what;
    const Layer& after = *members.layers[0];
    EXPECT_EQ(after.kind, c.kind) << c.what;
    EXPECT_FALSE(after.armature) << c.what;
    ASSERT_EQ(after.keyframes.size(), 1u) << c.what;
    const Keyframe& only = *after.keyframes[0];
    EXPECT_EQ(only.start, 0u) << c.what;
    EXPECT_EQ(only.duration, 1u) << c.what;
    EXPECT_FALSE(only.tween) << c.what;
    EXPECT_FALSE(only.motion) << c.what;
    std::vector<std::uint64_t> ids;
    for (const Shared<Element>& e : only.elements)
      ids.push_back(e->id);
    EXPECT_EQ(ids, c.elements) << c.what;
    if (!c.elements.empty()) {
      EXPECT_TRUE(only.elements[0].same(member)) << c.what;
    }

    // The record held before is unchanged, and a second run changes nothing.
    EXPECT_TRUE(members_of(original->keyframes[1]->elements[1]).layers[0].same(inner)) << c.what;
    const Shared<Layer> once = slot;
    EXPECT_FALSE(repair_layer_groups(slot, 0, largest)) << c.what;
    EXPECT_TRUE(slot.same(once)) << c.what;
  }
}

TEST(RepairLayerGroups, ParentLinksInsideAGroupAreRepaired) {
  Layer member = *static_layer(11, {});
  member.parent = 10;  // a folder, which the group cannot keep
  Shared<Layer> slot =
      layer(1, {keyframe(0, 1,
                         {group_element(5, {layer(10, {keyframe(0, 1, {})}, LayerKind::Folder),
                                            make_shared_record<Layer>(std::move(member))})})});
  std::uint64_t largest = 0;
  EXPECT_TRUE(repair_layer_groups(slot, 0, largest));
  const Timeline& members = members_of(slot->keyframes[0]->elements[0]);
  EXPECT_EQ(members.layers[0]->kind, LayerKind::Normal);
  EXPECT_FALSE(members.layers[1]->parent);
}

// Layer ids 100 + level, group ids 200 + level; the innermost layer holds
// shape 999.
Shared<Layer> nested(std::uint32_t levels) {
  Shared<Layer> inner = static_layer(100 + levels, {shape_element(999)});
  for (std::uint32_t level = levels; level >= 1; --level)
    inner = static_layer(100 + level - 1, {group_element(200 + level, {inner})});
  return inner;
}

std::uint32_t group_levels(const Shared<Layer>& top) {
  std::uint32_t levels = 0;
  const Layer* at = top.get();
  while (true) {
    const auto& elements = at->keyframes[0]->elements;
    if (elements.empty() || !std::holds_alternative<Group>(elements[0]->kind)) return levels;
    ++levels;
    at = members_of(elements[0]).layers[0].get();
  }
}

TEST(RepairLayerGroups, GroupsNested40DeepAreCutAt32) {
  struct Case {
    std::uint32_t levels;
    std::uint32_t kept;
    std::uint64_t largest;
  };
  // Kept: layers up to 132 and groups up to 232; the shape lies deeper.
  const Case cases[] = {{40, 32, 232}, {33, 32, 232}, {32, 32, 999}, {5, 5, 999}};
  for (const Case& c : cases) {
    const Shared<Layer> original = nested(c.levels);
    Shared<Layer> slot = original;
    std::uint64_t largest = 0;
    EXPECT_EQ(repair_layer_groups(slot, 0, largest), c.levels > 32) << c.levels;
    EXPECT_EQ(group_levels(slot), c.kept) << c.levels;
    EXPECT_EQ(group_levels(original), c.levels) << c.levels;
    EXPECT_EQ(largest, c.largest) << c.levels;
    EXPECT_FALSE(repair_layer_groups(slot, 0, largest)) << c.levels;
  }
}

TEST(RepairLayerGroups, LargestIdCountsWarpPinsAndArmaturesInsideGroups) {
  Warp warp = clean_warp();
  warp.pins[1].id = 900;
  Layer rigged = *static_layer(700, {shape_element(500, warp)});
  ArmatureIn armature;
  Bone bone;
  bone.id = 950;
  armature.bones = {bone};
  rigged.armature = make_shared_record<ArmatureIn>(std::move(armature));

  Layer with_video = *static_layer(600, {});
  with_video.video = make_shared_record<VideoRef>(good_video());
  with_video.video.make_mut().id = 800;
  const Shared<Layer> video_layer = make_shared_record<Layer>(std::move(with_video));

  struct Case {
    Shared<Layer> inner;
    std::uint64_t largest;
    const char* what;
  };
  const Case cases[] = {
      {static_layer(700, {shape_element(500, warp)}), 900, "warp pin"},
      {make_shared_record<Layer>(rigged), 950, "bone"},
      {static_layer(700, {group_element(650, {static_layer(20, {})})}), 700, "inner layer"},
      {video_layer, 800, "video"},
  };
  for (const Case& c : cases) {
    Shared<Layer> slot = layer(1, {keyframe(0, 1, {group_element(2, {c.inner})})});
    std::uint64_t largest = 3;
    EXPECT_FALSE(repair_layer_groups(slot, 0, largest)) << c.what;
    EXPECT_EQ(largest, c.largest) << c.what;
  }
}

TEST(WalkNestedGroupTimelines, NestedTimelinesFollowTheirGroup) {
  const Shared<Element> inner = group_element(3, {static_layer(30, {})});
  const Shared<Element> outer = group_element(2, {static_layer(20, {inner})});
  const Shared<Element> sibling = group_element(4, {static_layer(40, {})});
  Timeline timeline;
  timeline.layers = {layer(1, {keyframe(0, 1, {outer, sibling})})};
  std::vector<const Timeline*> out;
  walk_nested_group_timelines(timeline, 0, out);
  EXPECT_EQ(out, (std::vector<const Timeline*>{&members_of(outer), &members_of(inner),
                                               &members_of(sibling)}));

  Timeline deep;
  deep.layers = {nested(40)};
  out.clear();
  walk_nested_group_timelines(deep, 0, out);
  EXPECT_EQ(out.size(), 32u);
  out.clear();
  walk_nested_group_timelines(deep, 32, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace kestrova
