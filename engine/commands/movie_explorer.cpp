#include "engine/commands/movie_explorer.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/action_checks.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/element_bounds.hpp"
#include "doc/sound_names.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kSummaryChars = 80;
constexpr std::uint32_t kMaxFolderLevels = 15;
constexpr std::uint32_t kMaxAncestorSteps = 16;

constexpr std::string_view kKindNames[] = {"scene",    "definitions", "symbol",  "layer",
                                           "frame",    "script",      "handler", "sound",
                                           "instance", "text",        "bitmap"};
constexpr std::string_view kExplorerSymbolKindNames[] = {"graphic", "movie_clip", "button"};
constexpr std::string_view kLayerKindNames[] = {"normal", "guide",  "mask",
                                                "folder", "camera", "armature"};
constexpr std::string_view kEventNames[] = {"click", "press", "release", "over", "out"};

std::string_view name_at(std::span<const std::string_view> names, std::size_t code) {
  return code < names.size() ? names[code] : std::string_view{};
}

// Visits the elements a keyframe shows with groups opened, stopping when
// `visit` answers false; groups nested 32 deep or more are left out.
template <class Visit>
bool each_leaf(const std::vector<Shared<Element>>& elements, std::uint32_t depth, Visit& visit) {
  for (const Shared<Element>& slot : elements) {
    if (!slot) continue;
    if (slot->kind_index() != ElementKindIndex::Group) {
      if (!visit(*slot)) return false;
      continue;
    }
    if (depth >= kMaxElementNesting) continue;
    if (!each_leaf(group_member_elements(*slot), depth + 1, visit)) return false;
  }
  return true;
}

const BitmapFill* bitmap_fill_of(const Element& element) {
  const auto* shape = std::get_if<Shape>(&element.kind);
  if (!shape || !shape->fill) return nullptr;
  return std::get_if<BitmapFill>(&*shape->fill);
}

bool element_shown(const ExplorerOptions& options, const Element& element) {
  switch (element.kind_index()) {
    case ElementKindIndex::Shape:
      return options.media && bitmap_fill_of(element) != nullptr;
    case ElementKindIndex::Symbol:
      return options.symbols;
    case ElementKindIndex::Text:
      return options.text;
    default:
      return false;
  }
}

// Content rows only: a label lets a frame row appear but opens nothing.
bool keyframe_has_content(const ExplorerOptions& options, const Keyframe& keyframe) {
  if (options.scripts && keyframe.script) return true;
  if (options.media && keyframe.sound) return true;
  if (!options.media && !options.symbols && !options.text) return false;
  bool found = false;
  auto visit = [&](const Element& element) {
    found = element_shown(options, element);
    return !found;
  };
  each_leaf(keyframe.elements, 0, visit);
  return found;
}

std::string script_text(const FrameScript& script) {
  if (const auto* source = std::get_if<Shared<SourceScript>>(&script)) {
    return *source ? (*source)->text : std::string{};
  }
  return frame_script_status(script, false);
}

std::string actions_text(const std::vector<Action>& actions) {
  std::string out;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (i > 0) out += "; ";
    out += action_step_text(actions[i]);
  }
  return out;
}

std::string size_text(float size) {
  char buf[32];
  const auto done = std::to_chars(buf, buf + sizeof buf, size);
  return std::string(buf, done.ptr);
}

bool row_open(const ExplorerWalk& walk, bool children, const std::string& key) {
  return children && (walk.options.open_all || walk.options.expanded.contains(key));
}

// Ancestors by id within one timeline.
class LayerIndex {
 public:
  explicit LayerIndex(const Timeline& timeline) : layers_(timeline.layers) {
    by_id_.reserve(layers_.size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
      if (layers_[i]) by_id_.try_emplace(layers_[i]->id, i);
    }
  }

  // Links above the layer, the first always counted, at most 15.
  std::uint32_t folder_depth(const Layer& layer) const {
    std::uint32_t count = 0;
    std::optional<std::uint64_t> parent = layer.parent;
    while (parent && count < kMaxFolderLevels) {
      ++count;
      const auto found = by_id_.find(*parent);
      if (found == by_id_.end()) break;
      parent = layers_[found->second]->parent;
    }
    return count;
  }

