// The command records of plug-ins, sound, video, Test Movie, actions, frame scripts and saved
// commands, in table order.

#include "engine/commands/catalogue.hpp"
#include "engine/commands/catalogue_rows.hpp"

namespace kestrova {
namespace {

// Plug-ins.
constexpr CatalogueRow kPluginRows[] = {
    {"plugin.install", "Install Plug-in…", "Commands", "", kKeeps,
     "{path: a .wasm plug-in, confirm? (when it replaces an installed plug-in's file)} validates "
     "and installs it; with a plug-ins folder it is copied there",
     nullptr, nullptr, kReadsPath},
    {"plugin.list", "Manage Plug-ins…", "Commands", "", kKeeps,
     "{} lists the installed plug-ins (the app shows them in a window)"},
    {"plugin.run", "Run Plug-in", "", "", kChanges,
     "{id, params?: {…} (see plugin.list; missing ones take their defaults)} one undo step"},
    {"plugin.remove", "Remove Plug-in", "", "", kKeeps,
     "{id, confirm? (when it deletes the plug-in's file from the plug-ins folder)}"},
    {"plugin.reload", "Reload Plug-ins", "Commands", "", kKeeps,
     "{folder? (makes it the plug-ins folder first)} re-reads every .wasm in the plug-ins folder",
     nullptr, nullptr, kReadsFolder},
};

// Sounds.
constexpr CatalogueRow kSoundRows[] = {
    {"file.import_to_library", "Import to Library…", "File/Import", "", kChanges | kEndsPartCut,
     "{path (.wav, .ogg or .mp3 sound; .png or .jpg image; .svg drawing: a graphic symbol named "
     "after the file holding its shapes), name?}",
     nullptr, nullptr, kReadsPath},
    {"file.export_audio", "Export Audio…", "File/Export", "", kKeeps | kEndsPartCut,
     "{path (.wav), from?, to? (movie frames), rate? (Hz, default 44100), bits? (16, 24 or 32 = "
     "float; default 16), confirm?}",
     nullptr, confirm_export_file, kWritesPath},
    {"sound.place", "Place Sound", "", "", kChanges | kTimeline,
     "{sound, layer?, frame? (a blank keyframe is made there if the frame is empty), sync?: "
     "event|start|stop|stream, repeat?, loop?, effect?, envelope?, extend? (lengthen the layer's "
     "last span to the sound's length)}"},
    {"sound.set", "Sound Settings", "", "", kChanges,
     "{layer?, frame?, sound?: id | null (null takes the sound off), sync?, repeat?, loop?, "
     "effect?: "
     "none|left_channel|right_channel|fade_left_to_right|fade_right_to_left|fade_in|fade_out|"
     "custom (presets shape over the time the sound is heard; custom starts from the effect "
     "before), envelope?: [{at (seconds from the sound's start), left (0–1), right (0–1)}…] (1–16 "
     "points; makes the effect custom)}"},
    {"layer.toggle_mute", "Mute/Unmute Layer", "", "", kChanges | kTimeline,
     "{layer?} (its sounds, and those in the symbols on it, go silent in playback and every "
     "export)"},
    {"layer.set_volume", "Layer Volume", "", "", kChanges | kTimeline,
     "{volume? (0–1: the layer's sounds and those in the symbols on it), muted?, layer?}"},
    {"sound.remove", "Remove Sound", "", "", kChanges, "{layer?, frame?}"},
    {"sound.delete", "Delete Sound", "", "", kChanges,
     "{sound} (from the library and every keyframe that uses it)", nullptr, confirm_sound_delete},
    {"sound.rename", "Rename Sound", "", "", kChanges, "{sound, name}"},
};

// Audio-driven keys and sound analysis.
constexpr CatalogueRow kAudioKeyRows[] = {
    {"sound.to_keyframes", "Convert Audio to Keyframes…", "Modify/Timeline", "",
     kChanges | kTimeline,
     "{property, min?, max?, step?, output?: keyframes|motion, threshold?, smoothing?, channel?: "
     "both|left|right, layer?, element?, sound_layer?, sound_frame?, from?, to?}"},
    {"sound.lip_sync", "Auto Lip-Sync…", "Modify/Timeline", "", kChanges | kTimeline,
     "{mouths: {rest, open, wide, round, closed}, layer?, element?, sound_layer?, sound_frame?, "
     "threshold?, smoothing?, hold?, channel?: both|left|right, from?, to?}"},
    {"sound.analyse", "Analyse Sound", "", "", kKeeps,
     "{sound_layer?, sound_frame?, from?, to?, threshold?, smoothing?, channel?: both|left|right} "
     "→ the sound's loudness frame by frame"},
};

// Video import and reference video.
constexpr CatalogueRow kVideoRows[] = {
    {"file.import_video", "Import Video…", "File/Import", "", kChanges | kEndsPartCut,
     "{path (any video your ffmpeg reads: .mp4, .mov, .webm, .mkv, .avi, .gif…), mode? (frames "
     "(default): the video's frames become bitmaps on a new layer from the playhead, one keyframe "
     "each at the document's frame rate, with its sound as a stream sound on a layer of its own | "
     "reference: a locked guide layer right under the active layer (under its folder, if it is in "
     "one) that shows the video beneath what you draw, for tracing; the video stays a file and is "
     "in no export), step? (frames: one picture every 1–60 document frames; default 1), max_edge? "
     "(frames: longest edge of the pictures in pixels, 16–4096; default 1280; a smaller video is "
     "never enlarged), start? (seconds into the video to begin at), length? (frames: seconds of "
     "video to take), max_frames? (frames: most pictures to take, 1–2000), audio? (frames: default "
     "true), ffmpeg? (path; else KESTROVA_FFMPEG, else ffmpeg on the PATH)} → {mode, layer, "
     "frames, width, height, step, truncated, sound, note}. Decoding is done by your ffmpeg (ADR "
     "0116); at most 2000 pictures and 1 GB of decoded pixels are taken, and the rest is left out "
     "(truncated)",
     nullptr, nullptr, kReadsPath},
    {"file.video_info", "Video Information", "", "", kKeeps | kEndsPartCut,
     "{path, step?, max_edge?, start?, length?, max_frames?, ffmpeg?} what importing the video "
     "with these settings would take, before anything is decoded → {width, height, seconds, fps, "
     "audio, plan: {frames, width, height, limit, truncated, memory (bytes of decoded pixels)}}",
     nullptr, nullptr, kReadsPath},
    {"layer.set_video", "Reference Video", "", "", kChanges | kTimeline,
     "{layer?, path? (relink: another file, or the same one where it moved), start? (the timeline "
     "frame, from 0, where the video begins), offset? (seconds into the video shown there), "
     "remove? (true: the layer keeps its artwork and loses the video), ffmpeg?} changes a layer's "
     "reference video (ADR 0116) → {layer, video}",
     nullptr, nullptr, kReadsPath},
};

// Test Movie, actions and instance names.
constexpr CatalogueRow kTestMovieRows[] = {
    {"control.test_movie", "Test Movie", "Control", "Ctrl+Enter", kKeeps,
     "{frames?: steps to play (default 10 s of frames, at most 10,000), events?: [{tick, type: "
     "move|down|up|click|leave, x, y} or {tick, type: key_down|key_up|key, key: "
     "code|letter|LEFT…}], seed?: Math.random()'s seed (default 0)} plays the movie with its "
     "actions and frame scripts from the first frame; returns the output, the sounds it started "
     "({tick, sound, name, sync, gain}; buttons' as the pointer changes their state) and where it "
     "ended (the app opens the Test Movie window)"},
    {"actions.set", "Set Actions", "", "", kChanges,
     "{actions: [{op: "
     "stop|play|goto_and_play|goto_and_stop|next_frame|prev_frame|next_scene|prev_scene|trace|set_"
     "property, target?, frame?, scene?, message?, property?, value?}] | plugin: id, entry?, "
     "symbol?: id (a movie clip's timeline), layer?, frame?} sets what the keyframe at the frame "
     "runs; or {element, event: click|press|release|over|out, actions} (or event: change on an "
     "input text field: what it does when the viewer changes its text, ADR 0107) sets an "
     "instance's event handler. An empty list clears it"},
    {"actions.clear", "Clear Actions", "", "", kChanges,
     "{symbol?, layer?, frame?} clears the keyframe's actions; {element, event?} clears an "
     "instance's handlers (one event, or all)"},
    {"actions.list", "List Actions", "", "", kKeeps,
     "{} every keyframe with actions or a frame script and every instance with event handlers, in "
     "every scene and symbol"},
    {"instance.set_name", "Instance Name", "", "", kChanges,
     "{element?: id (default: the selected instance), name: letters, digits, _ or $, not starting "
     "with a digit; \"\" clears} names a movie clip or button instance, or a dynamic or input text "
     "field, for actions and scripts"},
};

// Frame scripts.
constexpr CatalogueRow kFrameScriptRows[] = {
    {"script.set", "Set Frame Script", "", "", kChanges | kTimeline,
     "{text?: the script, verbatim (\"\" clears; at most 1 MiB), language?: "
     "actionscript3|actionscript1or2|other (default: the script's, else actionscript3), symbol?: "
     "id, layer?, frame?} keeps a script on the keyframe at the frame (it replaces actions there); "
     "ActionScript 3.0 in the subset runs in Test Movie and the HTML export, the rest is kept and "
     "not run (`runs`, `problems` say which)"},
    {"script.clear", "Clear Frame Script", "", "", kChanges | kTimeline,
     "{symbol?, layer?, frame?} removes the keyframe's kept script (actions are left alone: "
     "actions.clear)"},
    {"script.list", "List Frame Scripts", "", "", kKeeps,
     "{text?: bool (default true)} every kept script in every scene and symbol, with its text, "
     "whether it runs and its problems, plus symbol linkage classes and the document class"},
    {"script.check", "Check Frame Script", "", "", kKeeps,
     "{text: the script, language?: actionscript3|actionscript1or2|other (default actionscript3)} "
     "whether it would run (the ActionScript 3.0 subset, ADR 0013), its problems with line and "
     "column, what is ignored, the names it takes from other frames of its timeline (`uses`), and "
     "what it compiles to (`steps`, `program`); changes nothing"},
    {"script.set_class", "Set Script Class", "", "", kChanges,
     "{symbol?: id (default: the document), class: dotted class name (\"\" clears), base?: the "
     "class it extends} sets a symbol's linkage class, or the document class; kept as text, not "
     "run"},
};

// Saved commands.
constexpr CatalogueRow kMacroRows[] = {
    {"macro.run", "Run Command…", "Commands", "", kChanges,
     "{name + folder (a saved command) | path (a saved command's file, or a JSON array of {cmd, "
     "params}) | steps: [{cmd, params?, label?}], name? (for steps)} → {name, steps, results}: "
     "runs the steps in order as one undo step named after it. At the first step that fails "
     "nothing is changed and the error names the step. Steps may call what a plug-in may, never "
     "macro.*",
     nullptr, nullptr, kReadsPathReadsFolder},
    {"macro.list", "Manage Saved Commands…", "Commands", "", kKeeps,
     "{folder} → {commands: [{name, path, steps}], problems: [{file, error}]}: the saved commands "
     "in the folder, in their order (the app shows them in a window)",
     nullptr, nullptr, kReadsFolder},
    {"macro.history", "List History Steps", "", "", kKeeps,
     "{} → {steps: [{index, label, undone, keep, commands?, why?, rewritten?}]}: every "
     "undo-history step as Save As Command keeps it: `keep` false says `why` it can't be kept; "
     "`rewritten` names params dropped so the step acts on the selection or active layer"},
    {"macro.save", "Save As Command…", "", "", kKeeps,
     "{folder, name, history: [index, ..] (as macro.history lists them) | steps: [{cmd, params?, "
     "label?}], confirm? (to replace a saved command of that name)} → {name, path, steps, "
     "rewritten}: keeps the steps as <folder>/<name>.json, last in the list",
     nullptr, nullptr, kWritesFolder},
    {"macro.rename", "Rename Saved Command", "", "", kKeeps,
     "{folder, name, to} → {name, from, path}: renames a saved command (its file); its place in "
     "the list stays",
     nullptr, nullptr, kWritesFolder},
    {"macro.delete", "Delete Saved Command", "", "", kKeeps,
     "{folder, name, confirm}: deletes a saved command's file (cannot be undone)", nullptr, nullptr,
     kWritesFolder},
    {"macro.move", "Move Saved Command", "", "", kKeeps,
     "{folder, name, index (its new place in the list, 0-based)}", nullptr, nullptr, kWritesFolder},
    {"macro.import", "Add Saved Command from File", "", "", kKeeps,
     "{folder, path (a saved command's file), name? (default: the file's), confirm? (to replace "
     "one of that name)} → {name, path, steps}: checks it and copies it in, last in the list",
     nullptr, nullptr, kWritesFolderReadsPath},
};

}  // namespace

std::vector<CommandSpec> plugin_command_table() {
  return command_list<kPluginRows>();
}

std::vector<CommandSpec> sound_command_table() {
  return command_list<kSoundRows>();
}

std::vector<CommandSpec> macro_command_table() {
  return command_list<kMacroRows>();
}

void append_media_runs(CatalogueBuild& build) {
  build.later_runs.push_back(plugin_command_table());
  note_pending<kPluginRows>(build.pending);
  build.later_runs.push_back(sound_command_table());
  note_pending<kSoundRows>(build.pending);
  build.later_runs.push_back(command_list<kAudioKeyRows>());
  note_pending<kAudioKeyRows>(build.pending);
  build.later_runs.push_back(command_list<kVideoRows>());
  note_pending<kVideoRows>(build.pending);
  build.later_runs.push_back(command_list<kTestMovieRows>());
  note_pending<kTestMovieRows>(build.pending);
  build.later_runs.push_back(command_list<kFrameScriptRows>());
  note_pending<kFrameScriptRows>(build.pending);
  build.later_runs.push_back(macro_command_table());
  note_pending<kMacroRows>(build.pending);
}

}  // namespace kestrova
