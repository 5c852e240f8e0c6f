#pragma once
// One display item turned into device-space fills: culling, flattening,
// shaders, stroke outlines, hairlines, warped bitmaps and trimming.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/flatten.hpp"
#include "render/prepared_fill.hpp"

namespace kestrova {

struct DisplayItem;

struct OutputRect {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The references a fill record carries from its item.
struct FillRefs {
  std::optional<std::uint32_t> masked_by;
  std::optional<std::uint32_t> mask_member;
  std::optional<std::uint32_t> chain;
};

std::vector<PreparedFill> prepare_item_fills(const DisplayItem& item, const Affine& view,
                                             OutputRect out, bool soft_mask_artwork, bool trim);

// Appends a record unless the shader is an invisible solid or the box is
// empty.
void push_fill(std::vector<PreparedFill>& fills, std::vector<std::vector<Vec2>> polylines,
               Shader shader, bool even_odd, const FillRefs& refs, OutputRect out, bool trim);

bool covers_output(const Path& path, const Affine& t, OutputRect out);
std::vector<Polyline> flatten_covering(const Path& path, const Affine& t, OutputRect out,
                                       float margin);
std::optional<FillBox> polylines_box(std::span<const std::vector<Vec2>> polylines, OutputRect out);
std::optional<FillBox> hairline_box(std::span<const std::vector<Vec2>> polylines, OutputRect out);

// How far the item's paint reaches beyond its path, in its own units, plus 1.
float item_margin(const DisplayItem& item);

std::optional<std::uint32_t> item_masked_by(const DisplayItem& item);
std::optional<std::uint32_t> item_mask_member(const DisplayItem& item);

}  // namespace kestrova
