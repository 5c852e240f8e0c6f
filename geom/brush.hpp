#pragma once
// Brush strokes: pen samples become a smoothed centreline with a width factor
// per point, and the tip swept or stamped along it becomes a filled outline.
// Every function here is pure; the UI thread and the ink worker call them at
// the same time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

enum class BrushTipShape : std::uint8_t { round = 0, square = 1 };

// Pen tilt in degrees: altitude 90 is an upright pen and 0 a flat one; the
// azimuth is the direction the pen leans, clockwise from +x on the stage.
struct PenTilt {
  float altitude = 90;
  float azimuth = 0;
};

// One pointer reading of a stroke, in stage units; pressure 0..1.
struct StrokePoint {
  float x = 0;
  float y = 0;
  float pressure = 1;
  std::optional<PenTilt> tilt;
};

// One smoothed centreline point. The tilt vector is 0 long for an upright pen
// (or no tilt) and 1 for a flat one; `width` multiplies the tip size and
// holds pressure, tapers and tilt widening together.
struct StrokeSample {
  float x = 0;
  float y = 0;
  float tilt_x = 0;
  float tilt_y = 0;
  float width = 1;
};

struct BrushTip {
  float size = 1;       // diameter, stage units
  float angle = 0;      // degrees
  float roundness = 1;  // across-size fraction, used within 0.05..1
  BrushTipShape shape = BrushTipShape::round;
};

// The settings that act along the stroke, as fractions.
struct BrushDynamics {
  float taper_start = 0;
  float taper_end = 0;
  float spacing = 0;
  float jitter = 0;
  float texture = 0;
  float scatter = 0;
  bool tilt_angle = false;
  bool tilt_width = false;
};

// A stroke sample without its tilt.
struct BrushPoint {
  float x = 0;
  float y = 0;
  float width = 1;
};

// A width factor at fraction t (0..1) of the centreline's length.
struct BrushWidthPoint {
  float t = 0;
  float width = 1;
};

// What the Paint Brush draws: the smoothed centreline and widths along it.
struct BrushCentreline {
  Path path;
  std::vector<BrushWidthPoint> widths;
};

// Input points past this many are ignored.
inline constexpr std::size_t kBrushMaxInputPoints = 100'000;
// Most width points a centreline request gets.
inline constexpr std::uint64_t kBrushMaxWidthPoints = 1'000;

// The smoothed samples of a stroke. `smoothing` is the fitting tolerance and
// `flatten_tolerance` the accuracy of the centreline, both in stage units.
std::vector<StrokeSample> brush_stroke_samples(std::span<const StrokePoint> points, float smoothing,
                                               float flatten_tolerance,
                                               const BrushDynamics& dynamics);

// The same samples without their tilt.
std::vector<BrushPoint> brush_stroke_points(std::span<const StrokePoint> points, float smoothing,
                                            float flatten_tolerance, const BrushDynamics& dynamics);

// The Paint Brush's centreline and `count` width points (2..1,000).
BrushCentreline brush_stroke_centreline(std::span<const StrokePoint> points, float smoothing,
                                        float flatten_tolerance, const BrushDynamics& dynamics,
                                        std::uint64_t count);

// Each point's arc distance from the first as a fraction of the total.
std::vector<float> polyline_arc_fractions(std::span<const Vec2> points);

// ---------------------------------------------------------------------------
// The outline.

// One stamp in tip space: position, radius (the width factor) and the tip's
// angle in radians.
struct StampRecord {
  double x = 0;
  double y = 0;
  double radius = 0;
  double angle = 0;
};

// The coverage grid being stamped into. The value of column c, row r belongs
// to the point ((c + 0.5)·cell + ox, (r + 0.5)·cell + oy) in tip space and is
// 0.5 minus its signed distance to the tip's edge in cells, held to
// −2.5..vmax: values of at least 0.5 are paint.
struct StampContext {
  double cell = 1;
  double ox = 0;
  double oy = 0;
  std::size_t cols = 0;
  std::size_t rows = 0;
  double roundness = 1;
  double vmax = 4;
  std::span<float> grid;  // cols × rows, row-major
  BrushTipShape shape = BrushTipShape::round;
};

// A stamp's own turn, used when the tip angle varies along the stroke.
struct StampRotation {
  bool rotated = false;
  double cos = 1;
  double sin = 0;
};

// Writes the tapered capsule (round tip) or swept square (square tip) from
// (x0, y0) with radius r0 to (x1, y1) with radius r1 into the grid; overlaps
// form the union.
void stamp_capsule(StampContext& ctx, double x0, double y0, double r0, double x1, double y1,
                   double r1, StampRotation rotation);

// One dab per record, each turned by its own angle when `rotated` is set.
void stamp_dabs(std::span<const StampRecord> records, StampContext& ctx, bool rotated);

// Drops records closer than `min_distance` to the last kept one; the final
// record always survives, replacing the last kept one when too close.
std::vector<StampRecord> thin_stamp_records(std::span<const StampRecord> records,
                                            double min_distance);

// The filled outline of a brush stroke as closed cubic contours, holes as
// contours of their own. `unit` is stage units per screen point and sets the
// accuracy. Empty when nothing can be painted.
Path brush_stroke_outline(std::span<const StrokePoint> points, const BrushTip& tip,
                          const BrushDynamics& dynamics, float smoothing, float unit);

// Cells of the coverage grid brush_stroke_outline would draw into (the cell
// size chosen for the stroke), or 0 when it would paint nothing.
std::uint64_t brush_stroke_grid_cells(std::span<const StrokePoint> points, const BrushTip& tip,
                                      const BrushDynamics& dynamics, float smoothing, float unit);

}  // namespace kestrova
