#include "engine/session/confirm_policy.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/document_walks.hpp"
#include "doc/library_ops.hpp"
#include "doc/library_use.hpp"
#include "doc/rig.hpp"
#include "doc/timeline_query.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/session/command_registry.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

using Answer = std::optional<Confirmation>;
namespace fs = std::filesystem;

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();
// Entries of "layers" the frame rules look at.
constexpr std::size_t kMaxRangeLayers = 1'000;
constexpr std::size_t kMaxLibraryRefs = 100'000;
constexpr std::size_t kMaxFolderEntries = 10'000;

std::string quoted_name(std::string_view name) {
  return "\u201c" + std::string(name) + "\u201d";
}

std::string path_text(const fs::path& path) {
  return utf8_repaired(path.string());
}

Confirmation undoable(std::string question, std::string explanation, std::string button) {
  return Confirmation{std::move(question), std::move(explanation), std::move(button), false};
}

// ---- Reading parameters: any failure is simply "nothing to ask".

std::optional<std::uint64_t> read_index(const Json& params, std::string_view name) {
  auto read = param_index(params, name);
  if (!read) return std::nullopt;
  return *read;
}

std::optional<std::string> read_string(const Json& params, std::string_view name) {
  auto read = param_string(params, name);
  if (!read || !*read) return std::nullopt;
  return std::string(**read);
}

