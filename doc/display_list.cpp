#include "doc/display_list.hpp"

#include "doc/document.hpp"

namespace kestrova {

bool item_budget_charge(ItemBudget& budget, std::uint32_t cost) {
  if (budget.exhausted || budget.remaining < cost) {
    budget.remaining = 0;
    budget.exhausted = true;
    return false;
  }
  budget.remaining -= cost;
  return true;
}

std::uint32_t display_list_push_mask_slot(DisplayList& list, MaskSlot clip, MaskMode mode) {
  const auto slot = static_cast<std::uint32_t>(list.mask_slots.size());
  list.mask_slots.push_back(clip);
  // Coverage is what a missing entry reads as, so it never lengthens the list.
  if (mode != MaskMode::coverage) {
    if (list.mask_modes.size() <= slot) list.mask_modes.resize(slot + 1, MaskMode::coverage);
    list.mask_modes[slot] = mode;
  }
  return slot;
}

MaskMode display_list_mask_mode(const DisplayList& list, std::uint32_t slot) {
  return slot < list.mask_modes.size() ? list.mask_modes[slot] : MaskMode::coverage;
}

DrawContext draw_context_new(const std::optional<CameraView>& camera, ItemBudget& budget) {
  DrawContext c;
  c.budget = &budget;
  if (camera) {
    c.color = color_effect_transform(camera_color_effect(camera->color));
    c.camera = camera;
  }
  return c;
}

}  // namespace kestrova