  bool inside(std::size_t index, std::uint64_t container) const {
    std::optional<std::uint64_t> parent = layers_[index] ? layers_[index]->parent : std::nullopt;
    for (std::uint32_t step = 0; parent && step < kMaxAncestorSteps; ++step) {
      if (*parent == container) return true;
      const auto found = by_id_.find(*parent);
      if (found == by_id_.end()) return false;
      parent = layers_[found->second]->parent;
    }
    return false;
  }

  // One past the last layer of the run that follows a folder inside it.
  std::size_t span_end(std::size_t index) const {
    std::size_t end = index + 1;
    while (end < layers_.size() && inside(end, layers_[index]->id))
      ++end;
    return end;
  }

 private:
  const std::vector<Shared<Layer>>& layers_;
  std::unordered_map<std::uint64_t, std::size_t> by_id_;
};

ExplorerLocation with_layer_frame(const ExplorerLocation& base, std::uint64_t layer,
                                  std::optional<std::uint32_t> frame) {
  ExplorerLocation out = base;
  out.layer = layer;
  out.frame = frame;
  return out;
}

bool symbol_timeline_shows(ExplorerWalk& walk, const Symbol& symbol) {
  const auto found = walk.symbol_shows.find(symbol.id);
  if (found != walk.symbol_shows.end()) return found->second;
  const bool shows = explorer_timeline_shows(walk.options, symbol.timeline.layers);
  walk.symbol_shows.emplace(symbol.id, shows);
  return shows;
}

template <class T>
const T* find_item(const std::vector<Shared<T>>& items, std::uint64_t id) {
  for (const Shared<T>& item : items) {
    if (item && item->id == id) return item.get();
  }
  return nullptr;
}

// Emits one element's row (and an opened instance's rows); false once full.
bool walk_element(ExplorerWalk& walk, const Element& element, std::string_view key,
                  std::uint32_t depth, const ExplorerLocation& base, std::uint32_t start,
                  std::vector<std::uint64_t>& stack) {
  const ExplorerOptions& options = walk.options;
  ExplorerRow row;
  row.key = std::string(key) + "/e" + std::to_string(element.id);
  row.depth = depth;
  row.frame = start;
  row.location = base;
  row.location.element = element.id;

  if (const BitmapFill* fill = bitmap_fill_of(element)) {
    if (!options.media) return true;
    row.kind = ExplorerRowKind::bitmap;
    if (const Bitmap* bitmap = find_item(walk.document.bitmaps, fill->bitmap))
      row.name = bitmap->name;
    row.extra = element.name;
    return explorer_push_row(walk, std::move(row));
  }
  if (const auto* text = std::get_if<Shared<TextBlock>>(&element.kind)) {
    if (!options.text) return true;
    row.kind = ExplorerRowKind::text;
    if (*text) {
      row.name = explorer_summary_text((*text)->text);
      row.extra = (*text)->font + " " + size_text((*text)->size);
    }
    return explorer_push_row(walk, std::move(row));
  }
  const auto* instance = std::get_if<SymbolInstance>(&element.kind);
  if (!instance || !options.symbols) return true;

  row.kind = ExplorerRowKind::instance;
  row.extra = element.name;
  const auto found = walk.symbols.find(instance->symbol);
  const Symbol* symbol = found == walk.symbols.end() ? nullptr : found->second;
  row.type = static_cast<std::uint8_t>(symbol ? symbol->kind : SymbolKind::Graphic);
  if (symbol) row.name = symbol->name;
  // A symbol holding an instance of itself is listed but not entered again.
  const bool may_walk = symbol && stack.size() < kMaxExplorerSymbolStack &&
                        std::find(stack.begin(), stack.end(), symbol->id) == stack.end();
  row.children = (options.scripts && !instance->events.empty()) ||
                 (may_walk && symbol_timeline_shows(walk, *symbol));
  row.open = row_open(walk, row.children, row.key);
  const bool open = row.open;
  const std::string instance_key = row.key;
  const ExplorerLocation instance_location = row.location;
  if (!explorer_push_row(walk, std::move(row))) return false;
  if (!open) return true;

  if (options.scripts) {
    for (std::size_t n = 0; n < instance->events.size(); ++n) {
      const EventHandler& handler = instance->events[n];
      ExplorerRow h;
      h.key = instance_key + "/h" + std::to_string(n);
      h.depth = depth + 1;
      h.kind = ExplorerRowKind::handler;
      h.name = std::string(name_at(kEventNames, static_cast<std::size_t>(handler.event)));
      h.extra = explorer_summary_text(actions_text(handler.actions));
      h.frame = start;
      h.location = instance_location;
      if (!explorer_push_row(walk, std::move(h))) return false;
    }
  }
  if (may_walk) {
    ExplorerLocation inner;
    inner.scene = base.scene;
    inner.symbol = base.symbol;
    inner.path = base.path;
    inner.path.push_back(ExplorerPathStep{base.layer.value_or(0), start, element.id});
    stack.push_back(symbol->id);
    explorer_walk_layers(walk, symbol->timeline, instance_key, depth + 1, inner, stack);
    stack.pop_back();
  }
  return !walk.full;
}

}  // namespace

