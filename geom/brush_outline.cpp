#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "base/saturate.hpp"
#include "geom/brush.hpp"
#include "geom/coverage_contours.hpp"
#include "geom/fit.hpp"
#include "geom/noise.hpp"

namespace kestrova {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kEmpty = -2.5f;  // grid value far outside the paint
constexpr std::size_t kMaxDabs = 20'000;
constexpr std::size_t kMaxContours = 20'000;
constexpr double kMaxPieces = 1'000'000;  // sweep pieces per segment
constexpr double kGridTarget = 4'000'000;
constexpr double kMaxCells = 4'200'000;
constexpr double kWorkTarget = 16'777'216;  // 2^24 cell visits

// The settings held to their ranges, NaN counting as 0.
BrushDynamics dynamics_clamped(const BrushDynamics& d) {
  auto held = [](float v, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, hi); };
  BrushDynamics c = d;
  c.taper_start = held(d.taper_start, 0.5f);
  c.taper_end = held(d.taper_end, 0.5f);
  c.spacing = held(d.spacing, 10);
  if (c.spacing > 0) c.spacing = std::max(c.spacing, 0.05f);
  c.jitter = held(d.jitter, 0.5f);
  c.texture = held(d.texture, 1);
  c.scatter = held(d.scatter, 2);
  return c;
}

// Dabs every `step` along the sample polyline, the first at its start, each
// knowing the direction of the stroke where it sits.
std::vector<StrokeSample> place_dabs(const std::vector<StrokeSample>& s, double step_factor,
                                     float size, float scatter) {
  double total = 0;
  std::vector<double> at(s.size());
  for (std::size_t i = 1; i < s.size(); ++i) {
    total += std::hypot(double{s[i].x} - s[i - 1].x, double{s[i].y} - s[i - 1].y);
    at[i] = total;
  }

  double dx = 1, dy = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const double ex = double{s[i].x} - s[i - 1].x;
    const double ey = double{s[i].y} - s[i - 1].y;
    const double len = std::hypot(ex, ey);
    if (!(len > 1e-12)) continue;
    const double ux = ex / len, uy = ey / len;
    if (std::isfinite(ux) && std::isfinite(uy) && std::hypot(ux, uy) > 0.5) {
      dx = ux;
      dy = uy;
      break;
    }
  }

  struct Dab {
    StrokeSample s;
    double dx, dy;
  };
  std::vector<Dab> dabs{{s[0], dx, dy}};
  const double step = step_factor * size;
  if (std::isfinite(step) && step > 0.001) {
    const double floor_step = total / static_cast<double>(kMaxDabs);
    const double spaced = std::isnan(floor_step) ? step : std::max(step, floor_step);
    std::size_t seg = 0;
    for (std::size_t k = 1; dabs.size() < kMaxDabs; ++k) {
      const double d = static_cast<double>(k) * spaced;
      if (!(d <= total)) break;
      while (seg + 2 < s.size() && d > at[seg + 1])
        ++seg;
      const StrokeSample& a = s[seg];
      const StrokeSample& b = s[seg + 1];
      const double len = at[seg + 1] - at[seg];
      double t = 0;
      if (len > 1e-9) {
        t = (d - at[seg]) / len;
        dx = (double{b.x} - a.x) / len;
        dy = (double{b.y} - a.y) / len;
      }
      const auto mix = [t](float p, float q) {
        return static_cast<float>(p + (static_cast<double>(q) - p) * t);
      };
      dabs.push_back({{mix(a.x, b.x), mix(a.y, b.y), mix(a.tilt_x, b.tilt_x),
                       mix(a.tilt_y, b.tilt_y), mix(a.width, b.width)},
                      dx,
                      dy});
    }
  }

  const double spread = static_cast<double>(scatter) * size;
  std::vector<StrokeSample> out(dabs.size());
  for (std::size_t k = 0; k < dabs.size(); ++k) {
    StrokeSample q = dabs[k].s;
    if (spread > 0 && std::isfinite(spread)) {
      // Fixed per dab index, so one stroke always scatters the same way.
      const std::uint64_t z = static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ULL;
      const double r1 = splitmix64_unit(z ^ 0xD1B54A32D192ED03ULL);
      const double r2 = splitmix64_unit(z ^ 0xA36A9465A325DA06ULL);
      const double o = (2 * r1 - 1) * spread;
      q.x = static_cast<float>(q.x - o * dabs[k].dy);
      q.y = static_cast<float>(q.y + o * dabs[k].dx);
      q.width = static_cast<float>(q.width * (0.6 + 0.4 * r2));
    }
    out[k] = q;
  }
  return out;
}