bool member_is_true(const Json& params, std::string_view name) {
  if (!params.is_object()) return false;
  auto it = params.find(name);
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

// ---- Counting artwork

struct Artwork {
  std::uint64_t keyframes = 0;  // keyframes holding at least one element
  std::uint64_t elements = 0;
};

void add_layer_artwork(Artwork& sum, const Layer& layer) {
  for (const Shared<Keyframe>& key : layer.keyframes) {
    if (key->elements.empty()) continue;
    ++sum.keyframes;
    sum.elements += key->elements.size();
  }
}

std::optional<std::size_t> layer_position(const Timeline& timeline, std::uint64_t id) {
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    if (timeline.layers[i]->id == id) return i;
  return std::nullopt;
}

// ---- The discard and overwrite rules

enum class SwatchChange : std::uint8_t { clear, reset, import };
enum class FrameChange : std::uint8_t { remove, clear };

Answer discard_question(const Engine& engine) {
  if (!engine.dirty()) return std::nullopt;
  std::string name = "Untitled";
  if (engine.path && !engine.path->filename().empty()) name = path_text(engine.path->filename());
  return Confirmation{"Discard unsaved changes?",
                      quoted_name(name) +
                          " has changes that are not saved. They will be lost, and its undo "
                          "history is cleared.",
                      "Discard Changes", true};
}

Answer replace_if_exists(const Json& params, std::string_view action) {
  auto path = read_string(params, "path");
  if (!path || !vfs_exists(fs::path(*path))) return std::nullopt;
  return confirm_replace_file(path_text(fs::path(*path)), action);
}

Answer save_question(const Engine& engine, const Json& params) {
  auto path = read_string(params, "path");
  if (!path) return std::nullopt;
  // Saving over its own file is the ordinary save.
  if (engine.path && fs::path(*path) == *engine.path) return std::nullopt;
  return replace_if_exists(params, "Saving");
}

Answer sprite_sheet_question(const Json& params) {
  auto path = read_string(params, "path");
  if (!path) return std::nullopt;
  const fs::path sheet(*path);
  fs::path data = sheet;
  data.replace_extension("json");
  for (const fs::path& candidate : {sheet, data}) {
    if (vfs_exists(candidate)) return confirm_replace_file(path_text(candidate), "Exporting");
  }
  return std::nullopt;
}

Answer frame_sequence_question(const Json& params, std::string_view extension) {
  auto dir = read_string(params, "dir");
  if (!dir) return std::nullopt;
  for (const fs::path& entry : vfs_read_dir(fs::path(*dir), kMaxFolderEntries)) {
    const std::string name = utf8_repaired(entry.filename().string());
    if (name.starts_with("frame_") && name.ends_with(extension)) {
      return Confirmation{"Replace exported frames?",
                          *dir +
                              " already contains exported frames. Matching files will be "
                              "replaced; this cannot be undone.",
                          "Replace", true};
    }
  }
  return std::nullopt;
}

// ---- Swatches and sounds

Answer swatches_question(const Document& doc, SwatchChange change, const Json& params) {
  const std::size_t n = doc.swatches ? doc.swatches->size() : 0;
  if (change == SwatchChange::clear) {
    if (n < 3) return std::nullopt;
    return undoable("Clear swatches?",
                    std::to_string(n) +
                        " swatches will be removed, leaving black and white. You can undo this.",
                    "Clear Swatches");
  }
  if (change == SwatchChange::reset) {
    if (n == 0 || *doc.swatches == default_swatches()) return std::nullopt;
    return undoable("Load the default swatches?",
                    "The document's swatches will be replaced with a new document's set. You can "
                    "undo this.",
                    "Load Default Swatches");
  }
  // swatch.import
  if (!member_is_true(params, "replace") || n == 0) return std::nullopt;
  return undoable("Replace swatches?",
                  "The document's " + swatch_count_phrase(n) +
                      " will be replaced with the file's. You can undo this.",
                  "Replace Swatches");
}

Answer delete_sound_question(const Document& doc, const Json& params) {
  auto id = read_index(params, "sound");
  if (!id) return std::nullopt;
  const Sound* sound = nullptr;
  for (const Shared<Sound>& s : doc.sounds) {
    if (s->id == *id) {
      sound = s.get();
      break;
    }
  }
  if (!sound) return std::nullopt;
  std::uint64_t plays = 0;
  for (const Timeline* timeline : all_timelines(doc)) {
    for (const Shared<Layer>& layer : timeline->layers)
      for (const Shared<Keyframe>& key : layer->keyframes)
        if (key->sound && key->sound->sound == *id) ++plays;
  }
  if (plays == 0) return std::nullopt;
  return undoable("Delete sound?",
                  quoted_name(sound->name) + " plays on " + count_phrase(plays, "keyframe") +
                      ". It comes off them and out of the library. You can undo this.",
                  "Delete Sound");
}

// ---- Scenes, layers, cameras, bones

Answer delete_scene_question(const Document& doc, const Json& params) {
  auto index = read_index(params, "scene");
  if (!index || doc.scenes.size() < 2 || *index >= doc.scenes.size()) return std::nullopt;
  const Scene& scene = *doc.scenes[*index];
  Artwork art;
  for (const Shared<Layer>& layer : scene.timeline.layers)
    add_layer_artwork(art, *layer);
  if (art.elements == 0) return std::nullopt;
  return undoable("Delete scene?",
                  "Scene " + quoted_name(scene.name) + " has " +
                      count_phrase(art.keyframes, "keyframe") + " with " +
                      count_phrase(art.elements, "element") + ". You can undo this.",
                  "Delete Scene");
}

Answer remove_camera_question(const Layer& camera) {
  std::uint64_t moves = 0;
  bool animated = false;
  for (const Shared<Keyframe>& key : camera.keyframes) {
    const bool has_camera = std::any_of(
        key->elements.begin(), key->elements.end(),
        [](const Shared<Element>& e) { return e->kind_index() == ElementKindIndex::Camera; });
    if (has_camera) ++moves;
    if (key->tween || key->motion) animated = true;
  }
  if (animated) {
    moves = std::max<std::uint64_t>(moves, 1);
  } else if (moves < 2) {
    return std::nullopt;
  }
  return undoable("Remove camera?",
                  "The camera moves over " + count_phrase(moves, "keyframe") +
                      ". Removing it removes those moves, and the movie shows the stage as it is. "
                      "You can undo this.",
                  "Remove Camera");
}

Answer camera_remove_question(const Engine& engine) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  if (timeline.layers.empty() || timeline.layers.front()->kind != LayerKind::Camera)
    return std::nullopt;
  return remove_camera_question(*timeline.layers.front());
}

// The ids `layer.delete` acts on: a non-empty "layers" list, else "layer".
std::optional<std::vector<std::uint64_t>> layer_delete_ids(const Json& params) {
  auto list = param_id_list(params, "layers");
  if (!list) return std::nullopt;
  if (*list) {
    if ((*list)->empty()) return std::nullopt;
    return std::move(**list);
  }
  auto one = read_index(params, "layer");
  if (!one) return std::nullopt;
  return std::vector<std::uint64_t>{*one};
}

