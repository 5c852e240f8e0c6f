#include "geom/shape_morph.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geom/coverage_contours.hpp"
#include "geom/cubic_contour.hpp"
#include "geom/orderings.hpp"

namespace kestrova {
namespace {

constexpr float kKeyTolerance = 1e-4f;

bool is_finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// A hint snapped to the contours it names.
struct HintMatch {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  Vec2 a_point;
  Vec2 b_point;
};

struct ContourPair {
  std::optional<std::uint64_t> a;
  std::optional<std::uint64_t> b;
};

// A hint as positions on the two contours of one pair.
struct HintPosition {
  PathPosition a;
  PathPosition b;
};

struct ContourPairResult {
  CubicContour a;
  CubicContour b;
};

// The contour of `contours` nearest `p` and the point on it; the first of
// equally near contours wins.
std::optional<std::pair<std::uint64_t, Vec2>> nearest_contour(
    std::span<const CubicContour> contours, std::span<const ContourBoxes> boxes, Vec2 p) {
  std::optional<std::pair<std::uint64_t, Vec2>> best;
  float best_d = 0;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const auto found = contour_nearest_point(contours[i], p, &boxes[i]);
    if (!found) continue;
    if (!best || found->distance_sq < best_d) {
      best = std::pair{static_cast<std::uint64_t>(i), found->point};
      best_d = found->distance_sq;
    }
  }
  return best;
}

std::vector<HintMatch> morph_hint_pairs(std::span<const CubicContour> a,
                                        std::span<const CubicContour> b,
                                        std::span<const MorphHint> hints) {
  std::vector<HintMatch> out;
  const std::size_t n = std::min(hints.size(), kMorphMaxHints);
  if (n == 0) return out;
  std::vector<ContourBoxes> boxes_a, boxes_b;
  for (const CubicContour& c : a)
    boxes_a.push_back(contour_boxes(c));
  for (const CubicContour& c : b)
    boxes_b.push_back(contour_boxes(c));
  for (std::size_t i = 0; i < n; ++i) {
    const MorphHint& h = hints[i];
    if (!is_finite(h.start) || !is_finite(h.end)) continue;
    const auto on_a = nearest_contour(a, boxes_a, h.start);
    if (!on_a) continue;
    const auto on_b = nearest_contour(b, boxes_b, h.end);
    if (!on_b) continue;
    out.push_back({on_a->first, on_b->first, on_a->second, on_b->second});
  }
  return out;
}

// A stand-in for a contour that has no partner: the partner's shape
// collapsed onto the mean of its anchors, so it grows from or shrinks to
// that point.
CubicContour collapsed_like(const CubicContour& partner) {
  float sx = partner.start.x, sy = partner.start.y;
  for (const CubicSeg& s : partner.segments) {
    sx += s.end.x;
    sy += s.end.y;
  }
  const float count = static_cast<float>(partner.segments.size() + 1);
  const Vec2 mean{sx / count, sy / count};
  CubicContour out;
  out.start = mean;
  out.closed = partner.closed;
  out.segments.assign(std::max<std::size_t>(partner.segments.size(), 1), {mean, mean, mean});
  return out;
}

// Makes anchor r (mod the segment count) the start of a closed contour.
std::uint64_t rotate_to_anchor(CubicContour& c, std::uint64_t anchor) {
  const std::uint64_t n = c.segments.empty() ? 1 : c.segments.size();
  const std::uint64_t r = anchor % n;
  if (r != 0) {
    std::rotate(c.segments.begin(), c.segments.begin() + static_cast<std::ptrdiff_t>(r),
                c.segments.end());
    c.start = c.segments.back().end;
    c.closed = true;
  }
  return r;
}

// Splits a span at the other span's arc-length positions that fall strictly
// inside one of its segments and are not within 1e-4 of its own anchors.
void contour_insert_params(CubicContour& contour, std::span<const float> existing,
                           std::span<const float> added) {
  std::vector<PathPosition> splits;
  for (const float b : added) {
    // `existing` rises monotonically (running sums over a positive total),
    // so the nearest existing values sit on either side of b's place.
    const auto it = std::upper_bound(existing.begin(), existing.end(), b);
    const std::size_t j = static_cast<std::size_t>(it - existing.begin());
    bool near = false;
    if (j < existing.size() && std::fabs(existing[j] - b) <= kKeyTolerance) near = true;
    if (j > 0 && std::fabs(existing[j - 1] - b) <= kKeyTolerance) near = true;
    if (near || j == 0 || j >= existing.size() || !(existing[j - 1] < b)) continue;
    const float gap = std::max(existing[j] - existing[j - 1], 1e-9f);
    const float t = std::clamp((b - existing[j - 1]) / gap, 0.0f, 1.0f);
    splits.push_back({static_cast<std::uint64_t>(j - 1), t});
  }
  if (!splits.empty()) contour_split_at(contour, splits);
}

CubicContour sub_contour(const CubicContour& c, std::uint64_t from, std::uint64_t to) {
  CubicContour out;
  out.start = from == 0 ? c.start : c.segments[from - 1].end;
  out.segments.assign(c.segments.begin() + static_cast<std::ptrdiff_t>(from),
                      c.segments.begin() + static_cast<std::ptrdiff_t>(to));
  return out;
}

bool non_decreasing(std::span<const std::uint64_t> v) {
  return std::is_sorted(v.begin(), v.end());
}

// Morphs a pair span by span between matching hints; none means the hints
// of this pair are dropped and the plain route is taken instead.
std::optional<ContourPairResult> hinted_route(CubicContour a, CubicContour b,
                                              std::span<const std::pair<Vec2, Vec2>> points) {
  std::vector<HintPosition> records;
  const ContourBoxes boxes_a = contour_boxes(a);
  const ContourBoxes boxes_b = contour_boxes(b);
  for (const auto& [pa, pb] : points) {
    const auto na = contour_nearest_point(a, pa, &boxes_a);
    const auto nb = contour_nearest_point(b, pb, &boxes_b);
    if (!na || !nb) continue;
    records.push_back({{na->segment, na->t}, {nb->segment, nb->t}});
  }
  if (records.empty()) return std::nullopt;

  stable_sort_by(records, [](const HintPosition& x, const HintPosition& y) {
    return total_order_less(path_position_key(x.a), path_position_key(y.a));
  });
  std::vector<HintPosition> kept;
  for (const HintPosition& r : records) {
    if (!kept.empty() &&
        std::fabs(path_position_key(r.a) - path_position_key(kept.back().a)) <= kKeyTolerance) {
      continue;
    }
    kept.push_back(r);
  }

  const bool closed = a.closed && b.closed;
  std::vector<HintPosition> chosen;
  if (closed) {
    const float nb = static_cast<float>(b.segments.size());
    const float divisor = std::max(nb, 1.0f);
    const float key0 = path_position_key(kept[0].b);
    std::vector<float> d;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 1; i < kept.size(); ++i) {
      float di = std::fmod(path_position_key(kept[i].b) - key0, divisor);
      if (di < 0) di += divisor;
      if (di > kKeyTolerance && di < nb - kKeyTolerance) {
        candidates.push_back(i);
        d.push_back(di);
      }
    }
    chosen.push_back(kept[0]);
    for (const std::size_t k : longest_increasing_subsequence(d))
      chosen.push_back(kept[candidates[k]]);
  } else {
    std::vector<float> keys;
    keys.reserve(kept.size());
    for (const HintPosition& r : kept)
      keys.push_back(path_position_key(r.b));
    for (const std::size_t k : longest_increasing_subsequence(keys))
      chosen.push_back(kept[k]);
  }