std::string_view explorer_kind_name(ExplorerRowKind kind) {
  return name_at(kKindNames, static_cast<std::size_t>(kind));
}

ExplorerWalk::ExplorerWalk(const Document& doc, ExplorerOptions opts)
    : options(std::move(opts)), document(doc) {
  symbols.reserve(doc.library.size());
  for (const Shared<Symbol>& symbol : doc.library) {
    if (symbol) symbols.try_emplace(symbol->id, symbol.get());
  }
}

bool explorer_push_row(ExplorerWalk& walk, ExplorerRow row) {
  if (walk.full || walk.rows.size() >= kMaxExplorerRows) {
    walk.full = true;
    return false;
  }
  walk.rows.push_back(std::move(row));
  return true;
}

bool explorer_keyframe_shows(const ExplorerOptions& options, const Keyframe& keyframe) {
  if (keyframe_has_content(options, keyframe)) return true;
  return options.frames && !keyframe.label.empty();
}

bool explorer_timeline_shows(const ExplorerOptions& options,
                             const std::vector<Shared<Layer>>& layers) {
  if (layers.empty()) return false;
  if (options.frames) return true;
  for (const Shared<Layer>& layer : layers) {
    if (!layer) continue;
    for (const Shared<Keyframe>& kf : layer->keyframes) {
      if (kf && explorer_keyframe_shows(options, *kf)) return true;
    }
  }
  return false;
}

void explorer_walk_layers(ExplorerWalk& walk, const Timeline& timeline, std::string_view prefix,
                          std::uint32_t depth, const ExplorerLocation& base,
                          std::vector<std::uint64_t>& stack) {
  if (walk.full || depth > kMaxExplorerDepth) return;
  const ExplorerOptions& options = walk.options;
  const std::vector<Shared<Layer>>& layers = timeline.layers;

  if (!options.frames) {
    for (const Shared<Layer>& layer : layers) {
      if (!layer) continue;
      const std::string layer_key = std::string(prefix) + "/l" + std::to_string(layer->id);
      for (const Shared<Keyframe>& kf : layer->keyframes) {
        if (!kf) continue;
        const std::string key = layer_key + "/k" + std::to_string(kf->start);
        explorer_walk_keyframe(walk, *kf, key, depth, with_layer_frame(base, layer->id, kf->start),
                               stack);
        if (walk.full) return;
      }
    }
    return;
  }

  const LayerIndex index(timeline);
  std::size_t i = 0;
  while (i < layers.size()) {
    const Shared<Layer>& slot = layers[i];
    if (!slot) {
      ++i;
      continue;
    }
    const Layer& layer = *slot;
    const bool folder = layer.kind == LayerKind::Folder;
    const std::size_t folder_end = folder ? index.span_end(i) : i + 1;

    ExplorerRow row;
    row.key = std::string(prefix) + "/l" + std::to_string(layer.id);
    row.depth = depth + index.folder_depth(layer);
    row.kind = ExplorerRowKind::layer;
    row.name = layer.name;
    row.type = static_cast<std::uint8_t>(layer.kind);
    row.location = with_layer_frame(base, layer.id, std::nullopt);
    if (folder) {
      row.children = folder_end > i + 1;
    } else {
      row.children =
          std::any_of(layer.keyframes.begin(), layer.keyframes.end(),
                      [&](const auto& kf) { return kf && explorer_keyframe_shows(options, *kf); });
    }
    row.open = row_open(walk, row.children, row.key);
    const bool open = row.open;
    const std::uint32_t row_depth = row.depth;
    const std::string layer_key = row.key;
    if (!explorer_push_row(walk, std::move(row))) return;

    if (folder) {
      // A closed folder hides its run; an open one lets it follow.
      i = open ? i + 1 : folder_end;
      continue;
    }
    ++i;
    if (!open) continue;

    for (const Shared<Keyframe>& kf : layer.keyframes) {
      if (!kf || !explorer_keyframe_shows(options, *kf)) continue;
      ExplorerRow frame_row;
      frame_row.key = layer_key + "/k" + std::to_string(kf->start);
      frame_row.depth = row_depth + 1;
      frame_row.kind = ExplorerRowKind::frame;
      frame_row.name = kf->label;
      frame_row.frame = kf->start;
      frame_row.location = with_layer_frame(base, layer.id, kf->start);
      frame_row.children = keyframe_has_content(options, *kf);
      frame_row.open = row_open(walk, frame_row.children, frame_row.key);
      const bool frame_open = frame_row.open;
      const std::string key = frame_row.key;
      ExplorerLocation location = frame_row.location;
      if (!explorer_push_row(walk, std::move(frame_row))) return;
      if (frame_open) explorer_walk_keyframe(walk, *kf, key, row_depth + 2, location, stack);
      if (walk.full) return;
    }
  }
}

