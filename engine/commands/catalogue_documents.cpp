// The command records of documents, export, publish, recent files, desktop, drop and recovery, in
// table order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"
#include "engine/commands/cmds_doc.hpp"
#include "engine/commands/cmds_edit.hpp"
#include "engine/commands/cmds_file.hpp"

namespace kestrova {
namespace {

// The core file, edit and document commands.
constexpr CatalogueRow kCoreRows[] = {
    {"file.new", "New", "File", "Ctrl+N", kKeeps | kEndsPartCut, "{width?, height?, fps?}",
     cmd_file_new, confirm_discard},
    {"file.new_sample", "New from Sample", "File", "", kKeeps | kEndsPartCut,
     "{which?: demo (default) | interactive (a menu with a Play button, for Test Movie) | arm "
     "(three parented layers, ADR 0113)}",
     nullptr, confirm_discard},
    {"file.open", "Open…", "File", "Ctrl+O", kKeeps | kEndsPartCut,
     "{path, unsaved? (opens it as unsaved work: a restored copy), untitled? (with no file name, "
     "so Save asks for one)}",
     nullptr, confirm_discard, kReadsPath},
    {"file.save", "Save", "File", "Ctrl+S", kKeeps | kEndsPartCut, "{path?, confirm?}",
     cmd_file_save, confirm_save, kWritesPath},
    {"file.save_as", "Save As…", "File", "Ctrl+Shift+S", kKeeps | kEndsPartCut, "{path, confirm?}",
     nullptr, confirm_save, kWritesPath},
    {"file.export_png", "Export Frame as PNG…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path, frame? (in the current scene), scale?, background? (default true: the stage colour; "
     "false: transparent)}",
     nullptr, confirm_export_file, kWritesPath},
    {"file.import", "Import to Stage…", "File/Import", "Ctrl+R", kChanges | kEndsPartCut,
     "{path (.svg, .png, .jpg; or a .wav, .ogg or .mp3 sound: onto a new layer at the playhead), "
     "x?, y? (top-left on the stage; default: centred), cx?, cy? (centred on that point instead), "
     "layer? (new (default) | active: a one-layer drawing goes into the active layer's keyframe at "
     "the playhead), match_stage?: false (SVG only: set the stage to the SVG size rounded up to "
     "whole pixels, and place it at the origin unless coordinates are given)}",
     nullptr, nullptr, kReadsPath},
    {"file.export_svg", "Export Frame as SVG…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path, frame? (in the current scene), confirm?}", nullptr, confirm_export_file, kWritesPath},
    {"file.export_video", "Export Video…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.mp4 or .webm), from?, to? (movie frames), scale?, audio? (default true: the movie's "
     "sounds, Opus in WebM, AAC in MP4), ffmpeg? (path; else KESTROVA_FFMPEG, else ffmpeg on the "
     "PATH), confirm?}",
     nullptr, confirm_export_file, kWritesPath},
    {"file.export_sprite_sheet", "Export Sprite Sheet…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.png; its frame map goes beside it as .json), from?, to? (movie frames: every scene "
     "in order), scale?, confirm?}",
     nullptr, confirm_export_sprite_sheet, kWritesPath},
    {"file.export_png_sequence", "Export PNG Sequence…", "File/Export", "", kKeeps | kEndsPartCut,
     "{dir, from?, to? (movie frames: every scene in order), scale?, background? (default true: "
     "the stage colour; false: transparent)}",
     nullptr, confirm_png_sequence, kWritesDir},
    {"file.export_svg_sequence", "Export SVG Sequence…", "File/Export", "", kKeeps | kEndsPartCut,
     "{dir, from?, to? (movie frames: every scene in order)}", nullptr, confirm_svg_sequence,
     kWritesDir},
    {"file.export_gif", "Export Animated GIF…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path, from?, to? (movie frames: every scene in order), scale?, loop?, confirm?}", nullptr,
     confirm_export_file, kWritesPath},
    {"file.export_apng", "Export Animated PNG…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.png or .apng), from?, to? (movie frames: every scene in order), scale?, loop? (true "
     "(default): forever; false: once; or how many times it plays), background? (default false: "
     "transparent), confirm?}",
     nullptr, confirm_export_file, kWritesPath},
    {"file.export_webp", "Export Animated WebP…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.webp; lossless), from?, to? (movie frames: every scene in order), scale?, loop? "
     "(true (default): forever; false: once; or how many times it plays), background? (default "
     "false: transparent), confirm?}",
     nullptr, confirm_export_file, kWritesPath},
    {"file.export_lottie", "Export Lottie Animation…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.json), from?, to? (movie frames: every scene in order), confirm?}", nullptr,
     confirm_export_file, kWritesPath},
    {"file.export_html", "Export HTML Canvas…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.html), from?, to? (movie frames: every scene in order), confirm?}", nullptr,
     confirm_export_file, kWritesPath},
    {"edit.undo", "Undo", "Edit", "Ctrl+Z", kKeeps | kEndsPartCut, "{}", cmd_edit_undo},
    {"edit.redo", "Redo", "Edit", "Ctrl+Y", kKeeps | kEndsPartCut, "{}", cmd_edit_redo},
    {"doc.set_stage", "Document Settings", "Modify", "Ctrl+J", kChanges,
     "{width?, height?, fps?, background?: \"#rrggbb\"}"},
    {"doc.info", "Document Info", "", "", kKeeps, "{}", cmd_doc_info},
};

// Templates: the registry puts each next to its anchor.
constexpr CatalogueRow kTemplateRows[] = {
    {"file.new_from_template", "New from Template…", "File", "", kKeeps | kEndsPartCut,
     "{template? (a built-in template's id, from file.templates) | path? (a template file: any "
     ".kestrova opens as a new, untitled document)}",
     nullptr, confirm_discard, kReadsPath},
    {"file.templates", "List Templates", "", "", kKeeps | kEndsPartCut,
     "{folder? (the user templates folder)} → {builtin: [{id, name, category, description, width, "
     "height, fps, frames}], user: [{name, category, path, thumbnail}]}",
     nullptr, nullptr, kReadsFolder},
    {"file.save_as_template", "Save as Template…", "File", "", kKeeps | kEndsPartCut,
     "{folder (the user templates folder), name, category? (default “My Templates”), confirm? (to "
     "replace a template of that name)} → {path, thumbnail}: the document as it is, kept as "
     "<folder>/<category>/<name>.kestrova with a picture of its first frame; the open document is "
     "unchanged",
     nullptr, nullptr, kWritesFolder},
    {"file.delete_template", "Delete Template", "", "", kKeeps | kEndsPartCut,
     "{folder, name, category?, confirm}: removes a user template and its picture (cannot be "
     "undone)",
     nullptr, nullptr, kWritesFolder},
};

// Export through plug-ins.
constexpr CatalogueRow kExportPluginRows[] = {
    {"file.export_plugin", "Export with Plug-in…", "", "", kKeeps | kEndsPartCut,
     "{format (an exporter plug-in's, as file.export_formats lists it), path, from?, to? (movie "
     "frames), options: {…} (the exporter's own parameters), confirm?}",
     nullptr, confirm_export_file, kWritesPath},
    {"file.export_formats", "Export Formats", "", "", kKeeps | kEndsPartCut,
     "{} → every export format: the built-in ones (with their command) and the exporter plug-ins "
     "(with their extension and options)"},
};

// Envelope.
constexpr CatalogueRow kEnvelopeRows[] = {
    {"modify.envelope", "Envelope", "Modify/Transform", "", kKeeps,
     "{} opens an envelope around the selected shapes and drawing objects on the active layer (ADR "
     "0080): a mesh of 4 × 4 Bézier control points over their bounds, at rest → {points: [[x, y] × "
     "16] (row by row from the top-left), bounds: [x, y, w, h], shapes}. Then modify.envelope_move "
     "bends them. Symbols, text, groups and bitmaps can't be bent: break them apart first"},
    {"modify.envelope_move", "Envelope", "", "", kChanges,
     "{points: [[x, y] × 16] (the whole mesh) | index: 0..15, x, y (one control point; a corner or "
     "side handle moves the inner points with it, as a Coons patch), tolerance? (stage units, "
     "default 0.05)} bends the open envelope's shapes from where they were when it opened → "
     "{points, shapes}. One undo step"},
    {"modify.envelope_close", "Close Envelope", "", "", kChanges,
     "{} closes the open envelope: bent raw shapes merge with the drawing they now touch (as after "
     "a move). Nothing to close is no error → {closed}"},
};

// Publish.
constexpr CatalogueRow kPublishRows[] = {
    {"publish.settings_get", "Publish Settings…", "File", "Ctrl+Shift+F12", kKeeps,
     "{} (the document's publish profile, and where each format would go)"},
    {"publish.settings_set", "Publish Settings", "", "", kChanges,
     "{profile: {…} (a whole publish profile) | format, enabled?, output?, …that format's options} "
     "one undo step"},
    {"file.publish", "Publish", "File", "Shift+F12", kKeeps | kEndsPartCut,
     "{confirm?} writes every format that is on, beside the saved document"},
};

// Recent files.
constexpr CatalogueRow kRecentRows[] = {
    {"file.open_recent", "Open Recent", "", "", kKeeps | kEndsPartCut,
     "{index? (in file.recent_list order, from 0) | path?, confirm? (needed over unsaved "
     "changes)}: opens it as file.open does; a file that is no longer there stays on the list, "
     "marked missing",
     nullptr, confirm_discard, kReadsPath},
    {"file.recent_list", "Recent Files", "", "", kKeeps | kEndsPartCut,
     "{} → {files: [{index, path, name, pinned, missing, thumb}]}: pinned favourites first, then "
     "the last 10 files opened or saved, most recent first (`thumb` names the start screen's "
     "picture)"},
    {"prefs.recent_pin", "Pin to Recent Files", "", "", kKeeps,
     "{index? | path?, pinned? (default: toggle)}: a pinned file stays at the top of Open Recent"},
    {"prefs.recent_remove", "Remove from Recent Files", "", "", kKeeps, "{index? | path?}"},
    {"prefs.recent_clear", "Clear Recent Files", "", "", kKeeps,
     "{pinned? (default false: pinned favourites stay)} → {removed}"},
};

// Desktop integration.
constexpr CatalogueRow kDesktopRows[] = {
    {"desktop.integrate", "Add to Applications Menu", "", "", kKeeps,
     "{appimage: absolute path to the .AppImage, data_home: absolute path (the user's "
     "$XDG_DATA_HOME, e.g. ~/.local/share), refresh? (default true: run update-mime-database and "
     "update-desktop-database, and bring an existing icon cache up to date)} writes the launcher, "
     "icons and file types there; again only rewrites what changed",
     nullptr, nullptr, kReadsAppimageWritesDataHome},
    {"desktop.remove", "Remove from Applications Menu", "", "", kKeeps,
     "{data_home, refresh? (default true)} deletes the launcher, icons and file types "
     "desktop.integrate wrote; nothing when the entry there isn't Kestrova's",
     nullptr, nullptr, kWritesDataHome},
    {"desktop.status", "Applications Menu Status", "", "", kKeeps,
     "{data_home, appimage? (to say whether the entry starts this copy)} whether Kestrova is in "
     "the applications menu, and which AppImage it starts",
     nullptr, nullptr, kReadsDataHomeReadsAppimage},
};

// Dropped files.
constexpr CatalogueRow kDropRows[] = {
    {"file.drop", "Import Dropped Files", "", "", kChanges | kEndsPartCut,
     "{paths: [..] | path, to?: stage|library|timeline, folder? (library), layer?, frame? "
     "(timeline), x?, y?} imports dropped files as one undo step",
     nullptr, nullptr, kReadsPathReadsPaths},
};

// Recovery and autosave.
constexpr CatalogueRow kRecoveryRows[] = {
    {"file.recovery_list", "Recover Autosaved Documents…", "File", "", kKeeps | kEndsPartCut,
     "{dir (the recovery folder)}", nullptr, nullptr, kReadsDir},
    {"file.recover", "Restore Autosaved Document", "", "", kKeeps | kEndsPartCut,
     "{dir, session (an id from file.recovery_list), confirm? (needed over unsaved changes)}",
     nullptr, confirm_discard, kReadsDir},
    {"file.discard_recovery", "Discard Autosaved Document", "", "", kKeeps | kEndsPartCut,
     "{dir, session, confirm (always: it cannot be undone)}", nullptr, nullptr, kWritesDir},
    {"file.autosave", "Autosave Now", "", "", kKeeps | kEndsPartCut,
     "{dir, session? (default headless-<process id>)}", nullptr, nullptr, kWritesDir},
};

}  // namespace

std::vector<CommandSpec> template_command_table() {
  return command_list<kTemplateRows>();
}

std::vector<CommandSpec> recent_command_table() {
  return command_list<kRecentRows>();
}

void append_documents_runs(CatalogueBuild& build) {
  build.first_group = command_list<kCoreRows>();
  note_pending<kCoreRows>(build.pending);
  build.templates = template_command_table();
  note_pending<kTemplateRows>(build.pending);
  build.later_runs.push_back(command_list<kExportPluginRows>());
  note_pending<kExportPluginRows>(build.pending);
  build.later_runs.push_back(command_list<kEnvelopeRows>());
  note_pending<kEnvelopeRows>(build.pending);
  build.later_runs.push_back(command_list<kPublishRows>());
  note_pending<kPublishRows>(build.pending);
  build.later_runs.push_back(recent_command_table());
  note_pending<kRecentRows>(build.pending);
  build.later_runs.push_back(command_list<kDesktopRows>());
  note_pending<kDesktopRows>(build.pending);
  build.later_runs.push_back(command_list<kDropRows>());
  note_pending<kDropRows>(build.pending);
  build.later_runs.push_back(command_list<kRecoveryRows>());
  note_pending<kRecoveryRows>(build.pending);
}

}  // namespace kestrova