// Smallest over t in 0..1 of max(|p.x − t·d.x|, |p.y − t·d.y|) − (r0 + t·dr):
// the maximum of four lines is convex, so its least value is at an end or
// where two of the lines cross. Everything but the point is fixed per sweep.
class SquareSweep {
 public:
  SquareSweep(double dx, double dy, double r0, double dr) : r0_(r0) {
    const double b[4] = {-dx - dr, dx - dr, -dy - dr, dy - dr};
    for (int i = 0; i < 4; ++i)
      slope_[i] = b[i];
    for (int i = 0; i < 4; ++i) {
      for (int j = i + 1; j < 4; ++j) {
        if (std::fabs(b[i] - b[j]) <= 1e-12) continue;
        pairs_[pair_count_++] = {i, j, 1 / (b[i] - b[j])};
      }
    }
  }

  double distance(double px, double py) const {
    const double a[4] = {px - r0_, -px - r0_, py - r0_, -py - r0_};
    auto at = [&](double t) {
      return std::max(std::max(a[0] + slope_[0] * t, a[1] + slope_[1] * t),
                      std::max(a[2] + slope_[2] * t, a[3] + slope_[3] * t));
    };
    double best = std::min(at(0), at(1));
    for (int k = 0; k < pair_count_; ++k) {
      const Pair& q = pairs_[k];
      const double t = (a[q.j] - a[q.i]) * q.inv;
      if (t > 0 && t < 1) best = std::min(best, at(t));
    }
    return best;
  }

 private:
  struct Pair {
    int i, j;
    double inv;
  };
  double r0_;
  double slope_[4];
  Pair pairs_[6];
  int pair_count_ = 0;
};

// Signed distance to the convex hull of the discs (0, r0) and (d, r0 + dr).
class RoundSweep {
 public:
  RoundSweep(double dx, double dy, double r0, double dr) : dx_(dx), dy_(dy), r0_(r0), dr_(dr) {
    const double len = std::sqrt(dx * dx + dy * dy);
    // One end disc holds the other (or the ends meet): the nearer disc wins.
    discs_ = len <= std::fabs(dr) || len < 1e-12;
    if (!discs_) {
      const double k = dr / len;
      inv_len_ = 1 / len;
      lean_ = k / std::sqrt(1 - k * k);
    }
  }

  double distance(double px, double py) const {
    if (discs_) {
      const double ex = px - dx_, ey = py - dy_;
      return std::min(std::sqrt(px * px + py * py) - r0_,
                      std::sqrt(ex * ex + ey * ey) - (r0_ + dr_));
    }
    const double along = (px * dx_ + py * dy_) * inv_len_;
    const double across = std::fabs(px * dy_ - py * dx_) * inv_len_;
    const double t = std::clamp((along + across * lean_) * inv_len_, 0.0, 1.0);
    const double ex = px - t * dx_, ey = py - t * dy_;
    return std::sqrt(ex * ex + ey * ey) - (r0_ + t * dr_);
  }

 private:
  double dx_, dy_, r0_, dr_;
  bool discs_ = true;
  double inv_len_ = 0;
  double lean_ = 0;
};

struct Bounds {
  double min_x, min_y, max_x, max_y, r_min;
};

std::optional<Bounds> record_bounds(const std::vector<StampRecord>& records) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  Bounds b{kInf, kInf, -kInf, -kInf, kInf};
  for (const StampRecord& r : records) {
    const double x0 = r.x - r.radius, y0 = r.y - r.radius;
    const double x1 = r.x + r.radius, y1 = r.y + r.radius;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
      return std::nullopt;
    }
    b.min_x = std::min(b.min_x, x0);
    b.min_y = std::min(b.min_y, y0);
    b.max_x = std::max(b.max_x, x1);
    b.max_y = std::max(b.max_y, y1);
    b.r_min = std::min(b.r_min, r.radius);
  }
  b.r_min = std::min(1.0, b.r_min);
  return b;
}

// Sweep pieces between two consecutive records: short enough that the
// capsule test stays local.
double sweep_pieces(const StampRecord& a, const StampRecord& b, double cell) {
  const double n = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / std::max(16 * cell, 4.0));
  return std::min(kMaxPieces, std::max(1.0, n));
}

