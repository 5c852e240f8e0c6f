#include "engine/session/size_estimate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"

namespace kestrova {
namespace {

// One scene holding one layer "L" with one keyframe of one rectangle
// (5 path commands); `symbols` empty-timeline graphic symbols beside it.
Document small_document(std::size_t symbols = 0) {
  Document doc = new_document();
  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  layer.name = "L";
  keyframe_make_mut(layer.keyframes[0]).elements.push_back(fixture::shape(7));
  for (std::size_t i = 0; i < symbols; ++i) {
    Symbol s;
    s.id = 100 + i;
    s.name = "Sym";
    doc.library.push_back(Shared<Symbol>::make(std::move(s)));
  }
  return doc;
}

Element& first_element(Document& doc) {
  Layer& layer = layer_make_mut(scene_make_mut(doc.scenes[0]).timeline.layers[0]);
  return element_make_mut(keyframe_make_mut(layer.keyframes[0]).elements[0]);
}

// Base: 416 + 8 per scene, scene layer and symbol.
constexpr std::uint64_t kBase = 416 + 8 * (1 + 1);
// Layer "L" with one keyframe; keyframe without label holding one element;
// an element without a name.
constexpr std::uint64_t kLayer = 168 + 1 + 8;
constexpr std::uint64_t kKeyframe = 336 + 0 + 8;
constexpr std::uint64_t kElement = 264;
constexpr std::uint64_t kRectPath = 24 + 28 * 5;

TEST(SizeEstimateTest, UnchangedSnapshotCostsOnlyTheBase) {
  const Document doc = small_document(2);
  const Document copy = clone_document(doc);
  EXPECT_EQ(document_size_estimate(doc, copy), kBase + 8 * 2);
}

TEST(SizeEstimateTest, ChangedRecordsCostWhatTheyDoNotShare) {
  struct Case {
    const char* name;
    void (*edit)(Document&);
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"transform only: the path stays shared",
       [](Document& d) { first_element(d).transform = Affine::translate(1, 2); },
       kBase + kLayer + kKeyframe + kElement},
      {"new path record",
       [](Document& d) { std::get<Shape>(first_element(d).kind).path = fixture::rect_path(3, 3); },
       kBase + kLayer + kKeyframe + kElement + kRectPath},
      {"label on the keyframe only",
       [](Document& d) {
         Layer& layer = layer_make_mut(scene_make_mut(d.scenes[0]).timeline.layers[0]);
         keyframe_make_mut(layer.keyframes[0]).label = "abc";
       },
       // The snapshot's keyframe differs but its element is shared.
       kBase + kLayer + kKeyframe},
      {"layer renamed",
       [](Document& d) {
         layer_make_mut(scene_make_mut(d.scenes[0]).timeline.layers[0]).name = "Other";
       },
       kBase + kLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document before = small_document();
    Document after = clone_document(before);
    c.edit(after);
    EXPECT_EQ(document_size_estimate(before, after), c.expected);
  }
}

TEST(SizeEstimateTest, ElementKindsAddTheirOwnWeights) {
  Document before = small_document();
  Document after = clone_document(before);
  // The snapshot holds a named text with its outline and a stroked shape
  // with a 3-point profile that the live document no longer has.
  {
    Keyframe& kf = keyframe_make_mut(
        layer_make_mut(scene_make_mut(before.scenes[0]).timeline.layers[0]).keyframes[0]);
    Element text;
    text.id = 8;
    text.name = "title";
    TextBlock block;
    block.text = "Hello";
    block.font = "Sans";
    block.outline = fixture::rect_path();
    text.kind = Shared<TextBlock>::make(std::move(block));
    kf.elements.push_back(Shared<Element>::make(std::move(text)));

    Element stroked = fixture::shape_element(9);
    Stroke stroke;
    stroke.profile =
        WidthProfile::make(std::vector<WidthPoint>{{0, 1, 1}, {0.5f, 2, 2}, {1, 1, 1}});
    std::get<Shape>(stroked.kind).stroke = stroke;
    kf.elements.push_back(Shared<Element>::make(std::move(stroked)));
  }
  const std::uint64_t keyframe = 336 + 8 * 3;
  const std::uint64_t text = 264 + 5 + 456 + 5 + 4 + kRectPath;
  const std::uint64_t stroked = 264 + kRectPath + 20 * 3;
  // Element 7 is the very same record in both, so it costs nothing.
  EXPECT_EQ(document_size_estimate(before, after), kBase + kLayer + keyframe + text + stroked);
}

TEST(SizeEstimateTest, GroupCountsItsMembers) {
  Document before = small_document();
  Document after = clone_document(before);
  Element group;
  group.id = 20;
  group.kind = new_group_content(21, {fixture::shape(22)});
  {
    Keyframe& kf = keyframe_make_mut(
        layer_make_mut(scene_make_mut(before.scenes[0]).timeline.layers[0]).keyframes[0]);
    kf.elements.push_back(Shared<Element>::make(std::move(group)));
  }
  const std::uint64_t keyframe = 336 + 8 * 2;
  const std::uint64_t grouped = 264 + 168 + (264 + kRectPath);
  EXPECT_EQ(document_size_estimate(before, after), kBase + kLayer + keyframe + grouped);
}

TEST(SizeEstimateTest, SourceScriptCountsUnlessTheSameText) {
  Document before = small_document();
  {
    Keyframe& kf = keyframe_make_mut(
        layer_make_mut(scene_make_mut(before.scenes[0]).timeline.layers[0]).keyframes[0]);
    kf.script = FrameScript{Shared<SourceScript>::make(SourceScript{{}, "stop();"})};
  }
  Document after = clone_document(before);
  // A new label on the keyframe: the script record stays the same.
  keyframe_make_mut(layer_make_mut(scene_make_mut(after.scenes[0]).timeline.layers[0]).keyframes[0])
      .label = "x";
  EXPECT_EQ(document_size_estimate(before, after), kBase + kLayer + kKeyframe);

  Document rewritten = clone_document(before);
  keyframe_make_mut(
      layer_make_mut(scene_make_mut(rewritten.scenes[0]).timeline.layers[0]).keyframes[0])
      .script = FrameScript{Shared<SourceScript>::make(SourceScript{{}, "stop();"})};
  EXPECT_EQ(document_size_estimate(before, rewritten), kBase + kLayer + kKeyframe + 7);
}

TEST(SizeEstimateTest, SymbolMissingFromTheReference) {
  Document before = small_document(1);
  symbol_make_mut(before.library[0])
      .timeline.layers.push_back(Shared<Layer>::make(layer_new(50, "A")));
  Document after = clone_document(before);
  after.library.clear();
  // 152 + "Sym", and its layer "A" with one empty keyframe compared to nothing.
  const std::uint64_t symbol = 152 + 3 + (168 + 1 + 8) + (336 + 0 + 0);
  EXPECT_EQ(document_size_estimate(before, after), kBase + 8 + symbol);
}

}  // namespace
}  // namespace kestrova