  std::vector<PathPosition> pos_a, pos_b;
  for (const HintPosition& r : chosen) {
    pos_a.push_back(r.a);
    pos_b.push_back(r.b);
  }
  std::vector<std::uint64_t> anchors_a = contour_split_at(a, pos_a);
  std::vector<std::uint64_t> anchors_b = contour_split_at(b, pos_b);

  if (closed) {
    for (auto [c, anchors] : {std::pair{&a, &anchors_a}, std::pair{&b, &anchors_b}}) {
      const std::uint64_t n = c->segments.empty() ? 1 : c->segments.size();
      const std::uint64_t r = rotate_to_anchor(*c, anchors->front());
      for (std::uint64_t& i : *anchors)
        i = (i + n - r) % n;
    }
  }

  const std::vector<std::uint64_t> bounds_a =
      index_list_with_ends(closed, anchors_a, a.segments.size());
  const std::vector<std::uint64_t> bounds_b =
      index_list_with_ends(closed, anchors_b, b.segments.size());
  if (!non_decreasing(bounds_a) || !non_decreasing(bounds_b)) return std::nullopt;

  ContourPairResult out;
  out.a.start = a.start;
  out.a.closed = a.closed;
  out.b.start = b.start;
  out.b.closed = b.closed;
  const std::size_t spans = std::min(bounds_a.size(), bounds_b.size());
  for (std::size_t k = 0; k + 1 < spans; ++k) {
    const auto span_of = [](const CubicContour& c, std::span<const std::uint64_t> bounds,
                            std::size_t k) {
      const std::uint64_t from = bounds[k], to = bounds[k + 1];
      if (to < from || to > c.segments.size()) {
        // Empty, but still anchored where the span would start.
        CubicContour empty;
        empty.start = from == 0 || from > c.segments.size() ? c.start : c.segments[from - 1].end;
        return empty;
      }
      return sub_contour(c, from, to);
    };
    CubicContour sa = span_of(a, bounds_a, k);
    CubicContour sb = span_of(b, bounds_b, k);
    if (sa.segments.empty() && sb.segments.empty()) continue;
    if (sa.segments.empty()) sa.segments.assign(sb.segments.size(), {sa.start, sa.start, sa.start});
    if (sb.segments.empty()) sb.segments.assign(sa.segments.size(), {sb.start, sb.start, sb.start});
    if (sa.segments.size() + sb.segments.size() + out.a.segments.size() > kContourMaxSegments) {
      return std::nullopt;
    }
    const auto params_a = contour_length_params(sa);
    const auto params_b = contour_length_params(sb);
    if (params_a && params_b) {
      contour_insert_params(sa, *params_a, *params_b);
      contour_insert_params(sb, *params_b, *params_a);
    }
    const std::uint64_t m = std::max(sa.segments.size(), sb.segments.size());
    contour_subdivide_to(sa, m);
    contour_subdivide_to(sb, m);
    if (sa.segments.size() != sb.segments.size()) return std::nullopt;
    out.a.segments.insert(out.a.segments.end(), sa.segments.begin(), sa.segments.end());
    out.b.segments.insert(out.b.segments.end(), sb.segments.begin(), sb.segments.end());
  }
  if (out.a.segments.empty()) return std::nullopt;
  return out;
}

