#include "engine/session/envelope_session.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/selection.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::shape;

constexpr std::uint64_t kLayer = 1;
const Rect kBox{0, 0, 40, 30};

// Layer 1 shows shapes 7, 8 and 9 on frames 0-4 and a different shape 7 on
// frames 5-9; layer 2 is a second, empty layer. Shapes 7 and 8 are
// selected and enveloped.
Engine enveloped_session() {
  Engine engine;
  Layer art;
  art.id = kLayer;
  art.keyframes = {key(0, 5, {shape(7), shape(8, Affine::translate(30, 20)), shape(9)}),
                   key(5, 5, {shape(7, Affine::translate(1, 1)), shape(8)})};
  Layer other;
  other.id = 2;
  other.keyframes = {key(0, 10, {})};
  Scene scene;
  scene.timeline.layers.push_back(fixture::share(std::move(art)));
  scene.timeline.layers.push_back(fixture::share(std::move(other)));
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  engine.layer = kLayer;
  engine.selection = selection_from_ids(kLayer, {7, 8});
  engine.state = draw_state_stamp();

  std::vector<Shared<Element>> chosen = layer_elements_now(engine, kLayer);
  chosen.pop_back();  // not shape 9
  engine.envelope_session = envelope_session_open(kLayer, kBox, std::move(chosen));
  return engine;
}

std::vector<Shared<Element>>& shown_elements(Engine& engine) {
  Timeline& timeline = engine.document.scenes[0].make_mut().timeline;
  return timeline.layers[0].make_mut().keyframes[0].make_mut().elements;
}

// What a move would leave: shape 7 bent (here: moved) as a new record.
Shared<Element> moved(const Shared<Element>& element, float dx) {
  Element copy = *element;
  copy.transform.m[4] += dx;
  return Shared<Element>::make(std::move(copy));
}

EnvelopeNet pulled_net(float dy) {
  EnvelopeNet net = envelope_from_box(kBox);
  net.at(0, 1).y += dy;
  envelope_coons_inner(net);
  return net;
}

// Applies one move: the document shows shape 7 moved by dx and the session
// records the net that produced it.
void apply_move(Engine& engine, float dx, float dy, std::optional<std::uint64_t> step) {
  std::vector<Shared<Element>>& shown = shown_elements(engine);
  shown[0] = moved(engine.envelope_session->elements[0], dx);
  envelope_session_record(*engine.envelope_session, pulled_net(dy), {shown[0], shown[1]}, step);
}

TEST(EnvelopeSessionOpen, OneFlatStateOverTheBox) {
  const Engine engine = enveloped_session();
  const EnvelopeSession& s = *engine.envelope_session;
  EXPECT_EQ(s.layer, kLayer);
  EXPECT_EQ(s.box, kBox);
  ASSERT_EQ(s.elements.size(), 2u);
  ASSERT_EQ(s.history.size(), 1u);
  EXPECT_EQ(s.history[0].net, envelope_from_box(kBox));
  EXPECT_TRUE(s.history[0].elements[1].same(s.elements[1]));
  EXPECT_FALSE(s.last_move);

  const std::optional<EnvelopeView> view = current_envelope_session(engine);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->layer, kLayer);
  EXPECT_EQ(view->box, kBox);
  EXPECT_EQ(view->net, envelope_from_box(kBox));
}

TEST(CurrentEnvelopeSession, GoneWhenTheLayerSelectionOrArtworkMovesOn) {
  struct Case {
    const char* name;
    void (*change)(Engine&);
    bool current;
  };
  const std::vector<Case> cases = {
      {"untouched", [](Engine&) {}, true},
      {"no session", [](Engine& e) { e.envelope_session.reset(); }, false},
      {"another layer current", [](Engine& e) { e.layer = 2; }, false},
      {"one element deselected", [](Engine& e) { e.selection = selection_from_ids(kLayer, {7}); },
       false},
      {"nothing selected", [](Engine& e) { e.selection = Selection{}; }, false},
      {"more selected is fine",
       [](Engine& e) {
         e.selection = selection_from_ids(kLayer, {9, 8, 7});
       },
       true},
      {"the same ids on another layer",
       [](Engine& e) {
         e.selection = selection_from_ids(2, {7, 8});
       },
       false},
      {"an equal copy of the record",
       [](Engine& e) { shown_elements(e)[0] = moved(shown_elements(e)[0], 0); }, true},
      {"an element changed by another command",
       [](Engine& e) { shown_elements(e)[1] = moved(shown_elements(e)[1], 3); }, false},
      {"an element removed", [](Engine& e) { shown_elements(e).erase(shown_elements(e).begin()); },
       false},
      {"an element unchanged but the other shape changed",
       [](Engine& e) { shown_elements(e)[2] = moved(shown_elements(e)[2], 3); }, true},
      {"a frame where the artwork differs", [](Engine& e) { e.frame = 6; }, false},
      {"a frame inside the same keyframe", [](Engine& e) { e.frame = 4; }, true},
  };
  for (const Case& c : cases) {
    Engine engine = enveloped_session();
    c.change(engine);
    const std::optional<EnvelopeView> view = current_envelope_session(engine);
    EXPECT_EQ(view.has_value(), c.current) << c.name;
    if (view) {
      EXPECT_EQ(view->net, envelope_from_box(kBox)) << c.name;
    }
  }
}

