#include "doc/sanitize.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/custom_ease.hpp"
#include "doc/data_binding.hpp"
#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/item_names.hpp"
#include "doc/layer_repair.hpp"
#include "doc/library_ops.hpp"
#include "doc/motion_normal.hpp"
#include "doc/publish_ops.hpp"
#include "doc/record_limits.hpp"
#include "doc/swatch_ops.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kMinStageSide = 1;
constexpr std::uint32_t kMaxStageSide = 16384;
constexpr float kDefaultFps = 24;
constexpr float kMinFps = 1;
constexpr float kMaxFps = 240;
constexpr std::size_t kMaxSavedEases = 256;
constexpr std::size_t kMaxScenes = 1000;
constexpr std::size_t kMaxSceneNameChars = 256;
constexpr std::size_t kMaxGuides = 1000;
constexpr float kGuideLimit = 100000;
constexpr std::uint32_t kMaxKeyframeStart = 100'000;
constexpr std::uint32_t kMaxKeyframeEnd = 100'001;
constexpr float kMinDepth = -500;
constexpr float kMaxDepth = 10000;
constexpr std::size_t kMaxDepthKeys = 4096;
constexpr std::size_t kMaxSwatches = 1024;
constexpr std::size_t kNumberedNameBaseChars = 248;
constexpr std::uint64_t kLastTableNumber = 258;

enum class TimelineOwner : bool { scene, symbol };

float channel_held(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float depth_held(float v) {
  return std::isfinite(v) ? std::clamp(v, kMinDepth, kMaxDepth) : 0.0f;
}

void raise(std::uint64_t& largest, std::uint64_t id) {
  largest = std::max(largest, id);
}

// ---- Stage

void repair_stage(Stage& stage) {
  stage.width = std::clamp(stage.width, kMinStageSide, kMaxStageSide);
  stage.height = std::clamp(stage.height, kMinStageSide, kMaxStageSide);
  float fps = stage.fps;
  if (!std::isfinite(fps) || !(fps > 0)) fps = kDefaultFps;
  stage.fps = std::clamp(fps, kMinFps, kMaxFps);
  Rgba& bg = stage.background;
  bg = Rgba{channel_held(bg.r), channel_held(bg.g), channel_held(bg.b), channel_held(bg.a)};
}

// ---- Document-level records, each rebuilt on the side and swapped in only
// when it differs, so a clean document keeps them shared.

void repair_aids(Shared<Aids>& aids) {
  if (!aids) {
    aids = Shared<Aids>::make();
    return;
  }
  Aids cleaned = aids_clamped(*aids);
  if (!(cleaned == *aids)) aids = Shared<Aids>::make(std::move(cleaned));
}

void repair_eases(Shared<std::vector<SavedEase>>& eases) {
  if (!eases) {
    eases = Shared<std::vector<SavedEase>>::make();
    return;
  }
  std::vector<SavedEase> kept;
  std::unordered_set<std::string> folded_names;
  for (const SavedEase& ease : *eases) {
    if (kept.size() == kMaxSavedEases) break;
    std::optional<std::string> name = saved_ease_name_clean(ease.name);
    if (!name) continue;
    if (!folded_names.insert(fold_name_case(*name)).second) continue;
    kept.push_back(SavedEase{std::move(*name), ease.ease});
  }
  const std::vector<SavedEase>& stored = *eases;
  bool same = kept.size() == stored.size();
  for (std::size_t i = 0; same && i < kept.size(); ++i) {
    same = kept[i].name == stored[i].name && easing_equal(kept[i].ease, stored[i].ease);
  }
  if (!same) eases = Shared<std::vector<SavedEase>>::make(std::move(kept));
}

void repair_swatches(Shared<std::vector<Swatch>>& swatches) {
  if (!swatches) {
    swatches = Shared<std::vector<Swatch>>::make();
    return;
  }
  std::vector<Swatch> kept;
  for (const Swatch& swatch : *swatches) {
    if (kept.size() == kMaxSwatches) break;
    if (std::optional<Swatch> cleaned = swatch_sanitized(swatch))
      kept.push_back(std::move(*cleaned));
  }
  const std::vector<Swatch>& stored = *swatches;
  bool same = kept.size() == stored.size();
  for (std::size_t i = 0; same && i < kept.size(); ++i) {
    same = kept[i].name == stored[i].name && swatch_paint_equal(kept[i].paint, stored[i].paint);
  }
  if (!same) swatches = Shared<std::vector<Swatch>>::make(std::move(kept));
}

void repair_publish(Shared<PublishProfile>& publish) {
  PublishProfile settled = publish ? *publish : default_publish_profile();
  normalize_publish_profile(settled);
  if (!publish || !publish_profile_equal(settled, *publish)) {
    publish = Shared<PublishProfile>::make(std::move(settled));
  }
}

// ---- Layers

bool spans_within_limits(const Layer& layer) {
  for (const Shared<Keyframe>& keyframe : layer.keyframes) {
    const std::uint64_t length = std::max<std::uint32_t>(keyframe->duration, 1);
    if (keyframe->start > kMaxKeyframeStart || keyframe->start + length > kMaxKeyframeEnd) {
      return false;
    }
  }
  return true;
}

void hold_spans(Layer& layer) {
  std::erase_if(layer.keyframes,
                [](const Shared<Keyframe>& k) { return k->start > kMaxKeyframeStart; });
  for (Shared<Keyframe>& keyframe : layer.keyframes) {
    const std::uint64_t length = std::max<std::uint32_t>(keyframe->duration, 1);
    if (keyframe->start + length > kMaxKeyframeEnd) {
      keyframe_make_mut(keyframe).duration = kMaxKeyframeEnd - keyframe->start;
    }
  }
}

// True when fix_layer_keyframes would leave the layer as it is.
bool keyframes_in_order(const Layer& layer) {
  const std::vector<Shared<Keyframe>>& keyframes = layer.keyframes;
  for (std::size_t i = 0; i < keyframes.size(); ++i) {
    const Keyframe& keyframe = *keyframes[i];
    if (keyframe.motion && (keyframe.tween || !motion_is_normalized(*keyframe.motion))) {
      return false;
    }
    if (keyframe.duration == 0) return false;
    if (i + 1 == keyframes.size()) break;
    const std::uint32_t next = keyframes[i + 1]->start;
    if (next <= keyframe.start || keyframe.duration > next - keyframe.start) return false;
  }
  return true;
}

bool depth_keys_in_order(const std::vector<DepthKey>& keys) {
  if (keys.size() > kMaxDepthKeys) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const float d = keys[i].depth;
    if (!std::isfinite(d) || d < kMinDepth || d > kMaxDepth) return false;
    if (i > 0 && keys[i - 1].frame >= keys[i].frame) return false;
  }
  return true;
}