// Equal segment counts by subdivision, and for two closed contours the start
// of the second turned to where the summed squared distance of sampled
// anchors is least. None when a side would need more than the cap.
std::optional<ContourPairResult> plain_route(CubicContour a, CubicContour b) {
  const std::uint64_t m = std::max(a.segments.size(), b.segments.size());
  if (m > kContourMaxSegments) return std::nullopt;
  contour_subdivide_to(a, m);
  contour_subdivide_to(b, m);
  if (a.segments.size() != b.segments.size()) return std::nullopt;
  if (a.closed && b.closed && m > 0) {
    const std::uint64_t step = (m + 255) / 256;
    const std::uint64_t count = (m + step - 1) / step;
    std::uint64_t best_shift = 0;
    double best_cost = 0;
    for (std::uint64_t c = 0; c < count; ++c) {
      const std::uint64_t s = c * step;
      double cost = 0;
      for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t i = k * step;
        if (i >= m) continue;
        const Vec2 pa = a.segments[i].end;
        const Vec2 pb = b.segments[(i + s) % m].end;
        const double dx = static_cast<double>(pa.x) - pb.x;
        const double dy = static_cast<double>(pa.y) - pb.y;
        cost += dx * dx + dy * dy;
      }
      if (c == 0 || cost < best_cost) {
        best_cost = cost;
        best_shift = s;
      }
    }
    rotate_to_anchor(b, best_shift % m);
  }
  return ContourPairResult{std::move(a), std::move(b)};
}

}  // namespace