TEST(CurrentEnvelopeSession, FollowsUndoAndRedoThroughItsStates) {
  Engine engine = enveloped_session();
  const Document opened = engine.document;
  apply_move(engine, 2, -8, std::nullopt);
  const Document first_move = engine.document;
  apply_move(engine, 5, 12, std::nullopt);
  ASSERT_EQ(engine.envelope_session->history.size(), 3u);
  EXPECT_EQ(current_envelope_session(engine)->net, pulled_net(12));

  // Another command edits shape 7: the envelope is not current.
  shown_elements(engine)[0] = moved(shown_elements(engine)[0], 40);
  EXPECT_FALSE(current_envelope_session(engine));

  // Undo back to each state's artwork brings that state back: newest first,
  // by value as well as by identity.
  struct Case {
    const char* name;
    Document document;
    EnvelopeNet net;
  };
  Document equal_copy = first_move;
  {
    Timeline& timeline = equal_copy.scenes[0].make_mut().timeline;
    auto& elements = timeline.layers[0].make_mut().keyframes[0].make_mut().elements;
    elements[0] = moved(elements[0], 0);
  }
  const Case cases[] = {
      {"undo to the first move", first_move, pulled_net(-8)},
      {"an equal document, not the same records", equal_copy, pulled_net(-8)},
      {"undo to the opening", opened, envelope_from_box(kBox)},
  };
  for (const Case& c : cases) {
    engine.document = c.document;
    engine.state = draw_state_stamp();
    const std::optional<EnvelopeView> view = current_envelope_session(engine);
    ASSERT_TRUE(view) << c.name;
    EXPECT_EQ(view->net, c.net) << c.name;
  }
}

TEST(EnvelopeSessionRecord, MovesUnderOneUndoStepLeaveOneState) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::uint64_t>> steps;
    std::size_t states;
  };
  const std::vector<Case> cases = {
      {"plain moves add", {std::nullopt, std::nullopt, std::nullopt}, 4},
      {"one open step", {5, 5, 5}, 2},
      {"two steps in turn", {5, 5, 6, 6, 6}, 3},
      {"a plain move between", {5, std::nullopt, 5}, 4},
  };
  for (const Case& c : cases) {
    EnvelopeSession s = envelope_session_open(kLayer, kBox, {});
    float dy = 0;
    for (const std::optional<std::uint64_t>& step : c.steps)
      envelope_session_record(s, pulled_net(++dy), {}, step);
    EXPECT_EQ(s.history.size(), c.states) << c.name;
    EXPECT_EQ(s.history.front().net, envelope_from_box(kBox)) << c.name;
    EXPECT_EQ(s.history.back().net, pulled_net(dy)) << c.name;
    EXPECT_EQ(s.last_move, c.steps.back()) << c.name;
  }
}

TEST(EnvelopeSessionRecord, KeepsTheOpeningStateWhenTheCapIsReached) {
  EnvelopeSession s = envelope_session_open(kLayer, kBox, {});
  for (int i = 1; i <= 300; ++i)
    envelope_session_record(s, pulled_net(static_cast<float>(i)), {}, std::nullopt);
  ASSERT_EQ(s.history.size(), kEnvelopeMaxStates);
  EXPECT_EQ(s.history[0].net, envelope_from_box(kBox));
  // 300 moves, 255 kept: the oldest kept is move 46.
  EXPECT_EQ(s.history[1].net, pulled_net(46));
  EXPECT_EQ(s.history.back().net, pulled_net(300));
}

}  // namespace
}  // namespace kestrova
