#include "doc/motion_path.hpp"

#include <algorithm>
#include <cmath>

#include "doc/motion_normal.hpp"
#include "doc/track.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr std::size_t kX = static_cast<std::size_t>(ElementProperty::x);
constexpr std::size_t kY = static_cast<std::size_t>(ElementProperty::y);

const Track* x_track_of(const Motion& motion) {
  return motion_track_for_property(motion, PropertyId::element(ElementProperty::x));
}
const Track* y_track_of(const Motion& motion) {
  return motion_track_for_property(motion, PropertyId::element(ElementProperty::y));
}

float value_or(const Track* track, float frame, float fallback) {
  if (!track) return fallback;
  return track_value_at(*track, frame, false).value_or(fallback);
}

Vec2 xy_at(const Track* x, const Track* y, float base_x, float base_y, float frame) {
  return {value_or(x, frame, base_x), value_or(y, frame, base_y)};
}

// Key frames of the X and Y tracks, ascending, each once.
std::vector<std::uint32_t> xy_key_frames(const Track* x, const Track* y) {
  std::vector<std::uint32_t> frames;
  for (const Track* t : {x, y}) {
    if (!t) continue;
    for (const PropertyKey& k : t->keys)
      frames.push_back(k.frame);
  }
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

Vec2 point_at_distance(const CubicRun& curve, float d) {
  const CubicRunParam at = cubic_path_param_at_length(curve.samples, d);
  if (at.segment >= curve.segments.size()) return {};
  return cubic_segment_point(curve.segments[at.segment], at.t);
}

// The path distance of the end of the segment made from `command`; none
// when no segment came from it.
std::optional<float> command_distance(const CubicRun& curve, std::uint32_t command) {
  const auto& segs = curve.segments;
  if (segs.empty() || command < segs.front().command) return 0.0f;
  const auto it =
      std::lower_bound(segs.begin(), segs.end(), command,
                       [](const CubicSegment& s, std::uint32_t c) { return s.command < c; });
  if (it == segs.end() || it->command != command) return std::nullopt;
  return curve.segment_ends[static_cast<std::size_t>(it - segs.begin())];
}

}  // namespace

Vec2 motion_xy_at(const Motion& motion, float base_x, float base_y, float frame) {
  return xy_at(x_track_of(motion), y_track_of(motion), base_x, base_y, frame);
}

std::optional<MotionTrackPath> motion_path_from_tracks(const Motion& motion, Vec2 base) {
  const Track* x = x_track_of(motion);
  const Track* y = y_track_of(motion);
  std::vector<std::uint32_t> frames = xy_key_frames(x, y);
  if (frames.size() > kMaxDerivedPathPoints) frames.resize(kMaxDerivedPathPoints);

  Path straight;
  std::vector<MotionPin> taken;
  Vec2 last{};
  for (const std::uint32_t f : frames) {
    const Vec2 p = xy_at(x, y, base.x, base.y, static_cast<float>(f));
    if (!straight.empty() && !(vec2_length(p.x - last.x, p.y - last.y) > 0.001f)) continue;
    taken.push_back({f, static_cast<std::uint32_t>(straight.size())});
    if (straight.empty()) {
      straight.move_to(p);
    } else {
      straight.line_to(p);
    }
    last = p;
  }
  if (straight.empty()) return std::nullopt;
  auto normalized = motion_path_normalized(straight);
  if (!normalized) return std::nullopt;

  MotionTrackPath out;
  const std::size_t last_command = normalized->size() - 1;
  for (const MotionPin& pin : taken) {
    if (pin.anchor != 0 && pin.anchor != last_command) out.pins.push_back(pin);
  }
  out.path = std::move(*normalized);
  return out;
}

std::optional<Path> motion_derived_path(const Motion& motion, Vec2 base) {
  auto derived = motion_path_from_tracks(motion, base);
  if (!derived) return std::nullopt;
  return std::move(derived->path);
}

std::vector<MotionPin> motion_pinned_points(const Motion& motion, Vec2 base) {
  std::vector<MotionPin> out;
  const auto span = motion_xy_key_span(motion);
  if (!span || span->first >= span->last) return out;
  std::size_t commands = 0;
  std::vector<MotionPin> pins;
  if (motion.path) {
    commands = motion.path->size();
    pins = motion_path_pins(motion);
  } else {
    auto derived = motion_path_from_tracks(motion, base);
    if (!derived) return out;
    commands = derived->path.size();
    pins = std::move(derived->pins);
  }
  out.reserve(pins.size() + 2);
  out.push_back({span->first, 0});
  out.insert(out.end(), pins.begin(), pins.end());
  out.push_back({span->last, commands == 0 ? 0u : static_cast<std::uint32_t>(commands - 1)});
  return out;
}

