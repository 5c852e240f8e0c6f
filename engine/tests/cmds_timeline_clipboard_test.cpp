#include "engine/commands/cmds_timeline_clipboard.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/equality.hpp"
#include "doc/timeline_query.hpp"
#include "engine/tests/timeline_fixtures.hpp"

namespace kestrova {
namespace {

using namespace testing_timeline;

Shared<Element> instance_of(std::uint64_t id, std::uint64_t symbol) {
  Element e;
  e.id = id;
  SymbolInstance instance;
  instance.symbol = symbol;
  e.kind = instance;
  return make_shared_record<Element>(std::move(e));
}

// Symbol 500 ("Ball") holds an instance of symbol 501, which holds itself.
Engine engine_with_symbols() {
  Engine engine = engine_with({{1, {{0, 30}}}, {2, {{0, 30}}}});
  for (std::uint64_t id : {500, 501}) {
    Symbol symbol;
    symbol.id = id;
    symbol.name = id == 500 ? "Ball" : "Spot";
    Layer layer = layer_of({id * 10, {{0, 1}}});
    keyframe_make_mut(layer.keyframes[0]).elements = {instance_of(id * 10 + 1, 501)};
    symbol.timeline.layers.push_back(make_shared_record<Layer>(std::move(layer)));
    engine.document.library.push_back(make_shared_record<Symbol>(std::move(symbol)));
  }
  Layer& art = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]);
  keyframe_make_mut(art.keyframes[0]).elements.push_back(instance_of(7, 500));
  return engine;
}

TEST(FrameClipboard, CopyTakesTheStretchAndLeavesTheDocument) {
  Engine engine = engine_with_symbols();
  const Document before = engine.document;
  const CommandResult copied =
      engine_run(engine, "timeline.copy_frames", {{"frame", 10}, {"count", 10}});
  ASSERT_TRUE(copied.has_value()) << error_text(copied);
  EXPECT_EQ(*copied, Json({{"copied", 10}, {"layers", 1}}));
  EXPECT_TRUE(document_equal(engine.document, before));
  const auto clip = frame_clipboard();
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->layers[0].keyframes.size(), 1u);
  EXPECT_EQ(clip->layers[0].keyframes[0]->start, 0u);
  EXPECT_EQ(clip->layers[0].keyframes[0]->duration, 10u);
  ASSERT_EQ(clip->library.symbols.size(), 2u) << "the self-referring symbol is carried once";
  EXPECT_EQ(clip->library.symbols[0]->id, 500u);
  EXPECT_EQ(clip->library.symbols[1]->id, 501u);
  EXPECT_EQ(error_text(engine_run(engine, "timeline.copy_frames", {{"frame", 30}})),
            "no frames there to copy");
}

TEST(FrameClipboard, PastesIntoAnotherSessionWithItsLibrary) {
  Engine source = engine_with_symbols();
  ASSERT_TRUE(engine_run(source, "timeline.copy_frames", {{"layers", {1, 2}}, {"count", 10}}));

  Engine target = engine_with({{1, {{0, 20}}}});
  const CommandResult pasted = engine_run(target, "timeline.paste_frames", {{"frame", 5}});
  ASSERT_TRUE(pasted.has_value()) << error_text(pasted);
  ASSERT_EQ(scene_timeline(target).layers.size(), 2u);
  EXPECT_EQ((*pasted)["layers"], Json({1, layer_at(target, 1).id}));
  EXPECT_EQ(layer_at(target, 1).name, "L2");
  EXPECT_EQ(spans_of(layer_at(target, 0)), (std::vector<Span>{{0, 5}, {5, 10}, {15, 15}}));
  ASSERT_EQ(target.document.library.size(), 2u);
  const Keyframe& landed = *layer_at(target, 0).keyframes[1];
  const Symbol* ball =
      find_symbol(target.document, std::get<SymbolInstance>(landed.elements[1]->kind).symbol);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->name, "Ball");
  const Element& inner = *ball->timeline.layers[0]->keyframes[0]->elements[0];
  const Symbol* spot = find_symbol(target.document, std::get<SymbolInstance>(inner.kind).symbol);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->name, "Spot");
  const Element& self = *spot->timeline.layers[0]->keyframes[0]->elements[0];
  EXPECT_EQ(std::get<SymbolInstance>(self.kind).symbol, spot->id);

  // A second paste gives the pasted artwork fresh ids and brings nothing new.
  const std::uint64_t first_id = landed.elements[0]->id;
  ASSERT_TRUE(engine_run(target, "timeline.paste_frames", {{"frame", 0}, {"layer", 1}}));
  EXPECT_NE(layer_at(target, 0).keyframes[0]->elements[0]->id, first_id);
  EXPECT_EQ(target.document.library.size(), 2u);
}