std::vector<std::size_t> longest_increasing_subsequence(std::span<const float> values) {
  const std::size_t n = values.size();
  if (n == 0) return {};
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> length(n, 1), pred(n, kNone);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < j; ++k) {
      if (values[j] > values[k] + kKeyTolerance && length[k] + 1 > length[j]) {
        length[j] = length[k] + 1;
        pred[j] = k;
      }
    }
  }
  std::size_t end = 0;
  for (std::size_t j = 1; j < n; ++j) {
    if (length[j] > length[end]) end = j;
  }
  std::vector<std::size_t> chain;
  for (std::size_t j = end; j != kNone; j = pred[j])
    chain.push_back(j);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::optional<MorphPaths> morph_path_pair(const Path& first, const Path& second,
                                          std::span<const MorphHint> hints) {
  const std::vector<CubicContour> a = path_to_contours(first);
  const std::vector<CubicContour> b = path_to_contours(second);
  if (a.empty() || b.empty()) return std::nullopt;

  const std::vector<HintMatch> matches = morph_hint_pairs(a, b, hints);

  // Each contour joins at most one hint pair: the earliest hint naming it.
  std::vector<IndexPair> hinted;
  for (const HintMatch& m : matches) {
    if (pair_list_has_first(hinted, m.a) || pair_list_has_second(hinted, m.b)) continue;
    hinted.push_back({m.a, m.b});
  }
  std::vector<ContourPair> pairs;
  for (const IndexPair& p : hinted)
    pairs.push_back({p.first, p.second});
  const std::vector<std::uint64_t> rest_a =
      unpaired_rings_by_area(a, a.size(), hinted, pair_list_has_first);
  const std::vector<std::uint64_t> rest_b =
      unpaired_rings_by_area(b, b.size(), hinted, pair_list_has_second);
  for (std::size_t r = 0; r < std::max(rest_a.size(), rest_b.size()); ++r) {
    ContourPair p;
    if (r < rest_a.size()) p.a = rest_a[r];
    if (r < rest_b.size()) p.b = rest_b[r];
    pairs.push_back(p);
  }

  std::vector<CubicContour> out_a, out_b;
  out_a.reserve(pairs.size());
  out_b.reserve(pairs.size());
  for (const ContourPair& pair : pairs) {
    CubicContour ca = pair.a ? a[*pair.a] : collapsed_like(b[*pair.b]);
    CubicContour cb = pair.b ? b[*pair.b] : collapsed_like(a[*pair.a]);

    std::vector<std::pair<Vec2, Vec2>> points;
    if (pair.a && pair.b) {
      for (const HintMatch& m : matches) {
        if (m.a == *pair.a && m.b == *pair.b) points.emplace_back(m.a_point, m.b_point);
      }
    }
    if (ca.closed != cb.closed) ca.closed = cb.closed = false;
    if (ca.closed && cb.closed && contour_signed_area(ca) * contour_signed_area(cb) < 0) {
      cb = contour_reversed(cb);
    }

    std::optional<ContourPairResult> done;
    if (!points.empty()) done = hinted_route(ca, cb, points);
    if (!done) done = plain_route(std::move(ca), std::move(cb));
    if (!done) return std::nullopt;
    out_a.push_back(std::move(done->a));
    out_b.push_back(std::move(done->b));
  }
  return MorphPaths{contours_to_path(out_a), contours_to_path(out_b)};
}

std::optional<Path> path_morph_hinted(const Path& first, const Path& second,
                                      std::span<const MorphHint> hints, float t) {
  std::optional<MorphPaths> morph = morph_path_pair(first, second, hints);
  if (!morph) return std::nullopt;
  if (t <= 0) return std::move(morph->first);
  if (t >= 1) return std::move(morph->second);
  return path_lerp(morph->first, morph->second, t);
}

}  // namespace kestrova
