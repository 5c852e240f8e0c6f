#pragma once
// The outline morph of shape tweens: two paths rebuilt with one command
// structure so that they can be interpolated command by command, hinted
// points travelling onto hinted points.

#include <optional>
#include <span>
#include <vector>

#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// One shape hint as the morph takes it: `start` in the first path's
// coordinates, `end` in the second's.
struct MorphHint {
  Vec2 start;
  Vec2 end;
  friend constexpr bool operator==(const MorphHint&, const MorphHint&) = default;
};

// Hints past this many are never looked at.
inline constexpr std::size_t kMorphMaxHints = 26;

// Two paths of identical structure (per subpath: MoveTo, CubicTo only, Close
// when closed) drawing the first and the second outline.
struct MorphPaths {
  Path first;
  Path second;
};

// None when either path has no contour, or when a pair of contours would
// need more than kContourMaxSegments segments a side without hints (the
// caller words it or keeps the first path). Non-finite hints are skipped.
std::optional<MorphPaths> morph_path_pair(const Path& first, const Path& second,
                                          std::span<const MorphHint> hints);

// The in-between outline at t: the first morph path at t ≤ 0, the second at
// t ≥ 1, their `path_lerp` between (NaN too). None when the morph is none.
std::optional<Path> path_morph_hinted(const Path& first, const Path& second,
                                      std::span<const MorphHint> hints, float t);

// The longest chain of indices whose values rise by more than 1e-4 at each
// step, ascending; the first index with the greatest length ends it, and each
// step comes from the first earlier index giving that length.
std::vector<std::size_t> longest_increasing_subsequence(std::span<const float> values);

}  // namespace kestrova
