#include "doc/frame_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "base/saturate.hpp"
#include "doc/document.hpp"
#include "doc/element_emit.hpp"
#include "doc/nested_elements.hpp"
#include "doc/timeline_query.hpp"

namespace kestrova {

namespace {

float fps_or_default(float fps) {
  return fps > 0 ? fps : 24.0f;  // NaN fails the test too
}

std::uint64_t keyframe_end(const Keyframe& keyframe) {
  return std::uint64_t{keyframe.start} + std::max<std::uint32_t>(keyframe.duration, 1);
}

float layer_volume(const Layer& layer) {
  if (layer.muted) return 0;
  if (!std::isfinite(layer.volume)) return 1;
  return std::clamp(layer.volume, 0.0f, 1.0f);
}

// The nested frame a graphic instance shows `reached` frames into its
// keyframe's span (first_frame plus the frames elapsed).
std::uint64_t graphic_frame(LoopMode mode, std::uint64_t reached, std::uint64_t first_frame,
                            std::uint64_t n) {
  switch (mode) {
    case LoopMode::Loop:
      return reached % n;
    case LoopMode::PlayOnce:
      return std::min(reached, n - 1);
    case LoopMode::SingleFrame:
      return std::min(first_frame, n - 1);
  }
  return 0;
}

std::uint32_t repeats_of(const FrameSound& sound) {
  return std::clamp<std::uint32_t>(sound.repeat, 1, kMaxSoundRepeat);
}

// One walk call: the collection, the timeline's window and what the layers
// being walked need to place their sounds and nested instances.
class SoundWalk {
 public:
  SoundWalk(SoundCollection& collection, const SoundWindow& window, std::uint32_t depth)
      : c_(collection),
        w_(window),
        depth_(depth),
        offset_(window.output_frame - std::int64_t{window.first_frame}),
        first_(window.first_frame),
        // A still timeline only ever shows its first frame.
        end_(std::uint64_t{window.first_frame} + (window.range ? window.frame_count : 1)) {}

  void layer(const Layer& layer) {
    const float volume = layer_volume(layer) * w_.volume;
    const auto& keyframes = layer.keyframes;
    auto at = std::partition_point(keyframes.begin(), keyframes.end(), [&](const auto& slot) {
      return !slot || keyframe_end(*slot) <= first_;
    });
    for (; at != keyframes.end(); ++at) {
      if (!*at) continue;
      const Keyframe& keyframe = **at;
      if (keyframe.start >= end_) break;
      if (keyframe.sound) keyframe_sound(keyframe, *keyframe.sound, volume);
      if (!c_.sound_symbols.empty() && !keyframe.elements.empty()) {
        nested(layer, keyframe, volume);
      }
    }
  }

 private:
  std::uint64_t sample(std::int64_t frame) const {
    return sound_frames_to_samples(static_cast<double>(frame), c_.output_rate, c_.fps);
  }
  std::uint64_t sample(std::uint64_t frames) const {
    return sound_frames_to_samples(static_cast<double>(frames), c_.output_rate, c_.fps);
  }
  std::int64_t output_at(std::uint64_t frame) const {
    return static_cast<std::int64_t>(frame) + offset_;
  }

  void keyframe_sound(const Keyframe& keyframe, const FrameSound& sound, float volume) {
    const std::uint64_t start = keyframe.start;
    const std::uint64_t duration = std::max<std::uint32_t>(keyframe.duration, 1);
    SoundInstance instance{.envelope = sound.effect,
                           .sound = sound.sound,
                           .repeat = sound.repeat,
                           .loop = sound.loop,
                           .sync = sound.sync,
                           .start = 0,
                           .skip = 0,
                           .end = std::nullopt,
                           .span = sample(duration),
                           .volume = volume};
    if (sound.sync == SoundSync::stream) {
      if (!w_.range) return;
      const std::uint64_t from = std::max(first_, start);
      const std::uint64_t to = std::min(start + duration, end_);
      if (from >= to) return;
      instance.start = sample(output_at(from));
      instance.end = sample(output_at(to));
      instance.skip = sample(from - start);
    } else {
      const bool on_first = start == first_;
      const bool counts =
          w_.range ? start >= first_ && start < end_ && (!on_first || w_.first_frame_counts)
                   : on_first && w_.first_frame_counts;
      if (!counts) return;
      instance.start = sample(output_at(start));
    }
    c_.instances.push_back(std::move(instance));
  }

  void nested(const Layer& layer, const Keyframe& keyframe, float volume) {
    for (const Shared<Element>& slot : flatten_group_elements(keyframe.elements)) {
      if (!slot) continue;
      const auto* instance = std::get_if<SymbolInstance>(&slot->kind);
      if (!instance || !c_.sound_symbols.contains(instance->symbol)) continue;
      const Symbol* symbol = c_.find_symbol(instance->symbol);
      if (!symbol || symbol->kind == SymbolKind::Button) continue;
      enter(layer, keyframe, *slot, *instance, *symbol, volume);
      if (c_.budget == 0) return;
    }
  }

