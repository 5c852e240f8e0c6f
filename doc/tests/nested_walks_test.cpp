#include "doc/nested_walks.hpp"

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

Shared<Element> shape_filled(Paint fill) {
  Element e;
  Shape shape;
  shape.path = Shared<Path>::make();
  shape.fill = std::move(fill);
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

Paint bitmap_fill(std::uint64_t bitmap) {
  BitmapFill fill;
  fill.bitmap = bitmap;
  return fill;
}

Shared<Element> group_of(std::vector<Shared<Element>> members) {
  Element e;
  e.kind = Group{timeline_of(std::move(members))};
  return Shared<Element>::make(std::move(e));
}

// `levels` groups nested inside each other around `inner`.
Shared<Element> nested_groups(int levels, Shared<Element> inner) {
  Shared<Element> e = std::move(inner);
  for (int i = 0; i < levels; ++i)
    e = group_of({e});
  return e;
}

TEST(WalkNestedTimelines, CountsEachPlaceOfUse) {
  const Timeline t = timeline_of(
      {instance_of(1), instance_of(1), instance_of(1), shape_filled(bitmap_fill(9)),
       shape_filled(SolidPaint{}), group_of({instance_of(2), shape_filled(bitmap_fill(9))})},
      /*sound=*/4);
  LibraryUseCounts counts;
  walk_nested_timelines(t, counts, 0);
  const LibraryUseCounts expected = {
      {{K::symbol, 1}, 3}, {{K::symbol, 2}, 1}, {{K::bitmap, 9}, 2}, {{K::sound, 4}, 1}};
  EXPECT_EQ(counts, expected);

  // Counts add up across walks.
  walk_nested_timelines(t, counts, 0);
  EXPECT_EQ((counts[{K::symbol, 1}]), 6u);
}

TEST(WalkNestedTimelines, StopsBelowDepth32) {
  struct Case {
    int levels;
    bool counted;
  };
  // The top timeline is depth 0, so members of the 32nd nested group are the
  // last ones walked.
  for (const Case c : {Case{1, true}, Case{32, true}, Case{33, false}, Case{40, false}}) {
    const Timeline t = timeline_of({nested_groups(c.levels, instance_of(5))});
    LibraryUseCounts counts;
    walk_nested_timelines(t, counts, 0);
    EXPECT_EQ(counts.contains({K::symbol, 5}), c.counted) << c.levels;

    LibraryItemSet reached;
    std::vector<std::uint64_t> to_visit;
    walk_nested_timelines_reached(t, reached, to_visit, 0);
    EXPECT_EQ(reached.contains({K::symbol, 5}), c.counted) << c.levels;
  }
  LibraryUseCounts counts;
  walk_nested_timelines(timeline_of({instance_of(5)}), counts, 33);
  EXPECT_TRUE(counts.empty());
}

TEST(WalkNestedTimelinesReached, QueuesASymbolOnlyWhenFirstMarked) {
  const Timeline t =
      timeline_of({instance_of(3), instance_of(1), instance_of(3), shape_filled(bitmap_fill(9))},
                  /*sound=*/4);
  LibraryItemSet reached = {{K::symbol, 1}};
  std::vector<std::uint64_t> to_visit;
  walk_nested_timelines_reached(t, reached, to_visit, 0);
  EXPECT_EQ(to_visit, std::vector<std::uint64_t>{3});
  const LibraryItemSet expected = {{K::symbol, 1}, {K::symbol, 3}, {K::bitmap, 9}, {K::sound, 4}};
  EXPECT_EQ(reached, expected);
}

}  // namespace
}  // namespace kestrova
