#include "engine/commands/cmds_timeline_clipboard.hpp"

#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/library_ops.hpp"
#include "doc/paint.hpp"
#include "doc/sound.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kMaxRefDepth = 32;
constexpr std::size_t kMaxVisitedRefs = 10'000;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

enum class RefKind : std::uint8_t { symbol, bitmap, sound };
using Ref = std::pair<RefKind, std::uint64_t>;
struct RefHash {
  std::size_t operator()(const Ref& ref) const noexcept {
    return std::hash<std::uint64_t>{}(ref.second * 4 + static_cast<std::uint64_t>(ref.first));
  }
};

void timeline_refs(const Timeline& timeline, std::vector<Ref>& work, std::uint32_t depth);

void element_refs(const Element& element, std::vector<Ref>& work, std::uint32_t depth) {
  if (const auto* instance = std::get_if<SymbolInstance>(&element.kind)) {
    work.emplace_back(RefKind::symbol, instance->symbol);
  } else if (const auto* shape = std::get_if<Shape>(&element.kind)) {
    if (!shape->fill) return;
    if (const auto* fill = std::get_if<BitmapFill>(&*shape->fill))
      work.emplace_back(RefKind::bitmap, fill->bitmap);
  } else if (const auto* group = std::get_if<Group>(&element.kind)) {
    if (depth < kMaxRefDepth) timeline_refs(group->members, work, depth + 1);
  }
}

void timeline_refs(const Timeline& timeline, std::vector<Ref>& work, std::uint32_t depth) {
  if (depth > kMaxRefDepth) return;
  for (const Shared<Layer>& layer : timeline.layers) {
    for (const Shared<Keyframe>& keyframe : layer->keyframes) {
      for (const Shared<Element>& element : keyframe->elements)
        element_refs(*element, work, depth);
      if (keyframe->sound) work.emplace_back(RefKind::sound, keyframe->sound->sound);
    }
  }
}

template <class T>
const Shared<T>* find_item(const std::vector<Shared<T>>& items, std::uint64_t id) {
  for (const Shared<T>& item : items)
    if (item->id == id) return &item;
  return nullptr;
}

ClipLibrary gather(const Engine& engine, std::vector<Ref> work) {
  const Document& doc = engine.document;
  ClipLibrary out;
  out.session = engine.session_id;
  std::unordered_set<Ref, RefHash> visited;
  while (!work.empty()) {
    const Ref ref = work.back();
    work.pop_back();
    if (visited.size() >= kMaxVisitedRefs || !visited.insert(ref).second) continue;
    switch (ref.first) {
      case RefKind::symbol:
        if (const Shared<Symbol>* symbol = find_item(doc.library, ref.second)) {
          timeline_refs((*symbol)->timeline, work, 0);
          out.symbols.push_back(*symbol);
        }
        break;
      case RefKind::bitmap:
        if (const Shared<Bitmap>* bitmap = find_item(doc.bitmaps, ref.second))
          out.bitmaps.push_back(*bitmap);
        break;
      case RefKind::sound:
        if (const Shared<Sound>* sound = find_item(doc.sounds, ref.second))
          out.sounds.push_back(*sound);
        break;
    }
  }
  return out;
}

bool same_bytes(const Bytes& a, const Bytes& b) {
  if (a.get() == b.get()) return true;
  return a && b && *a == *b;
}

bool same_bitmap(const Bitmap& a, const Bitmap& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height &&
         a.smoothing == b.smoothing && same_bytes(a.png, b.png);
}

bool same_sound(const Sound& a, const Sound& b) {
  return a.name == b.name && a.format == b.format && a.rate == b.rate && a.channels == b.channels &&
         a.frames == b.frames && same_bytes(a.data, b.data);
}

// The id the document knows the carried item by, or none when it has to be
// added: the very record under its own id, or an equal one.
template <class T, class Same>
std::optional<std::uint64_t> known_as(const std::vector<Shared<T>>& items, const Shared<T>& carried,
                                      Same same) {
  if (const Shared<T>* own = find_item(items, carried->id); own && own->get() == carried.get())
    return carried->id;
  for (const Shared<T>& item : items)
    if (same(*item, *carried)) return item->id;
  return std::nullopt;
}

