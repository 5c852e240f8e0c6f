#include "render/prepare_frame.hpp"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>

#include "doc/display_list.hpp"
#include "render/filtered_layers.hpp"
#include "render/prepare_item.hpp"
#include "render/render_image.hpp"

namespace kestrova {
namespace {

bool soft_mask_member(const DisplayItem& item, std::span<const std::uint8_t> modes) {
  const auto m = item_mask_member(item);
  return m && *m < modes.size() && modes[*m] != 0;
}

std::vector<std::vector<PreparedFill>> prepare_items(const DisplayList& list,
                                                     const RenderParams& params,
                                                     const std::vector<char>& in_run,
                                                     std::span<const std::uint8_t> modes) {
  std::vector<std::vector<PreparedFill>> slots(list.items.size());
  const OutputRect out{params.width, params.height};
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, list.items.size()),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      for (std::size_t i = r.begin(); i != r.end(); ++i) {
                        if (in_run[i]) continue;
                        const DisplayItem& item = list.items[i];
                        slots[i] = prepare_item_fills(item, params.transform, out,
                                                      soft_mask_member(item, modes), true);
                      }
                    });
  return slots;
}

// CPU flavour when `gpu_layers` is null: each layer is rendered and filtered
// here. GPU flavour: the jobs are collected for the GPU stage.
std::optional<RenderError> add_layers(const DisplayList& list, const RenderParams& params,
                                      std::span<const FilteredRun> runs, std::uint32_t depth,
                                      std::vector<std::vector<PreparedFill>>& slots,
                                      std::vector<LayerJob>* gpu_layers) {
  const FillBox viewport{
      0, 0, static_cast<std::int32_t>(std::min<std::uint32_t>(params.width, INT32_MAX)),
      static_cast<std::int32_t>(std::min<std::uint32_t>(params.height, INT32_MAX))};
  const auto& m = params.transform.m;
  const float scale = std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2]));
  for (const FilteredRun& run : runs) {
    if (run.group >= list.groups.size()) continue;
    auto job = plan_filtered_layer(list, run, params, viewport);
    if (!job) continue;
    if (gpu_layers) {
      PreparedFill fill = layer_fill(*job, Shader::solid({}));
      fill.layer = static_cast<std::uint32_t>(gpu_layers->size());
      gpu_layers->push_back(std::move(*job));
      if (run.start < slots.size()) slots[run.start].push_back(std::move(fill));
      continue;
    }
    auto rendered = render_image_nested(job->list, job->params, depth + 1);
    if (!rendered) return rendered.error();
    Pixmap& layer = rendered->first;
    const auto& filters = list.groups[run.group].filters;
    if (filters)
      apply_filters(layer.pixels.span(), std::uint64_t{layer.width} * layer.height, layer.width,
                    layer.height, *filters, scale);
    Shader shader;
    shader.kind = ShaderKind::image;
    shader.image = std::make_shared<const FloatBuffer>(std::move(layer.pixels));
    shader.image_x0 = job->layer_box.x0;
    shader.image_y0 = job->layer_box.y0;
    shader.image_width = layer.width;
    if (run.start < slots.size()) slots[run.start].push_back(layer_fill(*job, std::move(shader)));
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::optional<std::uint32_t>> mask_parents_of(const DisplayList& list) {
  std::vector<std::optional<std::uint32_t>> parents;
  parents.reserve(list.mask_slots.size());
  for (const MaskSlot& s : list.mask_slots)
    parents.push_back(s.mask_state == 1 ? std::optional(s.mask_index) : std::nullopt);
  return parents;
}

std::vector<std::uint8_t> mask_modes_of(const DisplayList& list) {
  std::vector<std::uint8_t> modes;
  modes.reserve(list.mask_modes.size());
  for (MaskMode m : list.mask_modes)
    modes.push_back(static_cast<std::uint8_t>(m));
  return modes;
}

MaskTable build_mask_table(std::span<const std::optional<std::uint32_t>> parents,
                           std::span<const std::uint8_t> modes, std::vector<PreparedFill> artwork) {
  const std::size_t n = parents.size();
  MaskTable t;
  t.parents.resize(n);
  t.modes.resize(n, 0);
  t.artwork.resize(n);
  t.boxes.resize(n);
  for (std::size_t k = 0; k < n && k < modes.size(); ++k)
    t.modes[k] = modes[k];
  for (PreparedFill& f : artwork)
    if (f.mask_member && *f.mask_member < n) t.artwork[*f.mask_member].push_back(std::move(f));
  for (std::uint32_t k = 0; k < n; ++k) {
    FillBox box;
    bool first = true;
    for (const PreparedFill& f : t.artwork[k]) {
      if (first || box.empty()) {
        box = f.box;
      } else if (!f.box.empty()) {
        box = {std::min(box.x0, f.box.x0), std::min(box.y0, f.box.y0), std::max(box.x1, f.box.x1),
               std::max(box.y1, f.box.y1)};
      }
      first = false;
    }
    if (const auto& p = parents[k]) {
      if (*p < k) {
        box = box_intersect(box, t.boxes[*p]);
        t.parents[k] = *p;
      } else {
        box = {};
      }
    }
    t.boxes[k] = box;
  }
  return t;
}

namespace {

std::expected<CpuFrame, RenderError> prepare_frame(const DisplayList& list,
                                                   const RenderParams& params, std::uint32_t depth,
                                                   std::vector<LayerJob>* gpu_layers) {
  std::vector<FilteredRun> runs;
  if (depth < kMaxFilterDepth) runs = filtered_runs(list);
  std::vector<char> in_run(list.items.size(), 0);
  for (const FilteredRun& run : runs)
    for (std::size_t j = run.start; j < std::min<std::size_t>(run.end, in_run.size()); ++j)
      in_run[j] = 1;
  const std::vector<std::uint8_t> modes = mask_modes_of(list);
  auto slots = prepare_items(list, params, in_run, modes);
  if (auto error = add_layers(list, params, runs, depth, slots, gpu_layers))
    return std::unexpected(*error);
  CpuFrame frame;
  std::vector<PreparedFill> artwork;
  std::size_t total = 0;
  for (const auto& slot : slots)
    total += slot.size();
  frame.draws.reserve(total);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].empty() && !in_run[i]) ++frame.stats.culled;
    for (PreparedFill& f : slots[i])
      (f.mask_member ? artwork : frame.draws).push_back(std::move(f));
  }
  slots.clear();
  frame.masks = build_mask_table(mask_parents_of(list), modes, std::move(artwork));
  std::erase_if(frame.draws, [&](PreparedFill& f) {
    if (!f.masked_by) return false;
    const FillBox mbox =
        *f.masked_by < frame.masks.boxes.size() ? frame.masks.boxes[*f.masked_by] : FillBox{};
    f.box = box_intersect(f.box, mbox);
    return f.box.empty();
  });
  frame.stats.items = list.items.size();
  frame.stats.fills = frame.draws.size();
  for (const PreparedFill& f : frame.draws) {
    for (const auto& line : f.polylines)
      frame.stats.points += line.size();
    frame.stats.area +=
        static_cast<std::uint64_t>(std::max(std::int64_t{f.box.x1} - f.box.x0, std::int64_t{0})) *
        static_cast<std::uint64_t>(std::max(std::int64_t{f.box.y1} - f.box.y0, std::int64_t{0}));
  }
  frame.chains = group_chains(list.groups);
  return frame;
}

}  // namespace

