#include "doc/record_limits.hpp"

#include <algorithm>
#include <cmath>

#include "doc/color_ops.hpp"
#include "doc/document.hpp"
#include "doc/publish_ops.hpp"
#include "doc/warp_mesh.hpp"
#include "doc/warp_ops.hpp"

namespace kestrova {

namespace {

float spacing_clamped(float spacing) {
  if (!std::isfinite(spacing)) return kDefaultGridSpacing;
  return std::clamp(spacing, kMinGridSpacing, kMaxGridSpacing);
}

}  // namespace

Aids aids_clamped(const Aids& aids) {
  Aids out = aids;
  out.grid.color = rgba_clamped(aids.grid.color);
  out.grid.spacing_x = spacing_clamped(aids.grid.spacing_x);
  out.grid.spacing_y = spacing_clamped(aids.grid.spacing_y);
  out.guide_color = rgba_clamped(aids.guide_color);
  return out;
}

std::optional<VideoRef> video_ref_check(const VideoRef& video) {
  if (video.path.empty() || video.path.size() > kMaxVideoPathBytes) return std::nullopt;
  const auto side_ok = [](std::uint32_t side) { return side >= 1 && side <= kMaxVideoSide; };
  if (!side_ok(video.width) || !side_ok(video.height)) return std::nullopt;
  if (!(std::isfinite(video.duration) && video.duration > 0)) return std::nullopt;

  VideoRef out = video;
  out.duration = std::min(video.duration, kMaxVideoSeconds);
  // Against the duration as kept, so a second check changes nothing.
  const bool offset_ok =
      std::isfinite(video.offset) && video.offset >= 0 && video.offset < out.duration;
  if (!offset_ok) out.offset = 0;
  if (!affine_is_finite(video.transform)) out.transform = Affine::identity();
  out.start = std::min(video.start, kMaxVideoStartFrame);
  return out;
}

std::optional<PublishTarget> publish_format_from_name(std::string_view name) {
  for (int i = 0; i < kPublishTargetCount; ++i) {
    const auto target = static_cast<PublishTarget>(i);
    if (publish_target_name(target) == name) return target;
  }
  return std::nullopt;
}

void shape_apply_warp(Shape& shape, Warp warp) {
  Shared<Path> warped = warp_path(warp);
  // A warp without a rest outline bends nothing: the shape keeps its own.
  if (!warped) warped = shape.path ? shape.path : make_shared_record<Path>();
  warp.outline_hash = path_hash(*warped);
  shape.path = std::move(warped);
  shape.warp = make_shared_record<Warp>(std::move(warp));
}

}  // namespace kestrova