// Cell visits the stamping is expected to cost.
double stamping_work(const std::vector<StampRecord>& records, bool continuous, double cell,
                     double rf) {
  double work = 0;
  if (continuous && records.size() >= 2) {
    for (std::size_t i = 1; i < records.size(); ++i) {
      const StampRecord& a = records[i - 1];
      const StampRecord& b = records[i];
      const double reach = std::max(std::max(a.radius, b.radius), cell / rf);
      const double pad = 2 * (reach + 2 * cell);
      const double n = sweep_pieces(a, b, cell);
      work += n * ((std::fabs(b.x - a.x) / n + pad) / cell + 1) *
              ((std::fabs(b.y - a.y) / n + pad) / cell + 1);
    }
  } else {
    for (const StampRecord& r : records) {
      const double side = 2 * (std::max(r.radius, cell / rf) + 2 * cell) / cell + 1;
      work += side * side;
    }
  }
  return work;
}

// The grid is reused between calls on one thread: strokes are redrawn on
// every pointer move and a fresh 16 MB buffer each time would dominate.
std::vector<float>& scratch_grid(std::size_t cells) {
  thread_local std::vector<float> grid;
  grid.assign(cells, kEmpty);
  return grid;
}

std::size_t grid_index(double v, std::size_t count) {
  if (!(v > 0)) return 0;
  return std::min(saturating_cast<std::size_t>(v), count);
}

struct OutlinePlan {
  float unit = 0.25f;
  BrushDynamics dyn;
  Affine a;             // tip space to stage space
  float rho = 0;        // tip radius, stage units
  float roundness = 1;  // clamped
  double rf = 1;        // roundness when stamps turn on their own, else 1
  bool varies = false;  // the tip angle changes along the stroke
  bool dab_mode = false;
  std::vector<StampRecord> records;
  double cell = 1;
  double ox = 0;
  double oy = 0;
  std::size_t cols = 0;
  std::size_t rows = 0;
};

// Everything the drawing needs: the tip transform, the stamp records and a
// grid within its budgets. None when nothing can be painted.
std::optional<OutlinePlan> plan_outline(std::span<const StrokePoint> points, const BrushTip& tip,
                                        const BrushDynamics& dynamics, float smoothing,
                                        float unit) {
  const float u = std::isfinite(unit) && unit > 0.001f ? unit : 0.25f;
  const float size = tip.size;
  if (!(std::isfinite(size) && size > 0)) return std::nullopt;
  const BrushDynamics dyn = dynamics_clamped(dynamics);

  std::vector<StrokeSample> samples = brush_stroke_samples(points, smoothing, 0.25f * u, dyn);
  if (samples.empty()) return std::nullopt;

  const double step_factor = dyn.spacing > 0 ? dyn.spacing : dyn.scatter > 0 ? 0.25 : 0.0;
  const bool dab_mode = step_factor > 0 && samples.size() >= 2;
  if (dab_mode) samples = place_dabs(samples, step_factor, size, dyn.scatter);

  // Tip angles, degrees. Tilt turns the tip only when the pen leans visibly.
  std::vector<float> angles(samples.size(), tip.angle);
  bool varies = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const StrokeSample& s = samples[i];
    if (dyn.tilt_angle && std::isfinite(s.tilt_x) && std::isfinite(s.tilt_y) &&
        std::min(vec2_length(s.tilt_x, s.tilt_y), 1.0f) >= 0.02f) {
      angles[i] = tip.angle + 57.29578f * std::atan2(s.tilt_y, s.tilt_x);
    }
    if (std::fabs(angles[i] - tip.angle) > 0.001f) varies = true;
  }

  const float rho = size / 2;
  const float roundness = std::isfinite(tip.roundness) ? std::clamp(tip.roundness, 0.05f, 1.0f) : 1;
  Affine a = Affine::scale(rho, rho);
  if (!varies) {
    float theta = std::isfinite(tip.angle) ? std::fmod(tip.angle, 180.0f) : 0.0f;
    if (theta < 0) theta += 180;
    const float rad = theta * static_cast<float>(kPi / 180);
    const float cs = theta == 0 ? 1.0f : std::cos(rad);
    const float sn = theta == 0 ? 0.0f : std::sin(rad);
    a.m = {rho * cs, rho * sn, -roundness * rho * sn, roundness * rho * cs, 0, 0};
  }
  const std::optional<Affine> inverse = affine_inverse(a);
  if (!inverse) return std::nullopt;

  std::vector<StampRecord> records(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Vec2 p = inverse->apply({samples[i].x, samples[i].y});
    records[i] = {p.x, p.y, samples[i].width, angles[i] * kPi / 180};
  }

  const std::optional<Bounds> bounds = record_bounds(records);
  if (!bounds) return std::nullopt;
  const double w = bounds->max_x - bounds->min_x;
  const double h = bounds->max_y - bounds->min_y;

  // Cell size: fine enough for the thinnest stamp and the chosen effects,
  // then coarsened until the grid and the stamping work fit their budgets.
  double base = tip.shape == BrushTipShape::square ? 1.0 / 8 : 1.0 / 6;
  if (dyn.jitter > 0) base = std::min(base, 1.0 / 14);
  if (dyn.texture > 0) base = std::min(base, 1.0 / 18);
  const double rf = varies ? roundness : 1.0;
  double cell = std::min(bounds->r_min / 2.5, base) * rf;
  auto grid_estimate = [&] { return (w / cell + 8) * (h / cell + 8); };
  for (int pass = 0; pass < 4 && grid_estimate() > kGridTarget; ++pass)
    cell *= 1.01 * std::sqrt(grid_estimate() / kGridTarget);
  for (int pass = 0; pass < 6; ++pass) {
    const double work = stamping_work(thin_stamp_records(records, cell / 2), !dab_mode, cell, rf);
    if (work <= kWorkTarget) break;
    cell *= std::max(std::sqrt(work / kWorkTarget), 1.05);
  }

  const double ox = bounds->min_x - 3 * cell;
  const double oy = bounds->min_y - 3 * cell;
  const double cols_f = std::ceil(w / cell + 6) + 1;
  const double rows_f = std::ceil(h / cell + 6) + 1;
  if (!std::isfinite(cols_f * rows_f) || cols_f * rows_f > kMaxCells) return std::nullopt;
  OutlinePlan plan;
  plan.unit = u;
  plan.dyn = dyn;
  plan.a = a;
  plan.rho = rho;
  plan.roundness = roundness;
  plan.rf = rf;
  plan.varies = varies;
  plan.dab_mode = dab_mode;
  plan.records = std::move(records);
  plan.cell = cell;
  plan.ox = ox;
  plan.oy = oy;
  plan.cols = saturating_cast<std::size_t>(cols_f);
  plan.rows = saturating_cast<std::size_t>(rows_f);
  return plan;
}

}  // namespace

