#pragma once
// Test Movie's instance tree at the current frame: one record per symbol
// instance and per dynamic or input text field, found by the same layer walk
// as the frame's picture. Scripts address instances through the records'
// paths and names, hit tests use their transforms, sound their volumes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/shared.hpp"
#include "doc/camera_view.hpp"
#include "doc/display_list.hpp"
#include "doc/player_state.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Document;
struct Element;
struct EventHandler;
struct TextBlock;
struct Timeline;

// The list never grows past this many records, root included.
inline constexpr std::size_t kMaxPlayerInstances = 10'000;
// Symbol timelines nested deeper than this are not listed.
inline constexpr std::uint32_t kMaxPlayerNesting = 32;

enum class PlayerInstanceKind : std::uint8_t {
  root = 0,
  graphic = 1,
  movie_clip = 2,
  button = 3,
  text_field = 4,
};

struct PlayerInstance {
  std::optional<std::uint64_t> parent;  // index in the list; none for the root
  Shared<Element> element;              // as drawn, the player's instance state applied
  InstancePath path;
  std::string name;                          // the instance name scripts use
  Shared<std::vector<EventHandler>> events;  // null when the instance has none
  // The record whose timeline time this one follows: its own index for movie
  // clips and buttons, its parent's clock for graphics and fields.
  std::uint64_t clock = 0;
  Affine world;            // instance coordinates to output coordinates
  Affine local;            // the element's own transform
  Shared<TextBlock> text;  // text fields only
  std::uint32_t frame = 0;
  std::uint32_t frames = 0;
  float alpha = 1;
  float volume = 1;         // how loud sounds inside it play
  bool interactive = true;  // shown and reachable by the pointer
  PlayerInstanceKind kind = PlayerInstanceKind::root;
};

// The main timeline's record: the list's first entry.
PlayerInstance player_root_instance(std::uint32_t frame, std::uint32_t frames);

// Appends the records of what `timeline` shows at `frame` below record
// `parent`, whose timeline time is record `clock`'s. `transform` places the
// timeline; `camera` is given only for the scene's own timeline (depth 1),
// whose layers it then places instead. Ends early, keeping what it made,
// when the list is full or `budget` runs out; never fails.
void player_instance_walk(const Document& doc, const PlayerState& state, const Timeline& timeline,
                          std::uint32_t frame, std::uint64_t parent, std::uint64_t clock,
                          const Affine& transform, std::uint32_t depth, bool interactive,
                          const std::optional<CameraView>& camera, ItemBudget& budget,
                          std::vector<PlayerInstance>& records);

}  // namespace kestrova
