#include "svg/svg_records.hpp"

#include <cmath>

#include "base/utf8.hpp"
#include "libs/svg/svg_length.hpp"
#include "libs/svg/svg_tree.hpp"

namespace kestrova {

namespace {
constexpr int kIndexDepth = 64;
constexpr std::size_t kNameChars = 128;
}  // namespace

bool SvgImporter::spend(std::uint64_t units) {
  if (out_of_work) return false;
  work += units;
  if (work <= kSvgImportWorkBudget) return true;
  out_of_work = true;
  add_import_note(notes, svg_note::kTooComplex);
  return false;
}

void build_id_index(const SvgNode& element,
                    std::unordered_map<std::string_view, const SvgNode*>& index, int depth) {
  if (depth > kIndexDepth) return;
  if (const auto id = svg_attr(element, "id")) index.emplace(*id, &element);
  for (const SvgNode& child : element.children)
    build_id_index(child, index, depth + 1);
}

std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string element_name(const SvgNode& element) {
  const auto id = svg_attr(element, "id");
  if (!id) return {};
  return std::string(utf8_truncate(*id, kNameChars));
}

std::optional<float> parse_finite_length(std::optional<std::string_view> text,
                                         double percent_base) {
  if (!text) return std::nullopt;
  const auto v = parse_svg_length(*text, percent_base);
  if (!v) return std::nullopt;
  const auto f = static_cast<float>(*v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<std::string_view> svg_href(const SvgNode& element) {
  auto ref = svg_attr(element, "href");
  if (!ref) ref = svg_attr(element, "xlink:href");
  if (!ref) return std::nullopt;
  std::string_view id = *ref;
  while (id.starts_with('#'))
    id.remove_prefix(1);
  return id;
}

}  // namespace kestrova
