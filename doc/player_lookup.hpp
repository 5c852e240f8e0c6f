#pragma once
// The small questions the timeline player asks of its state while it builds a
// frame and while scripts read properties: which frame a clip or button shows,
// a text field's live state, which listener an event reaches, and the movie's
// total frame count.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/shared.hpp"
#include "doc/player_state.hpp"

namespace kestrova {

struct Scene;

// The first five codes are those of the document's event handlers.
enum class ListenerEvent : std::uint8_t {
  click = 0,
  press = 1,
  release = 2,
  over = 3,
  out = 4,
  enter_frame = 5,
  key_down = 6,
  key_up = 7,
  change = 8,
};

// A listener a script added: the event, the instance it listens on and the
// name of the function it calls.
struct Listener {
  ListenerEvent event = ListenerEvent::click;
  InstancePath target;
  std::string name;
};

// The frame a movie clip instance shows: its stored frame held to the last
// of `frame_count` frames, or 0 before the player advanced it.
std::uint32_t clip_frame_in_player(const PlayerState& state, const InstancePath& path,
                                   std::uint32_t frame_count);

// The frame a button instance shows: 0 Up, 1 Over, 2 Down (each held to the
// symbol's last frame); the Hit frame is never shown.
std::uint32_t button_state_frame(const PlayerState& state, const InstancePath& path,
                                 std::uint32_t frame_count);

struct TextFieldLookup {
  const TextFieldState* state = nullptr;  // borrowed from the player state
  bool focused = false;
};

// The field's live state, or none when the player holds none for the path.
std::optional<TextFieldLookup> text_field_state_in_player(const PlayerState& state,
                                                          const InstancePath& path);

// Names compare byte for byte: a listener named onClick does not answer onclick.
bool listener_matches(const Listener& listener, ListenerEvent event, const InstancePath& target,
                      std::string_view name);

// `totalFrames` of the main timeline: the scenes' frame counts added up, each
// at least 1.
double total_frames(std::span<const Shared<Scene>> scenes);

}  // namespace kestrova
