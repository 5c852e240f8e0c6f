#include "engine/session/envelope_session.hpp"

#include <unordered_map>
#include <utility>

#include "doc/equality.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

bool same_element(const Shared<Element>& now, const Shared<Element>& recorded) {
  if (now.same(recorded)) return true;
  return now && recorded && element_eq(*now, *recorded);
}

bool state_matches(const EnvelopeState& state, const std::vector<const Shared<Element>*>& now) {
  if (state.elements.size() != now.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (!now[i] || !same_element(*now[i], state.elements[i])) return false;
  }
  return true;
}

}  // namespace

EnvelopeSession envelope_session_open(std::uint64_t layer, const Rect& box,
                                      std::vector<Shared<Element>> elements) {
  EnvelopeSession session;
  session.layer = layer;
  session.box = box;
  session.history.push_back({envelope_from_box(box), elements});
  session.elements = std::move(elements);
  return session;
}

void envelope_session_record(EnvelopeSession& session, const EnvelopeNet& net,
                             std::vector<Shared<Element>> elements,
                             std::optional<std::uint64_t> undo_step) {
  std::vector<EnvelopeState>& history = session.history;
  const bool same_step = undo_step && session.last_move == undo_step;
  session.last_move = undo_step;
  if (same_step && history.size() > 1) {
    history.back() = {net, std::move(elements)};
    return;
  }
  // The opening state stays: undoing every move must still find it.
  if (history.size() >= kEnvelopeMaxStates) history.erase(history.begin() + 1);
  history.push_back({net, std::move(elements)});
}

std::optional<EnvelopeView> current_envelope_session(const Engine& engine) {
  if (!engine.envelope_session) return std::nullopt;
  const EnvelopeSession& session = *engine.envelope_session;
  if (session.layer != engine.layer) return std::nullopt;
  if (!session.elements.empty()) {
    if (engine.selection.empty()) return std::nullopt;
    for (const Shared<Element>& element : session.elements) {
      if (!element || !engine.selection.contains(session.layer, element->id)) return std::nullopt;
    }
  }

  const std::vector<Shared<Element>> shown = layer_elements_now(engine, session.layer);
  std::unordered_map<std::uint64_t, const Shared<Element>*> by_id;
  by_id.reserve(shown.size());
  for (const Shared<Element>& element : shown)
    if (element) by_id.emplace(element->id, &element);  // the first of a repeated id wins
  std::vector<const Shared<Element>*> now;
  now.reserve(session.elements.size());
  for (const Shared<Element>& element : session.elements) {
    const auto found = by_id.find(element->id);
    now.push_back(found == by_id.end() ? nullptr : found->second);
  }

  for (auto state = session.history.rbegin(); state != session.history.rend(); ++state) {
    if (state_matches(*state, now)) return EnvelopeView{session.box, session.layer, state->net};
  }
  return std::nullopt;
}

}  // namespace kestrova