template <class T>
CommandExpected<void> bring_in(Document& doc, std::vector<Shared<T>>& items,
                               const Shared<T>& carried, std::optional<std::uint64_t> known,
                               std::unordered_map<std::uint64_t, std::uint64_t>& map) {
  if (known) {
    if (*known != carried->id) map.emplace(carried->id, *known);
    return {};
  }
  const std::optional<std::uint64_t> id = take_next_id(doc);
  if (!id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));
  T copy = *carried;
  copy.id = *id;
  copy.name = unique_library_item_name(doc, std::nullopt, carried->name);
  items.push_back(make_shared_record<T>(std::move(copy)));
  map.emplace(carried->id, *id);
  return {};
}

// A symbol of the document with the carried one's name and content once
// its references are translated: a second paste brings no second copy.
std::optional<std::uint64_t> equal_symbol(const Document& doc, const Symbol& carried,
                                          const LibraryIdMaps& maps) {
  for (const Shared<Symbol>& own : doc.library) {
    if (own->name != carried.name) continue;
    // A symbol that holds itself is compared as if it were `own` already.
    LibraryIdMaps trial = maps;
    trial.symbols[carried.id] = own->id;
    Symbol candidate = carried;
    remap_layer_refs(trial, candidate.timeline.layers);
    candidate.id = own->id;
    if (symbol_equal(candidate, *own)) return own->id;
  }
  return std::nullopt;
}

}  // namespace

ClipLibrary clip_library_of_elements(const Engine& engine,
                                     std::span<const Shared<Element>> elements) {
  return clip_library_of_frames(engine, elements, {});
}

ClipLibrary clip_library_of_frames(const Engine& engine, std::span<const Shared<Element>> elements,
                                   std::span<const std::uint64_t> sounds) {
  std::vector<Ref> work;
  for (std::uint64_t sound : sounds)
    work.emplace_back(RefKind::sound, sound);
  for (const Shared<Element>& element : elements)
    element_refs(*element, work, 0);
  return gather(engine, std::move(work));
}

CommandExpected<LibraryIdMaps> import_clip_library(Engine& engine, const ClipLibrary& library) {
  Document& doc = engine.document;
  LibraryIdMaps maps;
  for (const Shared<Bitmap>& bitmap : library.bitmaps) {
    auto in = bring_in(doc, doc.bitmaps, bitmap, known_as(doc.bitmaps, bitmap, same_bitmap),
                       maps.bitmaps);
    if (!in) return fail(std::move(in.error()));
  }
  for (const Shared<Sound>& sound : library.sounds) {
    auto in =
        bring_in(doc, doc.sounds, sound, known_as(doc.sounds, sound, same_sound), maps.sounds);
    if (!in) return fail(std::move(in.error()));
  }
  // Users come before what they use, so from the last on each symbol meets
  // its references already settled.
  std::vector<std::size_t> added;
  for (auto it = library.symbols.rbegin(); it != library.symbols.rend(); ++it) {
    const Shared<Symbol>& carried = *it;
    auto known = known_as(doc.library, carried, [](const Symbol&, const Symbol&) { return false; });
    if (!known) known = equal_symbol(doc, *carried, maps);
    if (!known) added.push_back(doc.library.size());
    auto in = bring_in(doc, doc.library, carried, known, maps.symbols);
    if (!in) return fail(std::move(in.error()));
  }
  // Added symbols refer to each other, and to bitmaps and sounds, by the ids
  // they had.
  for (std::size_t index : added)
    remap_layer_refs(maps, symbol_make_mut(doc.library[index]).timeline.layers);
  return maps;
}

namespace {

std::mutex clipboard_mutex;
std::shared_ptr<const FrameClipboard> clipboard_slot;

}  // namespace

std::shared_ptr<const FrameClipboard> frame_clipboard() {
  const std::lock_guard lock(clipboard_mutex);
  return clipboard_slot;
}

void set_frame_clipboard(std::shared_ptr<const FrameClipboard> clip) {
  const std::lock_guard lock(clipboard_mutex);
  clipboard_slot = std::move(clip);
}

}  // namespace kestrova
