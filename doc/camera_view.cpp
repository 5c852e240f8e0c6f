#include "doc/camera_view.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "doc/color_transform.hpp"
#include "doc/document.hpp"

namespace kestrova {

namespace {

Vec2 stage_centre(const Stage& stage) {
  return {static_cast<float>(stage.width) / 2, static_cast<float>(stage.height) / 2};
}

// V(p) = z·R(-θ)·(p - (x, y)) + m: the camera point lands on the stage centre.
Affine plain_view_transform(const CameraView& view, const Stage& stage) {
  const Vec2 m = stage_centre(stage);
  const float cs = std::cos(view.rotation);
  const float sn = std::sin(view.rotation);
  const float a = view.zoom * cs;
  const float b = -view.zoom * sn;
  const float c = view.zoom * sn;
  const float d = view.zoom * cs;
  return {{a, b, c, d, m.x - (a * view.x + c * view.y), m.y - (b * view.x + d * view.y)}};
}

Affine finite_or_identity(const Affine& t) {
  return affine_is_finite(t) ? t : Affine::identity();
}

float layer_depth_at(const Layer& layer, std::uint32_t frame) {
  const auto& keys = layer.depth_keys;
  float depth = layer.depth;
  if (!keys.empty()) {
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), frame,
                         [](std::uint32_t f, const DepthKey& k) { return f < k.frame; });
    if (after == keys.begin()) {
      depth = keys.front().depth;
    } else if (after == keys.end()) {
      depth = keys.back().depth;
    } else {
      const DepthKey& k0 = *(after - 1);
      const DepthKey& k1 = *after;
      depth = k0.depth + (k1.depth - k0.depth) * static_cast<float>(frame - k0.frame) /
                             static_cast<float>(k1.frame - k0.frame);
    }
  }
  // Only NaN falls back: an infinite depth is a very deep (or near) layer.
  if (std::isnan(depth)) depth = 0;
  return std::clamp(depth, kLayerDepthMin, kLayerDepthMax);
}

}  // namespace

ColorEffect camera_color_effect(const ColorEffect& effect) {
  ColorEffect e = color_effect_clamped(effect);
  if (std::holds_alternative<AlphaEffect>(e)) return NoColorEffect{};
  if (auto* adv = std::get_if<AdvancedEffect>(&e)) {
    adv->multipliers[3] = 1;
    adv->offsets[3] = 0;
  }
  return e;
}

std::optional<Affine> depth_view_transform(const CameraView& view, const Stage& stage,
                                           float depth) {
  if (!std::isfinite(depth)) return finite_or_identity(plain_view_transform(view, stage));
  const float dz = std::clamp(depth, kLayerDepthMin, kLayerDepthMax);
  if (dz == 0) return finite_or_identity(plain_view_transform(view, stage));

  const float n = kCameraDistance / view.zoom + dz;
  if (n < kNearestLayerDistance) return std::nullopt;
  const float s = (dz + kCameraDistance) / n;
  const float k = kCameraDistance / n;

  // p ↦ s·R·(p - m) - k·R·(camera - m) + m, R turning by -θ.
  const Vec2 m = stage_centre(stage);
  const float cs = std::cos(view.rotation);
  const float sn = std::sin(view.rotation);
  const float dx = view.x - m.x;
  const float dy = view.y - m.y;
  const float rx = cs * dx + sn * dy;
  const float ry = -sn * dx + cs * dy;
  const float a = s * cs;
  const float b = -s * sn;
  const float c = s * sn;
  const float d = s * cs;
  const Affine t{
      {a, b, c, d, m.x - (a * m.x + c * m.y) - k * rx, m.y - (b * m.x + d * m.y) - k * ry}};
  return finite_or_identity(t);
}

std::optional<Affine> layer_depth_transform(const CameraView& view, const Stage& stage,
                                            const Layer& layer, std::uint32_t frame) {
  if (layer.attached) return Affine::identity();
  return depth_view_transform(view, stage, layer_depth_at(layer, frame));
}

bool camera_view_is_identity(const CameraView& view, const Stage& stage) {
  const Vec2 m = stage_centre(stage);
  const bool at_rest = view.x == m.x && view.y == m.y && view.zoom == 1 && view.rotation == 0;
  if (!at_rest) {
    const Affine t = plain_view_transform(view, stage);
    if (affine_is_finite(t) && !t.is_identity()) return false;
  }
  return color_effect_transform(camera_color_effect(view.color)).is_identity();
}

std::array<Vec2, 4> camera_frame_corners(const CameraView& view, const Stage& stage) {
  const Affine inv = affine_inverse(finite_or_identity(plain_view_transform(view, stage)))
                         .value_or(Affine::identity());
  const float w = static_cast<float>(stage.width);
  const float h = static_cast<float>(stage.height);
  return {inv.apply({0, 0}), inv.apply({w, 0}), inv.apply({w, h}), inv.apply({0, h})};
}

Element camera_element_from_view(const CameraView& view, std::uint64_t id) {
  Element e;
  e.id = id;
  const float cs = std::cos(view.rotation);
  const float sn = std::sin(view.rotation);
  e.transform = {{view.zoom * cs, view.zoom * sn, -view.zoom * sn, view.zoom * cs, view.x, view.y}};
  e.color = camera_color_effect(view.color);
  e.kind = Camera{};
  return e;
}

}  // namespace kestrova
