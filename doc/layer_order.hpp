#pragma once
// Reordering a timeline's layers: whole blocks (a folder, mask or guide with
// everything inside it) moved beside, into or below other layers, and the
// one-row steps of Move Layer Up and Down. The camera layer never moves.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

namespace kestrova {

struct Timeline;

// Folders nest at most this deep.
inline constexpr std::uint32_t kMaxLayerNesting = 16;

// The listed layers that do not lie inside the block of another listed
// layer, in timeline order.
std::vector<std::uint64_t> outermost_listed_layers(const Timeline& timeline,
                                                   std::span<const std::uint64_t> ids);
// Drops the camera layer and ids naming no layer, keeping the order.
void drop_camera_from_list(std::vector<std::uint64_t>& ids, const Timeline& timeline);
std::optional<std::size_t> layer_index_of(const Timeline& timeline, std::uint64_t id);

enum class LayerMoveMode : std::uint8_t { before = 0, after = 1, into = 2, bottom = 3 };

enum class LayerMoveRefusal : std::uint8_t {
  missing,       // `id` names no layer
  camera,        // the camera layer stays on top
  not_a_folder,  // `into` names a layer that is not a folder
  into_itself,   // a folder would go inside itself
  not_normal,    // only normal layers go under a mask or guide
  too_deep,      // folders would nest kMaxLayerNesting deep
};
struct LayerMoveError {
  LayerMoveRefusal refusal = LayerMoveRefusal::missing;
  std::uint64_t id = 0;
};
struct LayerMoveResult {
  std::size_t index = 0;                // where the first listed layer is now
  std::optional<std::uint64_t> parent;  // its parent there
};

// Moves the listed layers' blocks together, in the order they had, to the
// place `mode` and `target` name; every check runs before the list changes.
std::expected<LayerMoveResult, LayerMoveError> move_layer_blocks(Timeline& timeline,
                                                                 std::span<const std::uint64_t> ids,
                                                                 LayerMoveMode mode,
                                                                 std::uint64_t target);

// One step up (-1) or down (+1) for the layer at `index`: masks and folders
// with their blocks, leaving or entering containers at their edges; other
// layers swap with their neighbour. Answers the layer's index afterwards.
std::size_t step_layer_at(Timeline& timeline, std::size_t index, int direction);

}  // namespace kestrova
