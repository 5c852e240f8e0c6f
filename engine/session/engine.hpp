#pragma once
// The session around one open document: what the user is working on (scene,
// levels open for editing, layer, frame, selection), the undo history, the
// change counters views and the dirty flag rely on, and the style that
// outlives one document. Handlers and the studio read and change the fields
// directly, on the one thread that owns the session; what a handler tells
// the dispatcher travels in its outcome (engine/session/command_context.hpp).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "base/shared.hpp"
#include "doc/color.hpp"
#include "doc/document.hpp"
#include "engine/session/envelope_session.hpp"
#include "engine/session/parent_edits.hpp"
#include "engine/session/selection.hpp"
#include "geom/affine.hpp"

namespace kestrova {

// ---- Levels open for editing

enum class EditKind : std::uint8_t { SymbolStep = 0, GroupStep = 1, DrawingObjectStep = 2 };

// What closing an opened drawing object needs: the document from before it
// was turned into a group, and the state stamps around the opening.
struct DrawingBase {
  Document document;
  std::uint64_t state_before = 0;
  std::uint64_t state_after = 0;
};

struct EditStep {
  // The opened instance, group or drawing object in the enclosing timeline;
  // none when a symbol was opened from the Library.
  std::optional<SelectionPair> placement;
  EditKind kind = EditKind::SymbolStep;
  std::uint64_t symbol = 0;  // SymbolStep only
  Selection outer_selection;
  // Content to stage: the enclosing step's transform times the placement's.
  Affine transform;
  std::uint64_t outer_layer = 0;
  Shared<DrawingBase> drawing_base;  // DrawingObjectStep only
  // Also the frame whose keyframe holds an opened group.
  std::uint32_t outer_frame = 0;
};

// Shapes drawn floating above their layers' drawings; they merge in after a
// command that leaves none of them selected.
struct FloatingShapes {
  std::vector<SelectionPair> shapes;
  std::uint32_t frame = 0;
};

// ---- Command log and undo

struct CommandLogEntry {
  std::string name;  // the command id
  // A deep copy of the parameter map. Held through shared_ptr so this widely
  // included header needs only the JSON forward declarations.
  std::shared_ptr<const Json> params;
  // Length of the name plus the parameters written as compact JSON.
  std::uint64_t bytes = 0;
};

// The commands since the last pushed undo step.
struct CommandLog {
  std::vector<CommandLogEntry> entries;
  std::uint64_t bytes = 0;  // sum of the entries' bytes
  bool overflowed = false;
};

// One whole-session snapshot. The document shares every unchanged record
// with the live one, so a step costs only what it alone keeps alive.
struct UndoStep {
  std::string label;
  Document document;
  std::vector<EditStep> edit_path;
  Selection selection;
  std::optional<FloatingShapes> floating;
  std::uint64_t state = 0;
  std::uint64_t scene = 0;
  std::uint64_t layer = 0;
  std::uint64_t size = 0;  // bytes charged to the history; 0 until it sets them
  // Shared with the redo entry made from this step; null when none were
  // logged or the log overflowed.
  Shared<std::vector<CommandLogEntry>> commands;
  std::uint32_t frame = 0;
};

inline constexpr std::uint64_t kUndoBudgetBytes = 536'870'912;  // 512 MiB
inline constexpr std::uint64_t kUndoMaxSteps = 10'000;

struct UndoHistory {
  std::deque<UndoStep> undo;   // oldest at the front
  std::vector<UndoStep> redo;  // the next to redo is the last
  std::uint64_t budget_bytes = kUndoBudgetBytes;
  std::uint64_t max_steps = kUndoMaxSteps;
  std::uint64_t undo_bytes = 0;
  std::uint64_t redo_bytes = 0;
  std::uint64_t freed_steps = 0;  // old steps dropped for the limits; only grows
};

// A pending "Select Parts" cut: the step from before the run's first cut,
// the document after its last, and where each piece came from.
struct PartCut {
  UndoStep before;
  Document after;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> id_map;  // (piece id, source id)
  std::vector<std::uint64_t> pieces;
  std::uint64_t state = 0;
};

struct PartCutRequest {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> id_map;
  std::vector<std::uint64_t> pieces;
};

// An element on a motion-tween span as the motion poses it at the playhead
// (what the handler edits) and as its keyframe holds it; the after-command
// step turns the difference into motion keys.
struct MotionKeyCapture {
  Element posed;
  Element base;
  std::uint64_t layer = 0;
  std::uint64_t element = 0;
  std::uint32_t span_start = 0;
  std::uint32_t frame_offset = 0;  // captured frame minus span_start
};

// The bookkeeping of the command being run: the parent-transform edits the
// editing helpers handed out in stage space, and the first motion-span
// element it edits (committed as motion keys after the handler, dropped when
// it fails).
struct EditsInFlight {
  std::optional<ParentCache> parent_cache;
  std::vector<ParentedKeyframe> parented_queue;
  std::vector<std::uint64_t> reparented_layers;  // links the command set or removed itself
  std::optional<MotionKeyCapture> motion_capture;
};

// ---- View switches and styles

struct EngineViewAids {
  bool rulers = false;
  bool hide_edges = false;
  bool grid_show = false;
  bool grid_snap = false;
  std::uint8_t grid_accuracy = 1;  // index into "close", "normal", "distant", "always"
  bool guides_show = true;
  bool guides_lock = false;
  bool guides_snap = true;
  std::uint8_t guides_accuracy = 1;
  bool snap_pixels = false;
};

// Fill and stroke for new artwork. The drawing, paint and transform commands
// add the members only they read.
struct DrawStyle {
  Rgba fill = rgb255(61, 139, 253);  // #3d8bfd
  Rgba stroke = rgb255(27, 42, 74);  // #1b2a4a
  float stroke_width = 3.0f;
  bool lock_fill = false;
  bool object_drawing = true;
  bool snap_objects = true;
  // Tool paint settings (engine/paint_settings.hpp): a gradient or bitmap
  // fill in place of the solid `fill`, and the stroke style of new lines.
  // The custom `profile` wins over `profile_preset` (1-5; other values none).
  std::optional<Paint> fill_paint;
  Dash dash;
  float miter_limit = 3;
  LineCap cap = LineCap::round;
  LineJoin join = LineJoin::round;
  WidthProfile profile;
  std::uint8_t profile_preset = 0;
};

struct TextToolStyle {
  std::string family;  // empty: the default family
  Rgba color{0, 0, 0, 1};
  float size = 32;
};

struct ImportSource {
  std::filesystem::path source;
  std::filesystem::path save_as;
};

// ---- The session

struct FrameDisplayCache;  // engine/frame_queries.hpp
struct StageViewCache;     // engine/stage_view.hpp

// The silhouette of a button's Hit frame shown while the button is open for
// editing.
struct HitAreaView {
  bool on = false;
  Rgba color = rgb255(31, 200, 140);  // #1fc88c
  float opacity = 0.35f;
};

struct Engine {
  // Document state, saved in and restored from undo steps.
  Document document;
  std::uint64_t scene = 0;          // index into document.scenes
  std::vector<EditStep> edit_path;  // outermost first; empty: editing the scene
  std::uint64_t layer = 0;          // current layer id; 0 = none
  std::uint32_t frame = 0;          // playhead, 0-based
  Selection selection;
  std::optional<FloatingShapes> floating;

