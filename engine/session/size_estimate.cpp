#include "engine/session/size_estimate.hpp"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <variant>

#include "base/saturate.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr std::uint64_t kDocumentBase = 416;
constexpr std::uint64_t kSlot = 8;
constexpr std::uint64_t kSymbolBase = 152;
constexpr std::uint64_t kLayerBase = 168;
constexpr std::uint64_t kKeyframeBase = 336;
constexpr std::uint64_t kElementBase = 264;
constexpr std::uint64_t kPathBase = 24;
constexpr std::uint64_t kPathCommand = 28;
constexpr std::uint64_t kWidthPoint = 20;
constexpr std::uint64_t kGroupBase = 168;
constexpr std::uint64_t kTextBase = 456;

// Saturating accumulator: the estimate must never wrap to a small number.
struct Total {
  std::uint64_t bytes = 0;
  void add(std::uint64_t n) { bytes = saturating_add(bytes, n); }
  void add(std::uint64_t n, std::uint64_t times) { add(saturating_mul(n, times)); }
};

// The records of one list by id, built only when the index fast path misses:
// most snapshots differ from their neighbour in a record or two.
template <class T>
class ById {
 public:
  explicit ById(const std::vector<Shared<T>>* list) : list_(list) {}

  // The record with `id`, trying index `hint` first.
  const T* find(std::uint64_t id, std::size_t hint) {
    if (!list_) return nullptr;
    if (hint < list_->size() && (*list_)[hint]->id == id) return (*list_)[hint].get();
    if (!built_) {
      built_ = true;
      map_.reserve(list_->size());
      for (const Shared<T>& r : *list_)
        map_.emplace(r->id, r.get());
    }
    const auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  const std::vector<Shared<T>>* list_;
  bool built_ = false;
  std::unordered_map<std::uint64_t, const T*> map_;
};

// Keyframes are kept in start order and a record holds its start, so the
// only record that can be shared is the compared layer's one at that start.
const Keyframe* keyframe_at_start(const Layer* layer, std::uint32_t start) {
  if (!layer) return nullptr;
  const auto& kfs = layer->keyframes;
  const auto it =
      std::lower_bound(kfs.begin(), kfs.end(), start,
                       [](const Shared<Keyframe>& k, std::uint32_t s) { return k->start < s; });
  return it != kfs.end() && (*it)->start == start ? it->get() : nullptr;
}

std::uint64_t path_cost(const Shared<Path>& path, const Shared<Path>* compared) {
  if (!path) return 0;
  if (compared && path.same(*compared)) return 0;
  return saturating_add(kPathBase, saturating_mul<std::uint64_t>(kPathCommand, path->size()));
}

std::uint64_t element_size(const Element& element, const Element* compared);

// Every member counts; only their paths can be shared with the compared group.
void add_group_members(Total& total, const Group& group, const Element* compared) {
  const Group* other = compared ? std::get_if<Group>(&compared->kind) : nullptr;
  ById<Layer> other_layers(other ? &other->members.layers : nullptr);
  for (std::size_t li = 0; li < group.members.layers.size(); ++li) {
    const Layer& layer = *group.members.layers[li];
    const Layer* other_layer = other_layers.find(layer.id, li);
    for (const Shared<Keyframe>& kf : layer.keyframes) {
      const Keyframe* other_kf = keyframe_at_start(other_layer, kf->start);
      ById<Element> elements(other_kf ? &other_kf->elements : nullptr);
      for (std::size_t ei = 0; ei < kf->elements.size(); ++ei) {
        const Element& member = *kf->elements[ei];
        total.add(element_size(member, elements.find(member.id, ei)));
      }
    }
  }
}

std::uint64_t element_size(const Element& element, const Element* compared) {
  Total total;
  total.add(kElementBase);
  total.add(element.name.size());
  if (const auto* shape = std::get_if<Shape>(&element.kind)) {
    const auto* other = compared ? std::get_if<Shape>(&compared->kind) : nullptr;
    total.add(path_cost(shape->path, other ? &other->path : nullptr));
    if (shape->stroke && shape->stroke->profile)
      total.add(kWidthPoint, shape->stroke->profile->size());
  } else if (const auto* group = std::get_if<Group>(&element.kind)) {
    total.add(kGroupBase);
    add_group_members(total, *group, compared);
  } else if (const auto* text = std::get_if<Shared<TextBlock>>(&element.kind)) {
    if (*text) {
      const auto* other = compared ? std::get_if<Shared<TextBlock>>(&compared->kind) : nullptr;
      const TextBlock& block = **text;
      total.add(kTextBase);
      total.add(block.text.size());
      total.add(block.font.size());
      const Shared<Path>* other_path = other && *other ? &(*other)->outline : nullptr;
      total.add(path_cost(block.outline, other_path));
    }
  }
  return total.bytes;
}

const Shared<SourceScript>* source_script(const Keyframe& kf) {
  return kf.script ? std::get_if<Shared<SourceScript>>(&*kf.script) : nullptr;
}

std::uint64_t layer_size(const Layer& layer, const Layer* compared) {
  Total total;
  total.add(kLayerBase);
  total.add(layer.name.size());
  total.add(kSlot, layer.keyframes.size());
  for (const Shared<Keyframe>& slot : layer.keyframes) {
    const Keyframe& kf = *slot;
    const Keyframe* other = keyframe_at_start(compared, kf.start);
    if (other == &kf) continue;
    total.add(kKeyframeBase);
    total.add(kf.label.size());
    total.add(kSlot, kf.elements.size());
    if (const Shared<SourceScript>* script = source_script(kf); script && *script) {
      const Shared<SourceScript>* other_script = other ? source_script(*other) : nullptr;
      if (!other_script || !script->same(*other_script)) total.add((*script)->text.size());
    }
    ById<Element> elements(other ? &other->elements : nullptr);
    for (std::size_t i = 0; i < kf.elements.size(); ++i) {
      const Element& element = *kf.elements[i];
      const Element* other_element = elements.find(element.id, i);
      if (other_element == &element) continue;
      total.add(element_size(element, other_element));
    }
  }
  return total.bytes;
}

}  // namespace

