#pragma once
// Decoding a library sound's stored file into samples, and the waveform
// peaks drawn from them.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

enum class SoundFormat : std::uint8_t;  // wav 0, ogg 1, mp3 2

// Interleaved samples (a multiple of `channels` long), 1 or 2 channels at
// 1000..384000 Hz. Shared read-only once made.
struct SoundPcm {
  std::vector<float> samples;
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
};

struct SoundImportError {
  enum class Kind : std::uint8_t {
    not_supported,        // not a WAV, Ogg or MPEG audio file
    damaged,              // the decoder failed otherwise
    unsupported_feature,  // `detail` says what
    too_long,             // more than kMaxSoundSamples samples
    no_audio,             // no channel, no sample or not one whole frame
  };
  Kind kind = Kind::damaged;
  std::string detail;  // unsupported_feature only
};

// One decoded sound's memory is at most 256 MiB of samples.
inline constexpr std::uint64_t kMaxSoundSamples = 67'108'864;

// Per block of 256 frames, the smallest and largest sample of every channel
// together, each taken with 0.
struct WaveformPeaks {
  std::vector<float> mins;
  std::vector<float> maxs;
  std::uint64_t frames = 0;
};

inline constexpr std::uint64_t kPeakBlockFrames = 256;

// The samples of a WAV, Ogg or MPEG audio file, recognised by content and
// decoded by the audio library under the kMaxSoundSamples budget. More than
// two channels keep the first two.
std::expected<SoundPcm, SoundImportError> decode_sound_file(std::span<const std::uint8_t> bytes);

// The last checks of a decode: channel count, rate, sample limit; a trailing
// partial frame is dropped and samples that are not finite become 0.
std::expected<SoundPcm, SoundImportError> finish_sound_pcm(std::uint32_t rate,
                                                           std::uint32_t channels,
                                                           std::vector<float> samples);

WaveformPeaks sound_waveform_peaks(const SoundPcm& pcm);

// The stored format of a sound file, from its leading bytes; none when it is
// not a WAV, Ogg or MPEG audio file.
std::optional<SoundFormat> sound_format_of_bytes(std::span<const std::uint8_t> bytes);

// The user's sentence for a failed decode.
std::string sound_import_error_text(const SoundImportError& error);

}  // namespace kestrova