  // What the editing helpers record while a command runs, for the
  // dispatcher to settle after the handler; empty between commands.
  EditsInFlight in_flight;

  // View state, not in snapshots.
  std::vector<std::uint64_t> selected_layer_ids;    // rows selected in the timeline panel
  std::optional<EnvelopeSession> envelope_session;  // the open envelope, if any
  EngineViewAids view_aids;

  // Change tracking. `revision` counts changes views must notice; `state`
  // stamps the content and comes back with undo, so the document is dirty
  // exactly when `saved_state` is absent or differs from it.
  std::uint64_t revision = 1;
  std::uint64_t state = 0;
  std::optional<std::uint64_t> saved_state;
  std::uint64_t session_id = 0;

  // Undo.
  UndoHistory history;
  std::optional<UndoStep> pending_step;
  std::optional<Document> pending_step_base;
  std::uint64_t pending_step_log_len = 0;
  std::optional<PartCut> part_cut;
  CommandLog command_log;

  // Style and clipboards; draw_style and filter_clipboard are kept across
  // documents, the others start anew with each one.
  DrawStyle draw_style;
  TextToolStyle text_style;
  std::optional<std::vector<FilterEntry>> filter_clipboard;
  std::optional<Easing> ease_clipboard;

  // File identity.
  std::optional<std::filesystem::path> path;
  std::optional<ImportSource> import_source;

  // The current frame's display list with the key it was built for; filled
  // through a read-only session by `frame_display_list`, emptied around every
  // changing command. Replaced, never changed in place, so lists handed out
  // stay as they were.
  mutable std::shared_ptr<const FrameDisplayCache> display_cache;

  // What the stage draws while levels are open, with the key it was built
  // for; refilled by `stage_view_document` when the key changes.
  mutable std::shared_ptr<const StageViewCache> stage_view_cache;
  HitAreaView hit_area;  // off in a new session

  bool dirty() const { return saved_state != state; }
};

// Process-wide stamps, each from its own atomic counter starting at 1: no two
// sessions on any thread share a state value or a session id.
std::uint64_t draw_state_stamp();
std::uint64_t draw_session_id();

// Repairs the document, gives every scene without layers a "Layer 1", and
// starts clean: not dirty, revision 1, an empty history. Never fails.
Engine engine_new(Document document);

// Puts `document` into the session as a fresh start, carrying over only the
// style, clipboards, presets, plug-ins and undo budget of the old document;
// `revision` goes on from the old value so views notice.
void replace_document(Engine& engine, Document document, std::optional<std::filesystem::path> path);

}  // namespace kestrova