std::vector<StampRecord> thin_stamp_records(std::span<const StampRecord> records,
                                            double min_distance) {
  std::vector<StampRecord> kept;
  if (records.empty()) return kept;
  kept.reserve(records.size());
  kept.push_back(records[0]);
  for (std::size_t i = 1; i < records.size(); ++i) {
    const StampRecord& r = records[i];
    const StampRecord& last = kept.back();
    if (std::hypot(r.x - last.x, r.y - last.y) >= min_distance) {
      kept.push_back(r);
    } else if (i + 1 == records.size()) {
      kept.back() = r;  // the stroke keeps its end
    }
  }
  return kept;
}

void stamp_capsule(StampContext& ctx, double x0, double y0, double r0, double x1, double y1,
                   double r1, StampRotation rotation) {
  if (ctx.cols == 0 || ctx.rows == 0) return;
  const double cell = ctx.cell;
  const double margin = std::max(r0, r1) + 2 * cell;
  const double row_lo = std::floor((std::min(y0, y1) - margin - ctx.oy) / cell);
  const double row_hi = std::ceil((std::max(y0, y1) + margin - ctx.oy) / cell);
  const double col_lo = std::floor((std::min(x0, x1) - margin - ctx.ox) / cell);
  const double col_hi = std::ceil((std::max(x0, x1) + margin - ctx.ox) / cell);
  if (!(row_lo <= row_hi) || !(col_lo <= col_hi)) return;
  if (row_hi < 0 || col_hi < 0) return;
  const std::size_t r_begin = grid_index(row_lo, ctx.rows);
  const std::size_t r_end = grid_index(row_hi + 1, ctx.rows);
  const std::size_t c_begin = grid_index(col_lo, ctx.cols);
  const std::size_t c_end = grid_index(col_hi + 1, ctx.cols);
  if (r_begin >= r_end || c_begin >= c_end) return;

  const bool rotated = rotation.rotated;
  const double cs = rotation.cos, sn = rotation.sin;
  const double inv_round = 1 / ctx.roundness;
  auto local = [&](double x, double y, double& lx, double& ly) {
    lx = x * cs + y * sn;
    ly = (y * cs - x * sn) * inv_round;
  };
  double ax = x0, ay = y0, bx = x1, by = y1;
  if (rotated) {
    local(x0, y0, ax, ay);
    local(x1, y1, bx, by);
  }
  const double dx = bx - ax, dy = by - ay, dr = r1 - r0;
  const double scale = (rotated ? ctx.roundness : 1.0) / cell;
  const float vmax = static_cast<float>(ctx.vmax);

  // Cells that far from the stamp stay at the floor value: skip them. The
  // stamp lies within a disc round the midpoint of its ends (the local frame
  // only stretches, so the bound holds in tip space too); a square tip's
  // distance is the larger coordinate, hence the √2. One cell of slack keeps
  // rounding at the edge from mattering.
  const bool square = ctx.shape == BrushTipShape::square;
  const double reach =
      (std::sqrt(dx * dx + dy * dy) / 2 + std::max(r0, r1) + (0.5 - kEmpty) / scale + cell) *
      (square ? std::numbers::sqrt2 : 1.0);
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;

  auto sweep = [&](const auto& shape) {
    for (std::size_t r = r_begin; r < r_end; ++r) {
      const double cy = (static_cast<double>(r) + 0.5) * cell + ctx.oy;
      const double off = cy - my;
      const double half = std::sqrt(reach * reach - off * off);
      if (!(half >= 0)) continue;
      const double lo =
          std::max(std::ceil((mx - half - ctx.ox) / cell - 0.5), static_cast<double>(c_begin));
      const double hi =
          std::min(std::floor((mx + half - ctx.ox) / cell - 0.5) + 1, static_cast<double>(c_end));
      if (!(lo < hi)) continue;
      float* row = ctx.grid.data() + r * ctx.cols;
      for (std::size_t c = static_cast<std::size_t>(lo), end = static_cast<std::size_t>(hi);
           c < end; ++c) {
        if (row[c] >= vmax) continue;
        const double cx = (static_cast<double>(c) + 0.5) * cell + ctx.ox;
        double px = cx, py = cy;
        if (rotated) local(cx, cy, px, py);
        const double dist = shape.distance(px - ax, py - ay);
        const double v = std::clamp(0.5 - dist * scale, double{kEmpty}, ctx.vmax);
        const float stored = static_cast<float>(v);
        if (stored > row[c]) row[c] = stored;
      }
    }
  };
  if (square) {
    sweep(SquareSweep(dx, dy, r0, dr));
  } else {
    sweep(RoundSweep(dx, dy, r0, dr));
  }
}