TEST(FrameClipboard, PasteAfterTheDocumentWasReplacedImportsAgain) {
  Engine engine = engine_with_symbols();
  ASSERT_TRUE(engine_run(engine, "timeline.copy_frames", {{"count", 3}}));
  Document other = new_document();
  Symbol stranger;
  stranger.id = 500;  // the same id, another record
  stranger.name = "Stranger";
  other.library.push_back(make_shared_record<Symbol>(std::move(stranger)));
  replace_document(engine, std::move(other), std::nullopt);
  ASSERT_TRUE(engine_run(engine, "timeline.paste_frames", Json::object()));
  const Keyframe& landed = *layer_at(engine, 0).keyframes[0];
  const std::uint64_t symbol = std::get<SymbolInstance>(landed.elements[1]->kind).symbol;
  EXPECT_NE(symbol, 500u);
  EXPECT_EQ(find_symbol(engine.document, symbol)->name, "Ball");
}

TEST(FrameClipboard, RefusalsChangeNothing) {
  Engine engine = engine_with({{1, {{0, 99'995}}}, {2, {{0, 5}}}});
  set_frame_clipboard(nullptr);
  EXPECT_EQ(error_text(engine_run(engine, "timeline.paste_frames", Json::object())),
            "no frames have been copied");
  ASSERT_TRUE(engine_run(engine, "timeline.copy_frames", {{"layer", 2}, {"count", 10}}));
  const Document before = engine.document;
  EXPECT_EQ(error_text(engine_run(engine, "timeline.paste_frames", {{"layer", 2}})),
            "the timeline would grow past its maximum length");
  EXPECT_EQ(error_text(engine_run(engine, "timeline.copy_frames", {{"count", 0}})),
            "param 'count' must be between 1 and 10,000");
  EXPECT_TRUE(document_equal(engine.document, before));

  Engine camera = engine_with({{1, {{0, 5}}}});
  ASSERT_TRUE(engine_run(camera, "camera.add", Json::object()));
  ASSERT_TRUE(engine_run(camera, "timeline.copy_frames", {{"layer", 1}}));
  const Document kept = camera.document;
  EXPECT_EQ(error_text(engine_run(camera, "timeline.paste_frames", {{"layer", camera.layer}})),
            "the camera layer holds only the camera; put artwork on another layer");
  ASSERT_TRUE(engine_run(camera, "timeline.copy_frames", {{"layer", camera.layer}}));
  EXPECT_EQ(error_text(engine_run(camera, "timeline.paste_frames", {{"layer", 1}})),
            "camera keyframes belong on the camera layer");
  EXPECT_TRUE(document_equal(camera.document, kept));
}

TEST(FrameClipboard, CutRemovesOnlyFromTheCopiedLayers) {
  Engine engine = engine_with({{1, {{0, 10}}}, {2, {{0, 10}}}});
  const CommandResult cut =
      engine_run(engine, "timeline.cut_frames", {{"layer", 1}, {"count", 3}, {"all_layers", true}});
  ASSERT_TRUE(cut.has_value()) << error_text(cut);
  EXPECT_EQ(*cut, Json({{"cut", 3}, {"layers", 1}}));
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 7}}));
  EXPECT_EQ(spans_of(layer_at(engine, 1)), (std::vector<Span>{{0, 10}}));
}

}  // namespace
}  // namespace kestrova
