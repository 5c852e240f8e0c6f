#include "doc/keyframe_state.hpp"

#include <algorithm>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/motion_eval.hpp"
#include "doc/shape_merge.hpp"
#include "doc/shape_tween.hpp"
#include "doc/timeline_query.hpp"
#include "doc/tween_progress.hpp"

namespace kestrova {
namespace {

KeyframeFrame own_list(const Keyframe& keyframe) {
  KeyframeFrame out;
  out.frame.start = keyframe.start;
  out.own = &keyframe.elements;
  return out;
}

KeyframeFrame new_list(const Keyframe& keyframe, std::vector<Shared<Element>> elements) {
  KeyframeFrame out;
  out.frame.start = keyframe.start;
  out.frame.elements = std::move(elements);
  return out;
}

KeyframeFrame motion_frame(const Keyframe& keyframe, std::uint32_t frame) {
  const Motion& motion = *keyframe.motion;
  const std::vector<Shared<Element>>& elements = keyframe.elements;
  const auto by_id = std::find_if(elements.begin(), elements.end(), [&](const Shared<Element>& e) {
    return e && e->id == motion.target;
  });
  std::size_t target = elements.size();
  if (by_id != elements.end()) {
    target = static_cast<std::size_t>(by_id - elements.begin());
  } else if (elements.size() == 1 && elements[0]) {
    target = 0;
  }
  if (target == elements.size()) return own_list(keyframe);
  if (motion.tracks.empty() && !motion.path) return own_list(keyframe);

  const float local = static_cast<float>(frame - keyframe.start);
  std::vector<Shared<Element>> out = elements;
  out[target] =
      make_shared_record<Element>(motion_element_at_frame(motion, *elements[target], local));
  return new_list(keyframe, std::move(out));
}

}  // namespace

LayerFrame KeyframeFrame::layer_frame() const& {
  if (!own) return frame;
  return LayerFrame{frame.start, *own};
}

LayerFrame KeyframeFrame::layer_frame() && {
  if (!own) return std::move(frame);
  return LayerFrame{frame.start, *own};
}

std::optional<KeyframeFrame> keyframe_elements_at_frame(const Layer& layer, std::uint32_t frame,
                                                        const MeasuredPolyline* guide) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  if (!slot) return std::nullopt;
  const Keyframe& keyframe = *layer.keyframes[*slot];
  if (keyframe.motion) return motion_frame(keyframe, frame);

  const std::uint32_t end =
      saturating_add(keyframe.start, std::max<std::uint32_t>(keyframe.duration, 1));
  const Keyframe* next =
      *slot + 1 < layer.keyframes.size() ? layer.keyframes[*slot + 1].get() : nullptr;
  // A tween shows the keyframe as drawn on its own frame, and blends only
  // into a keyframe that starts right where this span ends.
  if (!keyframe.tween || !next || frame == keyframe.start || next->start != end) {
    return own_list(keyframe);
  }

  const Tween& tween = *keyframe.tween;
  const float p = static_cast<float>(frame - keyframe.start) /
                  static_cast<float>(std::max<std::uint32_t>(keyframe.duration, 1));
  const TweenProgress progress = tween_progress(tween, p);
  const GuideMode mode =
      !guide ? GuideMode::none : (tween.orient ? GuideMode::orient : GuideMode::follow);

  if (tween.kind == TweenKind::Shape) {
    const std::size_t lines_first = stroke_only_merge_shapes_count(keyframe.elements);
    const std::size_t lines_next = stroke_only_merge_shapes_count(next->elements);
    if (lines_first != lines_next || (mode != GuideMode::none && lines_first > 0)) {
      return new_list(keyframe, line_group_tween(keyframe, *next, progress, guide, mode));
    }
    const std::vector<HintPair> hints =
        keyframe.hints.empty() ? std::vector<HintPair>{} : hint_pairs(keyframe, *next);
    return new_list(keyframe,
                    tween_elements_by_index(keyframe, *next, progress, true, hints, guide, mode));
  }
  return new_list(keyframe,
                  tween_elements_by_index(keyframe, *next, progress, false, {}, guide, mode));
}

std::vector<Shared<Element>> tween_elements_by_index(const Keyframe& first, const Keyframe& next,
                                                     const TweenProgress& progress, bool shape,
                                                     std::span<const HintPair> hints,
                                                     const MeasuredPolyline* guide,
                                                     GuideMode mode) {
  std::vector<Shared<Element>> out = first.elements;
  const std::size_t paired = std::min(first.elements.size(), next.elements.size());
  std::vector<HintPair> own_hints;
  for (std::size_t i = 0; i < paired; ++i) {
    if (!first.elements[i] || !next.elements[i]) continue;
    own_hints.clear();
    for (const HintPair& h : hints) {
      if (h.element == i) own_hints.push_back(h);
    }
    std::optional<Element> blended = element_lerp(*first.elements[i], *next.elements[i], progress,
                                                  shape, own_hints, guide, mode);
    if (blended) out[i] = make_shared_record<Element>(std::move(*blended));
  }
  return out;
}

}  // namespace kestrova
