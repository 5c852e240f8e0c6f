#include "doc/frame_scripts.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <variant>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/timeline_query.hpp"
#include "geom/anchor_edit.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxContours = 4096;
constexpr int kArcPieces = 16;

// Five-point Gauss-Legendre nodes on [-1, 1] and their weights.
constexpr std::array<double, 5> kGaussNodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                               -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> kGaussWeights = {0.5688888888888889, 0.4786286704993665,
                                                 0.4786286704993665, 0.2369268850561891,
                                                 0.2369268850561891};

// The double a script sees for a stored float: the value its shortest
// decimal form names, so 0.1f reads as 0.1 rather than 0.10000000149...
double script_widened(float v) {
  if (!std::isfinite(v)) return static_cast<double>(v);
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, v);
  double out = 0;
  std::from_chars(buf, written.ptr, out);
  return out;
}

}  // namespace

bool layer_runs_frame_scripts(const Timeline& timeline, std::size_t index) {
  if (index >= timeline.layers.size()) return false;
  const Layer& layer = *timeline.layers[index];
  if (!layer.visible || layer.kind == LayerKind::Guide || layer.kind == LayerKind::Folder)
    return false;
  return !layer_hidden_by_folder(timeline, index);
}

std::vector<FrameScriptSource> frame_script_sources(const Timeline& timeline) {
  std::vector<FrameScriptSource> out;
  for (std::size_t i = 0; i < timeline.layers.size(); ++i) {
    if (!layer_runs_frame_scripts(timeline, i)) continue;
    for (const auto& keyframe : timeline.layers[i]->keyframes) {
      if (!keyframe->script) continue;
      if (const auto* source = std::get_if<Shared<SourceScript>>(&*keyframe->script)) {
        if (*source) out.push_back({i, keyframe->start, *source});
      }
    }
  }
  std::stable_sort(
      out.begin(), out.end(),
      [](const FrameScriptSource& a, const FrameScriptSource& b) { return a.start < b.start; });
  return out;
}

std::optional<std::string> current_frame_label(const Timeline& timeline, std::uint32_t frame) {
  std::unordered_map<std::string_view, std::uint32_t> first_use;
  for (const auto& layer : timeline.layers) {
    for (const auto& keyframe : layer->keyframes) {
      if (keyframe->label.empty()) continue;
      const auto [it, fresh] = first_use.try_emplace(keyframe->label, keyframe->start);
      if (!fresh) it->second = std::min(it->second, keyframe->start);
    }
  }
  const std::pair<const std::string_view, std::uint32_t>* best = nullptr;
  for (const auto& entry : first_use) {
    if (entry.second > frame) continue;
    if (!best || entry.second > best->second ||
        (entry.second == best->second && entry.first < best->first)) {
      best = &entry;
    }
  }
  if (!best) return std::nullopt;
  return std::string(best->first);
}

std::optional<std::uint32_t> label_first_frame(const Timeline& timeline, std::string_view label) {
  if (label.empty()) return std::nullopt;
  std::optional<std::uint32_t> earliest;
  for (const auto& layer : timeline.layers) {
    for (const auto& keyframe : layer->keyframes) {
      if (keyframe->label != label) continue;
      if (!earliest || keyframe->start < *earliest) earliest = keyframe->start;
    }
  }
  return earliest;
}

ScriptTransform affine_script_properties(const Affine& affine) {
  const double a = script_widened(affine.m[0]);
  const double b = script_widened(affine.m[1]);
  const double c = script_widened(affine.m[2]);
  const double d = script_widened(affine.m[3]);
  ScriptTransform out;
  out.x = script_widened(affine.m[4]);
  out.y = script_widened(affine.m[5]);
  out.scale_x = std::sqrt(a * a + b * b);
  out.rotation = std::atan2(b, a);
  out.scale_y = out.scale_x > 1e-12 ? (a * d - b * c) / out.scale_x : std::sqrt(c * c + d * d);
  return out;
}