// Of several keys on one frame, the one stored last survives.
void repair_depth_keys(std::vector<DepthKey>& keys) {
  if (keys.size() > kMaxDepthKeys) keys.resize(kMaxDepthKeys);
  for (DepthKey& key : keys)
    key.depth = depth_held(key.depth);
  std::ranges::reverse(keys);
  std::ranges::stable_sort(keys, {}, &DepthKey::frame);
  const auto dropped = std::ranges::unique(keys, {}, &DepthKey::frame);
  keys.erase(dropped.begin(), dropped.end());
}

void repair_layer(Shared<Layer>& slot, TimelineOwner owner, std::uint64_t& largest) {
  if (!spans_within_limits(*slot)) hold_spans(layer_make_mut(slot));
  if (!keyframes_in_order(*slot)) fix_layer_keyframes(layer_make_mut(slot));
  repair_layer_scripts(slot);
  if (owner == TimelineOwner::symbol && slot->kind == LayerKind::Camera) {
    layer_make_mut(slot).kind = LayerKind::Normal;
  }
  const float depth = depth_held(slot->depth);
  // Bitwise, so that a NaN depth (never equal to itself) is still rewritten.
  if (std::bit_cast<std::uint32_t>(depth) != std::bit_cast<std::uint32_t>(slot->depth)) {
    layer_make_mut(slot).depth = depth;
  }
  if (!depth_keys_in_order(slot->depth_keys)) repair_depth_keys(layer_make_mut(slot).depth_keys);
  repair_layer_armature(slot);
  repair_layer_warps(slot);
  repair_layer_video(slot);
  layer_raise_largest_id(*slot, largest);
  repair_layer_groups(slot, 0, largest);
}