void explorer_walk_keyframe(ExplorerWalk& walk, const Keyframe& keyframe, std::string_view key,
                            std::uint32_t depth, const ExplorerLocation& base,
                            std::vector<std::uint64_t>& stack) {
  if (walk.full) return;
  const ExplorerOptions& options = walk.options;
  const std::uint32_t start = keyframe.start;

  if (options.scripts && keyframe.script) {
    ExplorerRow row;
    row.key = std::string(key) + "/x";
    row.depth = depth;
    row.kind = ExplorerRowKind::script;
    row.name = explorer_summary_text(script_text(*keyframe.script));
    row.frame = start;
    row.location = base;
    if (!explorer_push_row(walk, std::move(row))) return;
  }
  if (options.media && keyframe.sound) {
    ExplorerRow row;
    row.key = std::string(key) + "/a";
    row.depth = depth;
    row.kind = ExplorerRowKind::sound;
    if (const Sound* sound = find_item(walk.document.sounds, keyframe.sound->sound)) {
      row.name = sound->name;
    }
    row.extra = std::string(sound_sync_name(keyframe.sound->sync));
    row.frame = start;
    row.location = base;
    if (!explorer_push_row(walk, std::move(row))) return;
  }
  auto visit = [&](const Element& element) {
    return walk_element(walk, element, key, depth, base, start, stack);
  };
  each_leaf(keyframe.elements, 0, visit);
}

std::string explorer_summary_text(std::string_view text) {
  const std::string_view whole = trim_unicode_space(text);
  const std::size_t newline = whole.find('\n');
  std::string_view line = whole.substr(0, newline);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  line = trim_unicode_space(line);
  const std::string_view kept = utf8_truncate(line, kSummaryChars);
  std::string out(kept);
  if (kept.size() < line.size() || newline != std::string_view::npos) out += "\u2026";
  return out;
}

Json location_json(const ExplorerLocation& location) {
  Json out = Json::object();
  if (location.scene) out["scene"] = *location.scene;
  if (location.symbol) out["symbol"] = *location.symbol;
  if (!location.path.empty()) {
    Json path = Json::array();
    for (const ExplorerPathStep& step : location.path) {
      path.push_back(Json{{"layer", step.layer}, {"frame", step.frame}, {"element", step.element}});
    }
    out["path"] = std::move(path);
  }
  if (location.layer) out["layer"] = *location.layer;
  if (location.frame) out["frame"] = *location.frame;
  if (location.element) out["element"] = *location.element;
  return out;
}

Json explorer_node_json(const ExplorerRow& row) {
  Json out = Json::object();
  out["key"] = row.key;
  out["depth"] = row.depth;
  out["kind"] = explorer_kind_name(row.kind);
  out["name"] = row.name;
  out["extra"] = row.extra;
  out["frame"] = row.frame ? Json(*row.frame) : Json(nullptr);
  out["children"] = row.children;
  out["open"] = row.open;
  out["go"] = location_json(row.location);
  if (row.kind == ExplorerRowKind::symbol || row.kind == ExplorerRowKind::instance) {
    out["type"] = name_at(kExplorerSymbolKindNames, row.type);
  } else if (row.kind == ExplorerRowKind::layer) {
    out["type"] = name_at(kLayerKindNames, row.type);
  }
  return out;
}

}  // namespace kestrova
