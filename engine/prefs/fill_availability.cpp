#include "engine/prefs/fill_availability.hpp"

#include <vector>

#include "doc/document.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

enum class FillUse { soften, expand };

bool counts(const Element* e, FillUse use) {
  if (!e || e->kind_index() != ElementKindIndex::Shape) return false;
  const Shape& s = std::get<Shape>(e->kind);
  if (!s.fill) return false;
  return use == FillUse::expand || !std::holds_alternative<BitmapFill>(*s.fill);
}

bool any_counts(std::span<const Element* const> selected, FillUse use) {
  for (const Element* e : selected) {
    if (counts(e, use)) return true;
  }
  return false;
}

// The shared records stay held only while the test runs.
bool engine_counts(const Engine& engine, FillUse use) {
  const auto selected = selected_elements(engine);
  std::vector<const Element*> elements;
  elements.reserve(selected.size());
  for (const auto& [layer, element] : selected)
    elements.push_back(element.get());
  return any_counts(elements, use);
}

}  // namespace

bool can_soften_fill_edges(std::span<const Element* const> selected) {
  return any_counts(selected, FillUse::soften);
}

bool can_expand_fill(std::span<const Element* const> selected) {
  return any_counts(selected, FillUse::expand);
}

bool can_soften_fill_edges(const Engine& engine) {
  return engine_counts(engine, FillUse::soften);
}

bool can_expand_fill(const Engine& engine) {
  return engine_counts(engine, FillUse::expand);
}

}  // namespace kestrova