  void enter(const Layer& layer, const Keyframe& keyframe, const Element& element,
             const SymbolInstance& instance, const Symbol& symbol, float volume) {
    const Timeline& inner = symbol.timeline;
    const std::uint64_t n = timeline_frame_count(inner);
    const std::uint64_t start = keyframe.start;
    const std::uint64_t from = std::max(first_, start);
    const bool clip = symbol.kind == SymbolKind::MovieClip;
    const std::uint64_t run_start =
        clip ? instance_run_start(layer, static_cast<std::uint32_t>(from), element.id, symbol.id)
             : start;
    const std::uint64_t elapsed = from - std::min(from, run_start);
    const std::uint64_t first_frame = instance.first_frame;
    const std::uint64_t last = n - 1;

    if (!w_.range) {
      const std::uint64_t frame =
          clip ? elapsed % n
               : graphic_frame(instance.loop_mode, first_frame + elapsed, first_frame, n);
      still(inner, output_at(from), frame, 1, volume, w_.first_frame_counts);
      return;
    }

    const std::uint64_t to = std::min(keyframe_end(keyframe), end_);
    if (from >= to) return;
    const std::uint64_t length = to - from;
    // A nested frame reached for the first time in this window counts its
    // sounds: the instance appears inside the window, or a clip's run
    // carries on across a keyframe that starts inside it (the frames before
    // the boundary were played by the previous keyframe's call).
    const bool counts = start > first_ || (clip && run_start == from) || w_.first_frame_counts;
    if (clip) {
      pieces(inner, elapsed % n, n, length, output_at(from), volume, counts);
      return;
    }
    switch (instance.loop_mode) {
      case LoopMode::Loop:
        pieces(inner, (first_frame + elapsed) % n, n, length, output_at(from), volume, counts);
        return;
      case LoopMode::PlayOnce: {
        const std::uint64_t frame = std::min(first_frame + elapsed, last);
        const std::uint64_t played = std::min(n - frame, length);
        call(inner, {output_at(from), static_cast<std::uint32_t>(frame),
                     static_cast<std::uint32_t>(played), volume, true, counts});
        if (played < length) {
          still(inner, output_at(from + played), last, length - played, volume, false);
        }
        return;
      }
      case LoopMode::SingleFrame:
        still(inner, output_at(from), std::min(first_frame, last), length, volume, counts);
        return;
    }
  }

  // Plays `length` frames from nested frame `frame`, wrapping to frame 0.
  void pieces(const Timeline& inner, std::uint64_t frame, std::uint64_t n, std::uint64_t length,
              std::int64_t output, float volume, bool counts) {
    bool first_piece = true;
    while (length > 0) {
      if (!first_piece) {
        if (c_.budget == 0) return;
        --c_.budget;
      }
      const std::uint64_t piece = std::min(n - frame, length);
      call(inner, {output, static_cast<std::uint32_t>(frame), static_cast<std::uint32_t>(piece),
                   volume, true, counts});
      output += static_cast<std::int64_t>(piece);
      length -= piece;
      frame = 0;
      counts = true;  // a wrapped piece starts the nested timeline afresh
      first_piece = false;
    }
  }

  void still(const Timeline& inner, std::int64_t output, std::uint64_t frame, std::uint64_t length,
             float volume, bool counts) {
    call(inner, {output, static_cast<std::uint32_t>(frame),
                 static_cast<std::uint32_t>(std::min<std::uint64_t>(length, UINT32_MAX)), volume,
                 false, counts});
  }

  void call(const Timeline& inner, const SoundWindow& window) {
    collect_timeline_sounds(c_, inner, window, depth_ + 1);
  }

