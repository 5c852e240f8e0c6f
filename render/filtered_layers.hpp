#pragma once
// Stretches of items under a filtered group, each drawn into an offscreen
// layer, filtered and shown as one fill in the group's place.

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/display_list.hpp"
#include "render/filters.hpp"
#include "render/pixmap.hpp"
#include "render/prepared_fill.hpp"

namespace kestrova {

struct FilteredRun {
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // exclusive
  std::uint32_t group = 0;
  friend bool operator==(const FilteredRun&, const FilteredRun&) = default;
};

struct LayerJob {
  DisplayList list;
  std::vector<RasterFilter> filters;
  FillBox layer_box;
  RenderParams params;
  std::optional<std::uint32_t> group_mask;
  FillBox visible_box;
  std::uint32_t group = 0;
};

std::vector<FilteredRun> filtered_runs(const DisplayList& list);

// The viewport is (0, 0, width, height) of the output being prepared.
std::optional<LayerJob> plan_filtered_layer(const DisplayList& list, const FilteredRun& run,
                                            const RenderParams& params, const FillBox& viewport);

PreparedFill layer_fill(const LayerJob& job, Shader shader);

// The widest border e by which a vw × vh viewport can grow on every side and
// stay within the pixel limit.
std::int32_t viewport_extension(double vw, double vh);

// Filter reach F of a group's filters at view scale s, in pixels.
float filter_reach(const std::vector<Filter>& filters, float scale);

// How far an item's stroke reaches in its own units, plus 1.
float stroke_reach(const DisplayItem& item);

GroupChains group_chains(std::span<const DisplayGroup> groups);

}  // namespace kestrova