Answer delete_one_layer_question(const Timeline& timeline, std::uint64_t id) {
  auto at = layer_position(timeline, id);
  if (!at) return std::nullopt;
  const Layer& layer = *timeline.layers[*at];
  if (layer.kind == LayerKind::Camera) return remove_camera_question(layer);
  Artwork art;
  if (layer.kind == LayerKind::Folder) {
    const LayerSpan span = layer_folder_span(timeline, *at);
    if (span.first != *at || span.end > timeline.layers.size() || span.end <= span.first + 1)
      return std::nullopt;
    for (std::size_t i = span.first; i < span.end; ++i)
      add_layer_artwork(art, *timeline.layers[i]);
    std::string with;
    if (art.elements > 0)
      with = " with " + count_phrase(art.elements, "element") + " in " +
             count_phrase(art.keyframes, "keyframe");
    return undoable("Delete folder?",
                    "Folder " + quoted_name(layer.name) + " holds " +
                        count_phrase(span.end - span.first - 1, "layer") + with +
                        ". They are deleted with it. You can undo this.",
                    "Delete Folder");
  }
  add_layer_artwork(art, layer);
  if (art.elements == 0) return std::nullopt;
  return undoable("Delete layer?",
                  "Layer " + quoted_name(layer.name) + " has " +
                      count_phrase(art.keyframes, "keyframe") + " with " +
                      count_phrase(art.elements, "element") + ". You can undo this.",
                  "Delete Layer");
}

Answer delete_layers_question(const Engine& engine, const Json& params) {
  auto ids = layer_delete_ids(params);
  if (!ids) return std::nullopt;
  const Timeline& timeline = *edited_timeline(engine).timeline;
  if (ids->size() == 1) return delete_one_layer_question(timeline, ids->front());
  std::set<std::size_t> positions;
  for (std::uint64_t id : *ids) {
    auto at = layer_position(timeline, id);
    if (!at) return std::nullopt;
    positions.insert(*at);
    if (timeline.layers[*at]->kind != LayerKind::Folder) continue;
    const LayerSpan span = layer_folder_span(timeline, *at);
    for (std::size_t i = span.first; i < std::min(span.end, timeline.layers.size()); ++i)
      positions.insert(i);
  }
  Artwork art;
  for (std::size_t i : positions)
    add_layer_artwork(art, *timeline.layers[i]);
  if (art.elements == 0) return std::nullopt;
  return undoable("Delete layers?",
                  "The " + count_phrase(positions.size(), "layer") + " selected hold " +
                      count_phrase(art.keyframes, "keyframe") + " with " +
                      count_phrase(art.elements, "element") + ". You can undo this.",
                  "Delete Layers");
}

Answer remove_bone_question(const Engine& engine, const Json& params) {
  auto bone_id = read_index(params, "bone");
  if (!bone_id) return std::nullopt;
  for (const Shared<Layer>& layer : edited_timeline(engine).timeline->layers) {
    if (!layer->armature) continue;
    const std::vector<Bone>& bones = layer->armature->bones;
    auto bone =
        std::find_if(bones.begin(), bones.end(), [&](const Bone& b) { return b.id == *bone_id; });
    if (bone == bones.end()) continue;
    const auto posed = static_cast<std::uint64_t>(
        std::count_if(layer->keyframes.begin(), layer->keyframes.end(),
                      [](const Shared<Keyframe>& key) { return !key->pose.empty(); }));
    if (posed < 2) return std::nullopt;
    const std::size_t subtree = bone_subtree_ids(bones, *bone_id).size();
    const std::uint64_t below = subtree > 0 ? subtree - 1 : 0;
    // An unnamed bone would read as empty quotes.
    const std::string label = bone->name.empty() ? "The bone" : quoted_name(bone->name);
    const bool many = below > 0;
    return undoable(
        "Remove bone?",
        label + (many ? " and the " + count_phrase(below, "bone") + " below it" : "") +
            (many ? " are" : " is") + " posed over " + count_phrase(posed, "keyframe") +
            "; removing takes " + (many ? "them" : "it") +
            " out of every pose. What the bones moved stays as it looks now (instances and whole "
            "shapes on a layer of their own). You can undo this.",
        "Remove Bone");
  }
  return std::nullopt;
}

// ---- Frame ranges

