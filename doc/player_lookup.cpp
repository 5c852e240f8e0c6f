#include "doc/player_lookup.hpp"

#include <algorithm>

#include "base/saturate.hpp"
#include "doc/document.hpp"

namespace kestrova {

namespace {

std::uint32_t last_frame(std::uint32_t frame_count) {
  return frame_count == 0 ? 0 : frame_count - 1;
}

// A layer's end frame: where its last keyframe stops (a duration of 0 counts
// as 1); 0 without keyframes.
std::uint32_t layer_end_frame(const Layer& layer) {
  if (layer.keyframes.empty()) return 0;
  const Keyframe& last = *layer.keyframes.back();
  return saturating_add<std::uint32_t>(last.start, std::max<std::uint32_t>(last.duration, 1));
}

std::uint32_t scene_frame_count(const Scene& scene) {
  std::uint32_t count = 0;
  for (const Shared<Layer>& layer : scene.timeline.layers) {
    if (layer) count = std::max(count, layer_end_frame(*layer));
  }
  return std::max<std::uint32_t>(count, 1);
}

}  // namespace

std::uint32_t clip_frame_in_player(const PlayerState& state, const InstancePath& path,
                                   std::uint32_t frame_count) {
  const auto found = state.clip_frames.find(path);
  if (found == state.clip_frames.end()) return 0;
  return std::min(found->second, last_frame(frame_count));
}

std::uint32_t button_state_frame(const PlayerState& state, const InstancePath& path,
                                 std::uint32_t frame_count) {
  if (!state.hover || *state.hover != path) return 0;
  const std::uint32_t last = last_frame(frame_count);
  if (state.pointer_down && state.pressed && *state.pressed == path) return std::min(2u, last);
  return std::min(1u, last);
}

std::optional<TextFieldLookup> text_field_state_in_player(const PlayerState& state,
                                                          const InstancePath& path) {
  const auto found = state.text_fields.find(path);
  if (found == state.text_fields.end()) return std::nullopt;
  // The player marks the one field that holds the keyboard focus.
  return TextFieldLookup{&found->second, found->second.focused};
}

bool listener_matches(const Listener& listener, ListenerEvent event, const InstancePath& target,
                      std::string_view name) {
  return listener.event == event && listener.target == target && listener.name == name;
}

double total_frames(std::span<const Shared<Scene>> scenes) {
  double total = 0;
  for (const Shared<Scene>& scene : scenes) {
    total += scene ? static_cast<double>(scene_frame_count(*scene)) : 1.0;
  }
  return total;
}

}  // namespace kestrova
