#include "engine/commands/raw_points.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "geom/anchor_edit.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kCloseGap = 0.001f;
constexpr float kNear = 0.2f;
constexpr double kCell = 0.2;

bool near(Vec2 a, Vec2 b, float limit) {
  return vec2_length(a.x - b.x, a.y - b.y) <= limit;
}

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(Cell, Cell) = default;
};

Cell cell_of(Vec2 p) {
  return {saturating_cast<std::int64_t>(std::floor(static_cast<double>(p.x) / kCell)),
          saturating_cast<std::int64_t>(std::floor(static_cast<double>(p.y) / kCell))};
}

std::uint64_t mix(std::uint64_t h, std::int64_t v) {
  h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

struct CellHash {
  std::size_t operator()(Cell c) const noexcept { return mix(mix(0, c.x), c.y); }
};

struct HandleKey {
  Cell control;
  Cell anchor;
  friend bool operator==(const HandleKey&, const HandleKey&) = default;
};

struct HandleKeyHash {
  std::size_t operator()(const HandleKey& k) const noexcept {
    return mix(mix(mix(mix(0, k.control.x), k.control.y), k.anchor.x), k.anchor.y);
  }
};

// A LineTo back to the subpath's start before each Close whose current point
// lies more than 0.001 away from it, so every closing edge has an anchor.
Path close_with_lines(const Path& path) {
  Path out;
  out.reserve(path.size() + 4, path.points().size() + 4);
  Vec2 start;
  Vec2 current;
  for (const PathCmd cmd : path) {
    switch (cmd.tag) {
      case PathTag::MoveTo:
        start = current = cmd.p[0];
        break;
      case PathTag::Close:
        if (!near(current, start, kCloseGap)) out.line_to(start);
        current = start;
        break;
      default:
        current = cmd.end();
        break;
    }
    out.push(cmd);
  }
  return out;
}

// Start, both controls and end of a curve command as a cubic; a QuadTo is
// raised to its equivalent cubic.
std::optional<CubicPoints> curve_points(const PathCmd& cmd, Vec2 start) {
  if (cmd.tag == PathTag::CubicTo) return CubicPoints{start, cmd.p[0], cmd.p[1], cmd.p[2]};
  if (cmd.tag != PathTag::QuadTo) return std::nullopt;
  const Vec2 q = cmd.p[0];
  const Vec2 end = cmd.p[1];
  constexpr float kTwoThirds = 2.0f / 3.0f;
  return CubicPoints{start, start + (q - start) * kTwoThirds, end + (q - end) * kTwoThirds, end};
}

class RawCollector {
 public:
  void add_shape(const Element& element, const Path& source) {
    const Path path = close_with_lines(source);
    add_anchors(element, path);
    add_handles(element, path);
  }

  RawPointMap take() { return std::move(map_); }

 private:
  void add_anchors(const Element& element, const Path& path) {
    for (const auto& [index, point] : path_indexed_end_points(path)) {
      if (map_.anchors.size() >= kMaxRawAnchors) return;
      // The MoveTo stands for the end of a closed subpath's last command.
      const bool before_close = index + 1 < path.size() && path.tag(index + 1) == PathTag::Close;
      if (before_close && path.tag(index) != PathTag::MoveTo &&
          subpath_closed_end(path, index).closed) {
        continue;
      }
      const Vec2 p = element.transform.apply(point);
      const Cell cell = cell_of(p);
      if (anchor_listed(p, cell)) continue;
      anchor_cells_[cell].push_back(static_cast<std::uint32_t>(map_.anchors.size()));
      map_.anchors.push_back(p);
    }
  }

  bool anchor_listed(Vec2 p, Cell cell) const {
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto found =
            anchor_cells_.find(Cell{saturating_add(cell.x, dx), saturating_add(cell.y, dy)});
        if (found == anchor_cells_.end()) continue;
        for (std::uint32_t i : found->second) {
          if (near(map_.anchors[i], p, kNear)) return true;
        }
      }
    }
    return false;
  }

  void add_handles(const Element& element, const Path& path) {
    const Affine& t = element.transform;
    Vec2 subpath_start;
    Vec2 current;
    for (auto it = path.begin(); it != path.end() && it.index() < kMaxRawHandleCommands; ++it) {
      const PathCmd cmd = *it;
      if (const std::optional<CubicPoints> curve = curve_points(cmd, current)) {
        const std::uint64_t index = it.index();
        add_handle(RawHandle{t.apply((*curve)[1]), t.apply((*curve)[0]), element.id, index, 1});
        add_handle(RawHandle{t.apply((*curve)[2]), t.apply((*curve)[3]), element.id, index, 2});
      }
      if (cmd.tag == PathTag::MoveTo) subpath_start = cmd.p[0];
      current = cmd.tag == PathTag::Close ? subpath_start : cmd.end();
    }
  }

  void add_handle(const RawHandle& handle) {
    if (near(handle.control, handle.anchor, kNear)) return;
    if (map_.handles.size() >= kMaxRawHandles) return;
    std::vector<std::uint32_t>& bucket =
        handle_keys_[HandleKey{cell_of(handle.control), cell_of(handle.anchor)}];
    for (std::uint32_t i : bucket) {
      const RawHandle& other = map_.handles[i];
      if (near(other.control, handle.control, kNear) && near(other.anchor, handle.anchor, kNear)) {
        return;
      }
    }
    bucket.push_back(static_cast<std::uint32_t>(map_.handles.size()));
    map_.handles.push_back(handle);
  }

  RawPointMap map_;
  std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> anchor_cells_;
  std::unordered_map<HandleKey, std::vector<std::uint32_t>, HandleKeyHash> handle_keys_;
};

}  // namespace

RawPointMap raw_points_in(std::span<const Shared<Element>> elements,
                          std::span<const std::uint64_t> ids) {
  const std::unordered_set<std::uint64_t> wanted(ids.begin(), ids.end());
  RawCollector collector;
  for (const Shared<Element>& slot : elements) {
    if (!slot || !wanted.contains(slot->id)) continue;
    const auto* shape = std::get_if<Shape>(&slot->kind);
    if (!shape || !shape->merge || !shape->path) continue;
    collector.add_shape(*slot, *shape->path);
  }
  return collector.take();
}

RawPointMap raw_points_of(const Engine& engine, std::span<const std::uint64_t> ids) {
  if (ids.empty() || engine.layer == 0) return {};
  const std::vector<Shared<Element>> elements = layer_elements_now(engine, engine.layer);
  return raw_points_in(elements, ids);
}

}  // namespace kestrova
