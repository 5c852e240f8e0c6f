#include "render/filtered_layers.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/saturate.hpp"
#include "doc/filter_params.hpp"
#include "render/prepare_item.hpp"

namespace kestrova {
namespace {

bool has_filters(const DisplayGroup& g) {
  return g.filters && !g.filters->empty();
}

std::optional<std::uint32_t> group_mask(const DisplayGroup& g) {
  if (g.mask_state != 1) return std::nullopt;
  return g.mask_index;
}

Rect item_device_box(const DisplayItem& item, const Affine& view) {
  Rect box;
  if (!item.path) return box;
  for (Vec2 p : item.path->points())
    box.add(p);
  if (box.empty()) return Rect{};
  const float r = stroke_reach(item);
  box = {box.min_x - r, box.min_y - r, box.max_x + r, box.max_y + r};
  return rect_transformed_bounds(box, affine_mul(view, item.transform));
}

std::int32_t sat_i32(double v) {
  return saturating_cast<std::int32_t>(v);
}

}  // namespace

GroupChains group_chains(std::span<const DisplayGroup> groups) {
  GroupChains chains(groups.size());
  for (std::uint32_t i = 0; i < groups.size(); ++i) {
    const auto& p = groups[i].parent;
    if (p && *p < i && !chains[*p].empty()) chains[i] = chains[*p];
    chains[i].push_back(i);
  }
  return chains;
}

float stroke_reach(const DisplayItem& item) {
  return item.stroke ? item_margin(item) : 1.0f;
}

float filter_reach(const std::vector<Filter>& filters, float scale) {
  float sum = 0;
  for (const Filter& f : filters)
    sum += filter_margin(f);
  return std::ceil(scale * sum);
}

std::int32_t viewport_extension(double vw, double vh) {
  vw = std::max(vw, 0.0);
  vh = std::max(vh, 0.0);
  const double limit = static_cast<double>(kMaxRenderPixels);
  const double sum = vw + vh;
  const double e =
      std::floor((std::sqrt(std::max(sum * sum - 4 * (vw * vh - limit), 0.0)) - sum) * 0.25);
  return saturating_cast<std::int32_t>(e);
}

std::vector<FilteredRun> filtered_runs(const DisplayList& list) {
  std::vector<FilteredRun> runs;
  if (std::none_of(list.groups.begin(), list.groups.end(), has_filters)) return runs;
  const GroupChains chains = group_chains(list.groups);
  for (std::uint32_t j = 0; j < list.items.size(); ++j) {
    const auto& g = list.items[j].group;
    if (!g || *g >= chains.size()) continue;
    std::optional<std::uint32_t> b;
    for (std::uint32_t id : chains[*g]) {
      if (id < list.groups.size() && has_filters(list.groups[id])) {
        b = id;
        break;
      }
    }
    if (!b) continue;
    if (!runs.empty() && runs.back().group == *b && runs.back().end == j) {
      runs.back().end = j + 1;
    } else {
      runs.push_back({j, j + 1, *b});
    }
  }
  return runs;
}

std::optional<LayerJob> plan_filtered_layer(const DisplayList& list, const FilteredRun& run,
                                            const RenderParams& params, const FillBox& viewport) {
  if (run.group >= list.groups.size()) return std::nullopt;
  const DisplayGroup& group = list.groups[run.group];
  const std::uint32_t end =
      run.start > run.end || run.end > list.items.size() ? run.start : run.end;
  const auto& m = params.transform.m;
  const float s = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
  static const std::vector<Filter> kNone;
  const std::vector<Filter>& filters = group.filters ? *group.filters : kNone;
  const float reach = filter_reach(filters, s);
  Rect box;
  for (std::uint32_t j = run.start; j < end; ++j) {
    const DisplayItem& item = list.items[j];
    if (item.mask_content == 1) continue;
    const Rect b = item_device_box(item, params.transform);
    if (b.empty()) continue;
    box.add(b.min_x, b.min_y);
    box.add(b.max_x, b.max_y);
  }
  if (!(box.max_x > box.min_x) || !(box.max_y > box.min_y) || !std::isfinite(box.min_x) ||
      !std::isfinite(box.max_y))
    return std::nullopt;
  const std::int32_t margin =
      saturating_cast<std::int32_t>(std::clamp(reach + 2, 0.0f, 536870912.0f));
  const std::int32_t x0 = sat_i32(std::floor(box.min_x)), y0 = sat_i32(std::floor(box.min_y));
  const std::int32_t x1 = sat_i32(std::ceil(box.max_x)), y1 = sat_i32(std::ceil(box.max_y));
  const double vw = std::max(double(viewport.x1) - viewport.x0, 0.0);
  const double vh = std::max(double(viewport.y1) - viewport.y0, 0.0);
  const std::int32_t g = std::min(margin, viewport_extension(vw, vh));
  const FillBox grown{saturating_sub(x0, margin), saturating_sub(y0, margin),
                      saturating_add(x1, margin), saturating_add(y1, margin)};
  const FillBox extended{saturating_sub(viewport.x0, g), saturating_sub(viewport.y0, g),
                         saturating_add(viewport.x1, g), saturating_add(viewport.y1, g)};
  LayerJob job;
  job.layer_box = box_intersect(grown, extended);
  if (job.layer_box.empty()) return std::nullopt;
  const std::uint64_t lw =
      static_cast<std::uint64_t>(std::int64_t{job.layer_box.x1} - job.layer_box.x0);
  const std::uint64_t lh =
      static_cast<std::uint64_t>(std::int64_t{job.layer_box.y1} - job.layer_box.y0);
  if (lw * lh > kMaxRenderPixels) return std::nullopt;
  job.visible_box = box_intersect(job.layer_box, viewport);
  if (job.visible_box.empty()) return std::nullopt;
  std::set<std::uint32_t> members;
  for (std::uint32_t j = run.start; j < end; ++j)
    if (list.items[j].mask_content == 1) members.insert(list.items[j].mask_slot);
  const auto kept = [&](std::uint32_t mask) { return members.contains(mask); };
  job.list.items.assign(list.items.begin() + run.start, list.items.begin() + end);
  for (DisplayItem& item : job.list.items)
    if (item.mask_state == 1 && !kept(item.mask_index)) item.mask_state = 0;
  job.list.mask_slots = list.mask_slots;
  for (MaskSlot& slot : job.list.mask_slots)
    if (slot.mask_state == 1 && !kept(slot.mask_index)) slot.mask_state = 0;
  job.list.mask_modes = list.mask_modes;
  job.list.groups = list.groups;
  job.list.groups[run.group] = DisplayGroup{};
  job.list.truncated = list.truncated;
  for (const Filter& f : filters)
    job.filters.push_back(resolve_raster_filter(f, s));
  job.params.transform = params.transform;
  job.params.transform.m[4] -= static_cast<float>(job.layer_box.x0);
  job.params.transform.m[5] -= static_cast<float>(job.layer_box.y0);
  job.params.width = static_cast<std::uint32_t>(lw);
  job.params.height = static_cast<std::uint32_t>(lh);
  job.group_mask = group_mask(group);
  job.group = run.group;
  return job;
}

PreparedFill layer_fill(const LayerJob& job, Shader shader) {
  const FillBox& v = job.visible_box;
  PreparedFill f;
  const float x0 = static_cast<float>(v.x0), y0 = static_cast<float>(v.y0);
  const float x1 = static_cast<float>(v.x1), y1 = static_cast<float>(v.y1);
  f.polylines = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
  f.masked_by = job.group_mask;
  f.chain = job.group;
  f.shader = std::move(shader);
  f.box = v;
  return f;
}

}  // namespace kestrova