Answer frame_range_question(const Engine& engine, FrameChange change, const Json& params) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::uint64_t frame = engine.frame;
  if (auto given = read_index(params, "frame"); given && *given <= kU32Max) frame = *given;
  std::uint64_t count = 1;
  if (auto given = read_index(params, "count"); given && *given >= 2 && *given <= kU32Max)
    count = *given;
  const std::uint64_t end = frame + count;

  std::vector<std::uint64_t> layers;
  const auto layers_member = params.is_object() ? params.find("layers") : params.end();
  if (member_is_true(params, "all_layers")) {
    for (const Shared<Layer>& layer : timeline.layers) {
      if (layer->kind == LayerKind::Folder || layer->keyframes.empty()) continue;
      const Keyframe& last = *layer->keyframes.back();
      if (std::uint64_t{last.start} + std::max<std::uint32_t>(last.duration, 1) > frame)
        layers.push_back(layer->id);
    }
    if (layers.empty()) layers.push_back(engine.layer);
  } else if (params.is_object() && layers_member != params.end() && layers_member->is_array()) {
    const Json& list = *layers_member;
    for (std::size_t i = 0; i < list.size() && i < kMaxRangeLayers; ++i) {
      if (list[i].is_number_unsigned()) {
        layers.push_back(list[i].get<std::uint64_t>());
      } else if (list[i].is_number_integer() && list[i].get<std::int64_t>() >= 0) {
        layers.push_back(static_cast<std::uint64_t>(list[i].get<std::int64_t>()));
      }
    }
  } else if (auto one = read_index(params, "layer")) {
    layers.push_back(*one);
  } else {
    layers.push_back(engine.layer);
  }

  const bool clearing = change == FrameChange::clear;
  std::uint64_t keys = 0;
  std::uint64_t elements = 0;
  std::string first_layer_name;
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t layer_id : layers) {
    if (!seen.insert(layer_id).second) continue;
    auto at = layer_position(timeline, layer_id);
    if (!at) continue;
    const Layer& layer = *timeline.layers[*at];
    for (const Shared<Keyframe>& key : layer.keyframes) {
      if (key->elements.empty()) continue;
      const std::uint64_t start = key->start;
      const std::uint64_t key_end = start + std::max<std::uint32_t>(key->duration, 1);
      const bool inside =
          clearing ? start >= frame && start < end : start >= frame && key_end <= end;
      if (!inside) continue;
      if (keys == 0) first_layer_name = layer.name;
      ++keys;
      elements += key->elements.size();
    }
  }
  if (elements == 0) return std::nullopt;

  const std::string frame_text = std::to_string(frame + 1);
  const std::string holdings =
      count_phrase(keys, "keyframe") + " with " + count_phrase(elements, "element");
  if (clearing) {
    if (keys == 1 && count == 1)
      return undoable("Clear keyframe?",
                      "The keyframe at frame " + frame_text + " on " +
                          quoted_name(first_layer_name) + " holds " +
                          count_phrase(elements, "element") + ". You can undo this.",
                      "Clear Keyframe");
    return undoable(keys == 1 ? "Clear keyframe?" : "Clear keyframes?",
                    "The selected frames hold " + holdings + ". You can undo this.",
                    keys == 1 ? "Clear Keyframe" : "Clear Keyframes");
  }
  if (count == 1 && keys == 1)
    return undoable("Remove frame?",
                    "Frame " + frame_text + " is a one-frame keyframe on " +
                        quoted_name(first_layer_name) + " with " +
                        count_phrase(elements, "element") +
                        "; removing it deletes that artwork. You can undo this.",
                    "Remove Frame");
  return undoable(count == 1 ? "Remove frame?" : "Remove frames?",
                  "Removing these frames deletes " + holdings + ". You can undo this.",
                  count == 1 ? "Remove Frame" : "Remove Frames");
}

// ---- Erasing everything