std::optional<MotionPathSampler> motion_path_sampler(const Motion& motion,
                                                     const ElementPropertyValues& base) {
  if (!motion.path) return std::nullopt;
  auto curve = path_to_cubics(*motion.path);
  if (!curve) return std::nullopt;

  MotionPathSampler s;
  s.curve = std::move(*curve);
  s.motion = &motion;
  s.x_track = x_track_of(motion);
  s.y_track = y_track_of(motion);
  s.base = base;

  const std::vector<MotionPin> pins = motion_path_pins(motion);
  std::vector<std::uint32_t> frames = xy_key_frames(s.x_track, s.y_track);
  for (const MotionPin& pin : pins)
    frames.push_back(pin.frame);
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());

  s.samples.reserve(frames.size());
  s.travel.reserve(frames.size());
  for (const std::uint32_t f : frames) {
    const Vec2 p = xy_at(s.x_track, s.y_track, base[kX], base[kY], static_cast<float>(f));
    if (s.samples.empty()) {
      s.travel.push_back(0.0f);
    } else {
      const Vec2 q = s.samples.back().point;
      s.travel.push_back(s.travel.back() + vec2_length(p.x - q.x, p.y - q.y));
    }
    s.samples.push_back({f, p});
  }

  s.marks.push_back({0, 0.0f});
  for (const MotionPin& pin : pins) {
    const auto at =
        std::lower_bound(s.samples.begin(), s.samples.end(), pin.frame,
                         [](const MotionPathSample& m, std::uint32_t f) { return m.frame < f; });
    if (at == s.samples.end() || at->frame != pin.frame) continue;
    const auto v = command_distance(s.curve, pin.anchor);
    if (!v) continue;
    const auto index = static_cast<std::size_t>(at - s.samples.begin());
    if (index > s.marks.back().sample) s.marks.push_back({index, *v});
  }
  if (s.samples.size() >= 2) s.marks.push_back({s.samples.size() - 1, s.total_length()});

  const Vec2 t = cubic_path_tangent_at_length(s.curve, 0.0f);
  s.start_angle = std::atan2(t.y, t.x);
  return s;
}

float motion_path_distance_at(const MotionPathSampler& s, float frame) {
  const auto& samples = s.samples;
  if (samples.empty() || !std::isfinite(frame)) return 0.0f;
  const float first = static_cast<float>(samples.front().frame);
  const float last = static_cast<float>(samples.back().frame);
  if (frame <= first || first == last) return 0.0f;
  const float total = s.total_length();
  if (frame >= last) return total;

  const auto after =
      std::upper_bound(samples.begin(), samples.end(), frame,
                       [](float f, const MotionPathSample& m) { return f < float(m.frame); });
  const auto k = static_cast<std::size_t>(after - samples.begin()) - 1;
  const auto mark_after =
      std::upper_bound(s.marks.begin(), s.marks.end(), k,
                       [](std::size_t i, const MotionPathMark& m) { return i < m.sample; });
  if (mark_after == s.marks.begin() || mark_after == s.marks.end()) return total;
  const MotionPathMark& a = *(mark_after - 1);
  const MotionPathMark& b = *mark_after;
  if (k + 1 >= samples.size() || a.sample >= samples.size() || b.sample >= samples.size()) {
    return total;
  }

  const float span_travel = s.travel[b.sample] - s.travel[a.sample];
  float u = 0;
  if (span_travel <= 0.0001f) {
    // The object holds still between the marks: time alone moves it.
    const float fa = static_cast<float>(samples[a.sample].frame);
    const float fb = static_cast<float>(samples[b.sample].frame);
    u = (frame - fa) / (fb - fa);
  } else {
    // Projecting the eased position onto the polyline lets X/Y eases set
    // the pace between samples.
    const Vec2 pk = samples[k].point;
    const Vec2 d = samples[k + 1].point - pk;
    const float len = vec2_length(d.x, d.y);
    const Vec2 q = xy_at(s.x_track, s.y_track, s.base[kX], s.base[kY], frame);
    const float proj = len > 0.000001f ? ((q.x - pk.x) * d.x + (q.y - pk.y) * d.y) / len : 0.0f;
    u = (s.travel[k] - s.travel[a.sample] + proj) / span_travel;
  }
  if (!std::isfinite(u)) u = 0;
  return a.distance + (b.distance - a.distance) * u;
}

Vec2 motion_path_point_at(const MotionPathSampler& s, float frame) {
  const float d = motion_path_distance_at(s, frame);
  const float total = s.total_length();
  if (d < 0) {
    const Vec2 t = cubic_path_tangent_at_length(s.curve, 0.0f);
    return point_at_distance(s.curve, 0.0f) + t * d;
  }
  if (d > total) {
    const Vec2 t = cubic_path_tangent_at_length(s.curve, total);
    return point_at_distance(s.curve, total) + t * (d - total);
  }
  return point_at_distance(s.curve, d);
}

float motion_path_turn_at(const MotionPathSampler& s, float frame) {
  const float d = motion_path_distance_at(s, frame);
  const Vec2 t = cubic_path_tangent_at_length(s.curve, d);
  const float x = (std::atan2(t.y, t.x) - s.start_angle) * kRadiansToDegrees + 180.0f;
  float r = std::fmod(x, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;  // a tiny negative remainder rounds up to 360
  const float turn = r - 180.0f;
  return std::isfinite(turn) ? turn : 0.0f;
}

std::vector<Vec2> motion_path_dots(const Motion& motion, const ElementPropertyValues& base,
                                   std::size_t count) {
  const std::size_t n = std::min(count, kMaxMotionPathDots);
  std::vector<Vec2> dots;
  dots.reserve(n);
  if (const auto sampler = motion_path_sampler(motion, base)) {
    for (std::size_t f = 0; f < n; ++f)
      dots.push_back(motion_path_point_at(*sampler, static_cast<float>(f)));
    return dots;
  }
  const Track* x = x_track_of(motion);
  const Track* y = y_track_of(motion);
  for (std::size_t f = 0; f < n; ++f)
    dots.push_back(xy_at(x, y, base[kX], base[kY], static_cast<float>(f)));
  return dots;
}

}  // namespace kestrova
