#pragma once
// Clip paths and masks as shared regions over the elements they cut.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svg/svg_records.hpp"

namespace kestrova {

inline constexpr std::size_t kSvgReferenceStack = 8;

// None when the id names no clipPath; else its groups (possibly none).
std::optional<std::vector<ClipGroupRef>> import_clip_path(SvgImporter& importer,
                                                          std::string_view id,
                                                          const Affine& transform,
                                                          const std::optional<Rect>& box);
// None when the id names no mask; else the content and area groups.
std::optional<std::vector<ClipGroupRef>> import_mask(SvgImporter& importer, std::string_view id,
                                                     const Affine& transform,
                                                     const std::optional<Rect>& box, int depth);

ClipGroupRef make_clip_group(std::string key, std::string_view name,
                             std::vector<ImportedElement> shapes);
ClipGroupRef make_mask_group(std::string key, std::string_view name,
                             std::vector<ImportedElement> shapes, std::uint8_t mode);

// Key pieces: an element's identity and values written so that different
// 32-bit values always differ.
std::string svg_key_identity(const void* element);
std::string svg_key_affine(const Affine& a);
std::string svg_key_rect(const Rect& r);

// The initial style the root's parent and every clip path and mask start from.
struct SvgStyle;
const SvgStyle& svg_initial_style();

}  // namespace kestrova
