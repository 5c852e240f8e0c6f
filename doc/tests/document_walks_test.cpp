#include "doc/document_walks.hpp"

#include <gtest/gtest.h>

#include "doc/document.hpp"

namespace kestrova {
namespace {

using K = LibraryItemKind;

Shared<Element> group_of(std::vector<Shared<Element>> members) {
  Element e;
  e.kind = new_group_content(900, std::move(members));
  return Shared<Element>::make(std::move(e));
}

Timeline timeline_of(std::vector<Shared<Element>> elements,
                     std::optional<SoundSync> sound = std::nullopt) {
  Keyframe kf;
  kf.elements = std::move(elements);
  if (sound) {
    kf.sound.emplace();
    kf.sound->sync = *sound;
  }
  Layer layer;
  layer.keyframes = {Shared<Keyframe>::make(std::move(kf))};
  Timeline t;
  t.layers = {Shared<Layer>::make(std::move(layer))};
  return t;
}

Shared<Symbol> symbol_with(std::uint64_t id, Timeline timeline) {
  Symbol s;
  s.id = id;
  s.timeline = std::move(timeline);
  return Shared<Symbol>::make(std::move(s));
}

const Timeline& members(const Shared<Element>& group) {
  return std::get<Group>(group->kind).members;
}

TEST(AllTimelines, ScenesThenSymbolsThenNestedGroups) {
  Document doc = new_document();
  const Shared<Element> inner = group_of({});
  const Shared<Element> outer = group_of({inner});
  const Shared<Element> in_symbol = group_of({});
  scene_make_mut(doc.scenes[0]).timeline = timeline_of({outer});
  Scene second;
  second.timeline = timeline_of({});
  doc.scenes.push_back(Shared<Scene>::make(std::move(second)));
  doc.library = {symbol_with(7, timeline_of({in_symbol}))};

  const std::vector<const Timeline*> got = all_timelines(doc);
  const std::vector<const Timeline*> want = {&doc.scenes[0]->timeline,  &doc.scenes[1]->timeline,
                                             &doc.library[0]->timeline, &members(outer),
                                             &members(inner),           &members(in_symbol)};
  EXPECT_EQ(got, want);
}

TEST(AllTimelines, StopsBelowThirtyTwoGroupLevels) {
  Document doc = new_document();
  Shared<Element> deep = group_of({});
  for (int i = 0; i < 39; ++i)
    deep = group_of({deep});  // 40 levels
  scene_make_mut(doc.scenes[0]).timeline = timeline_of({deep});
  // The scene's timeline and the timelines of the first 32 levels.
  EXPECT_EQ(all_timelines(doc).size(), 1u + 32u);
}

TEST(DocumentHasSound, FindsSoundsAtAnyLevel) {
  struct Case {
    const char* what;
    std::optional<SoundSync> in_scene;
    std::optional<SoundSync> in_group;
    std::optional<SoundSync> in_symbol;
    bool any;
    bool stream;
  };
  const Case cases[] = {
      {"silent", {}, {}, {}, false, false},
      {"event sounds only", SoundSync::event, {}, SoundSync::start, true, false},
      {"stream in a symbol", {}, {}, SoundSync::stream, true, true},
      {"stream in a group", SoundSync::stop, SoundSync::stream, {}, true, true},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    Timeline group_timeline = timeline_of({}, c.in_group);
    Element group;
    group.kind = Group{std::move(group_timeline)};
    scene_make_mut(doc.scenes[0]).timeline =
        timeline_of({Shared<Element>::make(std::move(group))}, c.in_scene);
    doc.library = {symbol_with(3, timeline_of({}, c.in_symbol))};
    EXPECT_EQ(document_has_sound(doc), c.any) << c.what;
    EXPECT_EQ(document_has_stream_sound(doc), c.stream) << c.what;
  }
}

Bone bone(std::uint64_t id, std::optional<std::uint64_t> shape) {
  Bone b;
  b.id = id;
  b.shape = shape;
  return b;
}

Skin skin(std::uint64_t shape) {
  Skin s;
  s.shape = shape;
  return s;
}

Shared<Layer> armature_layer(ArmatureIn armature, LayerKind kind = LayerKind::Armature) {
  Layer l = layer_new(100, "Armature");
  l.kind = kind;
  l.armature = Shared<ArmatureIn>::make(std::move(armature));
  return Shared<Layer>::make(std::move(l));
}

TEST(ArmatureNeedsNewFormat, SkinListsAndBoneShapes) {
  const auto armature = [](std::vector<Bone> bones, std::vector<Skin> skins) {
    ArmatureIn a;
    a.bones = std::move(bones);
    a.skins = std::move(skins);
    return a;
  };
  struct Case {
    const char* what;
    ArmatureIn armature;
    bool in_symbol;
    bool needs;
  };
  const Case cases[] = {
      {"no bones, no skins", armature({}, {}), false, false},
      {"bones without shapes, no skin", armature({bone(1, {}), bone(2, {})}, {}), false, false},
      {"bones on the only skin's shape", armature({bone(1, 9), bone(2, 9)}, {skin(9)}), false,
       false},
      {"two skins", armature({bone(1, 9), bone(2, 9)}, {skin(9), skin(10)}), false, true},
      {"two skins in a symbol", armature({bone(1, 9)}, {skin(9), skin(10)}), true, true},
      {"a bone on another shape", armature({bone(1, 9), bone(2, 8)}, {skin(9)}), false, true},
      {"a bone without shape beside a skin", armature({bone(1, 9), bone(2, {})}, {skin(9)}), false,
       true},
      {"a bone with a shape and no skin", armature({bone(1, 9)}, {}), false, true},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    Timeline t;
    t.layers = {armature_layer(c.armature)};
    if (c.in_symbol) {
      doc.library = {symbol_with(5, std::move(t))};
    } else {
      scene_make_mut(doc.scenes[0]).timeline = std::move(t);
    }
    EXPECT_EQ(armature_needs_new_format(doc), c.needs) << c.what;
  }

  // Only armature layers count.
  Document doc = new_document();
  scene_make_mut(doc.scenes[0]).timeline.layers = {
      armature_layer(armature({}, {skin(1), skin(2)}), LayerKind::Normal)};
  EXPECT_FALSE(armature_needs_new_format(doc));
}

TEST(UnreachedLibraryItems, ListsWhatTheSetLeavesOut) {
  Document doc = new_document();
  doc.library = {symbol_with(1, {}), symbol_with(2, {})};
  for (std::uint64_t id : {20, 21}) {
    Bitmap b;
    b.id = id;
    doc.bitmaps.push_back(Shared<Bitmap>::make(std::move(b)));
  }
  Sound sound;
  sound.id = 30;
  doc.sounds = {Shared<Sound>::make(std::move(sound))};
  DataTable table;
  table.id = 40;
  doc.data.make_mut().tables = {Shared<DataTable>::make(std::move(table))};

  const std::vector<LibraryItem> everything = {{K::symbol, 1},  {K::symbol, 2}, {K::bitmap, 20},
                                               {K::bitmap, 21}, {K::sound, 30}, {K::data, 40}};
  EXPECT_EQ(unreached_library_items(doc, LibraryItemSet{}), everything);

  const LibraryItemSet reached = {{K::symbol, 2}, {K::bitmap, 20}, {K::data, 40}, {K::symbol, 99}};
  const std::vector<LibraryItem> rest = {{K::symbol, 1}, {K::bitmap, 21}, {K::sound, 30}};
  EXPECT_EQ(unreached_library_items(doc, reached), rest);
}

}  // namespace
}  // namespace kestrova