void stamp_dabs(std::span<const StampRecord> records, StampContext& ctx, bool rotated) {
  for (const StampRecord& r : records) {
    StampRotation rot;
    if (rotated) rot = {true, std::cos(r.angle), std::sin(r.angle)};
    stamp_capsule(ctx, r.x, r.y, r.radius, r.x, r.y, r.radius, rot);
  }
}

Path brush_stroke_outline(std::span<const StrokePoint> points, const BrushTip& tip,
                          const BrushDynamics& dynamics, float smoothing, float unit) {
  Path out;
  std::optional<OutlinePlan> planned = plan_outline(points, tip, dynamics, smoothing, unit);
  if (!planned) return out;
  const OutlinePlan& plan = *planned;
  const BrushDynamics& dyn = plan.dyn;
  const float u = plan.unit;
  const Affine& a = plan.a;
  const float rho = plan.rho;
  const double rf = plan.rf;
  const bool varies = plan.varies;
  const double cell = plan.cell, ox = plan.ox, oy = plan.oy;
  const std::size_t cols = plan.cols, rows = plan.rows;

  const double jscale = 2 * dyn.jitter / cell;
  std::vector<float>& grid = scratch_grid(cols * rows);
  StampContext ctx{cell, ox, oy, cols, rows, plan.roundness, 4 + jscale, grid, tip.shape};

  std::vector<StampRecord> stamps = thin_stamp_records(plan.records, cell / 2);
  const double min_radius = cell / rf;
  for (StampRecord& r : stamps) {
    if (!(r.radius >= min_radius)) r.radius = min_radius;
  }

  if (stamps.size() == 1) {
    const StampRecord& r = stamps[0];
    StampRotation rot;
    if (varies) rot = {true, std::cos(r.angle), std::sin(r.angle)};
    stamp_capsule(ctx, r.x, r.y, r.radius, r.x, r.y, r.radius, rot);
  } else if (plan.dab_mode) {
    stamp_dabs(stamps, ctx, varies);
  } else {
    const double min_turn = 3 * kPi / 180;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
      const StampRecord& p = stamps[i - 1];
      const StampRecord& q = stamps[i];
      // The short way round; a half turn counts as none.
      double turn = std::fmod(q.angle - p.angle, kPi);
      if (turn < 0) turn += kPi;
      if (turn > kPi / 2) turn -= kPi;
      double n = sweep_pieces(p, q, cell);
      if (varies) n = std::min(kMaxPieces, std::max(n, std::ceil(std::fabs(turn) / min_turn)));
      const std::size_t pieces = saturating_cast<std::size_t>(n);
      for (std::size_t k = 0; k < pieces; ++k) {
        const double t0 = static_cast<double>(k) / n;
        const double t1 = static_cast<double>(k + 1) / n;
        StampRotation rot;
        if (varies) {
          const double angle = p.angle + (t0 + t1) / 2 * turn;
          rot = {true, std::cos(angle), std::sin(angle)};
        }
        stamp_capsule(ctx, p.x + t0 * (q.x - p.x), p.y + t0 * (q.y - p.y),
                      p.radius + t0 * (q.radius - p.radius), p.x + t1 * (q.x - p.x),
                      p.y + t1 * (q.y - p.y), p.radius + t1 * (q.radius - p.radius), rot);
      }
    }
  }

  // Jitter pulls the edge in raggedly; texture caps the paint with grain that
  // is fixed to the stage and scales with the brush.
  if (jscale > 0 || dyn.texture > 0) {
    const double threshold = 0.2 + 0.4 * static_cast<double>(dyn.texture);
    const double grain = 0.35 / cell;
    const double inv_rho = 1 / std::max(static_cast<double>(rho), 1e-9);
    const auto& m = a.m;
    ValueNoiseSampler jitter_coarse(0.5, 0), jitter_fine(0.2, 1);
    ValueNoiseSampler grain_coarse(0.35, 7), grain_fine(0.14, 8);
    for (std::size_t r = 0; r < rows; ++r) {
      const double cy = (static_cast<double>(r) + 0.5) * cell + oy;
      float* row = grid.data() + r * cols;
      for (std::size_t c = 0; c < cols; ++c) {
        if (!(row[c] > kEmpty)) continue;
        const double cx = (static_cast<double>(c) + 0.5) * cell + ox;
        if (jscale > 0) {
          const double m1 = jitter_coarse.at(cx, cy);
          const double m2 = jitter_fine.at(cx, cy);
          row[c] = static_cast<float>(row[c] - (2 * m1 + m2) / 3 * jscale);
        }
        if (dyn.texture > 0 && row[c] > 0) {
          const double qx = (m[0] * cx + m[2] * cy) * inv_rho;
          const double qy = (m[1] * cx + m[3] * cy) * inv_rho;
          const double m1 = grain_coarse.at(qx, qy);
          const double m2 = grain_fine.at(qx, qy);
          const double cap = ((2 * m1 + m2) / 3 - threshold) * grain;
          row[c] = static_cast<float>(std::min(static_cast<double>(row[c]), cap));
        }
      }
    }
  }

  const std::vector<std::vector<Vec2>> contours =
      coverage_grid_contours(std::span<const float>(grid.data(), cols * rows), cols, rows);
  const std::size_t used = std::min(contours.size(), kMaxContours);
  const double k = tip.shape == BrushTipShape::square ? 4 : 2;
  const float window = static_cast<float>(std::max(k * cell * rho, 2.0 * u));
  std::vector<Vec2> stage;
  for (std::size_t i = 0; i < used; ++i) {
    stage.clear();
    for (const Vec2& g : contours[i]) {
      const Vec2 t{static_cast<float>(g.x * cell + ox), static_cast<float>(g.y * cell + oy)};
      stage.push_back(a.apply(t));
    }
    const Path piece = fit_polyline_cubics(stage, u, window, true, 60.0f);
    const bool draws = std::any_of(piece.tags().begin(), piece.tags().end(), [](PathTag t) {
      return t == PathTag::LineTo || t == PathTag::CubicTo;
    });
    if (draws) out.append(piece);
  }
  return out;
}

std::uint64_t brush_stroke_grid_cells(std::span<const StrokePoint> points, const BrushTip& tip,
                                      const BrushDynamics& dynamics, float smoothing, float unit) {
  const std::optional<OutlinePlan> plan = plan_outline(points, tip, dynamics, smoothing, unit);
  return plan ? static_cast<std::uint64_t>(plan->cols) * plan->rows : 0;
}

}  // namespace kestrova
