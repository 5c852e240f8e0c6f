#include "doc/hit_areas.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "doc/document.hpp"
#include "doc/element_emit.hpp"
#include "doc/frame_compose.hpp"
#include "doc/player_tree.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

// A button's frames: Up, Over, Down, Hit.
constexpr std::uint32_t kHitFrame = 3;

const Timeline& scene_timeline_or_empty(const Document& doc, std::uint64_t scene) {
  static const Timeline kEmpty;
  if (scene < doc.scenes.size() && doc.scenes[scene]) return doc.scenes[scene]->timeline;
  return kEmpty;
}

// The player's instance records for its current scene and frame, as its
// display step builds them.
std::vector<PlayerInstance> player_records(const Document& doc, const PlayerState& player,
                                           ItemBudget& budget) {
  const Timeline& timeline = scene_timeline_or_empty(doc, player.scene);
  std::vector<PlayerInstance> records{
      player_root_instance(player.frame, timeline_frame_count(timeline))};
  player_instance_walk(doc, player, timeline, player.frame, 0, 0, Affine{}, 1, true,
                       scene_camera_at_frame(doc, timeline, player.frame), budget, records);
  return records;
}

struct ValueRange {
  double low;
  double high;
};

constexpr ValueRange kPropertyRanges[] = {
    {-1'000'000, 1'000'000},  // x
    {-1'000'000, 1'000'000},  // y
    {0, 1},                   // alpha
    {0, 1},                   // visible
    {-36'000, 36'000},        // rotation
    {-1000, 1000},            // scale x
    {-1000, 1000},            // scale y
};

}  // namespace

void display_list_append(DisplayList& target, const DisplayList& source) {
  const auto items_before = static_cast<std::uint32_t>(target.items.size());
  const auto slots_before = static_cast<std::uint32_t>(target.mask_slots.size());
  const auto groups_before = static_cast<std::uint32_t>(target.groups.size());

  for (MaskSlot slot : source.mask_slots) {
    if (slot.mask_state == 1) slot.mask_index += slots_before;
    target.mask_slots.push_back(slot);
  }
  // Modes past the new slot count would describe slots that do not exist.
  for (std::size_t k = 0; k < source.mask_modes.size(); ++k) {
    if (source.mask_modes[k] == MaskMode::coverage) continue;
    const std::size_t at = slots_before + k;
    if (at >= target.mask_slots.size()) break;
    if (target.mask_modes.size() <= at) target.mask_modes.resize(at + 1, MaskMode::coverage);
    target.mask_modes[at] = source.mask_modes[k];
  }
  for (DisplayGroup group : source.groups) {
    if (group.parent) *group.parent += groups_before;
    if (group.mask_state == 1) group.mask_index += slots_before;
    target.groups.push_back(std::move(group));
  }
  target.truncated = target.truncated || source.truncated;
  for (DisplayLink link : source.links) {
    link.item += items_before;
    target.links.push_back(std::move(link));
  }
  target.items.reserve(target.items.size() + source.items.size());
  for (DisplayItem item : source.items) {
    if (item.mask_state == 1) item.mask_index += slots_before;
    if (item.mask_content == 1) item.mask_slot += slots_before;
    if (item.group) *item.group += groups_before;
    target.items.push_back(std::move(item));
  }
}

DisplayList button_hit_display_list(const Document& doc, const Timeline& timeline,
                                    const Affine& transform, ItemBudget& budget) {
  const std::uint32_t frame = timeline_frame_count(timeline) > kHitFrame ? kHitFrame : 0;
  DrawContext context;
  context.budget = &budget;
  context.transform = transform;
  context.depth = 1;
  DisplayList list;
  emit_timeline_display_items(doc, timeline, frame, context, list, nullptr);

  std::erase_if(list.items,
                [](const DisplayItem& item) { return item.guide || item.mask_content == 1; });
  // A mask in the button clips what it shows, never what it can be hit by.
  for (DisplayItem& item : list.items)
    item.mask_state = 0;
  for (DisplayGroup& group : list.groups)
    group.mask_state = 0;
  list.links.clear();
  list.truncated = budget.exhausted;
  return list;
}

DisplayList tint_display_list(const DisplayList& list, Rgba color, float alpha) {
  DisplayList tinted;
  DisplayGroup outer;
  outer.opacity = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
  tinted.groups.push_back(std::move(outer));
  display_list_append(tinted, list);

  for (std::size_t g = 1; g < tinted.groups.size(); ++g) {
    DisplayGroup& group = tinted.groups[g];
    group.opacity = 1;
    group.blend = BlendMode::normal;
    group.filters = {};
    if (!group.parent) group.parent = 0;
  }
  ColorTransform silhouette;
  silhouette.multipliers = {0, 0, 0, 1};
  silhouette.offsets = {color.r, color.g, color.b, 0};
  for (DisplayItem& item : tinted.items) {
    item.color = silhouette;
    item.outline = 0;
    if (!item.group) item.group = 0;
  }
  return tinted;
}

DisplayList hit_area_overlay(const Document& doc, const PlayerState& player, Rgba color,
                             float alpha) {
  ItemBudget budget;
  const std::vector<PlayerInstance> records = player_records(doc, player, budget);
  SymbolIndex symbols(doc);
  DisplayList overlay;
  for (const PlayerInstance& record : records) {
    if (record.kind != PlayerInstanceKind::button || !record.interactive || !record.element)
      continue;
    const auto* instance = std::get_if<SymbolInstance>(&record.element->kind);
    if (!instance) continue;
    const SymbolIndex::Found found = symbols.find(instance->symbol);
    if (found.position >= 1024 && !item_budget_charge(budget, symbol_lookup_cost(found.position)))
      continue;
    if (!found.symbol) continue;
    const DisplayList hit =
        button_hit_display_list(doc, found.symbol->timeline, record.world, budget);
    display_list_append(overlay, tint_display_list(hit, color, alpha));
  }
  overlay.truncated = budget.exhausted;
  return overlay;
}

void set_instance_state_property(InstanceState& state, std::uint32_t property, double value) {
  if (!std::isfinite(value) || property > 6) return;
  const ValueRange range = kPropertyRanges[property];
  const auto v = static_cast<float>(std::clamp(value, range.low, range.high));
  switch (property) {
    case 0:
      state.x = v;
      break;
    case 1:
      state.y = v;
      break;
    case 2:
      state.alpha = v;
      break;
    case 3:
      state.visible = v != 0 ? InstanceVisibility::shown : InstanceVisibility::hidden;
      break;
    case 4:
      state.rotation = v;
      break;
    case 5:
      state.scale_x = v;
      break;
    case 6:
      state.scale_y = v;
      break;
  }
}

double script_number(float value) {
  if (!std::isfinite(value)) return value;
  char buf[64];
  const std::to_chars_result written = std::to_chars(buf, buf + sizeof buf, value);
  double out = value;
  std::from_chars(buf, written.ptr, out);
  return out;
}

}  // namespace kestrova
