#include "geom/planar_uses.hpp"

#include <vector>

namespace kestrova {

std::optional<Path> planar_fill_union(std::span<const PlanarFillShape> shapes) {
  std::vector<PlanarInput> inputs;
  inputs.reserve(shapes.size());
  for (const PlanarFillShape& shape : shapes) {
    inputs.push_back({0u, std::nullopt, shape.path, shape.even_odd});
  }
  std::optional<PlanarOutput> out = planar_map_build(inputs, nullptr);
  if (!out) return std::nullopt;
  Path result;
  for (const PlanarPath& fill : out->fills)
    result.append(fill.path);
  return result;
}

std::optional<Path> planar_fill_inside_cutter(const Path& path, bool even_odd, const Path& cutter) {
  const PlanarInput input{0u, std::nullopt, &path, even_odd};
  std::optional<PlanarOutput> out = planar_map_build({&input, 1}, &cutter);
  if (!out) return std::nullopt;
  Path result;
  for (const PlanarPath& fill : out->fills) {
    if (fill.inside) result.append(fill.path);
  }
  return result;
}

}  // namespace kestrova
