#include "doc/library_use.hpp"

#include <gtest/gtest.h>

#include "doc/document.hpp"

namespace kestrova {
namespace {

using K = LibraryItemKind;

Shared<Element> instance_of(std::uint64_t symbol) {
  SymbolInstance instance;
  instance.symbol = symbol;
  Element e;
  e.kind = std::move(instance);
  return Shared<Element>::make(std::move(e));
}

Shared<Element> bitmap_shape(std::uint64_t bitmap) {
  Element e;
  Shape shape;
  shape.path = Shared<Path>::make();
  BitmapFill fill;
  fill.bitmap = bitmap;
  shape.fill = fill;
  e.kind = std::move(shape);
  return Shared<Element>::make(std::move(e));
}

Timeline timeline_of(std::vector<Shared<Element>> elements,
                     std::optional<std::uint64_t> sound = std::nullopt) {
  Keyframe kf;
  kf.elements = std::move(elements);
  if (sound) {
    kf.sound.emplace();
    kf.sound->sound = *sound;
  }
  Layer layer;
  layer.keyframes = {Shared<Keyframe>::make(std::move(kf))};
  Timeline t;
  t.layers = {Shared<Layer>::make(std::move(layer))};
  return t;
}

Shared<Symbol> symbol(std::uint64_t id, Timeline timeline, bool linked = false) {
  Symbol s;
  s.id = id;
  s.name = "S" + std::to_string(id);
  s.timeline = std::move(timeline);
  if (linked) s.linkage = Linkage{"game.Thing", ""};
  return Shared<Symbol>::make(std::move(s));
}

template <class T>
Shared<T> with_id(std::uint64_t id) {
  T record;
  record.id = id;
  return Shared<T>::make(std::move(record));
}

// Symbols 1..6, bitmaps 20 and 21, sounds 30 and 31, tables 40 and 41.
// The scene places symbol 1 three times and plays sound 30. Symbol 1 holds
// bitmap 20; symbol 2 (unused) places symbol 3; symbol 4 has a linkage
// class and places symbol 5, which holds bitmap 21 and plays sound 31;
// symbol 6 is used only 40 groups deep in the scene. A binding names table
// 40.
Document sample() {
  Document doc = new_document();
  Shared<Element> deep = instance_of(6);
  for (int i = 0; i < 40; ++i) {
    Element g;
    g.kind = Group{timeline_of({deep})};
    deep = Shared<Element>::make(std::move(g));
  }
  scene_make_mut(doc.scenes[0]).timeline =
      timeline_of({instance_of(1), instance_of(1), instance_of(1), deep}, 30);
  doc.library = {symbol(1, timeline_of({bitmap_shape(20)})),
                 symbol(2, timeline_of({instance_of(3)})),
                 symbol(3, timeline_of({})),
                 symbol(4, timeline_of({instance_of(5)}), /*linked=*/true),
                 symbol(5, timeline_of({bitmap_shape(21)}, 31)),
                 symbol(6, timeline_of({}))};
  doc.bitmaps = {with_id<Bitmap>(20), with_id<Bitmap>(21)};
  doc.sounds = {with_id<Sound>(30), with_id<Sound>(31)};
  DataSet& data = doc.data.make_mut();
  data.tables = {with_id<DataTable>(40), with_id<DataTable>(41)};
  Binding binding;
  binding.element = 99;
  binding.table = 40;
  data.bindings = {binding};
  return doc;
}

TEST(LibraryUseCounts, CountsEveryPlaceOnceHoweverOftenItsHolderIsUsed) {
  const LibraryUseCounts counts = library_use_counts(sample());
  const LibraryUseCounts expected = {
      {{K::symbol, 1}, 3}, {{K::bitmap, 20}, 1},  // inside symbol 1, counted once
      {{K::symbol, 3}, 1},                        // placed only by unused symbol 2
      {{K::symbol, 5}, 1}, {{K::bitmap, 21}, 1}, {{K::sound, 31}, 1},
      {{K::sound, 30}, 1}, {{K::data, 40}, 1},  // named by a binding
  };
  EXPECT_EQ(counts, expected);  // symbol 6, 40 groups deep, is not counted
}

TEST(UnreachedLibraryItems, FollowsOnlyWhatTheMovieCanShow) {
  EXPECT_EQ(
      unreached_library_items(sample()),
      (std::vector<LibraryItem>{{K::symbol, 2}, {K::symbol, 3}, {K::symbol, 6}, {K::data, 41}}));
}

TEST(UnreachedLibraryItems, SymbolsPlacingEachOtherAreWalkedOnce) {
  Document doc = new_document();
  scene_make_mut(doc.scenes[0]).timeline = timeline_of({instance_of(1), instance_of(77)});
  doc.library = {symbol(1, timeline_of({instance_of(2), bitmap_shape(20)})),
                 symbol(2, timeline_of({instance_of(1)})),
                 symbol(3, timeline_of({instance_of(1)}))};
  doc.bitmaps = {with_id<Bitmap>(20)};
  EXPECT_EQ(unreached_library_items(doc), (std::vector<LibraryItem>{{K::symbol, 3}}));
  // A missing symbol's instance still counts.
  EXPECT_EQ((library_use_counts(doc).at({K::symbol, 77})), 1u);
}

TEST(LibraryUse, EmptyDocumentCountsNothingAndReachesNothing) {
  Document doc = new_document();
  doc.library = {symbol(2, {}), symbol(1, {})};
  doc.bitmaps = {with_id<Bitmap>(5)};
  doc.sounds = {with_id<Sound>(4)};
  doc.data.make_mut().tables = {with_id<DataTable>(3)};
  EXPECT_TRUE(library_use_counts(doc).empty());
  EXPECT_EQ(unreached_library_items(doc),
            (std::vector<LibraryItem>{
                {K::symbol, 2}, {K::symbol, 1}, {K::bitmap, 5}, {K::sound, 4}, {K::data, 3}}));
}

}  // namespace
}  // namespace kestrova