std::expected<CpuFrame, RenderError> prepare_cpu_frame(const DisplayList& list,
                                                       const RenderParams& params,
                                                       std::uint32_t depth) {
  return prepare_frame(list, params, depth, nullptr);
}

PreparedFrame::PreparedFrame() = default;
PreparedFrame::PreparedFrame(PreparedFrame&&) noexcept = default;
PreparedFrame& PreparedFrame::operator=(PreparedFrame&&) noexcept = default;
PreparedFrame::~PreparedFrame() = default;

PreparedFrame prepare_display_list(const DisplayList& list, const RenderParams& params) {
  PreparedFrame out;
  auto frame = prepare_frame(list, params, 0, &out.layers);
  if (!frame) return out;  // the GPU flavour renders nothing, so it cannot fail
  out.fills = std::move(frame->draws);
  for (PreparedFill& f : out.fills)
    f.mask_member.reset();
  out.masks = std::move(frame->masks);
  for (auto& art : out.masks.artwork)
    for (PreparedFill& f : art)
      f.mask_member.reset();
  const std::size_t groups = std::min(list.groups.size(), frame->chains.size());
  for (std::size_t i = 0; i < groups; ++i) {
    const float o = list.groups[i].opacity;
    out.groups.push_back({std::move(frame->chains[i]),
                          std::isfinite(o) ? std::clamp(o, 0.0f, 1.0f) : 1.0f,
                          static_cast<std::uint8_t>(list.groups[i].blend)});
  }
  out.stats = frame->stats;
  return out;
}

}  // namespace kestrova
