#pragma once
// The element walk: an SVG element tree flattened into imported elements
// in drawing coordinates, each with the clip and mask regions over it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct SvgImporter;
struct SvgNode;
struct SvgStyle;
struct ImportedElement;
struct ClippedElement;

inline constexpr int kSvgWalkDepth = 64;
inline constexpr std::size_t kSvgWalkOutput = 200'000;
inline constexpr std::uint64_t kSvgWalkElements = 2'000'000;
inline constexpr int kSvgReferenceDepth = 16;

void walk_svg_element(SvgImporter& importer, const SvgNode& element, const Affine& transform,
                      const SvgStyle& parent_style, float opacity, int depth, int reference_depth);

// In drawing coordinates; empty when the element has no artwork.
Rect imported_element_bounds(const ImportedElement& element);

// The box of the entries' artwork in the user space under `transform`, or
// none when there is nothing to measure or the transform cannot be inverted.
std::optional<Rect> elements_bounds(std::span<const ClippedElement> entries,
                                    const Affine& transform);

}  // namespace kestrova

namespace kestrova {
// The inverse of `a`, none when its determinant is below 1e-12 in magnitude
// or the inverse is not finite.
std::optional<Affine> svg_checked_inverse(const Affine& a);
}  // namespace kestrova
