// The command records of frames, layers, camera, bones, warps, motion, eases, hints, scenes and
// multiple frames, in table order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"
#include "engine/commands/cmds_camera.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_scene.hpp"
#include "engine/commands/cmds_timeline.hpp"

namespace kestrova {
namespace {

// Frames, keyframes, tweens, the playhead and layers.
constexpr CatalogueRow kFrameAndLayerRows[] = {
    {"timeline.insert_frame", "Frame", "Insert/Timeline", "F5", kChanges | kTimeline,
     "{layer? | layers?: [..] | all_layers?: true (every layer with frames at or after the frame, "
     "as F5 with no frame selection; the active layer when none has), frame?, count?, advance?: "
     "true (the playhead moves onto the last frame inserted, as the key does in the editor)}",
     cmd_timeline_insert_frame},
    {"timeline.remove_frame", "Remove Frame", "Insert/Timeline", "Shift+F5", kChanges | kTimeline,
     "{layer? | layers?: [..] | all_layers?: true (every layer with frames at or after the frame, "
     "as Shift+F5 with no frame selection: the layers stay in step), frame?, count?}",
     cmd_timeline_remove_frame, confirm_remove_frames},
    {"timeline.insert_keyframe", "Keyframe", "Insert/Timeline", "F6", kChanges | kTimeline,
     "{layer? | layers?: [..], frame?, count? (every frame of the range becomes a keyframe), "
     "advance?: true (on a keyframe the new key goes on the next frame, and the playhead moves "
     "onto it, as the key does in the editor)}",
     cmd_timeline_insert_keyframe},
    {"timeline.insert_blank_keyframe", "Blank Keyframe", "Insert/Timeline", "F7",
     kChanges | kTimeline,
     "{layer? | layers?: [..], frame?, count? (every frame of the range becomes a blank keyframe; "
     "keyframes already there are kept), advance?: true (on a keyframe the blank key goes on the "
     "next frame instead of clearing it, and the playhead moves onto it)}",
     cmd_timeline_insert_blank_keyframe},
    {"timeline.clear_keyframe", "Clear Keyframe", "Insert/Timeline", "Shift+F6",
     kChanges | kTimeline,
     "{layer? | layers?: [..] | all_layers?: true (every layer with a keyframe there, as Shift+F6 "
     "with no frame selection), frame?, count?}",
     cmd_timeline_clear_keyframe, confirm_clear_keyframes},
    {"timeline.move_keyframes", "Move Keyframes", "", "", kChanges | kTimeline,
     "{layer? | layers?: [..], from, to?, by, layer_by? (rows down; negative = up)}",
     cmd_timeline_move_keyframes},
    {"timeline.move_spans", "Move Spans", "", "", kChanges | kTimeline,
     "{layer? | layers?: [..], from, to?, by, layer_by? (rows down; negative = up), copy?: true "
     "(Alt-drag: the frames stay where they were too)}: the spans starting in from..=to move "
     "whole, keeping their lengths and tweens (as dragging a tween span in Animate), replacing "
     "what they land on; the frames they leave are empty",
     cmd_timeline_move_spans},
    {"timeline.create_motion_tween", "Create Motion Tween", "Insert", "", kChanges | kTimeline,
     "{layer?, frame?} (several objects on the key become one graphic symbol; a one-frame span "
     "grows to a second)"},
    {"timeline.create_tween", "Create Classic Tween", "Insert", "", kChanges | kTimeline,
     "{layer?, frame?, easing? (as timeline.set_easing takes it)}"},
    {"timeline.create_shape_tween", "Create Shape Tween", "Insert", "", kChanges | kTimeline,
     "{layer?, frame?, easing? (as timeline.set_easing takes it)}"},
    {"timeline.remove_tween", "Remove Tween", "Insert", "", kChanges | kTimeline,
     "{layer?, frame?} (a motion tween leaves its object as it is on the first frame)"},
    {"timeline.set_easing", "Set Tween Easing", "", "", kChanges | kTimeline,
     "{easing: a preset name (Linear, QuadIn … ElasticInOut) | {classic: -100..100} | {bezier: "
     "[x1, y1, x2, y2]} | {custom: {points: [..]} | [[x, y], ..]} | {saved: name} | {plugin: id, "
     "ease: id} (an ease plug-in's; the tween keeps its sampled curve), group?: "
     "all|position|rotation|scale|color|filters (classic tweens: that property group's own ease), "
     "layer?, frame?}"},
    {"timeline.set_orient", "Orient to Path", "", "", kChanges | kTimeline,
     "{orient: bool, layer?, frame?}"},
    {"timeline.set_keep_area", "Keep Area", "", "", kChanges | kTimeline,
     "{keep_area: bool, layer?, frame?}: squash and stretch that keeps the object's area (ADR "
     "0115). The span's tween (classic, shape or motion) moves scale X and Y geometrically between "
     "keys instead of in straight lines, so keys of one area keep it on every frame; on a motion "
     "tween a scale axis without keys of its own follows the other inversely. Off by default"},
    {"timeline.set_label", "Frame Label", "", "", kChanges | kTimeline, "{label, layer?, frame?}",
     cmd_timeline_set_label},
    {"timeline.goto", "Go to Frame", "", "", kKeeps | kTimeline, "{frame}", cmd_timeline_goto},
    {"timeline.next_frame", "Next Frame", "Control", ".", kKeeps | kTimeline,
     "{} (on the last frame it stays there)", cmd_timeline_next_frame},
    {"timeline.prev_frame", "Previous Frame", "Control", ",", kKeeps | kTimeline,
     "{} (on the first frame it stays there)", cmd_timeline_prev_frame},
    {"timeline.first_frame", "Go to First Frame", "Control", "Home", kKeeps | kTimeline, "{}",
     cmd_timeline_first_frame},
    {"timeline.last_frame", "Go to Last Frame", "Control", "End", kKeeps | kTimeline, "{}",
     cmd_timeline_last_frame},
    {"layer.new", "New Layer", "Insert/Timeline", "", kChanges | kTimeline, "{name?}",
     cmd_layer_new},
    {"layer.new_folder", "New Folder", "Insert/Timeline", "", kChanges | kTimeline,
     "{name?, wrap?: bool (default: true when several layers are selected: they go into the new "
     "folder, which lands where the top one was; false: an empty folder above the active layer)}",
     cmd_layer_new_folder},
    {"layer.delete", "Delete Layer", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer? | layers?: [ids] (default: every layer selected in the layer list; a folder goes "
     "with its contents)}",
     cmd_layer_delete, confirm_layer_delete},
    {"layer.rename", "Rename Layer", "", "", kChanges | kTimeline, "{name, layer?}",
     cmd_layer_rename},
    {"layer.toggle_visible", "Show/Hide Layer", "", "", kChanges | kTimeline,
     "{layer?, on?: bool (default: the other way), all?: true (every layer but the camera, as the "
     "eye above the layers: hides them all when all show, else shows them all)}",
     cmd_layer_toggle_visible},
    {"layer.toggle_lock", "Lock/Unlock Layer", "", "", kChanges | kTimeline,
     "{layer?, on?: bool (default: the other way), all?: true (every layer but the camera, as the "
     "padlock above the layers: unlocks them all when all are locked, else locks them all)}",
     cmd_layer_toggle_lock},
    {"layer.toggle_outline", "Outline Layer", "", "", kChanges | kTimeline,
     "{layer?, on?: bool (default: the other way), all?: true (every layer but the camera, as the "
     "square above the layers: back to artwork when all are outlines, else all as outlines)}",
     cmd_layer_toggle_outline},
    {"layer.select", "Select Layer", "", "", kKeeps | kTimeline,
     "{layer: id} or {index}, select?: bool (also select all of its artwork at the playhead, as a "
     "click on the layer's name does; nothing on a locked or hidden layer), add?: \"toggle",
     cmd_layer_select},
    {"layer.move_up", "Move Layer Up", "Modify/Timeline", "", kChanges | kTimeline, "{layer?}",
     cmd_layer_move_up},
    {"layer.move_down", "Move Layer Down", "Modify/Timeline", "", kChanges | kTimeline, "{layer?}",
     cmd_layer_move_down},
    {"layer.move", "Move Layer To", "", "", kChanges | kTimeline,
     "{layer? | layers?: [ids] (default: every layer selected in the layer list; they land "
     "together, in the order they had), before?: layer id | after?: layer id | into?: folder id} "
     "moves layers anywhere in the stack, as a drag in the timeline does; a folder, mask or guide "
     "moves with everything in it. before / after: it lands just above that layer, or just below "
     "it and whatever it holds, beside it (in the same folder, or under the same mask or guide: "
     "normal layers only). into: it becomes the first layer in that folder. None of them: the "
     "bottom of the stack, outside every folder",
     cmd_layer_move},
    {"layer.toggle_mask", "Mask", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer?} turns the layer into a mask over the layer below, or back into a normal layer. A "
     "new mask is locked: unlocked, its edge shows on the stage in the layer colour, to pick and "
     "reshape it",
     cmd_layer_toggle_mask},
    {"layer.set_type", "Layer Type", "", "", kChanges | kTimeline,
     "{type: normal|mask|masked|guide|guided, layer?}", cmd_layer_set_type},
    {"layer.add_motion_guide", "Add Classic Motion Guide", "Insert/Timeline", "",
     kChanges | kTimeline, "{layer?}", cmd_layer_add_motion_guide},
};

// Layer display settings.
constexpr CatalogueRow kLayerDisplayRows[] = {
    {"layer.set_onion", "Onion Skin Layer", "", "", kChanges | kTimeline,
     "{onion?: bool (default: the other way), solo?: bool, layer?} whether onion skin draws the "
     "layer's frames around the playhead. solo: only this layer is onion-skinned (every other "
     "layer off); solo again on the only layer on turns them all back on (Alt-click)",
     cmd_layer_set_onion},
    {"layer.set_color", "Layer Colour", "", "", kChanges | kTimeline,
     "{color: \"#rrggbb\", layer?} the layer's colour: its outlines in outline mode and its bar on "
     "the timeline",
     cmd_layer_set_color},
    {"layer.set_height", "Layer Height", "", "", kChanges | kTimeline,
     "{height: 100 | 200 | 300 (percent of a normal row), layer?} the layer's row height on the "
     "timeline",
     cmd_layer_set_height},
    {"layer.set_opacity", "Layer Opacity", "", "", kChanges | kTimeline,
     "{opacity: 0..100 (percent), layer?} how strongly the layer shows, in the movie and every "
     "export: its artwork is drawn together and then faded, so its overlapping parts don't show "
     "through each other. A folder's opacity fades the layers in it; mask and guide artwork ignore "
     "it (ADR 0111) → {layer, opacity}",
     cmd_layer_set_opacity},
    {"layer.set_mask", "Mask Type", "", "", kChanges | kTimeline,
     "{mask: coverage|alpha|luminance, layer?} how a mask layer reveals the layers it masks: "
     "coverage (its fills' area), alpha (its artwork's opacity: gradients and faded shapes make "
     "soft edges) or luminance (its brightness: white shows, black hides; SVG's mask) (ADR 0070)",
     cmd_layer_set_mask},
    {"layer.set_properties", "Layer Properties", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer?, name?, type?: normal|mask|masked|guide|guided, mask?: coverage|alpha|luminance (a "
     "mask layer's mask type), color?, outline?: bool (view as outlines), height?: 100|200|300, "
     "opacity?: 0..100 (percent), visible?, locked?, onion?} sets several at once, as one undo "
     "step; answers with the layer's properties",
     cmd_layer_set_properties},
    {"layer.properties", "Get Layer Properties", "", "", kKeeps | kTimeline,
     "{layer?} the layer's name, type, mask type (mask layers), colour, outline, height (percent), "
     "opacity (percent), visible, locked and onion",
     cmd_layer_properties},
};

// Camera and layer depth.
constexpr CatalogueRow kCameraRows[] = {
    {"camera.add", "Add Camera", "Insert/Timeline", "", kChanges | kTimeline,
     "{} (a camera layer on top of the scene, at rest: it sees the stage as it is; nothing happens "
     "if there is one)",
     cmd_camera_add},
    {"camera.remove", "Remove Camera", "Modify/Timeline", "", kChanges | kTimeline,
     "{} (removes the camera layer and its moves; asks first when the camera is animated)",
     cmd_camera_remove, confirm_camera_remove},
    {"camera.set", "Camera", "", "", kChanges | kTimeline,
     "{x?, y? (camera centre, stage px), dx?, dy? (pan by), zoom? (%, 5–2000), zoom_by? (factor), "
     "rotation? (°), rotate_by? (°), reset?: bool, frame?, and the colour effect as "
     "element.set_color_effect takes it: style?: none|brightness|tint|advanced, brightness? (%), "
     "tint? (#rrggbb), tint_amount? (%), red_multiplier? … blue_offset? (the camera has no "
     "opacity: no alpha values)}",
     cmd_camera_set},
    {"camera.info", "Camera Info", "", "", kKeeps | kTimeline,
     "{frame?} → the camera at the frame (x, y, zoom %, rotation °, tint) and its frame on the "
     "stage",
     cmd_camera_info},
    {"layer.set_depth", "Layer Depth", "", "", kChanges | kTimeline,
     "{depth (px behind the stage, −500…10000; through the camera a deeper layer moves and scales "
     "less, and draws behind nearer ones), layer?, key?: bool (default: whether the layer's depth "
     "is keyed), frame? (default: the playhead)} with `key` sets a depth key at the frame (the "
     "first key away from frame 0 also keys frame 0 with the depth it had), so the depth tweens "
     "linearly between keys; `key: false` makes the depth one value again (ADR 0082)",
     cmd_layer_set_depth},
    {"layer.remove_depth_key", "Remove Depth Key", "", "", kChanges | kTimeline,
     "{layer?, frame? (default: the playhead)} removes the layer's depth key at the frame; "
     "removing the last one leaves the depth it had there",
     cmd_layer_remove_depth_key},
    {"layer.set_attached", "Attach Layer to Camera", "", "", kChanges | kTimeline,
     "{attached?: bool (default: toggles), layer?} an attached layer stays where it is on screen "
     "while the camera moves (titles, HUDs); its depth plays no part (ADR 0082)",
     cmd_layer_set_attached},
    {"layer.depths", "Layer Depths", "", "", kKeeps | kTimeline,
     "{frame?} → {camera: bool, layers: [{layer, name, depth, keyed, key_here, attached}]} the "
     "layers that can have a depth, nearest first (ties in timeline order), at the frame",
     cmd_layer_depths},
};

// Layer parenting.
constexpr CatalogueRow kParentingRows[] = {
    {"layer.set_parent", "Parent Layer", "", "", kChanges | kTimeline,
     "{parent: layer id | null (null removes the parent), layer? (default: the active layer), "
     "layers?: [ids] (several at once), keep?: bool (default true)} layer parenting (ADR 0113): "
     "the layer's artwork follows the first object on the parent layer at every frame (position, "
     "rotation, scale, skew; not colour or filters), while keeping its own keys and tweens. With "
     "`keep` the layer stays where it is on stage at the playhead: every key is re-expressed for "
     "the new parent, in one undo step. A layer can't follow itself or a layer that follows it; "
     "folders, guides, the camera and armature layers can't follow, and folders, guides and the "
     "camera can't lead"},
    {"layer.remove_parent", "Remove Parent", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer? (default: the active layer), layers?: [ids], keep?: bool (default true)} the layer "
     "stops following its parent layer and stays where it is on stage at the playhead "
     "(layer.set_parent with parent: null)"},
    {"layer.parents", "Layer Parents", "", "", kKeeps | kTimeline,
     "{frame?} → {layers: [{layer, name, parent, parent_name, ancestors: [ids, nearest first], "
     "children: [ids], can_follow, can_lead, space: [a, b, c, d, tx, ty] (the layer's own "
     "coordinates → the stage's at the frame)}]} top to bottom"},
};

// Bones.
constexpr CatalogueRow kBoneRows[] = {
    {"bone.add", "Add Bone", "", "", kChanges | kTimeline,
     "{from? (instance or shape id: the bone starts on it) | parent? (bone id: the bone starts on "
     "its end; for a bone inside a shape, on its joint), to (instance or shape id: the bone moves "
     "it as a whole), head?: [x, y] (the joint on a root, stage px, default its registration "
     "point; from something that hangs from a bone the joint is always that bone's end, so chains "
     "stay joined), tail?: [x, y] (default `to`'s registration point), name?} → {bone, layer}. "
     "Both go to an armature layer (made for the first bone). Instances and shapes mix in one "
     "armature: a bone inside a shape can carry an instance (parent), and a bone can end on a "
     "shape that then gets bones of its own (bone.add_in_shape with parent)"},
    {"bone.add_in_shape", "Add Bone in Shape", "", "", kChanges | kTimeline,
     "{shape? (shape id: the first bone, or another bone from the shape), parent? (bone id: "
     "continue the chain from its end; a bone that ends on a shape starts that shape's first bone "
     "inside it), head?: [x, y] (the joint, stage px; default the parent bone's end), tail: [x, y] "
     "(stage px), name?} → {bone, layer, created, points, shape}. The first bone moves the shape "
     "to an armature layer of its own, as an object (merge drawing leaves it alone), unless a bone "
     "already moves it; the shape's points are bound to the nearest bones inside it. An armature "
     "may hold several shapes with bones"},
    {"bone.bind", "Bind Points", "", "", kChanges | kTimeline,
     "{bone, points?: [point index…] (default every point; see bone.info with points), mode?: "
     "\"only\" (the points follow just this bone; default) | \"add\" (they share it with the bones "
     "they follow) | \"remove\" | \"auto\" (back to automatic binding)} → {bone, changed, bound "
     "(how many points the bone moves)}. A shape armature's binding: which points of the shape "
     "follow which bone"},
    {"bone.paint_weights", "Paint Weights", "", "", kChanges | kTimeline,
     "{bone, at: [[x, y]…] (dab centres, stage px, at most 4096), radius? (px, 1–2000, default "
     "20), strength? (0–100 at the centre, default 25), mode?: \"add\" (default) | \"subtract\" | "
     "\"smooth\", frame?} → {bone, changed, bound}. The Bind tool's brush: raises, lowers or evens "
     "out how much the bone moves the shape's points within the radius of each dab (a smooth "
     "falloff to the rim); each point's weights stay normalised (its other bones share what is "
     "left) and the points become hand-bound. A drag sends many in one gesture: one undo step"},
    {"bone.set_weight", "Set Point Weight", "", "", kChanges | kTimeline,
     "{bone, points: [point index…] (see bone.info with points), weight (0–100: the bone's share "
     "of each point)} sets exactly how much the bone moves the points; their other bones share the "
     "rest in proportion (a point that followed only this bone gives the rest to its nearest other "
     "bones). Hand-bound"},
    {"bone.remove", "Remove Bone", "", "", kChanges | kTimeline,
     "{bone} removes it and the bones below it → {removed, freed, unbound, layer, "
     "armature_removed}; the instances and shapes they moved go to a layer of their own as they "
     "look at the playhead (with the last bone, the whole armature does); a shape left with no "
     "bones inside stays as it looks there; asks first when the armature has more than one pose",
     nullptr, confirm_bone_remove},
    {"bone.set_limits", "Joint Limits", "", "", kChanges | kTimeline,
     "{bone, constrain?: bool (false: turns freely), min?, max? (°, −360…360, from where it was "
     "drawn)} limits how far the joint turns, in every pose"},
    {"bone.set_translation", "Joint Translation", "", "", kChanges | kTimeline,
     "{bone, axis: \"x\" | \"y\" (along the axes of what the bone starts on, as it is turned), "
     "enabled?: bool (false: the joint doesn't slide that way), constrain?: bool (false: slides "
     "freely), min?, max? (px, ±10,000, from where it was drawn)} lets the joint slide, in every "
     "pose; posing (bone.solve, the Selection tool) slides it only where turning can't reach"},
    {"bone.set_spring", "Bone Spring", "", "", kChanges | kTimeline,
     "{bone, strength? (0–100: 0 is no spring; stiffer swings faster and lags less), damping? "
     "(0–100: how quickly the swing dies down; 100 absorbs it all)} secondary motion: the bone "
     "lags behind and swings past its pose as the bones it hangs from move, then settles. "
     "Evaluated, never stored: the keyed poses don't change"},
    {"bone.enable_springs", "Enable Springs", "", "", kChanges | kTimeline,
     "{enabled: bool, layer? (the armature layer) | bone?} turns the armature's springs on or off "
     "(off: it plays its keyed poses exactly, as while posing)"},
    {"bone.pin", "Pin Bone", "", "", kChanges | kTimeline,
     "{bone, pinned: bool} a pinned bone (and the bones it hangs from) stays put while dragging "
     "bones below it"},
    {"bone.pose", "Pose Bone", "", "", kChanges | kTimeline,
     "{bone?, angle? (°, the joint angle: 0 as drawn), rotate_by? (°), slide_x?, slide_y? (px: how "
     "far the joint slides, within its translation limits), dx?, dy? (moves the whole armature), "
     "layer? (the armature layer, when no bone is given), frame?} keys the pose at the frame"},
    {"bone.solve", "Drag Bone", "", "", kChanges | kTimeline,
     "{bone, x, y (stage px: where the bone's end goes), local?: [x, y] (the point dragged, in the "
     "bone's instance's space; default its end), frame?} → {reached, error (px), chain}; inverse "
     "kinematics turns the bone and the bones above it (limits respected, pinned bones kept)"},
    {"bone.info", "Armatures", "", "", kKeeps | kTimeline,
     "{frame?, layer?, points?: bool} → every armature on the scene at the frame: its bones with "
     "joint and end (stage px, as keyed), joint angle and limits (°), slide and translation limits "
     "(px), spring (0–100) and its swing at the frame (°, what the spring adds to the angle), "
     "pinned; whether springs are on; the armature's members and whether it is mixed; each shape "
     "with bones (shapes: its bones, how many points, and with points every point on the stage "
     "with the bones it follows), the shape each bone is inside and how many points it moves; "
     "`shape` and `points` are the first shape's"},
};

// Warps.
constexpr CatalogueRow kWarpRows[] = {
    {"warp.add", "Add Warp Mesh", "Modify/Asset Warp", "", kChanges,
     "{element? (a shape or bitmap; default the one selected), resolution? (cells along the longer "
     "side, 2…48; default 12)} → {element, created, resolution, columns, rows}. Covers the artwork "
     "with a warp mesh on every keyframe of its layer that holds it (it becomes a drawing object); "
     "on artwork that has one, changes the mesh's resolution"},
    {"warp.pin_add", "Add Warp Pin", "", "", kChanges,
     "{element?, x, y (stage px, on the artwork)} → {element, pin, created}. Pins the artwork "
     "there (adding the mesh first if it has none), on every keyframe that bends the same mesh; "
     "nothing moves"},
    {"warp.pin_move", "Move Warp Pin", "", "", kChanges,
     "{element?, pin, x?, y? (stage px: where the pin goes), dx?, dy? (stage px: by how much), "
     "frame?} → {element, pin, at}. Bends the artwork at the frame (keying it inside a tween); "
     "pins tween between keyframes"},
    {"warp.pin_remove", "Remove Warp Pin", "", "", kChanges,
     "{element?, pin} removes the pin from every keyframe that bends the same mesh; the artwork "
     "follows the pins that are left"},
    {"warp.remove", "Remove Warp", "Modify/Asset Warp", "", kChanges,
     "{element?} takes the warp mesh and its pins off the artwork on every keyframe of its layer: "
     "it shows as drawn again"},
    {"warp.info", "Warp Mesh", "", "", kKeeps,
     "{element?, frame?} → the artwork's warp at the frame: resolution, the mesh's columns, rows, "
     "vertices and triangles, whether it is bent, and its pins (id, where they show in stage px, "
     "and where they were placed on the artwork as drawn, in its own space)"},
};

// Motion tweens.
constexpr CatalogueRow kMotionRows[] = {
    {"motion.set_key", "Property Keyframe", "", "", kChanges | kTimeline,
     "{property: x|y|scale_x|scale_y|rotation|skew|alpha|brightness|tint "
     "(amount)|tint_red|tint_green|tint_blue "
     "(0..255)|red_multiplier|green_multiplier|blue_multiplier|alpha_multiplier "
     "(%)|red_offset|green_offset|blue_offset|alpha_offset "
     "(-255..255)|filter.<slot>.<blur_x|blur_y|strength "
     "(%)|angle|distance|brightness|contrast|saturation|hue> (a number of the object's filter at "
     "that place, 0 the first; ADR "
     "0092)|filter.<slot>.<color|shadow_color|highlight_color|stop_<n>>_<red|green|blue "
     "(0..255)|alpha (%)> (a channel of one of the filter's colours, stop_0 the ramp's first "
     "stop)|filter.<slot>.<quality (1..3)|inner|knockout|hide_object (0 or 1)> (stepped: a key "
     "holds until the next one; ADR 0099), value (px, %, °), frame?, layer?} or {property: "
     "filter.<slot>.<color|shadow_color|highlight_color|stop_<n>>, color: \"#rrggbb\" or "
     "\"#rrggbbaa\"} to key a filter colour's four channels at once (colour properties of several "
     "styles compose into Advanced, ADR 0056)"},
    {"motion.remove_key", "Remove Property Keyframe", "", "", kChanges | kTimeline,
     "{property? (default: every property; a filter colour such as filter.0.color names its four "
     "channels), frame?, layer?}"},
    {"motion.set_ease", "Property Ease", "", "", kChanges | kTimeline,
     "{easing (as timeline.set_easing takes it, saved eases too), property? (default: every "
     "property; a filter colour such as filter.0.color names its four channels), frame? (inside "
     "the segment), layer?} (stepped properties hold their keys and take no ease)"},
    {"motion.info", "Motion Tween", "", "", kKeeps | kTimeline,
     "{layer?, frame?} → the span's properties, keys, eases and values at the frame, its motion "
     "path, its anchors pinned to frames (pins) and where the object is"},
    {"motion.set_path", "Edit Motion Path", "", "", kChanges | kTimeline,
     "{d: SVG path data in stage space (its first subpath; ends are the start and end positions), "
     "layer?, frame?}"},
    {"motion.clear_path", "Remove Motion Path", "", "", kChanges | kTimeline,
     "{layer?, frame?}: back to the straight path the X/Y curves trace"},
    {"motion.orient", "Orient to Path", "", "", kChanges | kTimeline,
     "{orient: bool, layer?, frame?}: turn the object as its motion path turns"},
    {"motion.add_point", "Add Motion Path Point", "", "", kChanges | kTimeline,
     "{x, y, slop? (stage units, default 4) | segment, t (0..1), layer?, frame?}: an anchor on the "
     "motion path, its shape unchanged → {anchor}"},
    {"motion.delete_points", "Delete Motion Path Points", "", "", kChanges | kTimeline,
     "{anchors: [index, ..] (as motion.info lists them; the ends stay), layer?, frame?}: the path "
     "refits through the rest"},
    {"motion.convert_point", "Convert Motion Path Point", "", "", kChanges | kTimeline,
     "{anchor, smooth: bool, layer?, frame?}: smooth (handles in line) or corner (handles on the "
     "anchor)"},
    {"motion.move_path", "Move Motion Path", "", "", kChanges | kTimeline,
     "{dx, dy, layer?, frame?}: the whole path with its object, keeping the timing"},
    {"motion.pin_point", "Pin Motion Path Point", "", "", kChanges | kTimeline,
     "{anchor? (default: a new anchor where the object is), frame? (the frame to pin it to, "
     "between the first and last position keys), layer?}: the object passes the anchor exactly on "
     "that frame → {anchor, frame, pins}"},
    {"motion.unpin_point", "Unpin Motion Path Point", "", "", kChanges | kTimeline,
     "{anchor? | frame?, layer?}: the anchor shapes the path only again; the X/Y keys of its frame "
     "go → {anchor, frame, pins}"},
};

// Motion keys and spans.
constexpr CatalogueRow kMotionKeyRows[] = {
    {"motion.move_keys", "Move Property Keyframes", "", "", kChanges | kTimeline,
     "{keys: [{property, frame}, ..] (frames as motion.info lists them), by (frames; negative = "
     "earlier), layer?, frame? (in the span; default: the first key's)}: values and eases travel "
     "with their keys; no key moves outside the span or onto or past a key of its property that "
     "isn't moving (the move stops there); a pinned path point's X and Y keys move together → {by, "
     "keys}"},
    {"timeline.resize_span", "Span Length", "", "", kChanges | kTimeline,
     "{frames (the new length), layer?, frame?, scale_keys?: false (keep a motion tween's keys "
     "where they are; default: they stretch in proportion, as dragging the span's end in "
     "Animate)}: later frames move with the end, as with F5 / Shift+F5 → {start, frames, scaled}",
     cmd_timeline_resize_span},
    {"motion.split", "Split Motion", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer?, frame?}: the motion tween becomes two at the frame, each moving as before → {first, "
     "second}"},
    {"motion.join", "Join Motion", "Modify/Timeline", "", kChanges | kTimeline,
     "{layer?, frame?, to? (the last frame of the spans to join; default: the span after the one "
     "at the frame)}: adjacent motion tweens of one object become one, keeping every frame as it "
     "was → {start, frames, joined}"},
};

// Eases.
constexpr CatalogueRow kEaseRows[] = {
    {"ease.info", "Ease", "", "", kKeeps,
     "{target: layer?, frame?, group? | property? | saved?} → the ease (as easing params take it), "
     "its label, and its curve as points (exact unless the preset is fitted)"},
    {"ease.set", "Set Ease", "", "", kChanges,
     "{easing: a preset name | {classic: n} | {bezier: [..]} | {custom: ..} | {saved: name} | "
     "{plugin: id, ease: id} (the tween keeps the sampled curve) | {sampled: ..}, layer?, frame?, "
     "group? | property? | saved?}"},
    {"ease.add_point", "Add Ease Point", "", "", kChanges,
     "{t: time 0..1 on the curve (its shape stays), layer?, frame?, group? | property? | saved?} → "
     "{index}"},
    {"ease.move_point", "Move Ease Point", "", "", kChanges,
     "{index, x (time, kept between its neighbours), y (value, may overshoot), layer?, frame?, "
     "group? | property? | saved?} (the ends stay at (0, 0) and (1, 1))"},
    {"ease.move_handle", "Move Ease Handle", "", "", kChanges,
     "{index, handle: in|out, x, y (absolute; x stays between the point and its neighbour), "
     "layer?, frame?, group? | property? | saved?} (a smooth point's other handle turns with it)"},
    {"ease.delete_point", "Delete Ease Point", "", "", kChanges,
     "{index (not an end), layer?, frame?, group? | property? | saved?}"},
    {"ease.convert_point", "Convert Ease Point", "", "", kChanges,
     "{index, smooth: bool (handles in line) or corner (handles on the point), layer?, frame?, "
     "group? | property? | saved?}"},
    {"ease.separate", "Ease Properties Separately", "", "", kChanges,
     "{separate: bool, layer?, frame?}: a classic tween with one ease per property group (each "
     "starting from the tween's), or one ease for all (the groups' own go)"},
    {"ease.save", "Save Ease", "", "", kChanges,
     "{name, easing? (default: the target's ease), replace?: bool, layer?, frame?, group? | "
     "property?} → saved in the document, offered with the presets"},
    {"ease.delete", "Delete Saved Ease", "", "", kChanges,
     "{name} (tweens using it keep their curves)"},
    {"ease.rename", "Rename Saved Ease", "", "", kChanges, "{name, to}"},
    {"ease.list", "Eases", "", "", kKeeps,
     "{} → the presets (name, label, family, direction), the eases saved in the document, and the "
     "installed ease plug-ins' eases ({plugin, ease} as easing params take them)"},
    {"ease.copy", "Copy Ease", "", "", kKeeps,
     "{layer?, frame?, group? | property? | saved?}: the ease, for ease.paste"},
    {"ease.paste", "Paste Ease", "", "", kChanges,
     "{layer?, frame?, group? | property? | saved?}: the copied ease onto this target"},
};

// Shape hints.
constexpr CatalogueRow kShapeHintRows[] = {
    {"tween.add_hint", "Add Shape Hint", "Modify/Shape", "Ctrl+Shift+H", kChanges | kTimeline,
     "{layer?, frame? (in the shape tween, or the keyframe it ends on)} → the new hint's letter; "
     "it starts at the shapes' centre, unplaced"},
    {"tween.move_hint", "Move Shape Hint", "", "", kChanges | kTimeline,
     "{hint: a..z, x, y, side?: start|end (default: the side the frame shows), layer?, frame?} "
     "(snaps to the nearest shape edge on that keyframe)"},
    {"tween.remove_hint", "Remove Shape Hint", "", "", kChanges | kTimeline,
     "{hint: a..z, layer?, frame?} (later letters move down one)"},
    {"tween.clear_hints", "Remove All Hints", "Modify/Shape", "", kChanges | kTimeline,
     "{layer?, frame?}"},
    {"tween.hints", "Shape Hints", "", "", kKeeps | kTimeline,
     "{layer?, frame?} → the shape tween's hints: letter, start and end points, and whether each "
     "is on an edge"},
};

// Scenes.
constexpr CatalogueRow kSceneRows[] = {
    {"scene.new", "New Scene", "Insert", "", kChanges, "{name?}", cmd_scene_new},
    {"scene.duplicate", "Duplicate Scene", "Modify/Scene", "", kChanges, "{scene?}",
     cmd_scene_duplicate},
    {"scene.rename", "Rename Scene", "Modify/Scene", "", kChanges, "{name, scene?}",
     cmd_scene_rename},
    {"scene.delete", "Delete Scene", "Modify/Scene", "", kChanges, "{scene?}", cmd_scene_delete,
     confirm_scene_delete},
    {"scene.move_up", "Move Scene Earlier", "Modify/Scene", "", kChanges, "{scene?}",
     cmd_scene_move_up},
    {"scene.move_down", "Move Scene Later", "Modify/Scene", "", kChanges, "{scene?}",
     cmd_scene_move_down},
    {"scene.select", "Go to Scene", "", "", kKeeps, "{scene: index}", cmd_scene_select},
    {"scene.prev", "Previous Scene", "Control", "Shift+PageUp", kKeeps, "{}", cmd_scene_prev},
    {"scene.next", "Next Scene", "Control", "Shift+PageDown", kKeeps, "{}", cmd_scene_next},
};

// The frame clipboard.
constexpr CatalogueRow kFrameClipboardRows[] = {
    {"timeline.cut_frames", "Cut Frames", "Edit/Timeline", "Ctrl+Alt+X", kChanges | kTimeline,
     "{layer? | layers?: [..], frame?, count?}", cmd_timeline_cut_frames},
    {"timeline.copy_frames", "Copy Frames", "Edit/Timeline", "Ctrl+Alt+C", kKeeps | kTimeline,
     "{layer? | layers?: [..], frame?, count?}", cmd_timeline_copy_frames},
    {"timeline.paste_frames", "Paste Frames", "Edit/Timeline", "Ctrl+Alt+V", kChanges | kTimeline,
     "{layer?, frame?} (top layer and first frame; default: active layer, playhead)",
     cmd_timeline_paste_frames},
};

// Artwork on several frames.
constexpr CatalogueRow kFrameArtworkRows[] = {
    {"frames.artwork", "Artwork on Multiple Frames", "", "", kKeeps | kTimeline,
     "{first, last} lists every element Edit Multiple Frames shows in frames first..=last "
     "(0-based): [layer, frame (its keyframe's first frame), id] with stage bounds; the playhead's "
     "elements as they look there"},
};

// Editing on multiple frames.
constexpr CatalogueRow kMultiFrameRows[] = {
    {"frames.edit_multiple", "Move on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, dx, dy, items?: [[layer, frame, id], ..], merge?: bool} moves artwork on every "
     "keyframe within frames first..=last (0-based) on visible, unlocked layers, as Edit Multiple "
     "Frames does: the items given (a keyframe's first frame and an element id), or all of them; a "
     "motion tween's path and X/Y keys move with its object; raw shapes merge again where they "
     "land unless merge is false; one undo step; answers the items after the move"},
    {"frames.transform", "Transform on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, items?, merge?, a, b, c, d, e, f} (an affine in stage space) | {rotate? "
     "(degrees), scale_x?, scale_y?, skew_x?, skew_y? (degrees), pivot?: [x, y] (default: the "
     "centre of every item's bounds together)} transforms the items on each keyframe about one "
     "shared pivot, as Free Transform does with Edit Multiple Frames on; one undo step"},
    {"frames.align", "Align on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, edge: left|hcenter|right|top|vcenter|bottom, items?, to_stage? (default: one "
     "item aligns to the stage), merge?} lines the items up with the edge of their bounds together "
     "(or the stage's), each on its own keyframe"},
    {"frames.delete", "Clear on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, items?} deletes the items (default: everything shown) from their keyframes"},
    {"frames.copy", "Copy on Multiple Frames", "", "", kKeeps | kTimeline,
     "{first, last, items?} copies the items (default: everything shown), remembering each one's "
     "keyframe: Paste on Multiple Frames puts them back keyframe by keyframe, Paste puts them all "
     "on the current frame"},
    {"frames.cut", "Cut on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, items?} frames.copy, then frames.delete"},
    {"frames.paste", "Paste in Place on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, layer?} pastes in place onto the keyframes within the markers: artwork copied "
     "from several keyframes onto the keyframe covering the frame each came from (on the layers it "
     "came from when it came from several, else on `layer` or the active layer); artwork copied on "
     "one frame onto every keyframe of the layer; raw shapes merge where they land"},
    {"frames.merge", "Merge on Multiple Frames", "", "", kChanges | kTimeline,
     "{first, last, items} the raw shapes among the items merge again with what they touch on "
     "their keyframes (the end of a drag made with merge: false); answers the items after the "
     "merge"},
};

}  // namespace

std::vector<CommandSpec> ease_command_table() {
  return command_list<kEaseRows>();
}

std::vector<CommandSpec> multi_command_table() {
  return command_list<kMultiFrameRows>();
}

void append_timeline_runs(CatalogueBuild& build) {
  build.later_runs.push_back(command_list<kFrameAndLayerRows>());
  note_pending<kFrameAndLayerRows>(build.pending);
  build.later_runs.push_back(command_list<kLayerDisplayRows>());
  note_pending<kLayerDisplayRows>(build.pending);
  build.later_runs.push_back(command_list<kCameraRows>());
  note_pending<kCameraRows>(build.pending);
  build.later_runs.push_back(command_list<kParentingRows>());
  note_pending<kParentingRows>(build.pending);
  build.later_runs.push_back(command_list<kBoneRows>());
  note_pending<kBoneRows>(build.pending);
  build.later_runs.push_back(command_list<kWarpRows>());
  note_pending<kWarpRows>(build.pending);
  build.later_runs.push_back(command_list<kMotionRows>());
  note_pending<kMotionRows>(build.pending);
  build.later_runs.push_back(command_list<kMotionKeyRows>());
  note_pending<kMotionKeyRows>(build.pending);
  build.later_runs.push_back(ease_command_table());
  note_pending<kEaseRows>(build.pending);
  build.later_runs.push_back(command_list<kShapeHintRows>());
  note_pending<kShapeHintRows>(build.pending);
  build.later_runs.push_back(command_list<kSceneRows>());
  note_pending<kSceneRows>(build.pending);
  build.later_runs.push_back(command_list<kFrameClipboardRows>());
  note_pending<kFrameClipboardRows>(build.pending);
  build.later_runs.push_back(command_list<kFrameArtworkRows>());
  note_pending<kFrameArtworkRows>(build.pending);
  build.later_runs.push_back(multi_command_table());
  note_pending<kMultiFrameRows>(build.pending);
}

}  // namespace kestrova
