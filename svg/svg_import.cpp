#include "svg/svg_import.hpp"

#include <algorithm>

#include "libs/svg/svg_guards.hpp"
#include "libs/svg/svg_source.hpp"
#include "libs/svg/svg_tree.hpp"
#include "libs/svg/view_box.hpp"
#include "svg/svg_clip.hpp"
#include "svg/svg_runs.hpp"
#include "svg/svg_style.hpp"
#include "svg/svg_walk.hpp"

namespace kestrova {
namespace {

using Error = SvgImportError;

std::unexpected<Error> source_error(SvgSourceError e) {
  return std::unexpected(Error{Error::Kind::Source, {}, {}, std::move(e)});
}

// Steps that may refuse the drawing: decoding, the raw-text guards, the tree.
std::expected<SvgTree, Error> read_tree(std::string_view bytes) {
  auto text = decode_svg_source(bytes, kSvgSourceLimit);
  if (!text) return source_error({SvgSourceError::Kind::Decode, text.error(), 0});
  if (svg_entity_guard(*text, kSvgEntityBudget)) {
    return source_error({SvgSourceError::Kind::EntitiesTooLarge, {}, 0});
  }
  if (svg_attribute_guard(*text, kSvgAttributesPerTag, kSvgAttributeSquares)) {
    return source_error({SvgSourceError::Kind::TooManyAttributes, {}, kSvgAttributesPerTag});
  }
  if (svg_nesting_guard(*text, kSvgNestingLimit)) {
    return source_error({SvgSourceError::Kind::TooDeep, {}, kSvgNestingLimit});
  }
  auto tree = svg_parse_xml_tree(*text);
  if (!tree) return std::unexpected(Error{Error::Kind::Xml, tree.error(), {}, {}});
  return std::move(*tree);
}

}  // namespace

std::expected<SvgImport, SvgImportError> import_svg(std::string_view bytes,
                                                    const FontCatalogue* fonts) {
  auto tree = read_tree(bytes);
  if (!tree) return std::unexpected(std::move(tree.error()));
  const SvgNode& root = tree->root();
  if (local_name(root.name) != "svg") {
    return std::unexpected(Error{Error::Kind::NotSvg, {}, std::string(root.name), {}});
  }
  SvgImporter im;
  im.fonts = fonts;
  // Most elements of a drawing become one entry each.
  im.output.reserve(std::min<std::uint64_t>(tree->node_count(), kSvgWalkOutput));
  build_id_index(root, im.ids, 0);
  const SvgRootViewport viewport =
      svg_root_viewport(svg_attr(root, "viewBox"), svg_attr(root, "width"),
                        svg_attr(root, "height"), svg_attr(root, "preserveAspectRatio"));
  im.viewport_width = viewport.base_width;
  im.viewport_height = viewport.base_height;
  Affine root_transform = Affine::identity();
  if (!svg_transform_to_affine(viewport.transform, root_transform))
    root_transform = Affine::identity();
  const SvgStyle root_style = resolve_svg_style(svg_initial_style(), root, im.notes);
  for (const SvgNode& child : root.children) {
    walk_svg_element(im, child, root_transform, root_style, 1, 1, 0);
  }
  SvgImport result;
  result.runs = pack_svg_runs(im);
  result.fallback_family = std::move(im.fallback_family);
  result.notes = std::move(im.notes);
  result.missing_fonts = std::move(im.missing_fonts);
  result.width = viewport.width;
  result.height = viewport.height;
  return result;
}

std::string svg_import_summary(const SvgImport& r) {
  if (r.notes.empty() && r.missing_fonts.empty()) return "Imported everything in the drawing.";
  std::string out = "Imported.";
  if (!r.notes.empty()) {
    out += " Not yet supported: ";
    bool first = true;
    for (const auto& [text, count] : r.notes) {
      out += (first ? "" : ", ") + std::to_string(count) + " " + text;
      first = false;
    }
    out += ".";
  }
  if (!r.missing_fonts.empty()) {
    out += " Fonts not on this computer";
    if (r.fallback_family) out += ", drawn in " + *r.fallback_family;
    out += ": ";
    bool first = true;
    for (const std::string& name : r.missing_fonts) {
      out += (first ? "" : ", ") + name;
      first = false;
    }
    out += ".";
  }
  return out;
}

}  // namespace kestrova
