#pragma once
// A scene at a frame becomes a display list: the layer walk with its mask
// table, drawing order, layer parenting, guides, reference video and layer
// opacity groups. A symbol instance draws its own timeline through the same
// walk (see doc/element_emit.hpp), one level deeper.
//
// Pure functions of the document (and, in Test Movie, of the player state):
// nothing fails, every walk is bounded by the nesting limit and the item
// budget, and items share the document's paths, paints and images.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "doc/camera_view.hpp"
#include "doc/display_list.hpp"
#include "doc/keyframe_state.hpp"
#include "geom/flatten.hpp"

namespace kestrova {

struct Document;
struct Layer;
struct PlayerState;
struct Timeline;

// Symbol timelines nested deeper than this draw nothing.
inline constexpr std::uint64_t kMaxTimelineNesting = 32;
// Steps taken up `parent` links when looking for folders.
inline constexpr std::uint32_t kMaxFolderSteps = 16;
// A layer at least this opaque needs no opacity group.
inline constexpr float kOpaqueEnough = 0.9999f;

// The camera a scene is seen through: the view of a visible Camera layer on
// top, unless that view changes nothing.
std::optional<CameraView> scene_camera_at_frame(const Document& doc, const Timeline& timeline,
                                                std::uint32_t frame);

// The scene's picture at `frame`, through the scene camera when it has one
// that changes anything. A scene index out of range gives an empty list.
DisplayList scene_display_list(const Document& doc, std::size_t scene, std::uint32_t frame);

// Without camera and with layer outlines shown: the Library's preview.
DisplayList preview_display_list(const Document& doc, std::size_t scene, std::uint32_t frame);

// The player's current scene and frame, camera applied, with instances as
// the player's state has them.
DisplayList test_movie_display_list(const Document& doc, const PlayerState& player);

// Appends what `timeline` draws at `frame` under `context`.
void emit_timeline_display_items(const Document& doc, const Timeline& timeline, std::uint32_t frame,
                                 const DrawContext& context, DisplayList& list,
                                 const PlayerContext* player);

// A layer's elements at a frame, armature poses applied; none when no
// keyframe covers the frame. The list is borrowed from the keyframe when
// nothing had to change (see KeyframeFrame).
std::optional<KeyframeFrame> layer_frame_elements(const Layer& layer, std::uint32_t frame,
                                                  const GuidePolyline* guide);

// The same with spring bones swinging at `frame_rate`; the walk uses this.
std::optional<KeyframeFrame> layer_frame_elements_with_springs(const Layer& layer,
                                                               std::uint32_t frame,
                                                               const GuidePolyline* guide,
                                                               float frame_rate);

// The motion guide a guide layer gives at `frame`: its first usable subpath,
// closed, or open and chained with the open strokes whose ends meet it.
std::optional<GuidePolyline> guide_paths_at_frame(const Layer& guide, std::uint32_t frame);

}  // namespace kestrova
