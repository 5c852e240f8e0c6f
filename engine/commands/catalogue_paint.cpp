// The command records of brushes, filters, erasing, paint, swatches, data tables, text and strokes,
// in table order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"

namespace kestrova {
namespace {

// Brushes.
constexpr CatalogueRow kBrushRows[] = {
    {"draw.brush", "Brush Stroke", "", "", kChanges,
     "{points: [[x, y], [x, y, pressure 0..1 (clamped)] or [x, y, pressure, altitude, azimuth] "
     "(the pen's tilt in degrees: altitude 90 upright to 0 flat, azimuth the way it leans, "
     "clockwise from +x)], ..] (one point paints a dab), preset? (a brush from brush.preset_list, "
     "by key or name: its settings are the defaults for the rest), size? (stage units, default "
     "10), shape?: round|square, angle? (degrees), roundness? (5..100 %, default 100), smoothing? "
     "(0..100, default 50), curve?: linear|soft|firm|[[pressure, output], ..] (how pressure maps, "
     "both 0..1), pressure_size? (default true: pressure varies the size from 10 to 100 %), "
     "pressure_opacity? (default false: the stroke's average pressure sets its opacity), "
     "taper_start?, taper_end? (0..50 % of the stroke's length), spacing? (0 continuous, or "
     "5..1000 % of the size between dabs), jitter? (0..50 % of the size: a ragged edge), texture? "
     "(0..100 %: a paper grain of holes through the paint), scatter? (0..200 % of the size: dabs "
     "thrown either side of the line, varied in size), tilt_angle? (the pen's tilt turns the tip: "
     "its angle plus the azimuth), tilt_width? (the pen's tilt widens the tip, up to twice as wide "
     "flat; also the Paint Brush's width), as_stroke? (default false; true: the Paint Brush, a "
     "variable-width stroke in the stroke colour, editable with the Width tool), mode?: "
     "normal|fills|behind|selection|inside (Paint Normal covers fills and lines, Paint Fills "
     "leaves lines, Paint Behind paints only empty areas, Paint Selection only inside the selected "
     "fills, Paint Inside only inside the fill the stroke starts on or the empty area closed off "
     "around it; ADR 0080), color? (default: the fill colour, or the stroke colour as a stroke), "
     "unit? (stage units per screen point, default 1: smoothing and accuracy follow it), object? "
     "(default the Object Drawing setting; a fill that is not fully opaque is its own shape, so it "
     "composites over what is behind it)}"},
    {"brush.preset_list", "Brush Presets", "", "", kKeeps,
     "{} the built-in brushes and yours, with their settings"},
    {"brush.preset_save", "Save Brush", "", "", kKeeps,
     "{name, from? (a preset to start from; default: the plain brush), size?, shape?, angle?, "
     "roundness?, smoothing?, curve?, pressure_size?, pressure_opacity?, taper_start?, taper_end?, "
     "spacing?, jitter?, texture?, scatter?, tilt_angle?, tilt_width? (as draw.brush)} saves a "
     "brush of your own (replacing yours of that name; kept in your preferences)"},
    {"brush.preset_rename", "Rename Brush", "", "", kKeeps, "{name, to}"},
    {"brush.preset_delete", "Delete Brush", "", "", kKeeps,
     "{name} deletes a brush of your own (asks first: it can't be undone)"},
    {"brush.preset_export", "Export Brushes", "", "", kKeeps,
     "{path, names? (default: all yours)} writes your brushes to a brush set file (JSON)", nullptr,
     confirm_export_brushes, kWritesPath},
    {"brush.preset_import", "Import Brushes", "", "", kKeeps,
     "{path} adds the brushes in a brush set file to yours (a name you have already gets a "
     "number)",
     nullptr, nullptr, kReadsPath},
};

// Filters.
constexpr CatalogueRow kFilterRows[] = {
    {"filter.move", "Move Filter", "", "", kChanges,
     "{from, to} moves the filter at index `from` (0 is the first, applied first) to index `to` in "
     "the lists of the selected movie clips, buttons and text; the order changes how they draw"},
    {"filter.enable", "Enable Filter", "", "", kChanges,
     "{enabled: bool, index? (default: every filter)} switches a filter on or off; a filter "
     "switched off keeps its settings and draws nothing"},
    {"filter.remove", "Remove Filter", "", "", kChanges,
     "{index? (default: every filter)} removes a filter from the selected movie clips, buttons and "
     "text"},
    {"filter.copy", "Copy Filters", "", "", kKeeps,
     "{index? (default: every filter)} copies the filters of the selected movie clip, button or "
     "text (one, or all), for Paste Filters"},
    {"filter.paste", "Paste Filters", "", "", kChanges,
     "{replace? (default false: added after their own)} pastes the copied filters onto the "
     "selected movie clips, buttons and text"},
    {"filter.preset_list", "Filter Presets", "", "", kKeeps,
     "{} → {presets: your filter presets, each a name and its filters; builtin: the built-in ones "
     "(ADR 0099), each with its name, filters and whether you have hidden it}"},
    {"filter.preset_save", "Save Filter Preset", "", "", kKeeps,
     "{name, filters? (a list as element.set_filters takes; default: the selected object's)} saves "
     "a filter preset of your own (kept in your preferences; a name you have already is replaced, "
     "after asking; a built-in preset's name is refused)"},
    {"filter.preset_apply", "Apply Filter Preset", "", "", kChanges,
     "{name: one of yours, or a built-in one (Soft Shadow, Hard Shadow, Neon Glow, Outline, "
     "Emboss, Engrave, Soft Focus, Greyscale)} gives the selected movie clips, buttons and text "
     "the preset's filters, replacing theirs (as Animate does)"},
    {"filter.preset_rename", "Rename Filter Preset", "", "", kKeeps,
     "{name, to} (your own presets; the built-in ones keep their names)"},
    {"filter.preset_delete", "Delete Filter Preset", "", "", kKeeps,
     "{name} deletes a filter preset of yours (asks first: it can't be undone; artwork that used "
     "it keeps its filters). Built-in presets can't be deleted, only hidden (filter.preset_hide)"},
    {"filter.preset_hide", "Hide Built-in Filter Preset", "", "", kKeeps,
     "{name, hidden? (default true; false shows it again)} hides a built-in filter preset from the "
     "presets menu, or shows it again (kept in your preferences; a hidden preset still applies by "
     "name)"},
    {"filter.preset_export", "Export Filter Presets", "", "", kKeeps,
     "{path, names? (default: all of yours; built-in ones may be named)} writes filter presets to "
     "a small JSON file",
     nullptr, confirm_export_filter_presets, kWritesPath},
    {"filter.preset_import", "Import Filter Presets", "", "", kKeeps,
     "{path} adds the presets in a filter preset file to yours (a name you have already gets a "
     "number)",
     nullptr, nullptr, kReadsPath},
};

// Erasing.
constexpr CatalogueRow kEraseRows[] = {
    {"draw.erase", "Eraser", "", "", kChanges,
     "{points: [[x, y] or [x, y, pressure], ..] (one point erases a dab), size? (stage units, "
     "default 10), shape?: round|square, angle?, roundness?, mode?: "
     "normal|fills|lines|selected_fills|inside (Erase Normal takes fills and lines, Erase Fills "
     "leaves lines, Erase Lines leaves fills, Erase Selected Fills only the selected fills, Erase "
     "Inside only the fill the stroke starts on), unit? (stage units per screen point)} erases "
     "from the raw shapes on the active layer; drawing objects, symbols and text are kept"},
    {"draw.faucet", "Faucet", "", "", kChanges,
     "{x, y, slop?} deletes the whole raw fill or stroke under the point on the active layer"},
    {"draw.erase_all", "Erase Everything", "", "", kChanges,
     "{} clears every visible, unlocked layer at the playhead (asks first; undoable)", nullptr,
     confirm_erase_all},
};

// Paint.
constexpr CatalogueRow kPaintRows[] = {
    {"paint.bucket", "Paint Bucket", "", "", kChanges,
     "{x, y, color?, gap? (stage units: how wide an opening still counts as closed), object?: "
     "bool} fills the closed area under the point, or recolours the fill there; unless `object` "
     "(default: the Object Drawing setting), the fill is raw and merges with the drawing (an area "
     "closed by raw lines and fills is filled exactly up to them)"},
    {"paint.ink", "Ink Bottle", "", "", kChanges,
     "{x, y, color?, width?, profile?, cap?, join?, miter?, style?, dash?, dash_offset?, "
     "dot_spacing?} (the tool's line style unless given; see stroke.set_style)"},
    {"paint.pick", "Eyedropper", "", "", kKeeps,
     "{x, y, other?: bool (into the other swatch only: a fill's colour into the stroke, a line's "
     "into the fill), slop?} picks the style under the point on any visible layer into the tool "
     "settings: a fill's paint (solid, gradient or bitmap, kept where it is on the stage) into the "
     "fill swatch, a line's colour, width and profile into the stroke settings"},
    {"paint.apply_style", "Apply Style", "", "", kChanges,
     "{fill?: bool, stroke?: bool} (default both) gives the selected shapes the fill swatch's "
     "paint (shapes with a fill) and the stroke settings (shapes with a line, and drawing objects "
     "without one)"},
    {"paint.set_fill", "Fill", "", "", kChanges,
     "{type?: solid|linear|radial|bitmap (default: the swatch's), color? (solid, \"#rrggbb\" or "
     "\"#rrggbbaa\"), stops?: [{offset: 0..1, color: \"#rrggbb\" | \"#rrggbbaa\"}, ..] (2 to 15; "
     "each stop has its own alpha), spread?: extend|reflect|repeat, linear_rgb?: bool, focal?: "
     "-0.98..0.98 (radial), bitmap?: id, selection?: bool (default true)} sets the fill swatch "
     "(what new shapes, the Paint Bucket and the Brush pour) and, unless `selection` is false, the "
     "fills of the selected shapes. A shape keeping its kind of fill keeps where its gradient or "
     "bitmap lies; one changing kind gets it fitted to its bounds. A new gradient starts white to "
     "black → {fill: {type, ..}, changed}"},
    {"paint.transform_fill", "Gradient Transform", "", "", kChanges,
     "{element?: id (default: the selected shapes with a gradient or bitmap fill), frame?: [a, b, "
     "c, d, e, f] (the fill's frame in the space being edited: the box -1..1 onto a linear "
     "gradient's span, a radial gradient's ring or one copy of a bitmap), or changes made in this "
     "order: scale_x?, scale_y?, scale? (along the frame's own axes), skew_x?, skew_y? (degrees, "
     "along its axes), rotate? (degrees, about its centre), move?: [dx, dy], center?: [x, y]; "
     "focal?: -0.98..0.98 (radial)} moves, turns, scales or skews where a gradient or bitmap fill "
     "lies, as the Gradient Transform tool (F) does → {changed, frames: [[a, b, c, d, e, f], ..]}"},
    {"paint.lock_fill", "Lock Fill", "", "", kKeeps,
     "{on?: bool (default: toggle)} Lock Fill: a gradient or bitmap from the fill swatch is poured "
     "where it lies on the stage, running on across shapes; off, each shape gets it fitted to its "
     "bounds → {on}"},
};

// Swatches.
constexpr CatalogueRow kSwatchRows[] = {
    {"swatch.list", "Swatches", "", "", kKeeps,
     "{} the document's swatches, in the Swatches panel's order → {swatches: [{index, name, type, "
     "color | stops, ..}], count}"},
    {"swatch.add", "Add Swatch", "", "", kChanges,
     "{from?: fill|stroke (default fill: the fill swatch's colour or gradient; stroke: the stroke "
     "colour), or the swatch itself: type?: solid|linear|radial, color? (\"#rrggbb\" | "
     "\"#rrggbbaa\", solid), stops?: [{offset: 0..1, color}, ..] (2 to 15), spread?: "
     "extend|reflect|repeat, linear_rgb?: bool, focal?: -0.98..0.98 (radial); name?, at? (index; "
     "default: the end)} → {index, count}"},
    {"swatch.remove", "Delete Swatch", "", "", kChanges, "{index} → {count}"},
    {"swatch.move", "Move Swatch", "", "", kChanges,
     "{from, to} (indices: the swatch at `from` ends up at `to`) → {index}"},
    {"swatch.duplicate", "Duplicate Swatch", "", "", kChanges,
     "{index} puts a copy right after it → {index, count}"},
    {"swatch.rename", "Rename Swatch", "", "", kChanges,
     "{index, name} (empty: no name, the hex shows on hover)"},
    {"swatch.apply", "Apply Swatch", "", "", kChanges,
     "{index, target?: fill|stroke (default fill), selection?: bool (default true)} sets the fill "
     "swatch (as paint.set_fill: a gradient is fitted to each shape) or the stroke colour, and "
     "unless `selection` is false the selected shapes' fills or strokes. A gradient swatch can't "
     "be a stroke (strokes are one colour) → {target, changed}"},
    {"swatch.clear", "Clear Swatches", "", "", kChanges,
     "{} removes every swatch but black and white (Animate's Clear Colors; undoable)", nullptr,
     confirm_swatch_clear},
    {"swatch.reset", "Default Swatches", "", "", kChanges,
     "{} replaces the swatches with a new document's set (undoable)", nullptr,
     confirm_swatch_reset},
    {"swatch.import", "Import Swatches", "", "", kChanges,
     "{path: a swatch file (.json, from swatch.export) or a GIMP palette (.gpl), replace?: bool "
     "(default false: added at the end)} → {imported, count}",
     nullptr, confirm_swatch_import, kReadsPath},
    {"swatch.export", "Export Swatches", "", "", kKeeps,
     "{path} writes the document's swatches to a swatch file (JSON) → {written, swatches}", nullptr,
     confirm_export_swatches, kWritesPath},
};

// Data tables.
constexpr CatalogueRow kDataRows[] = {
    {"data.import_table", "Import Data Table…", "File/Import", "", kChanges,
     "{path (.csv, .tsv or .json, up to 32 MB: the first record names the columns; cells that "
     "aren't numbers become gaps, and a column with no number is left out), name? (default the "
     "file's name), table? (id or name of a table to replace: its bindings stay), key? (the column "
     "rows are looked up by, e.g. an age or a time; default by row number, or the replaced table's "
     "key), format?: auto|csv|tsv|json} → {table, name, rows, columns, key, skipped, gaps, "
     "truncated, replaced, bindings, missing (columns bindings read that are gone)}",
     nullptr, nullptr, kReadsPath},
    {"data.set_table", "Set Data Table", "", "", kChanges,
     "{name, columns: [{name, values: [number | null, ..]}, ..] (in this order) | {name: [..], ..} "
     "(sorted by name) | [names] with rows: [[..], ..], key?, table? (id or name of the table to "
     "replace; default the table called `name`)} the table's values inline (null is a gap); "
     "replacing a table keeps its bindings → as data.import_table"},
    {"data.list", "Data Tables", "", "", kKeeps,
     "{} → {tables: [{table, name, rows, columns: [names], key, source, folder, bindings}], "
     "bindings (how many in the document)}"},
    {"data.get", "Data Table Values", "", "", kKeeps,
     "{table (id or name), from? (first row, 0-based), count? (rows, at most 10,000)} → {table, "
     "name, key, rows, from, columns: [{name, values: [number | null, ..]}]}"},
    {"data.set_cell", "Set Data Cell", "", "", kChanges,
     "{table (id or name), column, row (0-based), value (number, or null for a gap)}: every "
     "binding that reads the cell shows the new value"},
    {"data.set_key", "Set Key Column", "", "", kChanges,
     "{table (id or name), key (a column's name, or null: rows are looked up by row number)}: a "
     "table with a key keeps its rows in the key's ascending order"},
    {"data.remove", "Delete Data Table", "", "", kChanges,
     "{table (id or name)} deletes the table and the bindings that read it (undoable) → {deleted, "
     "uses}"},
    {"data.bind", "Bind to Data…", "Modify/Data", "", kChanges,
     "{property: x|y|scale_x|scale_y|rotation|alpha|frame (x, y pixels; scales and alpha percent; "
     "rotation degrees; frame: the 0-based frame of its symbol a graphic instance shows), table "
     "(id or name), column, element? (a symbol instance's id; default the selected one), start? "
     "(the span's first frame, 0-based; default the first frame the instance is on), frames? (the "
     "span's length; default one frame per row, or with a key column the frames the instance is "
     "on), from?, to? (the keys the first and last frame show; default the table's first and last; "
     "to before from plays it backwards), interpolation?: linear|step, scale?, offset? (value = "
     "column × scale + offset)} one binding per property of an instance; before the span it shows "
     "the first frame's value, after it the last's → {element, property, table, column, start, "
     "frames, value}"},
    {"data.unbind", "Remove Data Bindings", "Modify/Data", "", kChanges,
     "{element? (default every selected instance), property? (default all of them)} → {removed}"},
    {"data.bindings", "Data Bindings", "", "", kKeeps,
     "{element? (default every binding in the document)} → {bindings: [{element, property, table, "
     "table_name, column, start, frames, from, to, interpolation, scale, offset, live (the table "
     "and column exist), value (at the playhead, or null)}]}"},
    {"data.bake", "Bake Data to Keyframes", "Modify/Data", "", kChanges,
     "{element? (default every selected instance with bindings), property? (default all of them)} "
     "writes what the bindings show as keyframes on the instance's layer (one where the value "
     "changes; one per frame inside a classic tween) and removes the bindings: every frame looks "
     "as it did → {keys, elements, removed}"},
};

// Text; the first four help texts are joined at run time.
constexpr CatalogueRow kTextRows[] = {
    {"text.create", "New Text", "", "", kChanges, ""},
    {"text.edit", "Edit Text", "", "", kChanges, ""},
    {"text.style", "Text Character Style", "", "", kChanges, ""},
    {"text.paragraph", "Text Paragraph Style", "", "", kChanges, ""},
    {"text.styles", "Text Styles", "", "", kKeeps,
     "{start?, end? (characters; default: all)} of the first selected text: its runs, paragraphs, "
     "and what those characters share (a mixed value is null) (ADR 0085)"},
    {"text.fonts", "Fonts", "", "", kKeeps, "{} → the font families you can use"},
    {"text.attach_path", "Attach Text to Path", "Modify/Text", "", kChanges,
     "{path: SVG path data | x, y (the shape there)} the selected text follows the path"},
    {"text.path", "Text on Path", "", "", kChanges,
     "{offset? (px along the path), flip?: bool (along the path backwards, on its other side), "
     "release?: bool (back to lines of text where it starts)} on the selected text on a path (ADR "
     "0070)"},
    {"text.release_path", "Release Text from Path", "Modify/Text", "", kChanges,
     "{} the selected text on a path goes back to lines of text (ADR 0070)"},
    {"text.field", "Text Type", "", "", kChanges,
     "{type?: static|dynamic|input, lines?: single|multiline|multiline_no_wrap|password (input "
     "only), width?, height? (the field's box, px), selectable?, border?, background?, "
     "border_color?, background_color?, max_chars? (input; 0: no limit), variable? (kept, not "
     "run), embed?: characters whose glyph outlines the HTML export carries for this field's font, "
     "so text a script sets is drawn in it where the font's licence allows (\"\": none; ADR 0107)} "
     "on the selected text; dynamic and input fields are named with instance.set_name and scripted "
     "in Test Movie and the HTML export (ADR 0066)"},
};

// Width profiles.
constexpr CatalogueRow kWidthProfileRows[] = {
    {"stroke.set_profile", "Width Profile", "", "", kChanges,
     "{profile: uniform|taper_both|taper_start|taper_end|bulge|pinch | [[t, left, right], ..], id? "
     "(default: the selected shapes)}"},
    {"stroke.set_width_point", "Width", "", "", kChanges,
     "{id, index? (default: a new point), t? (0..1) | x?, y?, left?, right?} → {index}"},
    {"stroke.delete_width_point", "Delete Width Point", "", "", kChanges, "{id, index}"},
    {"stroke.width_at", "Width at Point", "", "", kKeeps,
     "{id, t? (0..1) | x?, y?} → the stroke's width there"},
};

// Stroke style.
constexpr CatalogueRow kStrokeStyleRows[] = {
    {"stroke.set_style", "Stroke Style", "", "", kChanges,
     "{cap?, join?, miter?, style?, dash?, dash_offset?, dot_spacing?, id? (default: the selected "
     "shapes)}"},
};

// Lines to fills, fill offsets and colour sampling.
constexpr CatalogueRow kFillShapeRows[] = {
    {"modify.lines_to_fills", "Convert Lines to Fills", "Modify/Shape", "", kChanges,
     "{id? (default: the selected shapes)} → {converted}"},
    {"modify.expand_fill", "Expand Fill…", "Modify/Shape", "", kChanges,
     "{distance (0.05..1000), direction?: expand|inset}"},
    {"modify.soften_fill_edges", "Soften Fill Edges…", "Modify/Shape", "", kChanges,
     "{distance (0.05..1000), steps? (1..50), direction?: expand|inset}"},
    {"paint.sample", "Sample Colour", "", "", kKeeps,
     "{x, y, scale? (0.01..64, default 1)} → the colour drawn there"},
};

}  // namespace

std::vector<CommandSpec> brush_command_table() {
  return command_list<kBrushRows>();
}

std::vector<CommandSpec> filter_command_table() {
  return command_list<kFilterRows>();
}

std::vector<CommandSpec> paint_command_table() {
  return command_list<kPaintRows>();
}

std::vector<CommandSpec> swatch_command_table() {
  return command_list<kSwatchRows>();
}

std::vector<CommandSpec> data_command_table() {
  return command_list<kDataRows>();
}

std::vector<CommandSpec> shape_command_table() {
  return command_list<kFillShapeRows>();
}

std::vector<CommandSpec> text_command_table() {
  std::vector<CommandSpec> list = command_list<kTextRows>();
  const TextParamsHelp& help = text_params_help();
  list[0].params = help.create;
  list[1].params = help.edit;
  list[2].params = help.style;
  list[3].params = help.paragraph;
  return list;
}

void append_paint_runs(CatalogueBuild& build) {
  build.later_runs.push_back(brush_command_table());
  note_pending<kBrushRows>(build.pending);
  build.later_runs.push_back(filter_command_table());
  note_pending<kFilterRows>(build.pending);
  build.later_runs.push_back(command_list<kEraseRows>());
  note_pending<kEraseRows>(build.pending);
  build.later_runs.push_back(paint_command_table());
  note_pending<kPaintRows>(build.pending);
  build.later_runs.push_back(swatch_command_table());
  note_pending<kSwatchRows>(build.pending);
  build.later_runs.push_back(data_command_table());
  note_pending<kDataRows>(build.pending);
  build.later_runs.push_back(text_command_table());
  note_pending<kTextRows>(build.pending);
  build.later_runs.push_back(command_list<kWidthProfileRows>());
  note_pending<kWidthProfileRows>(build.pending);
  build.later_runs.push_back(command_list<kStrokeStyleRows>());
  note_pending<kStrokeStyleRows>(build.pending);
  build.later_runs.push_back(shape_command_table());
  note_pending<kFillShapeRows>(build.pending);
}

}  // namespace kestrova
