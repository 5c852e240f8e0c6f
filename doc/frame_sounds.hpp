#pragma once
// Keyframe sounds in time: how long one plays, which sound instances a
// timeline and the clips nested in it put on the movie's sound track, and
// which sounds Test Movie starts and stops as its player reaches keyframes.
//
// Frames become samples by round(frames × rate / fps), with an fps that is
// not a positive number read as 24 and a rate of 0 read as 1; conversions
// saturate. Nothing here fails: missing symbols and sounds add nothing, and
// the nesting depth and the caller's budget bound the work.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/shared.hpp"
#include "doc/sound.hpp"
#include "doc/sound_envelope.hpp"

namespace kestrova {

struct DecodedSound;
struct Sound;
struct Symbol;
struct Timeline;

inline constexpr std::uint32_t kMaxSoundRepeat = 9999;
inline constexpr std::uint32_t kMaxSoundNesting = 32;

// Frames to samples as above.
std::uint64_t sound_frames_to_samples(double frames, std::uint32_t rate, float fps);

struct FrameSoundDuration {
  double seconds = 0;
  std::uint64_t samples = 0;  // at the sound's rate
};

// How long the keyframe sound plays: its repeats (0 read as 1, at most
// 9999), cut to the keyframe's span for a stream, the span itself for a
// looping stream and the rest of the timeline for any other looping sound.
FrameSoundDuration frame_sound_duration(const FrameSound& frame_sound, const Sound& sound,
                                        std::uint32_t span_frames, std::uint32_t frames_to_end,
                                        float fps);

// One entry of the list the movie's sound track is mixed from. Sample
// positions are at the output rate.
struct SoundInstance {
  SoundEffect envelope;
  std::uint64_t sound = 0;
  std::uint32_t repeat = 0;
  bool loop = false;
  SoundSync sync = SoundSync::event;
  std::uint64_t start = 0;           // output sample where it begins
  std::uint64_t skip = 0;            // samples of the sound skipped at its start
  std::optional<std::uint64_t> end;  // where a stream stops; none for other syncs
  std::uint64_t span = 0;            // samples of the keyframe's span
  float volume = 1;
  friend bool operator==(const SoundInstance&, const SoundInstance&) = default;
};

// What one sound-track rendering shares across its nested calls.
struct SoundCollection {
  // `symbols` must outlive the collection.
  SoundCollection(std::span<const Shared<Symbol>> symbols,
                  std::unordered_set<std::uint64_t> sound_symbols, float fps,
                  std::uint32_t output_rate, std::uint64_t budget);

  std::vector<SoundInstance> instances;
  // Only instances of these symbols are entered.
  std::unordered_set<std::uint64_t> sound_symbols;
  float fps = 24;
  std::uint32_t output_rate = 44100;
  // Nested calls left; each call, and each further piece of a looping
  // instance, takes one.
  std::uint64_t budget = 0;

  // The first symbol with the id, or null.
  const Symbol* find_symbol(std::uint64_t id) const;

 private:
  std::unordered_map<std::uint64_t, const Symbol*> symbols_;
};

// The stretch of a timeline one call covers.
struct SoundWindow {
  std::int64_t output_frame = 0;  // movie frame where the window starts
  std::uint32_t first_frame = 0;  // the timeline's frame at that moment
  std::uint32_t frame_count = 1;
  float volume = 1;
  // True: the window plays frame_count frames; false: the timeline stands
  // still on its first frame.
  bool range = true;
  // Whether a sound starting exactly on the first frame counts.
  bool first_frame_counts = true;
};

// Appends the sound instances of `timeline` within `window`, entering the
// nested timelines of instances of the collection's sound symbols. Does
// nothing past depth 32 or with the budget spent.
void collect_timeline_sounds(SoundCollection& collection, const Timeline& timeline,
                             const SoundWindow& window, std::uint32_t depth);

// One sound Test Movie is playing.
struct PlayingSound {
  std::uint64_t sound = 0;
  Shared<DecodedSound> samples;
  std::uint64_t start = 0;
  std::uint64_t end = 0;  // kPlayUntilStopped: until stopped
  std::uint64_t position = 0;
  EnvelopeFrames envelope;  // null: unshaped
  float volume = 1;
  bool stream = false;
};

inline constexpr std::uint64_t kPlayUntilStopped = UINT64_MAX;

// A keyframe sound the player reached this tick.
struct StartedFrameSound {
  FrameSound sound;
  float volume = 1;
  std::uint32_t span_frames = 1;
};

// One tick of Test Movie's sounds at output sample `position`: finished
// sounds dropped, then each started sound stopping, skipped or added.
// `sounds` is the table Test Movie decodes from, on first use; a sound
// missing from it or not decodable adds nothing.
void test_movie_sounds_update(std::vector<PlayingSound>& playing,
                              std::span<const StartedFrameSound> started,
                              std::span<const Shared<Sound>> sounds, std::uint64_t position,
                              std::uint32_t output_rate, float fps);

}  // namespace kestrova
