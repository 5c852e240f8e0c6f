#include "doc/keyframe_move.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "doc/document.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {
namespace {

using Keys = std::vector<Shared<Keyframe>>;

// Frame limits of a move: starts from 0, ends at most one past the last frame.
constexpr std::int64_t kMaxMovedEnd = std::int64_t{kMaxKeyframeFrame} + 1;

std::expected<void, SpanMoveRefusal> check_limits(std::int64_t first, std::int64_t end) {
  if (first < 0) return std::unexpected(SpanMoveRefusal::before_start);
  if (end > kMaxMovedEnd) return std::unexpected(SpanMoveRefusal::past_end);
  return {};
}

// Every span runs up to the next start; the last to `last_end`. Keyframes
// whose duration stays are left shared.
void close_up(Keys& keys, std::uint32_t last_end) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint32_t start = keys[i]->start;
    const std::uint32_t next = i + 1 < keys.size() ? keys[i + 1]->start : last_end;
    const std::uint32_t duration = std::max<std::uint32_t>(next > start ? next - start : 1, 1);
    if (keys[i]->duration != duration) keyframe_make_mut(keys[i]).duration = duration;
  }
}

bool is_camera(const Element& element) {
  return std::holds_alternative<Camera>(element.kind);
}

std::expected<void, SpanMoveRefusal> check_camera_rule(const Layer& target, const Keys& spans) {
  const bool camera_layer = target.kind == LayerKind::Camera;
  for (const Shared<Keyframe>& keyframe : spans) {
    for (const Shared<Element>& element : keyframe->elements) {
      if (camera_layer && !is_camera(*element))
        return std::unexpected(SpanMoveRefusal::artwork_on_camera);
      if (!camera_layer && is_camera(*element))
        return std::unexpected(SpanMoveRefusal::camera_off_camera);
    }
  }
  return {};
}

}  // namespace

std::expected<std::uint32_t, SpanMoveRefusal> move_keyframes_in_layer(Layer& layer,
                                                                      std::uint32_t from,
                                                                      std::uint32_t to,
                                                                      std::int64_t by) {
  if (by == 0) return 0;
  Keys& keys = layer.keyframes;
  const std::uint32_t old_end = keys.empty() ? 0 : span_end(*keys.back());
  const auto moving = [&](const Shared<Keyframe>& k) { return k->start >= from && k->start <= to; };
  const auto first = std::ranges::find_if(keys, moving);
  if (first == keys.end()) return 0;
  const auto last = std::ranges::find_if(keys.rbegin(), keys.rend(), moving);
  const std::int64_t moved_first = std::int64_t{(*first)->start} + by;
  const std::int64_t moved_end = std::int64_t{span_end(**last)} + by;
  if (auto ok = check_limits(moved_first, moved_end); !ok) return std::unexpected(ok.error());

  Keys moved;
  Keys staying;
  for (Shared<Keyframe>& slot : keys)
    (moving(slot) ? moved : staying).push_back(std::move(slot));
  for (Shared<Keyframe>& slot : moved)
    keyframe_make_mut(slot).start = static_cast<std::uint32_t>(slot->start + by);
  std::erase_if(staying, [&](const Shared<Keyframe>& k) {
    return std::ranges::binary_search(moved, k->start, {},
                                      [](const Shared<Keyframe>& m) { return m->start; });
  });
  keys.clear();
  keys.reserve(moved.size() + staying.size());
  std::ranges::merge(
      std::move(staying), std::move(moved), std::back_inserter(keys),
      [](const Shared<Keyframe>& a, const Shared<Keyframe>& b) { return a->start < b->start; });
  close_up(keys, std::max<std::uint32_t>(old_end, static_cast<std::uint32_t>(moved_end)));
  fix_layer_keyframes(layer);
  return static_cast<std::uint32_t>(moved.size());
}

std::vector<Shared<Keyframe>> lift_spans(Layer& layer, std::uint32_t from, std::uint32_t to,
                                         bool copy) {
  Keys& keys = layer.keyframes;
  Keys taken;
  for (const Shared<Keyframe>& k : keys)
    if (k->start >= from && k->start <= to) taken.push_back(k);
  if (copy || taken.empty()) return taken;
  const std::uint32_t start = taken.front()->start;
  const std::uint32_t end = span_end(*taken.back());
  std::erase_if(keys,
                [&](const Shared<Keyframe>& k) { return k->start >= from && k->start <= to; });
  Keyframe blank;
  blank.start = start;
  blank.duration = std::max<std::uint32_t>(end - start, 1);
  keys.push_back(make_shared_record<Keyframe>(std::move(blank)));
  fix_layer_keyframes(layer);
  return taken;
}

std::expected<std::uint32_t, SpanMoveRefusal> land_spans(Layer& layer, const Keys& spans,
                                                         std::int64_t by) {
  if (spans.empty()) return 0;
  const std::int64_t s = std::int64_t{spans.front()->start} + by;
  const std::int64_t e = std::int64_t{span_end(*spans.back())} + by;
  if (auto ok = check_limits(s, e); !ok) return std::unexpected(ok.error());
  if (auto ok = check_camera_rule(layer, spans); !ok) return std::unexpected(ok.error());

  const auto first = static_cast<std::uint32_t>(s);
  const auto end = static_cast<std::uint32_t>(e);
  if (const Keyframe* covering = keyframe_at(layer, first); covering && covering->start < first)
    insert_keyframe_at(layer, first, true);
  if (!layer.keyframes.empty() && span_end(*layer.keyframes.back()) > end &&
      keyframe_at(layer, end))
    insert_keyframe_at(layer, end, true);
  std::erase_if(layer.keyframes,
                [&](const Shared<Keyframe>& k) { return k->start >= first && k->start < end; });
  for (const Shared<Keyframe>& span : spans) {
    Keyframe landed = *span;
    landed.start = static_cast<std::uint32_t>(landed.start + by);
    layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(landed)));
  }
  fix_layer_keyframes(layer);
  return static_cast<std::uint32_t>(spans.size());
}

}  // namespace kestrova
