#pragma once
// What the frame-script runtime and the timeline player look up in a
// timeline (which source scripts run, frame labels, the script view of a
// transform), and the measurements that relate a point or a position to a
// path.
//
// Compiling the scripts and checking a new one against its timeline belong
// to the script runtime: it builds `runnable_frame_scripts` and
// `check_frame_script` on `frame_script_sources`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/script.hpp"
#include "geom/affine.hpp"
#include "geom/cubic.hpp"
#include "geom/flatten.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Timeline;
class Path;

// ---- Frame scripts and labels

// Whether scripts on the layer at `index` run: it is visible, neither a
// guide nor a folder, and no folder among its first 16 ancestors is hidden.
bool layer_runs_frame_scripts(const Timeline& timeline, std::size_t index);

struct FrameScriptSource {
  std::size_t layer = 0;  // index within the timeline
  std::uint32_t start = 0;
  Shared<SourceScript> script;
};

// The source-text scripts of the layers that run scripts, ordered by
// keyframe start, then layer index.
std::vector<FrameScriptSource> frame_script_sources(const Timeline& timeline);

// The label in force at `frame` (ActionScript `currentLabel`): of the labels
// whose first use is at or before the frame, the one first used latest;
// equal starts go to the label first in byte order. None before any label.
std::optional<std::string> current_frame_label(const Timeline& timeline, std::uint32_t frame);

// The earliest keyframe start carrying exactly `label` (case counts, no
// trimming); none when no keyframe does, or for the empty text.
std::optional<std::uint32_t> label_first_frame(const Timeline& timeline, std::string_view label);

// ---- The script view of a transform

struct ScriptTransform {
  double x = 0;
  double y = 0;
  double scale_x = 1;
  double scale_y = 1;
  double rotation = 0;  // radians
  friend bool operator==(const ScriptTransform&, const ScriptTransform&) = default;
};

// Each component widened through its shortest decimal form (0.1f reads as
// 0.1), then x, y, the column lengths and the angle of the first column.
ScriptTransform affine_script_properties(const Affine& affine);

// ---- Measuring along paths

// The first 4096 contours of the path flattened at `tolerance`, each with
// cumulative lengths; a closed contour ends back at its first point.
// Contours too short to measure are left out.
std::vector<MeasuredPolyline> path_polylines(const Path& path, float tolerance);

struct PolylineProjection {
  std::size_t polyline = 0;
  float fraction = 0;  // along the polyline, 0..1
  float distance = 0;
  int side = 1;  // +1 or -1: which side of the direction of travel
};

// The nearest point of the nearest polyline (the earlier one on a tie);
// none for no polylines.
std::optional<PolylineProjection> polyline_project_point(std::span<const MeasuredPolyline> lines,
                                                         Vec2 point);

// The end points of the first and last commands other than Close; none
// when there are none.
std::optional<std::pair<Vec2, Vec2>> path_first_last_points(const Path& path);

// One cubic segment of a path being measured, as the path code lays it out:
// the table is ordered by command index.
struct PathSegmentEntry {
  std::uint64_t command = 0;
  std::size_t part = 0;  // which part of the path, in the table maker's numbering
  double length_before = 0;
  Cubic points{};
};

struct PathLengthAt {
  std::size_t part = 0;
  double length = 0;
};

// The length along the path at a position (command index plus fraction). A
// whole position with no segment of its own reads as the end of the segment
// before. None for a position not finite, negative or past every segment.
std::optional<PathLengthAt> path_length_at_position(std::span<const PathSegmentEntry> table,
                                                    double position);

// Length of the cubic from its start to t (held to 0..1): 16 equal pieces,
// five-point Gauss-Legendre on each.
double cubic_arc_length(const Cubic& segment, double t);

}  // namespace kestrova
