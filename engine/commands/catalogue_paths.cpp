// The command records of paths, raw points, symbol editing, find and the movie explorer, in table
// order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"
#include "engine/commands/cmds_symbol.hpp"

namespace kestrova {
namespace {

// Pen and pencil paths and their points.
constexpr CatalogueRow kPathRows[] = {
    {"draw.path", "Pen Path", "", "", kChanges,
     "{d: SVG path data (stage space), fill?, stroke?, stroke_width?, object?}"},
    {"draw.freehand", "Pencil Stroke", "", "", kChanges,
     "{points: [[x, y], ..], mode?: \"smooth\"|\"straighten\"|\"ink\", tolerance? (stage units), "
     "closed?, stroke?, stroke_width?, object?}"},
    {"path.move_points", "Move Points", "", "", kChanges,
     "{id (a shape, or text on a path: the path it follows, ADR 0107), points: [[cmd, slot], ..], "
     "dx, dy, smooth?: bool} (a handle moved alone at a smooth anchor turns the other one with it, "
     "keeping its length, unless smooth is false: Alt breaks the pair)"},
    {"path.add_point", "Add Anchor Point", "", "", kChanges, "{id, x, y, slop?}"},
    {"path.delete_points", "Delete Anchor Points", "", "", kChanges, "{id, cmds: [..]}"},
    {"path.convert_point", "Convert Anchor Point", "", "", kChanges, "{id, cmd, smooth: bool}"},
    {"path.extend", "Continue Path", "", "", kChanges,
     "{id, d: SVG path data (stage space) of the new piece, drawn away from the end it continues, "
     "end?: \"end\" | \"start\" (default end), close?: bool}: continues an open path (one subpath, "
     "not closed) from one of its ends, as the Pen does (ADR 0115). The piece joins the path's own "
     "end point (its M is where the pen started and isn't kept); with close the path is closed "
     "after it"},
};

// Raw shapes.
constexpr CatalogueRow kRawRows[] = {
    {"path.bend_segment", "Bend Segment", "", "", kChanges,
     "{x, y (where the segment passes), id? (default: the shape under the point), cmd?, t? (the "
     "segment and its point; default: the nearest), slop?}"},
    {"raw.move_point", "Move Point", "", "", kChanges,
     "{x, y (the point), to_x, to_y (where it goes), slop? (stage units, default 2), merge?: "
     "bool}"},
    {"raw.select_rect", "Select Parts", "", "", kChanges | kPartCutOnAdd,
     "{x0, y0, x1, y1, add?: bool}"},
    {"raw.merge", "Merge Shapes", "", "", kChanges,
     "{ids: [..]} merges the raw shapes with the artwork they overlap"},
    {"raw.hit", "Selection Tool Target", "", "", kKeeps,
     "{x, y, slop?, point_slop?} what a Selection-tool drag from (x, y) takes: a point, a segment "
     "to bend, a fill, or an object"},
};

// Subselection.
constexpr CatalogueRow kRawSubselectRows[] = {
    {"raw.subselect", "Subselect", "", "", kKeeps,
     "{x, y, add?: bool, slop?} the Subselection tool's click: the raw stroke or fill at (x, y) "
     "and every raw shape connected to it are selected, to show their anchors (an object there is "
     "selected alone); returns the anchors and, on an edge, its ends"},
    {"raw.subselect_rect", "Subselect Rectangle", "", "", kKeeps,
     "{x0, y0, x1, y1, add?: bool} the Subselection tool's marquee, on the active layer only: the "
     "shapes it touches are selected whole (raw ones with every raw shape connected to them); "
     "returns the raw anchors inside it"},
    {"raw.points", "Raw Points", "", "", kKeeps,
     "{ids?: [..]} the anchors of raw shapes (default: the selection), once per position, and the "
     "handles of their curved segments"},
    {"raw.move_handle", "Move Handle", "", "", kChanges,
     "{id, cmd, slot: 1|2, dx, dy, smooth?: bool, merge?: bool} moves a handle (control point "
     "`slot` of segment `cmd` of shape `id`, as `raw.points` lists it) by (dx, dy): the curve "
     "changes in every raw shape that has that edge, and they merge again (unless merge is false); "
     "at a smooth anchor the other handle turns to stay opposite, keeping its length (unless "
     "smooth is false: Alt breaks the pair)"},
};

// Raw anchors and point snapping.
constexpr CatalogueRow kRawAnchorRows[] = {
    {"raw.add_point", "Add Anchor Point", "", "", kChanges,
     "{x, y, slop?} adds an anchor on the raw line or fill edge at (x, y): every raw shape with "
     "that edge gets it, and the curve keeps its shape; returns where it is"},
    {"raw.delete_points", "Delete Anchor Points", "", "", kChanges,
     "{points: [[x, y], ..]} deletes the raw anchors at those positions (as raw.points lists "
     "them): every shape that has one is joined across it, so the drawing stays connected; a free "
     "end shortens its line; a shape left with nothing is removed; a point where three or more "
     "edges meet is kept"},
    {"raw.convert_points", "Convert Anchor Points", "", "", kChanges,
     "{points: [[x, y], ..], smooth: bool} makes the raw anchors at those positions smooth (their "
     "handles in one line) or corners (handles drawn in), in every shape that has them"},
    {"draw.snap", "Snap Point", "", "", kKeeps,
     "{x, y, snap, moving?: bool} where a point drawn at (x, y) snaps within `snap` stage units, "
     "by the snap engine's priority (ADR 0076): an anchor (Snap to Objects), a guide (Snap to "
     "Guides), a line or fill edge, the grid (Snap to Grid), a whole pixel (Snap to Pixels); "
     "`moving`: the selection is what moves (a Free Transform handle), so it isn't a target; "
     "returns {x, y, snapped: {x, y, to: point|guide|line|grid|pixel} | null}"},
};

// Symbol editing.
constexpr CatalogueRow kSymbolEditRows[] = {
    {"symbol.edit", "Edit Symbols", "Edit", "Ctrl+E", kKeeps,
     "{symbol? | id? (an instance; default: the one selected)}", cmd_symbol_edit},
    {"symbol.exit", "Edit Document", "Edit", "", kKeeps,
     "{all?: bool} closes the open symbol (default: one level; all: back to the scene), selecting "
     "the instance it was opened from",
     cmd_symbol_exit},
};

// Find and replace.
constexpr CatalogueRow kFindRows[] = {
    {"find.search", "Find and Replace", "Edit", "Ctrl+F", kKeeps,
     "{kind: text | font | color | symbol | sound | bitmap, text? (kind text: what to find), "
     "match_case?, whole_word?, regex? (a pattern; linear-time engine, size-limited), font? "
     "(family), color? (#rrggbb; alpha is ignored), symbol? | sound? | bitmap?: library id, in?: "
     "[text, labels, layers, instances, scripts] (kind text) | [fills, strokes, text] (kind color) "
     "(default: all), scope?: scene (the current scene and the symbols it uses; default) | "
     "document, offset?, limit? (default 500, at most 10000)} → {hits: [{kind, field, scene | "
     "symbol, layer, layer_name, frame (keyframe start; null on a layer name), element?, start, "
     "end (characters, text only), found, context}], total, truncated}"},
    {"find.replace", "Replace", "", "", kChanges,
     "{the find.search query, with: text (kind text; $1 and ${name} insert groups when regex) | "
     "family (font) | #rrggbb (color; each place keeps its alpha) | library id (symbol, sound, "
     "bitmap), at?: one hit as find.search returned it (Replace); without `at`, every hit (Replace "
     "All, one undo step; asks first above 100 places)} → {replaced, skipped, notes}"},
    {"find.goto", "Go to Found Item", "", "", kKeeps,
     "{layer?: id (its scene or symbol is found), scene?: index, symbol?: id, path?: [{layer, "
     "frame, element}] (instances to open in place from `scene`, or from `symbol` opened alone), "
     "frame?, element?} goes there: closes open symbols, switches scene or opens the symbol (in "
     "place through an instance that uses it when there is one), picks the layer and frame and "
     "selects the element"},
};

// The movie explorer.
constexpr CatalogueRow kExplorerRows[] = {
    {"explorer.tree", "Movie Explorer", "", "", kKeeps,
     "{scope?: document (default) | scene, show?: {text?, symbols?, scripts?, media?, frames? "
     "(layers and keyframes)} (each default true), definitions?: bool (the Library's symbols; "
     "default true), expanded?: [row keys] (default: the top rows), all?: bool (everything open), "
     "filter?: text (rows whose names hold it, and the rows above them), offset?, limit? (default "
     "1000, at most 10000)} → {rows: [{key, depth, kind, type?, name, extra, frame?, children, "
     "open, go: find.goto params}], total, truncated}"},
};

}  // namespace

std::vector<CommandSpec> raw_command_table() {
  return command_list<kRawRows>();
}

std::vector<CommandSpec> rawsub_command_table() {
  return command_list<kRawSubselectRows>();
}

void append_paths_runs(CatalogueBuild& build) {
  build.later_runs.push_back(command_list<kPathRows>());
  note_pending<kPathRows>(build.pending);
  build.later_runs.push_back(raw_command_table());
  note_pending<kRawRows>(build.pending);
  build.later_runs.push_back(rawsub_command_table());
  note_pending<kRawSubselectRows>(build.pending);
  build.later_runs.push_back(command_list<kRawAnchorRows>());
  note_pending<kRawAnchorRows>(build.pending);
  build.later_runs.push_back(command_list<kSymbolEditRows>());
  note_pending<kSymbolEditRows>(build.pending);
  build.later_runs.push_back(command_list<kFindRows>());
  note_pending<kFindRows>(build.pending);
  build.later_runs.push_back(command_list<kExplorerRows>());
  note_pending<kExplorerRows>(build.pending);
}

}  // namespace kestrova