// Repairs `timeline`, a copy of `stored`; the caller keeps it only when some
// layer changed, so an untouched scene or symbol stays shared.
bool repair_timeline(const Timeline& stored, Timeline& timeline, TimelineOwner owner,
                     std::uint64_t& largest) {
  const std::vector<Shared<Layer>>& before = stored.layers;
  for (Shared<Layer>& slot : timeline.layers)
    repair_layer(slot, owner, largest);
  repair_layer_parents(timeline);
  if (before.size() != timeline.layers.size()) return true;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!before[i].same(timeline.layers[i])) return true;
  }
  return false;
}

// ---- Scenes

std::optional<std::string> repaired_scene_name(const std::string& name, std::size_t number) {
  if (trim_unicode_space(name).empty()) return "Scene " + std::to_string(number);
  // Counted in characters, so a long name in any script is cut, never lost.
  if (utf8_count(name) > kMaxSceneNameChars) {
    return std::string(utf8_truncate(name, kMaxSceneNameChars));
  }
  return std::nullopt;
}

bool guides_in_limits(const std::vector<Guide>& guides) {
  if (guides.size() > kMaxGuides) return false;
  return std::ranges::all_of(guides, [](const Guide& g) {
    return std::isfinite(g.at) && g.at >= -kGuideLimit && g.at <= kGuideLimit;
  });
}

void repair_guides(std::vector<Guide>& guides) {
  std::erase_if(guides, [](const Guide& g) { return !std::isfinite(g.at); });
  if (guides.size() > kMaxGuides) guides.resize(kMaxGuides);
  for (Guide& g : guides)
    g.at = std::clamp(g.at, -kGuideLimit, kGuideLimit);
}

void repair_scenes(Document& doc, std::uint64_t& largest) {
  if (doc.scenes.empty()) {
    Scene scene;
    scene.name = "Scene 1";
    doc.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  }
  if (doc.scenes.size() > kMaxScenes) doc.scenes.resize(kMaxScenes);
  for (std::size_t i = 0; i < doc.scenes.size(); ++i) {
    Shared<Scene>& slot = doc.scenes[i];
    if (std::optional<std::string> name = repaired_scene_name(slot->name, i + 1)) {
      scene_make_mut(slot).name = std::move(*name);
    }
    if (!guides_in_limits(slot->guides)) repair_guides(scene_make_mut(slot).guides);
    Timeline timeline = slot->timeline;
    if (repair_timeline(slot->timeline, timeline, TimelineOwner::scene, largest)) {
      scene_make_mut(slot).timeline = std::move(timeline);
    }
  }
}

// ---- Symbols

bool scale_grid_ok(const std::optional<ScaleGrid>& grid) {
  return grid && !check_scale_grid(*grid);
}

void repair_symbols(Document& doc, std::uint64_t& largest) {
  for (Shared<Symbol>& slot : doc.library) {
    raise(largest, slot->id);
    if (slot->linkage && linkage_check(*slot->linkage)) symbol_make_mut(slot).linkage.reset();
    if (slot->scale_grid && !scale_grid_ok(slot->scale_grid)) {
      symbol_make_mut(slot).scale_grid.reset();
    }
    if (slot->scale_grid_kept && (slot->scale_grid || !scale_grid_ok(slot->scale_grid_kept))) {
      symbol_make_mut(slot).scale_grid_kept.reset();
    }
    Timeline timeline = slot->timeline;
    if (repair_timeline(slot->timeline, timeline, TimelineOwner::symbol, largest)) {
      symbol_make_mut(slot).timeline = std::move(timeline);
    }
  }
}

// ---- Library tree

template <class Items>
std::unordered_set<std::uint64_t> ids_of(const Items& items) {
  std::unordered_set<std::uint64_t> ids;
  ids.reserve(items.size());
  for (const auto& item : items)
    ids.insert(item->id);
  return ids;
}

struct MediaIds {
  std::unordered_set<std::uint64_t> symbols;
  std::unordered_set<std::uint64_t> bitmaps;
  std::unordered_set<std::uint64_t> sounds;

  bool holds(const LibraryItem& item) const {
    switch (item.kind) {
      case LibraryItemKind::symbol:
        return symbols.contains(item.id);
      case LibraryItemKind::bitmap:
        return bitmaps.contains(item.id);
      case LibraryItemKind::sound:
        return sounds.contains(item.id);
      default:
        return false;
    }
  }
};