std::vector<MeasuredPolyline> path_polylines(const Path& path, float tolerance) {
  std::vector<Polyline> contours = path_flatten(path, Affine::identity(), tolerance);
  if (contours.size() > kMaxContours) contours.resize(kMaxContours);
  std::vector<MeasuredPolyline> out;
  out.reserve(contours.size());
  for (Polyline& contour : contours) {
    if (contour.closed && !contour.points.empty()) contour.points.push_back(contour.points.front());
    if (std::optional<MeasuredPolyline> m = polyline_with_lengths(contour.points)) {
      out.push_back(std::move(*m));
    }
  }
  return out;
}

std::optional<PolylineProjection> polyline_project_point(std::span<const MeasuredPolyline> lines,
                                                         Vec2 point) {
  std::optional<PolylineProjection> best;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MeasuredPolyline& m = lines[i];
    const float s = polyline_nearest_length(m, point.x, point.y);
    const Vec2 q = polyline_point_at_length(m, s);
    const float distance = vec2_length(point.x - q.x, point.y - q.y);
    Vec2 dir{};
    if (m.points.size() >= 2) {
      const PolylineParam at = polyline_param_at_length(m, s);
      const Vec2 seg = m.points[at.segment + 1] - m.points[at.segment];
      dir = vec2_normalize(seg.x, seg.y);
    }
    const float cross = (point.x - q.x) * dir.y - (point.y - q.y) * dir.x;
    const float total = m.total();
    const PolylineProjection here{i, total > 0 ? s / total : 0.0f, distance, cross >= 0 ? 1 : -1};
    if (!best || here.distance < best->distance) best = here;
  }
  return best;
}

std::optional<std::pair<Vec2, Vec2>> path_first_last_points(const Path& path) {
  const std::vector<std::pair<std::size_t, Vec2>> ends = path_indexed_end_points(path);
  if (ends.empty()) return std::nullopt;
  return std::pair{ends.front().second, ends.back().second};
}

std::optional<PathLengthAt> path_length_at_position(std::span<const PathSegmentEntry> table,
                                                    double position) {
  // 2^64 as a double: whole parts from here on have no command index.
  constexpr double kIndexLimit = 18446744073709551616.0;
  if (!std::isfinite(position) || position < 0 || position >= kIndexLimit) return std::nullopt;
  const double whole = std::floor(position);
  std::uint64_t k = saturating_cast<std::uint64_t>(whole);
  const double f = position - whole;
  double t = f;

  const auto find = [&](std::uint64_t command) {
    return std::lower_bound(
        table.begin(), table.end(), command,
        [](const PathSegmentEntry& e, std::uint64_t c) { return e.command < c; });
  };
  auto it = find(k);
  const bool has_k = it != table.end() && it->command == k;
  if (f == 0 && k >= 1 && !has_k) {
    // A whole position with no segment of its own is the end of the one before.
    --k;
    t = 1;
    it = find(k);
  }
  if (it != table.end() && it->command == k) {
    return PathLengthAt{it->part, it->length_before + cubic_arc_length(it->points, t)};
  }
  if (f == 0 && it != table.begin()) {
    const PathSegmentEntry& before = *(it - 1);
    return PathLengthAt{before.part, before.length_before + cubic_arc_length(before.points, 1)};
  }
  return std::nullopt;
}

double cubic_arc_length(const Cubic& segment, double t) {
  if (!(t > 0)) return 0;  // NaN reads as 0 too
  if (t > 1) t = 1;
  const Cubic64 wide = to_cubic64(segment);
  const auto speed = [&wide](double u) {
    const Point64 d = cubic_derivative(wide, u);
    return std::hypot(d.x, d.y);
  };
  const double piece = t / kArcPieces;
  double total = 0;
  for (int i = 0; i < kArcPieces; ++i) {
    const double mid = piece * (i + 0.5);
    const double half = piece / 2;
    double sum = 0;
    for (std::size_t n = 0; n < kGaussNodes.size(); ++n)
      sum += kGaussWeights[n] * speed(mid + half * kGaussNodes[n]);
    total += half * sum;
  }
  return total;
}

}  // namespace kestrova