Answer erase_all_question(const Engine& engine) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::uint64_t elements = 0;
  std::uint64_t layers = 0;
  for (const Shared<Layer>& layer : timeline.layers) {
    if (!layer->visible || layer->locked || layer->kind == LayerKind::Folder ||
        layer->kind == LayerKind::Camera || layer_locked_by_folder(timeline, layer->id))
      continue;
    const Keyframe* key = keyframe_at(*layer, engine.frame);
    if (!key || key->elements.empty()) continue;
    ++layers;
    elements += key->elements.size();
  }
  if (elements == 0) return std::nullopt;
  return undoable(
      "Erase everything?",
      "Everything on the stage at frame " + std::to_string(std::uint64_t{engine.frame} + 1) +
          " goes: " + count_phrase(elements, "element") + " on " + count_phrase(layers, "layer") +
          ". Locked and hidden layers are kept. You can undo this.",
      "Erase Everything");
}

// ---- The Library

// One reference in the {"symbol" | "bitmap" | "sound" | "data" | "folder": id}
// form; none unless exactly one of those keys holds a non-negative integer.
std::optional<LibraryItem> library_ref(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  static constexpr std::pair<std::string_view, LibraryItemKind> kKeys[] = {
      {"symbol", LibraryItemKind::symbol},
      {"bitmap", LibraryItemKind::bitmap},
      {"sound", LibraryItemKind::sound},
      {"data", LibraryItemKind::data},
      {"folder", LibraryItemKind::folder}};
  std::optional<LibraryItem> found;
  for (const auto& [key, kind] : kKeys) {
    auto id = read_index(value, key);
    if (!id) continue;
    if (found) return std::nullopt;
    found = LibraryItem{kind, *id};
  }
  return found;
}

// "items" as `library.delete` reads it: distinct existing entries in order.
std::optional<std::vector<LibraryItem>> library_refs(const Document& doc, const Json& params) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find("items");
  if (it == params.end() || !it->is_array() || it->size() > kMaxLibraryRefs) return std::nullopt;
  std::vector<LibraryItem> refs;
  std::set<LibraryItem> seen;
  for (const Json& entry : *it) {
    auto ref = library_ref(entry);
    if (!ref || !library_item_name(doc, *ref)) return std::nullopt;
    if (seen.insert(*ref).second) refs.push_back(*ref);
  }
  return refs;
}

Answer library_delete_question(const Document& doc, const Json& params) {
  auto refs = library_refs(doc, params);
  if (!refs) return std::nullopt;
  std::set<LibraryItem> expanded(refs->begin(), refs->end());
  for (const LibraryItem& ref : *refs) {
    if (ref.kind != LibraryItemKind::folder) continue;
    for (const LibraryItem& inside : library_folder_subtree_items(doc, ref.id))
      expanded.insert(inside);
  }
  const std::uint64_t asked = refs->size();
  const std::uint64_t total = expanded.size();
  const LibraryUseCounts uses = library_use_counts(doc);
  std::uint64_t used = 0;
  std::uint64_t times = 0;
  for (const LibraryItem& item : expanded) {
    if (item.kind == LibraryItemKind::folder) continue;
    auto found = uses.find(item);
    if (found == uses.end() || found->second == 0) continue;
    ++used;
    times += found->second;
  }
  if (used == 0 && total == asked) return std::nullopt;

  std::string explanation;
  const bool one = asked == 1;
  if (total > asked) {
    const std::string subject =
        one ? quoted_name(library_item_name(doc, refs->front()).value_or(""))
            : count_phrase(asked, "item");
    explanation = subject + (one ? " holds " : " hold ") + count_phrase(total - asked, "item") +
                  ", deleted with " + (one ? "it" : "them") + ".";
  }
  if (used > 0) {
    if (!explanation.empty()) explanation += ' ';
    explanation +=
        (used == 1 ? std::string("One of them is") : std::to_string(used) + " of them are") +
        " used " + count_phrase(times, "time") + " in the movie; " +
        (times == 1 ? "that use" : "those uses") + " go too.";
  }
  if (!explanation.empty()) explanation += ' ';
  explanation += "You can undo this.";
  return undoable(one && total > asked ? "Delete folder?" : "Delete from Library?",
                  std::move(explanation), "Delete");
}