using FolderIndex = std::unordered_map<std::uint64_t, std::size_t>;

// The same walk as library_folder_chain, through an index: the chain must
// end at a top-level folder within 32 folders and without coming back.
bool chain_reaches_top(const std::vector<LibraryFolder>& folders, const FolderIndex& index,
                       std::size_t start) {
  std::vector<std::uint64_t> seen;
  std::optional<std::uint64_t> id = folders[start].id;
  while (id) {
    const auto at = index.find(*id);
    if (at == index.end()) break;
    if (std::ranges::find(seen, *id) != seen.end()) break;
    seen.push_back(*id);
    const LibraryFolder& folder = folders[at->second];
    if (!folder.parent) return true;
    if (seen.size() == kMaxFolderDepth) break;
    id = folder.parent;
  }
  return false;
}

bool library_tree_sound(const LibraryTree& tree, const MediaIds& media) {
  const std::vector<LibraryFolder>& folders = tree.folders;
  if (folders.size() > kMaxLibraryFolders) return false;
  FolderIndex index;
  index.reserve(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (!index.emplace(folders[i].id, i).second) return false;
  }
  for (const LibraryFolder& folder : folders) {
    const auto checked = library_name_check(folder.name);
    if (!checked || *checked != folder.name) return false;
    if (folder.parent && (*folder.parent == folder.id || !index.contains(*folder.parent))) {
      return false;
    }
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (!chain_reaches_top(folders, index, i)) return false;
  }
  return std::ranges::all_of(tree.placed, [&](const auto& entry) {
    return media.holds(entry.first) && index.contains(entry.second);
  });
}

std::string repaired_folder_name(std::string_view stored, std::size_t number) {
  std::string name(trim_unicode_space(stored));
  std::ranges::replace(name, '/', '-');
  // Trimmed again after the cut, so a second pass finds the name clean.
  name = std::string(trim_unicode_space(utf8_truncate(name, kLibraryNameMaxChars)));
  if (name.empty()) return "Folder " + std::to_string(number);
  return name;
}

LibraryTree rebuilt_library_tree(const LibraryTree& stored, const MediaIds& media) {
  LibraryTree tree;
  std::unordered_set<std::uint64_t> seen;
  for (const LibraryFolder& folder : stored.folders) {
    if (tree.folders.size() == kMaxLibraryFolders) break;
    if (seen.insert(folder.id).second) tree.folders.push_back(folder);
  }
  std::vector<LibraryFolder>& folders = tree.folders;
  FolderIndex index;
  index.reserve(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i) {
    folders[i].name = repaired_folder_name(folders[i].name, i + 1);
    index.emplace(folders[i].id, i);
  }
  for (LibraryFolder& folder : folders) {
    if (folder.parent && (*folder.parent == folder.id || !index.contains(*folder.parent))) {
      folder.parent.reset();
    }
  }
  // Visited in order; a cut made for one folder is seen by the later walks.
  for (LibraryFolder& folder : folders) {
    std::size_t at = index.at(folder.id);
    for (std::uint32_t level = 1; folders[at].parent; ++level) {
      const std::uint64_t parent = *folders[at].parent;
      const auto next = index.find(parent);
      if (next == index.end()) break;
      if (parent == folder.id || (level + 1 == kMaxFolderDepth && folders[next->second].parent)) {
        folder.parent.reset();
        break;
      }
      at = next->second;
    }
  }
  for (const auto& [item, holder] : stored.placed) {
    if (media.holds(item) && index.contains(holder)) tree.placed.emplace(item, holder);
  }
  return tree;
}

void repair_library_tree(Document& doc) {
  if (!doc.library_tree) {
    doc.library_tree = Shared<LibraryTree>::make();
    return;
  }
  MediaIds media{ids_of(doc.library), ids_of(doc.bitmaps), ids_of(doc.sounds)};
  if (library_tree_sound(*doc.library_tree, media)) return;
  doc.library_tree = Shared<LibraryTree>::make(rebuilt_library_tree(*doc.library_tree, media));
}

// ---- Data set

