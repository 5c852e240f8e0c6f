#pragma once
// Paths: ordered lists of MoveTo, LineTo, QuadTo, CubicTo and Close commands
// with absolute 32-bit float points.
//
// Storage is two flat arrays, one tag byte per command and the points of all
// commands in order, so a path of lines costs 9 bytes a command instead of a
// fixed 28, and whole-path maps (transform, bounds) run over one point array.
// Command i's first point is found through a start index kept every 32
// commands, so random access stays O(1).
//
// The current point is the end point of the last command; after Close it is
// the point of the MoveTo that began the subpath. A path may hold non-finite
// coordinates; each operation says what it does with them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

enum class PathTag : std::uint8_t { MoveTo = 0, LineTo = 1, QuadTo = 2, CubicTo = 3, Close = 4 };

// Points a command of this tag names (its stored arity in points).
constexpr int path_tag_points(PathTag t) {
  constexpr int kCounts[] = {1, 1, 2, 3, 0};
  return kCounts[static_cast<int>(t)];
}

// One command as a value: a tag and room for three points, of which only
// those the tag names are meaningful.
struct PathCmd {
  PathTag tag = PathTag::Close;
  Vec2 p[3]{};

  static constexpr PathCmd move_to(Vec2 p0);
  static constexpr PathCmd line_to(Vec2 p0);
  static constexpr PathCmd quad_to(Vec2 c, Vec2 e);
  static constexpr PathCmd cubic_to(Vec2 c1, Vec2 c2, Vec2 e);
  static constexpr PathCmd close();

  constexpr int point_count() const { return path_tag_points(tag); }
  // The last point the command names; Close names none and answers (0, 0).
  constexpr Vec2 end() const { return tag == PathTag::Close ? Vec2{} : p[point_count() - 1]; }

  // Equal tags and equal used points (float ==, so NaN is never equal).
  friend bool operator==(const PathCmd& a, const PathCmd& b);
};

// Defined after the class: its default member initialisers must be complete
// before an aggregate of it can be built.
constexpr PathCmd PathCmd::move_to(Vec2 p0) {
  return {PathTag::MoveTo, {p0, {}, {}}};
}
constexpr PathCmd PathCmd::line_to(Vec2 p0) {
  return {PathTag::LineTo, {p0, {}, {}}};
}
constexpr PathCmd PathCmd::quad_to(Vec2 c, Vec2 e) {
  return {PathTag::QuadTo, {c, e, {}}};
}
constexpr PathCmd PathCmd::cubic_to(Vec2 c1, Vec2 c2, Vec2 e) {
  return {PathTag::CubicTo, {c1, c2, e}};
}
constexpr PathCmd PathCmd::close() {
  return {PathTag::Close, {}};
}

class Path {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PathCmd;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PathCmd;

    iterator() = default;
    PathCmd operator*() const { return path_->cmd_at(cmd_, point_); }
    iterator& operator++() {
      point_ += static_cast<std::size_t>(path_tag_points(path_->tags_[cmd_]));
      ++cmd_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.cmd_ == b.cmd_; }
    std::size_t index() const { return cmd_; }

   private:
    friend class Path;
    iterator(const Path* path, std::size_t cmd, std::size_t point)
        : path_(path), cmd_(cmd), point_(point) {}
    const Path* path_ = nullptr;
    std::size_t cmd_ = 0;
    std::size_t point_ = 0;
  };

  Path() = default;
  Path(std::initializer_list<PathCmd> cmds);

  std::size_t size() const { return tags_.size(); }
  bool empty() const { return tags_.empty(); }
  PathTag tag(std::size_t i) const { return tags_[i]; }
  PathCmd operator[](std::size_t i) const { return cmd_at(i, point_index(i)); }
  PathCmd back() const { return (*this)[size() - 1]; }

  std::span<const PathTag> tags() const { return tags_; }
  // Every point of every command, in command order.
  std::span<const Vec2> points() const { return points_; }
  // In-place access to the points; the commands and their arity stay fixed.
  std::span<Vec2> points_mut() { return points_; }
  // Index into points() of command i's first point (or where it would be).
  std::size_t point_index(std::size_t i) const;

  iterator begin() const { return {this, 0, 0}; }
  iterator end() const { return {this, tags_.size(), points_.size()}; }

  void reserve(std::size_t cmds, std::size_t points);
  void clear();
  void push(const PathCmd& cmd);
  void move_to(Vec2 p) { push(PathCmd::move_to(p)); }
  void line_to(Vec2 p) { push(PathCmd::line_to(p)); }
  void quad_to(Vec2 c, Vec2 e) { push(PathCmd::quad_to(c, e)); }
  void cubic_to(Vec2 c1, Vec2 c2, Vec2 e) { push(PathCmd::cubic_to(c1, c2, e)); }
  void close() { push(PathCmd::close()); }
  void pop_back();

  // Replaces, inserts or removes commands; O(size) like any vector edit.
  void set(std::size_t i, const PathCmd& cmd);
  void insert(std::size_t i, const PathCmd& cmd);
  void erase(std::size_t first, std::size_t last);
  // Appends all of `other`'s commands.
  void append(const Path& other);

  // Same tags and float-equal points.
  friend bool operator==(const Path& a, const Path& b);

  // Bytes held by the arrays: for memory accounting of the path table.
  std::size_t heap_bytes() const;

 private:
  static constexpr std::size_t kBlockShift = 5;  // a start index every 32 commands

  PathCmd cmd_at(std::size_t i, std::size_t point) const;
  void rebuild_blocks_from(std::size_t cmd);

  std::vector<PathTag> tags_;
  std::vector<Vec2> points_;
  std::vector<std::uint32_t> block_points_;  // point index of command k·32
};

// Appending, in the system's usual spelling.
inline void path_move_to(Path& path, float x, float y) {
  path.move_to({x, y});
}
inline void path_line_to(Path& path, float x, float y) {
  path.line_to({x, y});
}
inline void path_quad_to(Path& path, Vec2 c, Vec2 end) {
  path.quad_to(c, end);
}
inline void path_cubic_to(Path& path, Vec2 c1, Vec2 c2, Vec2 end) {
  path.cubic_to(c1, c2, end);
}
inline void path_close(Path& path) {
  path.close();
}

// Every point mapped by `a`; the commands stay as they are.
Path path_transform(const Path& path, const Affine& a);
// Bounds of every named point, control points included; NaN skipped per axis.
Rect path_bounds(const Path& path);
// The in-between of a shape tween, a + (b − a)·t per coordinate with t not
// clamped; none when the command counts or any pair of tags differ.
std::optional<Path> path_lerp(const Path& a, const Path& b, float t);

}  // namespace kestrova
