#pragma once
// A display list turned into flat device-space data for the band
// compositor: fills in painting order, the mask table, group chains, counts.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "render/pixmap.hpp"
#include "render/prepared_fill.hpp"

namespace kestrova {

struct DisplayList;
struct MaskSlot;

// Filtered groups nested deeper than this draw unfiltered: each level is a
// nested render, and an unbounded chain would exhaust memory or the stack.
inline constexpr std::uint32_t kMaxFilterDepth = 8;

struct CpuFrame {
  std::vector<PreparedFill> draws;
  MaskTable masks;
  GroupChains chains;
  RenderStats stats;
};

struct GroupInfo {
  std::vector<std::uint32_t> chain;
  float opacity = 1;  // clamped to 0..1; not finite: 1
  std::uint8_t blend = 0;
};

struct LayerJob;

// The GPU stage's input: filtered layers stay unrendered jobs, and the fill
// that shows layer k carries `layer` k and an all-zero solid shader.
struct PreparedFrame {
  std::vector<PreparedFill> fills;
  MaskTable masks;
  std::vector<GroupInfo> groups;
  std::vector<LayerJob> layers;
  RenderStats stats;
  PreparedFrame();
  PreparedFrame(PreparedFrame&&) noexcept;
  PreparedFrame& operator=(PreparedFrame&&) noexcept;
  ~PreparedFrame();
};

// Never fails; only the transform and size of the parameters are used.
PreparedFrame prepare_display_list(const DisplayList& list, const RenderParams& params);

std::expected<CpuFrame, RenderError> prepare_cpu_frame(const DisplayList& list,
                                                       const RenderParams& params,
                                                       std::uint32_t depth);

MaskTable build_mask_table(std::span<const std::optional<std::uint32_t>> parents,
                           std::span<const std::uint8_t> modes, std::vector<PreparedFill> artwork);

// The parents of a display list's masks, and their mode bytes.
std::vector<std::optional<std::uint32_t>> mask_parents_of(const DisplayList& list);
std::vector<std::uint8_t> mask_modes_of(const DisplayList& list);

}  // namespace kestrova