std::string table_base_name(std::string_view stored, std::size_t number) {
  auto checked = library_name_check(stored);
  if (!checked) return "Table " + std::to_string(number);
  return std::move(*checked);
}

std::string unique_table_name(const std::string& base,
                              std::unordered_set<std::string>& folded_taken) {
  std::string folded = fold_name_case(base);
  if (folded_taken.insert(folded).second) return base;
  const std::string stem(utf8_truncate(base, kNumberedNameBaseChars));
  std::string candidate;
  for (std::uint64_t n = 2; n <= kLastTableNumber; ++n) {
    candidate = stem + " " + std::to_string(n);
    folded = fold_name_case(candidate);
    if (folded_taken.insert(folded).second) return candidate;
  }
  // Unreachable with at most 256 tables; the last candidate is used anyway.
  return candidate;
}

// Of the `wanted` element ids, those that lie on no keyframe of a scene or
// symbol timeline (members of groups do not count).
std::unordered_set<std::uint64_t> unbound_elements(const Document& doc,
                                                   std::unordered_set<std::uint64_t> wanted) {
  const auto scan = [&](const Timeline& timeline) {
    for (const Shared<Layer>& layer : timeline.layers) {
      for (const Shared<Keyframe>& keyframe : layer->keyframes) {
        for (const Shared<Element>& element : keyframe->elements)
          wanted.erase(element->id);
        if (wanted.empty()) return;
      }
    }
  };
  for (const Shared<Scene>& scene : doc.scenes) {
    if (wanted.empty()) return wanted;
    scan(scene->timeline);
  }
  for (const Shared<Symbol>& symbol : doc.library) {
    if (wanted.empty()) return wanted;
    scan(symbol->timeline);
  }
  return wanted;
}

void repair_data(Document& doc, std::uint64_t& largest) {
  if (!doc.data) {
    doc.data = Shared<DataSet>::make();
    return;
  }
  // Ids of tables the repair below may drop still count as held.
  for (const Shared<DataTable>& table : doc.data->tables)
    raise(largest, table->id);
  if (doc.data->tables.empty() && doc.data->bindings.empty()) return;

  Shared<DataSet> data = doc.data;
  bool changed = data_set_repair(data);

  std::unordered_set<std::uint64_t> folder_ids;
  for (const LibraryFolder& folder : doc.library_tree->folders)
    folder_ids.insert(folder.id);
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < data->tables.size(); ++i) {
    const DataTable& table = *data->tables[i];
    std::string name = unique_table_name(table_base_name(table.name, i + 1), taken);
    std::optional<std::uint64_t> folder = table.folder;
    if (folder && !folder_ids.contains(*folder)) folder.reset();
    if (name == table.name && folder == table.folder) continue;
    DataTable& open = data_table_make_mut(data.make_mut().tables[i]);
    open.name = std::move(name);
    open.folder = folder;
    changed = true;
  }

  std::unordered_set<std::uint64_t> wanted;
  for (const Binding& binding : data->bindings)
    wanted.insert(binding.element);
  const std::unordered_set<std::uint64_t> missing = unbound_elements(doc, std::move(wanted));
  if (!missing.empty()) {
    std::erase_if(data.make_mut().bindings,
                  [&](const Binding& b) { return missing.contains(b.element); });
    changed = true;
  }
  if (changed) doc.data = std::move(data);
}

}  // namespace

void sanitize_document(Document& doc) {
  std::uint64_t largest = 0;
  repair_stage(doc.stage);
  repair_aids(doc.aids);
  repair_eases(doc.eases);
  repair_scenes(doc, largest);
  if (!doc.document_class.empty() && !is_class_name(doc.document_class)) {
    doc.document_class.clear();
  }
  repair_swatches(doc.swatches);
  repair_publish(doc.publish);
  repair_symbols(doc, largest);
  for (const Shared<Bitmap>& bitmap : doc.bitmaps)
    raise(largest, bitmap->id);
  for (const Shared<Sound>& sound : doc.sounds)
    raise(largest, sound->id);
  if (doc.library_tree) {
    for (const LibraryFolder& folder : doc.library_tree->folders)
      raise(largest, folder.id);
  }
  repair_library_tree(doc);
  repair_data(doc, largest);
  const std::uint64_t above =
      largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1;
  doc.next_id = std::max(doc.next_id, above);
}

}  // namespace kestrova
