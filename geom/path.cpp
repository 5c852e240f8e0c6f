#include "geom/path.hpp"

#include <algorithm>

namespace kestrova {

bool operator==(const PathCmd& a, const PathCmd& b) {
  if (a.tag != b.tag) return false;
  for (int k = 0; k < a.point_count(); ++k) {
    if (!(a.p[k] == b.p[k])) return false;
  }
  return true;
}

Path::Path(std::initializer_list<PathCmd> cmds) {
  for (const PathCmd& c : cmds)
    push(c);
}

std::size_t Path::point_index(std::size_t i) const {
  const std::size_t block = i >> kBlockShift;
  if (block >= block_points_.size()) return points_.size();  // i == size()
  std::size_t point = block_points_[block];
  for (std::size_t k = block << kBlockShift; k < i; ++k) {
    point += static_cast<std::size_t>(path_tag_points(tags_[k]));
  }
  return point;
}

PathCmd Path::cmd_at(std::size_t i, std::size_t point) const {
  PathCmd c;
  c.tag = tags_[i];
  const int n = path_tag_points(c.tag);
  for (int k = 0; k < n; ++k)
    c.p[k] = points_[point + static_cast<std::size_t>(k)];
  return c;
}

void Path::reserve(std::size_t cmds, std::size_t points) {
  tags_.reserve(cmds);
  points_.reserve(points);
  block_points_.reserve((cmds >> kBlockShift) + 1);
}

void Path::clear() {
  tags_.clear();
  points_.clear();
  block_points_.clear();
}

void Path::push(const PathCmd& cmd) {
  if ((tags_.size() & ((std::size_t{1} << kBlockShift) - 1)) == 0) {
    block_points_.push_back(static_cast<std::uint32_t>(points_.size()));
  }
  tags_.push_back(cmd.tag);
  // A plain loop: the range insert's generic path costs more than the copy.
  for (int k = 0, n = cmd.point_count(); k < n; ++k)
    points_.push_back(cmd.p[k]);
}

void Path::pop_back() {
  const int n = path_tag_points(tags_.back());
  tags_.pop_back();
  points_.resize(points_.size() - static_cast<std::size_t>(n));
  block_points_.resize((tags_.size() + (std::size_t{1} << kBlockShift) - 1) >> kBlockShift);
}

void Path::rebuild_blocks_from(std::size_t cmd) {
  std::size_t block = cmd >> kBlockShift;
  const std::size_t blocks = (tags_.size() + (std::size_t{1} << kBlockShift) - 1) >> kBlockShift;
  block_points_.resize(blocks);
  if (block >= blocks) return;
  std::size_t k = block << kBlockShift;
  std::size_t point = block == 0 ? 0 : block_points_[block - 1];
  if (block > 0) {
    for (std::size_t j = (block - 1) << kBlockShift; j < k; ++j) {
      point += static_cast<std::size_t>(path_tag_points(tags_[j]));
    }
  }
  for (; k < tags_.size(); ++k) {
    if ((k & ((std::size_t{1} << kBlockShift) - 1)) == 0) {
      block_points_[k >> kBlockShift] = static_cast<std::uint32_t>(point);
    }
    point += static_cast<std::size_t>(path_tag_points(tags_[k]));
  }
}

void Path::set(std::size_t i, const PathCmd& cmd) {
  const std::size_t at = point_index(i);
  const auto old_n = static_cast<std::size_t>(path_tag_points(tags_[i]));
  const auto new_n = static_cast<std::size_t>(cmd.point_count());
  tags_[i] = cmd.tag;
  if (old_n == new_n) {
    std::copy(cmd.p, cmd.p + new_n, points_.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  const auto pos = points_.begin() + static_cast<std::ptrdiff_t>(at);
  points_.erase(pos, pos + static_cast<std::ptrdiff_t>(old_n));
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(at), cmd.p, cmd.p + new_n);
  rebuild_blocks_from(i + 1);
}

void Path::insert(std::size_t i, const PathCmd& cmd) {
  if (i == tags_.size()) {
    push(cmd);
    return;
  }
  const std::size_t at = point_index(i);
  tags_.insert(tags_.begin() + static_cast<std::ptrdiff_t>(i), cmd.tag);
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(at), cmd.p,
                 cmd.p + cmd.point_count());
  rebuild_blocks_from(i);
}

void Path::erase(std::size_t first, std::size_t last) {
  if (first >= last) return;
  const std::size_t p0 = point_index(first);
  const std::size_t p1 = point_index(last);
  tags_.erase(tags_.begin() + static_cast<std::ptrdiff_t>(first),
              tags_.begin() + static_cast<std::ptrdiff_t>(last));
  points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(p0),
                points_.begin() + static_cast<std::ptrdiff_t>(p1));
  rebuild_blocks_from(first);
}

void Path::append(const Path& other) {
  if (&other == this) {
    const Path copy = other;  // a vector may not insert a range of itself
    append(copy);
    return;
  }
  const std::size_t first = tags_.size();
  tags_.insert(tags_.end(), other.tags_.begin(), other.tags_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
  rebuild_blocks_from(first);
}

bool operator==(const Path& a, const Path& b) {
  return a.tags_ == b.tags_ && a.points_ == b.points_;
}

std::size_t Path::heap_bytes() const {
  return tags_.capacity() * sizeof(PathTag) + points_.capacity() * sizeof(Vec2) +
         block_points_.capacity() * sizeof(std::uint32_t);
}

Path path_transform(const Path& path, const Affine& a) {
  Path out = path;
  for (Vec2& p : out.points_mut())
    p = a.apply(p);
  return out;
}

Rect path_bounds(const Path& path) {
  Rect r;
  for (Vec2 p : path.points())
    r.add(p);
  return r;
}

std::optional<Path> path_lerp(const Path& a, const Path& b, float t) {
  if (a.size() != b.size()) return std::nullopt;
  if (!std::equal(a.tags().begin(), a.tags().end(), b.tags().begin())) return std::nullopt;
  Path out = a;
  const std::span<const Vec2> pb = b.points();
  const std::span<Vec2> po = out.points_mut();
  for (std::size_t i = 0; i < po.size(); ++i) {
    po[i] = {po[i].x + (pb[i].x - po[i].x) * t, po[i].y + (pb[i].y - po[i].y) * t};
  }
  return out;
}

}  // namespace kestrova