  SoundCollection& c_;
  const SoundWindow& w_;
  std::uint32_t depth_;
  std::int64_t offset_;
  std::uint64_t first_;
  std::uint64_t end_;
};

const Sound* sound_by_id(std::span<const Shared<Sound>> sounds, std::uint64_t id) {
  for (const Shared<Sound>& sound : sounds) {
    if (sound && sound->id == id) return &*sound;
  }
  return nullptr;
}

// The decoded length at the output rate, rounded up.
std::uint64_t output_length(const SoundPcm& pcm, std::uint32_t output_rate) {
  const std::uint64_t channels = std::max<std::uint16_t>(pcm.channels, 1);
  const std::uint64_t rate = std::max<std::uint32_t>(pcm.rate, 1);
  const std::uint64_t frames = pcm.samples.size() / channels;
  const std::uint64_t scaled = saturating_mul(frames, std::uint64_t{std::max(output_rate, 1u)});
  return scaled / rate + (scaled % rate != 0 ? 1 : 0);
}

}  // namespace

std::uint64_t sound_frames_to_samples(double frames, std::uint32_t rate, float fps) {
  const double r = std::max(rate, 1u);
  return saturating_cast<std::uint64_t>(std::round(frames * r / fps_or_default(fps)));
}

FrameSoundDuration frame_sound_duration(const FrameSound& frame_sound, const Sound& sound,
                                        std::uint32_t span_frames, std::uint32_t frames_to_end,
                                        float fps) {
  const std::uint32_t rate = std::max(sound.rate, 1u);
  const std::uint64_t span = sound_frames_to_samples(span_frames, rate, fps);
  const std::uint64_t rest = sound_frames_to_samples(frames_to_end, rate, fps);
  const std::uint64_t played = saturating_mul(std::uint64_t{repeats_of(frame_sound)}, sound.frames);
  std::uint64_t samples = 0;
  if (frame_sound.sync == SoundSync::stream) {
    samples = frame_sound.loop ? span : std::min(played, span);
  } else {
    samples = frame_sound.loop ? rest : played;
  }
  return {static_cast<double>(samples) / rate, samples};
}

SoundCollection::SoundCollection(std::span<const Shared<Symbol>> symbols,
                                 std::unordered_set<std::uint64_t> sound_symbols, float fps,
                                 std::uint32_t output_rate, std::uint64_t budget)
    : sound_symbols(std::move(sound_symbols)), fps(fps), output_rate(output_rate), budget(budget) {
  for (const Shared<Symbol>& symbol : symbols) {
    if (symbol && this->sound_symbols.contains(symbol->id)) {
      symbols_.try_emplace(symbol->id, &*symbol);
    }
  }
}

const Symbol* SoundCollection::find_symbol(std::uint64_t id) const {
  const auto found = symbols_.find(id);
  return found == symbols_.end() ? nullptr : found->second;
}

void collect_timeline_sounds(SoundCollection& collection, const Timeline& timeline,
                             const SoundWindow& window, std::uint32_t depth) {
  if (depth > kMaxSoundNesting || collection.budget == 0) return;
  --collection.budget;
  SoundWalk walk(collection, window, depth);
  for (const Shared<Layer>& slot : timeline.layers) {
    if (!slot) continue;
    const LayerKind kind = slot->kind;
    if (kind == LayerKind::Guide || kind == LayerKind::Folder || kind == LayerKind::Camera) {
      continue;
    }
    walk.layer(*slot);
  }
}

void test_movie_sounds_update(std::vector<PlayingSound>& playing,
                              std::span<const StartedFrameSound> started,
                              std::span<const Shared<Sound>> sounds, std::uint64_t position,
                              std::uint32_t output_rate, float fps) {
  std::erase_if(playing, [&](const PlayingSound& p) { return p.end <= position; });
  for (const StartedFrameSound& reached : started) {
    const FrameSound& frame_sound = reached.sound;
    const auto same_sound = [&](const PlayingSound& p) { return p.sound == frame_sound.sound; };
    if (frame_sound.sync == SoundSync::stop) {
      for (PlayingSound& p : playing) {
        if (same_sound(p) && p.start <= position) p.end = position;
      }
      continue;
    }
    if (frame_sound.sync == SoundSync::start &&
        std::ranges::any_of(playing, [&](const PlayingSound& p) {
          return same_sound(p) && p.start <= position && position < p.end;
        })) {
      continue;
    }
    const Sound* sound = sound_by_id(sounds, frame_sound.sound);
    if (!sound) continue;
    Shared<DecodedSound> decoded = sound_decoded_data(*sound);
    if (!decoded || !decoded->pcm) continue;

    const std::uint64_t length = output_length(*decoded->pcm, output_rate);
    const std::uint64_t span = sound_frames_to_samples(reached.span_frames, output_rate, fps);
    const std::uint64_t played = saturating_mul(std::uint64_t{repeats_of(frame_sound)}, length);
    const bool stream = frame_sound.sync == SoundSync::stream;
    std::uint64_t duration = 0;
    if (stream) {
      duration = frame_sound.loop ? span : std::min(played, span);
    } else {
      duration = frame_sound.loop ? kPlayUntilStopped : played;
    }
    const std::uint64_t end = saturating_add(position, duration);
    if (end <= position) continue;
    // A looping sound repeats its envelope with every pass.
    const std::uint64_t shaped = frame_sound.loop && !stream ? length : duration;
    playing.push_back({frame_sound.sound, std::move(decoded), position, end, 0,
                       sound_effect_envelope_points(frame_sound.effect, shaped, output_rate),
                       reached.volume, stream});
  }
}

}  // namespace kestrova