std::uint64_t document_size_estimate(const Document& document, const Document& reference) {
  Total total;
  total.add(kDocumentBase);
  total.add(kSlot, document.scenes.size());
  total.add(kSlot, document.library.size());
  for (const Shared<Scene>& scene : document.scenes)
    total.add(kSlot, scene->timeline.layers.size());

  // Ids are unique within a document and a record carries its id, so the
  // only record of the reference that can be shared with one of ours is the
  // one with the same id: no search by identity is needed.
  std::unordered_map<std::uint64_t, const Layer*> reference_layer_by_id;
  bool by_id_built = false;
  const auto reference_layer = [&](std::size_t si, std::size_t li, std::uint64_t id) {
    if (si < reference.scenes.size()) {
      const auto& layers = reference.scenes[si]->timeline.layers;
      if (li < layers.size() && layers[li]->id == id) return layers[li].get();
    }
    if (!by_id_built) {
      by_id_built = true;
      for (const Shared<Scene>& scene : reference.scenes)
        for (const Shared<Layer>& l : scene->timeline.layers)
          reference_layer_by_id.emplace(l->id, l.get());
    }
    const auto it = reference_layer_by_id.find(id);
    return it == reference_layer_by_id.end() ? static_cast<const Layer*>(nullptr) : it->second;
  };
  for (std::size_t si = 0; si < document.scenes.size(); ++si) {
    if (si < reference.scenes.size() && reference.scenes[si].same(document.scenes[si])) continue;
    const auto& layers = document.scenes[si]->timeline.layers;
    for (std::size_t li = 0; li < layers.size(); ++li) {
      const Layer* layer = layers[li].get();
      const Layer* other = reference_layer(si, li, layer->id);
      if (other == layer) continue;
      total.add(layer_size(*layer, other));
    }
  }

  ById<Symbol> symbols_by_id(&reference.library);
  for (std::size_t si = 0; si < document.library.size(); ++si) {
    const Symbol* symbol = document.library[si].get();
    const Symbol* other = symbols_by_id.find(symbol->id, si);
    if (other == symbol) continue;
    total.add(kSymbolBase);
    total.add(symbol->name.size());
    ById<Layer> other_layers(other ? &other->timeline.layers : nullptr);
    const auto& layers = symbol->timeline.layers;
    for (std::size_t li = 0; li < layers.size(); ++li) {
      const Layer* other_layer = other_layers.find(layers[li]->id, li);
      if (other_layer == layers[li].get()) continue;
      total.add(layer_size(*layers[li], other_layer));
    }
  }
  return total.bytes;
}

}  // namespace kestrova
