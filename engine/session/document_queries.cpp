#include "engine/session/document_queries.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/item_names.hpp"
#include "geom/cubic_contour.hpp"

namespace kestrova {

std::size_t count_keyframes_before(std::span<const Shared<Keyframe>> keyframes, std::size_t first,
                                   std::uint32_t frame) {
  std::size_t count = 0;
  for (std::size_t i = first; i < keyframes.size() && keyframes[i]->start < frame; ++i)
    ++count;
  return count;
}

std::unordered_map<std::uint64_t, std::uint32_t> graphic_symbol_lengths(
    std::span<const Shared<Symbol>> symbols) {
  std::unordered_map<std::uint64_t, std::uint32_t> lengths;
  for (const Shared<Symbol>& symbol : symbols) {
    if (symbol->kind != SymbolKind::Graphic) continue;
    std::uint32_t length = 1;
    for (const Shared<Layer>& layer : symbol->timeline.layers) {
      if (layer->keyframes.empty()) continue;
      const Keyframe& last = *layer->keyframes.back();
      length =
          std::max(length, saturating_add(last.start, std::max<std::uint32_t>(last.duration, 1)));
    }
    lengths[symbol->id] = length;
  }
  return lengths;
}

KeyframeContentCounts keyframe_content_counts(std::span<const Shared<Layer>> layers) {
  KeyframeContentCounts counts;
  for (const Shared<Layer>& layer : layers) {
    for (const Shared<Keyframe>& kf : layer->keyframes) {
      if (!kf->elements.empty()) ++counts.keyframes_with_elements;
      counts.elements += kf->elements.size();
    }
  }
  return counts;
}

bool name_taken_by_other(std::span<const Shared<DataTable>> tables, std::uint64_t id,
                         std::string_view name) {
  const std::string wanted = fold_name_case(name);
  return std::ranges::any_of(tables, [&](const Shared<DataTable>& table) {
    return table->id != id && fold_name_case(table->name) == wanted;
  });
}

bool all_layers_keyed_at(std::span<const std::uint64_t> ids, std::span<const Shared<Layer>> layers,
                         std::uint32_t frame) {
  return std::ranges::all_of(ids, [&](std::uint64_t id) {
    const auto layer =
        std::ranges::find_if(layers, [id](const Shared<Layer>& l) { return l->id == id; });
    if (layer == layers.end()) return false;
    return std::ranges::any_of((*layer)->keyframes,
                               [frame](const Shared<Keyframe>& k) { return k->start == frame; });
  });
}

bool folder_has_frame_files(std::span<const std::filesystem::path> paths, std::string_view ending) {
  constexpr std::string_view kPrefix = "frame_";
  return std::ranges::any_of(paths, [&](const std::filesystem::path& path) {
    const std::filesystem::path file = path.filename();
    if (file.empty()) return false;
    const std::string name = utf8_repaired(file.string());
    return name.size() >= kPrefix.size() && name.starts_with(kPrefix) && name.ends_with(ending);
  });
}

bool any_id_missing(std::span<const std::uint64_t> ids, const std::set<std::uint64_t>& set) {
  return std::ranges::any_of(ids, [&](std::uint64_t id) { return !set.contains(id); });
}

bool point_near_anchor(std::span<const std::vector<CubicContour>> outlines, float x, float y) {
  // Differences taken in 64 bits and hypot's own scaling: huge or tiny
  // differences neither overflow nor underflow.
  const auto near = [&](Vec2 p) {
    const double d = std::hypot(static_cast<double>(p.x) - x, static_cast<double>(p.y) - y);
    return d <= kNearAnchor;
  };
  for (const std::vector<CubicContour>& contours : outlines) {
    for (const CubicContour& contour : contours) {
      if (contour.segments.empty()) continue;
      if (near(contour.start)) return true;
      for (const CubicSeg& seg : contour.segments) {
        if (near(seg.end)) return true;
      }
    }
  }
  return false;
}

bool lowercase_name_equals(std::string_view name, std::string_view lower) {
  return fold_name_case(name) == lower;
}

}  // namespace kestrova
