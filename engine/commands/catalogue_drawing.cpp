// The command records of drawing, selection, elements, view aids, grouping, the library and
// transforms, in table order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"

namespace kestrova {
namespace {

// Shapes, drawing modes, selection, elements, arranging and converting.
constexpr CatalogueRow kDrawingRows[] = {
    {"draw.rect", "Rectangle", "", "", kChanges,
     "{x, y, w, h, radius?, fill?, stroke?, stroke_width?, profile?, cap?, join?, style?, dash?, "
     "object?}"},
    {"draw.ellipse", "Oval", "", "", kChanges,
     "{x, y, w, h, fill?, stroke?, stroke_width?, profile?, cap?, join?, style?, dash?, object?}"},
    {"draw.star", "PolyStar", "", "", kChanges,
     "{cx, cy, outer, shape?: star|polygon, sides? (up to 64), point_size? (0..1), fill?, stroke?, "
     "stroke_width?, profile?, cap?, join?, style?, dash?, object?}"},
    {"draw.line", "Line", "", "", kChanges,
     "{x0, y0, x1, y1, stroke?, stroke_width?, profile?, cap?, join?, style?, dash?, object?}"},
    {"draw.object_drawing", "Object Drawing", "", "J", kKeeps, "{on?: bool} (default: toggle)"},
    {"draw.snap_to_objects", "Snap to Objects", "View/Snapping", "Ctrl+Shift+/", kKeeps,
     "{on?: bool} (default: toggle)"},
    {"edit.select_all", "Select All", "Edit", "Ctrl+A", kKeeps, "{}"},
    {"edit.deselect", "Deselect All", "Edit", "Ctrl+Shift+A", kKeeps, "{}"},
    {"edit.delete", "Clear", "Edit", "Delete", kChanges, "{}"},
    {"edit.duplicate", "Duplicate", "Edit", "Ctrl+D", kChanges,
     "{dx?, dy?} (each copy on its original's layer)"},
    {"element.select", "Select Elements", "", "", kKeeps,
     "{ids: [..], layer?, add?: bool, toggle?: bool}"},
    {"element.pick", "Select at Point", "", "", kKeeps, "{x, y, add?: bool}"},
    {"element.translate", "Move", "", "", kChanges,
     "{dx, dy, snap?: bool, from?: [x, y]} → {dx, dy, snapped}"},
    {"element.set_transform", "Transform", "", "", kChanges,
     "{x?, y?, sx?, sy?, rotation? (degrees)} x and y place the registration point. A new scale or "
     "rotation alone is applied about a symbol instance's transformation point when it has one "
     "(modify.transformation_point), else about the registration point"},
    {"element.set_fill", "Fill Colour", "", "", kChanges,
     "{color: \"#rrggbb\" | \"#rrggbbaa\" | null, or on: true | false} (the alpha is the fill's "
     "own; 00 is a clear fill, not the same as null. on: false turns the fill off like null; on: "
     "true puts back the fill each shape had before, else the tool's fill colour. With only raw "
     "lines selected the fill goes to what they surround)"},
    {"element.set_stroke", "Stroke", "", "", kChanges,
     "{on?: true | false (false removes the stroke like color: null; true puts back the stroke "
     "each shape had before, else the tool's), color?: \"#rrggbb\" | \"#rrggbbaa\" | null, width?, "
     "profile?: uniform|taper_both|taper_start|taper_end|bulge|pinch | [[t, left, right], ..], "
     "cap?, join?, miter?, style?, dash?, dash_offset?, dot_spacing? (as stroke.set_style)}"},
    {"element.set_alpha", "Alpha", "", "", kChanges,
     "{alpha: 0..1} sets the alpha multiplier and keeps the rest of the colour effect (None "
     "becomes Alpha; Brightness and Tint become Advanced below 1)"},
    {"element.set_color_effect", "Colour Effect", "", "", kChanges,
     "{style?: none|brightness|tint|advanced|alpha (default: the style the values belong to, else "
     "each element's own), alpha? (%, 0..100), brightness? (%, -100..100), tint? (#rrggbb), "
     "tint_amount? (%, 0..100), red_multiplier?, green_multiplier?, blue_multiplier?, "
     "alpha_multiplier? (%, -100..100), red_offset?, green_offset?, blue_offset?, alpha_offset? "
     "(-255..255)} on every selected element (ADR 0056); values not given keep each element's own. "
     "A new style starts from the look it can keep: Advanced is exactly the effect before, Alpha "
     "keeps the opacity, Brightness and Tint start at 0 %. The camera has no opacity (no Alpha "
     "style, alpha multiplier or offset)"},
    {"element.set_blend", "Blending", "", "", kChanges,
     "{mode: "
     "normal|layer|darken|multiply|lighten|screen|overlay|hardlight|add|subtract|difference|invert|"
     "alpha|erase} on the selected movie clip and button instances"},
    {"element.set_filters", "Filters", "", "", kChanges,
     "{filters: [{type: blur|drop_shadow|glow|bevel|gradient_glow|gradient_bevel|adjust_color, "
     "…values, enabled?: bool (default true; false switches it off, keeping its settings)}]} "
     "replaces the selected movie clip and button instances' filters (in order; [] removes them). "
     "Bevel: shadow_color, highlight_color, side: inner|outer|full, knockout; gradient filters: "
     "stops: [{offset 0..1, color \"#rrggbbaa\"}] (Gradient Glow's start and Gradient Bevel's "
     "middle stay transparent)"},
    {"element.set_loop", "Looping", "", "", kChanges,
     "{loop?: loop|play_once|single_frame, first_frame?}"},
    {"symbol.set_kind", "Symbol Type", "", "", kChanges,
     "{kind: graphic|movie_clip|button, symbol?: id (default: the symbols of every selected "
     "instance)}"},
    {"symbol.set_scale_grid", "9-Slice Scaling", "", "", kChanges,
     "{symbol, on?: bool | left? | right? | top? | bottom? (one guide's new position)}"},
    {"element.rename", "Instance Name", "", "", kChanges, "{name}"},
    {"arrange.bring_to_front", "Bring to Front", "Modify/Arrange", "Ctrl+Shift+Up", kChanges,
     "{} (within each layer)"},
    {"arrange.bring_forward", "Bring Forward", "Modify/Arrange", "Ctrl+Up", kChanges,
     "{} (within each layer)"},
    {"arrange.send_backward", "Send Backward", "Modify/Arrange", "Ctrl+Down", kChanges,
     "{} (within each layer)"},
    {"arrange.send_to_back", "Send to Back", "Modify/Arrange", "Ctrl+Shift+Down", kChanges,
     "{} (within each layer)"},
    {"modify.convert_to_symbol", "Convert to Symbol…", "Modify", "F8", kChanges,
     "{name?, kind?: graphic|movie_clip|button (default graphic), folder?} → {symbol, instance, "
     "name, layer, folder}"},
    {"modify.convert_to_bitmap", "Convert to Bitmap", "Modify", "", kChanges,
     "{} the selected artwork becomes one bitmap in the Library, placed where it was"},
    {"modify.trace_bitmap", "Trace Bitmap…", "Modify/Bitmap", "", kChanges,
     "{color_threshold? (1..500, default 100: neighbouring pixels whose red, green and blue differ "
     "by less, added up, are one colour), min_area? (1..1000 pixels, default 8: smaller areas join "
     "the neighbour they share the most edge with), curve_fit?: "
     "pixels|very_tight|tight|normal|smooth|very_smooth (default normal), corner_threshold?: "
     "many|normal|few (default normal)} the selected bitmaps become filled raw shapes, one per "
     "area of colour, in their place (pixels under half opacity stay empty) → {shapes, elements}"},
    {"modify.break_apart", "Break Apart", "Modify", "Ctrl+B", kChanges,
     "{} the selected symbol instances become their contents, text becomes shapes, and drawing "
     "objects become raw shapes that merge with the raw shapes they touch"},
    {"library.place", "Place on Stage", "", "", kChanges,
     "{symbol | bitmap | sound: id, x?, y?} or {items: [{symbol | bitmap | sound: id}, ..], x?, "
     "y?}"},
};

// Rulers, grid, guides and snapping.
constexpr CatalogueRow kViewAidRows[] = {
    {"view.rulers", "Rulers", "View", "Ctrl+Alt+Shift+R", kKeeps,
     "{on?: bool} (default: toggle) rulers along the stage's top and left edges, in stage pixels "
     "from its top-left corner; drag from one to make a guide"},
    {"view.hide_edges", "Hide Edges", "View", "Ctrl+Shift+E", kKeeps,
     "{on?: bool} (default: toggle) the stage selection marks: artwork, selection and active tool "
     "handles are kept"},
    {"view.grid_show", "Show Grid", "View/Grid", "Ctrl+'", kKeeps,
     "{on?: bool} (default: toggle) the grid on the stage (never in pictures or exports)"},
    {"view.grid_snap", "Snap to Grid", "View/Grid", "Ctrl+Shift+'", kKeeps,
     "{on?: bool} (default: toggle) points being drawn, dragged or moved snap to the grid's lines "
     "(shown or not)"},
    {"view.grid_set", "Edit Grid…", "View/Grid", "Ctrl+Alt+G", kChanges,
     "{spacing_x?, spacing_y? (px), color?: \"#rrggbb\", over_objects?: bool}"},
    {"view.guides_show", "Show Guides", "View/Guides", "Ctrl+;", kKeeps,
     "{on?: bool} (default: toggle) this scene's guides on the stage (never in pictures or "
     "exports)"},
    {"view.guides_lock", "Lock Guides", "View/Guides", "Ctrl+Alt+;", kKeeps,
     "{on?: bool} (default: toggle) locked guides can't be dragged, moved or deleted one by one "
     "(new ones can still be added, and Clear Guides clears them)"},
    {"view.guides_snap", "Snap to Guides", "View/Guides", "Ctrl+Shift+;", kKeeps,
     "{on?: bool} (default: toggle) points being drawn, dragged or moved snap to the guides"},
    {"view.guides_set", "Edit Guides…", "View/Guides", "Ctrl+Alt+Shift+G", kChanges,
     "{guides?: [{axis: horizontal|vertical, at}, ..], color?: \"#rrggbb\"} this scene's guides"},
    {"view.guide_add", "Add Guide…", "View/Guides", "", kChanges,
     "{axis: horizontal|vertical, at (px)}"},
    {"view.guide_move", "Move Guide", "", "", kChanges,
     "{index, at (px)} refused while guides are locked"},
    {"view.guide_delete", "Delete Guide", "", "", kChanges,
     "{index} removes this scene's guide `index`; refused while guides are locked"},
    {"view.guides_clear", "Clear Guides", "View/Guides", "", kChanges, "{}"},
    {"view.snap_pixels", "Snap to Pixels", "View/Snapping", "", kKeeps,
     "{on?: bool} (default: toggle) points being drawn, dragged or moved go to whole stage pixels "
     "where nothing else snaps them"},
    {"view.aids", "Rulers, Grid and Guides", "", "", kKeeps,
     "{} whether the rulers, grid and guides show and snap, whether selection edges are hidden, "
     "the grid's and guides' settings, and this scene's guides [{axis, at}, ..]"},
};

// Group and combine.
constexpr CatalogueRow kGroupRows[] = {
    {"modify.group", "Group", "Modify", "Ctrl+G", kChanges,
     "{} groups the selected elements of each layer"},
    {"modify.ungroup", "Ungroup", "Modify", "Ctrl+Shift+G", kChanges, "{}"},
    {"modify.combine", "Combine Objects", "", "", kChanges, "{op: union|intersect|punch|crop}"},
    {"modify.union", "Union", "Modify/Combine Objects", "", kChanges, "{} combine with op union"},
    {"modify.intersect", "Intersect", "Modify/Combine Objects", "", kChanges,
     "{} combine with op intersect"},
    {"modify.punch", "Punch", "Modify/Combine Objects", "", kChanges, "{} combine with op punch"},
    {"modify.crop", "Crop", "Modify/Combine Objects", "", kChanges, "{} combine with op crop"},
};

// The library.
constexpr CatalogueRow kLibraryRows[] = {
    {"library.items", "List Library", "", "", kKeeps,
     "{} every folder (id, name, parent, path) and item (symbol | bitmap | sound id, kind, name, "
     "folder, path, uses, unused) in Library order; `uses` counts instances, bitmap fills and "
     "keyframe sounds once per keyframe"},
    {"library.new_folder", "New Folder", "", "", kChanges,
     "{name? (default: the next free “Folder n”), parent?: folder id} → {folder, name}; names are "
     "unique within a folder (case aside) and can't hold “/”"},
    {"library.rename", "Rename", "", "", kChanges,
     "{symbol | bitmap | sound | folder: id, name} renames a Library item or folder; the name must "
     "be free in its folder (case aside) and can't hold “/”"},
    {"library.move", "Move to Folder", "", "", kChanges,
     "{items: [{symbol | bitmap | sound | folder: id}, ..], to: folder id | null (the top level)} "
     "moves items and folders (with what they hold) into a folder; a folder can't go inside "
     "itself, and a name the folder already has stops the move"},
    {"library.duplicate", "Duplicate Symbol", "", "", kChanges,
     "{symbol, name? (default: “<name> copy”)} → {symbol, name}: a copy in the same folder, with "
     "its own layers and elements and no linkage class"},
    {"library.delete", "Delete", "", "", kChanges,
     "{items: [{symbol | bitmap | sound | folder: id}, ..]} deletes items and folders with "
     "everything in them; instances of deleted symbols, shapes filled with deleted bitmaps and "
     "keyframes' deleted sounds go too (asks first when anything deleted is in use or a folder "
     "isn't empty)",
     nullptr, confirm_library_delete},
    {"library.unused", "Select Unused Items", "", "", kKeeps,
     "{} → {items: [..]} the items nothing in the movie reaches: not in a scene, nor inside a "
     "symbol that is; symbols with a linkage class count as used"},
    {"library.delete_unused", "Delete Unused Items", "", "", kChanges,
     "{} deletes every item `library.unused` lists (asks first)", nullptr,
     confirm_library_delete_unused},
    {"library.set_smoothing", "Allow Smoothing", "", "", kChanges,
     "{bitmap, on?: bool (default: toggle)} whether the bitmap is filtered when scaled or turned "
     "(off: hard-edged pixels)"},
    {"element.swap_bitmap", "Swap Bitmap", "", "", kChanges,
     "{bitmap} the selected bitmaps and bitmap-filled shapes show another bitmap: a placed bitmap "
     "keeps its transform and top-left corner and takes the new bitmap's size; a bitmap fill keeps "
     "its shape and fill transform"},
    {"element.swap_symbol", "Swap Symbol", "", "", kChanges,
     "{symbol} the selected instances show another symbol, keeping their transform, colour effect, "
     "blending, filters, looping, actions and instance name"},
};

// Drop, float and select connected.
constexpr CatalogueRow kDropFloatRows[] = {
    {"draw.drop", "Drop", "", "", kChanges,
     "{} the selected drawing objects become raw shapes that merge with the drawing"},
    {"draw.float", "Float", "", "", kChanges, "{} the selected raw shapes become drawing objects"},
    {"element.select_connected", "Select Connected", "", "", kKeeps, "{x, y, add?: bool, slop?}"},
};

// Clipboard, transform, distribute and align.
constexpr CatalogueRow kTransformRows[] = {
    {"edit.cut", "Cut", "Edit", "Ctrl+X", kChanges, "{}"},
    {"edit.copy", "Copy", "Edit", "Ctrl+C", kKeeps, "{}"},
    {"edit.paste", "Paste in Center", "Edit", "Ctrl+V", kChanges,
     "{x?, y? (default: the stage centre), float?: bool}"},
    {"edit.paste_in_place", "Paste in Place", "Edit", "Ctrl+Shift+V", kChanges, "{}"},
    {"modify.transform", "Transform", "", "", kChanges,
     "{a, b, c, d, e, f (an affine in stage space), origin?: selection|registration|center}"},
    {"modify.rotate_cw", "Rotate 90° CW", "Modify/Transform", "Ctrl+Shift+9", kChanges, "{}"},
    {"modify.rotate_ccw", "Rotate 90° CCW", "Modify/Transform", "Ctrl+Shift+7", kChanges, "{}"},
    {"modify.flip_h", "Flip Horizontal", "Modify/Transform", "", kChanges, "{}"},
    {"modify.flip_v", "Flip Vertical", "Modify/Transform", "", kChanges, "{}"},
    {"modify.transform_origin", "Next Transformation Origin", "Modify/Transform", "", kKeeps,
     "{mode?: selection|registration|center (default: the next one)} → {mode}"},
    {"modify.transformation_point", "Set Transformation Point", "", "", kChanges, "{x, y}"},
    {"modify.reset_transformation_point", "Reset Transformation Point", "Modify/Transform", "",
     kChanges, "{} → {reset}"},
    {"modify.remove_transform", "Remove Transform", "Modify/Transform", "Ctrl+Shift+Z", kChanges,
     "{}"},
    {"modify.distribute_to_layers", "Distribute to Layers", "Modify/Timeline", "Ctrl+Shift+D",
     kChanges, "{}"},
    {"align.left", "Left", "Modify/Align", "Ctrl+Alt+1", kChanges, "{to_stage?}"},
    {"align.hcenter", "Horizontal Center", "Modify/Align", "Ctrl+Alt+2", kChanges, "{to_stage?}"},
    {"align.right", "Right", "Modify/Align", "Ctrl+Alt+3", kChanges, "{to_stage?}"},
    {"align.top", "Top", "Modify/Align", "Ctrl+Alt+4", kChanges, "{to_stage?}"},
    {"align.vcenter", "Vertical Center", "Modify/Align", "Ctrl+Alt+5", kChanges, "{to_stage?}"},
    {"align.bottom", "Bottom", "Modify/Align", "Ctrl+Alt+6", kChanges, "{to_stage?}"},
    {"align.distribute_h", "Distribute Horizontal Centers", "Modify/Align", "", kChanges,
     "{to_stage?}"},
    {"align.distribute_v", "Distribute Vertical Centers", "Modify/Align", "", kChanges,
     "{to_stage?}"},
    {"align.match_width", "Match Width", "Modify/Align", "", kChanges, "{to_stage?}"},
    {"align.match_height", "Match Height", "Modify/Align", "", kChanges, "{to_stage?}"},
    {"align.match_size", "Match Width and Height", "Modify/Align", "", kChanges, "{to_stage?}"},
    {"align.space_h", "Space Evenly Horizontally", "Modify/Align", "", kChanges, "{to_stage?}"},
    {"align.space_v", "Space Evenly Vertically", "Modify/Align", "", kChanges, "{to_stage?}"},
};

}  // namespace

std::vector<CommandSpec> library_command_table() {
  return command_list<kLibraryRows>();
}

void append_drawing_runs(CatalogueBuild& build) {
  build.later_runs.push_back(command_list<kDrawingRows>());
  note_pending<kDrawingRows>(build.pending);
  build.later_runs.push_back(command_list<kViewAidRows>());
  note_pending<kViewAidRows>(build.pending);
  build.later_runs.push_back(command_list<kGroupRows>());
  note_pending<kGroupRows>(build.pending);
  build.later_runs.push_back(library_command_table());
  note_pending<kLibraryRows>(build.pending);
  build.later_runs.push_back(command_list<kDropFloatRows>());
  note_pending<kDropFloatRows>(build.pending);
  build.later_runs.push_back(command_list<kTransformRows>());
  note_pending<kTransformRows>(build.pending);
}

}  // namespace kestrova
