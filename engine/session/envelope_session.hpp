#pragma once
// The open envelope: which elements it bends, the box its net is laid over,
// and every state it has been in, each with the elements it produced. The
// envelope stays tied to its elements by value: it is current only while
// its layer is current, its elements are still selected and the layer shows
// what one of its states produced, so undo and redo bring it back in step
// and any other edit of those elements lets it go.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/document.hpp"
#include "geom/envelope_warp.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Engine;

struct EnvelopeState {
  EnvelopeNet net;
  std::vector<Shared<Element>> elements;  // as that net bent them
};

// Held at most 256 states; the first (the opening state) is never dropped.
inline constexpr std::size_t kEnvelopeMaxStates = 256;

struct EnvelopeSession {
  std::uint64_t layer = 0;
  Rect box;                               // the selection's bounds when opened
  std::vector<Shared<Element>> elements;  // as they were when opened
  std::vector<EnvelopeState> history;     // oldest first
  // The interface undo step the last move ran under: further moves under
  // that same step replace the newest state instead of adding one.
  std::optional<std::uint64_t> last_move;
};

// What the stage and the envelope commands work from.
struct EnvelopeView {
  Rect box;
  std::uint64_t layer = 0;
  EnvelopeNet net;
};

// A session over `elements` with one state: the flat net of `box`.
EnvelopeSession envelope_session_open(std::uint64_t layer, const Rect& box,
                                      std::vector<Shared<Element>> elements);

// Records a moved state. Under the same open undo step as the last move
// (and with more than the opening state held) it replaces the newest state;
// otherwise it is added, dropping the second-oldest once the cap is reached.
void envelope_session_record(EnvelopeSession& session, const EnvelopeNet& net,
                             std::vector<Shared<Element>> elements,
                             std::optional<std::uint64_t> undo_step);

// The session's current net when the session is still the one being worked
// on (see above); none otherwise.
std::optional<EnvelopeView> current_envelope_session(const Engine& engine);

}  // namespace kestrova
