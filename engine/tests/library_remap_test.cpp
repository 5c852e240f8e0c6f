#include "engine/commands/library_remap.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"

namespace kestrova {
namespace {

Shared<Element> bitmap_shape(std::uint64_t id, std::uint64_t bitmap) {
  Element e = fixture::shape_element(id);
  BitmapFill fill;
  fill.bitmap = bitmap;
  std::get<Shape>(e.kind).fill = Paint{fill};
  return Shared<Element>::make(std::move(e));
}

Shared<Layer> layer_of(std::uint64_t id, std::vector<Shared<Element>> elements) {
  Layer layer = layer_new(id, "L");
  keyframe_make_mut(layer.keyframes[0]).elements = std::move(elements);
  return Shared<Layer>::make(std::move(layer));
}

// `levels` groups nested in one another around an instance of symbol 5 and
// a shape filled with bitmap 6.
Shared<Element> nested_groups(int levels) {
  std::vector<Shared<Element>> inner = {fixture::instance(1, 5), bitmap_shape(2, 6)};
  for (int i = 0; i < levels; ++i) {
    Element group;
    group.id = 100 + i;
    group.kind = new_group_content(200 + i, std::move(inner));
    inner = {Shared<Element>::make(std::move(group))};
  }
  return inner[0];
}

// The innermost keyframe's elements, down `levels` groups.
const std::vector<Shared<Element>>& innermost(const Shared<Element>& top, int levels) {
  const Shared<Element>* at = &top;
  const std::vector<Shared<Element>>* elements = nullptr;
  for (int i = 0; i < levels; ++i) {
    elements = &std::get<Group>((*at)->kind).members.layers[0]->keyframes[0]->elements;
    at = &elements->front();
  }
  return *elements;
}

LibraryIdMaps maps() {
  LibraryIdMaps m;
  m.symbols = {{5, 50}};
  m.bitmaps = {{6, 60}};
  m.sounds = {{7, 70}};
  return m;
}

TEST(LibraryRemapTest, RewritesMappedIdsAndKeepsOthers) {
  std::vector<Shared<Layer>> layers = {layer_of(
      1,
      {fixture::instance(1, 5), fixture::instance(2, 9), bitmap_shape(3, 6), bitmap_shape(4, 8)})};
  FrameSound sound;
  sound.sound = 7;
  layer_make_mut(layers[0]).keyframes[0].make_mut().sound = sound;
  const std::vector<Shared<Layer>> original = layers;

  remap_layer_refs(maps(), layers);
  const Keyframe& kf = *layers[0]->keyframes[0];
  EXPECT_EQ(std::get<SymbolInstance>(kf.elements[0]->kind).symbol, 50u);
  EXPECT_EQ(std::get<SymbolInstance>(kf.elements[1]->kind).symbol, 9u);
  EXPECT_EQ(std::get<BitmapFill>(*std::get<Shape>(kf.elements[2]->kind).fill).bitmap, 60u);
  EXPECT_EQ(std::get<BitmapFill>(*std::get<Shape>(kf.elements[3]->kind).fill).bitmap, 8u);
  EXPECT_EQ(kf.sound->sound, 70u);
  // The records the content shared with its source were copied, not changed.
  EXPECT_EQ(std::get<SymbolInstance>(original[0]->keyframes[0]->elements[0]->kind).symbol, 5u);
  EXPECT_EQ(original[0]->keyframes[0]->sound->sound, 7u);
}

TEST(LibraryRemapTest, EmptyMapsLeaveTheirKindAlone) {
  std::vector<Shared<Layer>> layers = {layer_of(1, {fixture::instance(1, 5)})};
  LibraryIdMaps only_bitmaps;
  only_bitmaps.bitmaps = {{5, 99}};
  remap_layer_refs(only_bitmaps, layers);
  EXPECT_EQ(std::get<SymbolInstance>(layers[0]->keyframes[0]->elements[0]->kind).symbol, 5u);
}

TEST(LibraryRemapTest, GroupsAreFollowedTo32Levels) {
  struct Case {
    int levels;
    std::uint64_t symbol;
    std::uint64_t bitmap;
  };
  const Case cases[] = {{1, 50, 60}, {32, 50, 60}, {33, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    std::vector<Shared<Layer>> layers = {layer_of(1, {nested_groups(c.levels)})};
    remap_layer_refs(maps(), layers);
    const auto& inner = innermost(layers[0]->keyframes[0]->elements[0], c.levels);
    EXPECT_EQ(std::get<SymbolInstance>(inner[0]->kind).symbol, c.symbol);
    EXPECT_EQ(std::get<BitmapFill>(*std::get<Shape>(inner[1]->kind).fill).bitmap, c.bitmap);
  }
}

}  // namespace
}  // namespace kestrova
