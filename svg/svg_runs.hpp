#pragma once
// From the walk's entries to runs: which regions really cut each element,
// their combination, and consecutive elements under one region packed
// together.

#include <vector>

#include "svg/svg_records.hpp"

namespace kestrova {

inline constexpr std::size_t kSvgClippedRunLimit = 250;

std::vector<SvgImportRun> pack_svg_runs(SvgImporter& importer);

// The path cut to the inside of a convex polygon (curves are flattened
// first); empty when nothing of it lies inside.
Path clip_shapes_to_path(const Path& path, std::span<const Vec2> polygon);

}  // namespace kestrova