Answer delete_unused_question(const Document& doc) {
  const std::vector<LibraryItem> unused = unreached_library_items(doc);
  if (unused.empty()) return std::nullopt;
  constexpr std::size_t kNamesShown = 5;
  std::string names;
  std::uint64_t named = 0;
  for (std::size_t i = 0; i < unused.size() && i < kNamesShown; ++i) {
    auto name = library_item_name(doc, unused[i]);
    if (!name) continue;  // still takes one of the five places
    if (named > 0) names += ", ";
    names += quoted_name(*name);
    ++named;
  }
  const std::uint64_t n = unused.size();
  const std::string what = n == 1 ? "this item" : "these " + std::to_string(n) + " items";
  const std::string more = n == named ? "" : " and " + std::to_string(n - named) + " more";
  return undoable("Delete unused items?",
                  "Nothing in the movie uses " + what + ": " + names + more +
                      ". They leave the Library. You can undo this.",
                  "Delete Unused");
}

}  // namespace

std::string count_phrase(std::uint64_t n, std::string_view noun) {
  std::string out = std::to_string(n);
  out += ' ';
  out += noun;
  if (n != 1) out += 's';
  return out;
}

std::string swatch_count_phrase(std::uint64_t n) {
  return n == 1 ? std::string("1 swatch") : std::to_string(n) + " swatches";
}

Confirmation confirm_replace_file(std::string_view path_text, std::string_view action) {
  return Confirmation{"Replace existing file?",
                      std::string(path_text) + " already exists. " + std::string(action) +
                          " will replace it; this cannot be undone.",
                      "Replace", true};
}

std::optional<Confirmation> confirm_policy(const Engine& engine, std::string_view id,
                                           const Json& params) {
  const std::optional<CommandSpec> spec = find_command(id);
  if (!spec || !spec->confirm) return std::nullopt;
  return spec->confirm(engine, params);
}

// ---- The rules the catalogue rows name

Answer confirm_discard(const Engine& engine, const Json&) {
  return discard_question(engine);
}
Answer confirm_save(const Engine& engine, const Json& params) {
  return save_question(engine, params);
}
Answer confirm_export_file(const Engine&, const Json& params) {
  return replace_if_exists(params, "Exporting");
}
Answer confirm_export_sprite_sheet(const Engine&, const Json& params) {
  return sprite_sheet_question(params);
}
Answer confirm_export_swatches(const Engine&, const Json& params) {
  return replace_if_exists(params, "Exporting the swatches");
}
Answer confirm_export_brushes(const Engine&, const Json& params) {
  return replace_if_exists(params, "Exporting the brushes");
}
Answer confirm_export_filter_presets(const Engine&, const Json& params) {
  return replace_if_exists(params, "Exporting the filter presets");
}
Answer confirm_png_sequence(const Engine&, const Json& params) {
  return frame_sequence_question(params, ".png");
}
Answer confirm_svg_sequence(const Engine&, const Json& params) {
  return frame_sequence_question(params, ".svg");
}
Answer confirm_swatch_clear(const Engine& engine, const Json& params) {
  return swatches_question(engine.document, SwatchChange::clear, params);
}
Answer confirm_swatch_reset(const Engine& engine, const Json& params) {
  return swatches_question(engine.document, SwatchChange::reset, params);
}
Answer confirm_swatch_import(const Engine& engine, const Json& params) {
  return swatches_question(engine.document, SwatchChange::import, params);
}
Answer confirm_sound_delete(const Engine& engine, const Json& params) {
  return delete_sound_question(engine.document, params);
}
Answer confirm_scene_delete(const Engine& engine, const Json& params) {
  return delete_scene_question(engine.document, params);
}
Answer confirm_erase_all(const Engine& engine, const Json&) {
  return erase_all_question(engine);
}
Answer confirm_library_delete_unused(const Engine& engine, const Json&) {
  return delete_unused_question(engine.document);
}
Answer confirm_library_delete(const Engine& engine, const Json& params) {
  return library_delete_question(engine.document, params);
}
Answer confirm_camera_remove(const Engine& engine, const Json&) {
  return camera_remove_question(engine);
}
Answer confirm_layer_delete(const Engine& engine, const Json& params) {
  return delete_layers_question(engine, params);
}
Answer confirm_bone_remove(const Engine& engine, const Json& params) {
  return remove_bone_question(engine, params);
}
Answer confirm_remove_frames(const Engine& engine, const Json& params) {
  return frame_range_question(engine, FrameChange::remove, params);
}
Answer confirm_clear_keyframes(const Engine& engine, const Json& params) {
  return frame_range_question(engine, FrameChange::clear, params);
}

}  // namespace kestrova
