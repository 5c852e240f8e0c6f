#include "doc/sound_decode.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "doc/document.hpp"
#include "libs/audio/audio_format.hpp"
#include "libs/audio/channel_buffers.hpp"
#include "libs/audio/decode_audio_file.hpp"

namespace kestrova {

namespace {

using Unexpected = std::unexpected<SoundImportError>;

SoundImportError unsupported(std::string detail) {
  return {SoundImportError::Kind::unsupported_feature, std::move(detail)};
}

bool is_sound_kind(AudioFormat format) {
  return format == AudioFormat::Wav || format == AudioFormat::Ogg || format == AudioFormat::Mpeg;
}

SoundImportError import_error(AudioError error) {
  switch (error.kind) {
    case AudioError::Kind::Unsupported:
      return unsupported(std::move(error.message));
    case AudioError::Kind::TooLarge:
      return {SoundImportError::Kind::too_long, {}};
    default:
      return {SoundImportError::Kind::damaged, {}};
  }
}

}  // namespace

std::expected<SoundPcm, SoundImportError> decode_sound_file(std::span<const std::uint8_t> bytes) {
  if (!is_sound_kind(audio_format_from_path(bytes, std::nullopt))) {
    return Unexpected(SoundImportError{SoundImportError::Kind::not_supported, {}});
  }
  auto decoded = decode_audio_file(bytes, std::nullopt, {std::nullopt, kMaxSoundSamples});
  if (!decoded) return Unexpected(import_error(std::move(decoded.error())));
  const ChannelBuffers& channels = decoded->channels;
  const std::size_t frames = shortest_channel(channels);
  if (frames == 0) return Unexpected(SoundImportError{SoundImportError::Kind::no_audio, {}});
  // More than two channels keep the first two.
  const std::size_t kept = std::min<std::size_t>(channels.size(), 2);
  std::vector<float> samples;
  try {
    samples.resize(frames * kept);
  } catch (const std::bad_alloc&) {
    return Unexpected(SoundImportError{SoundImportError::Kind::too_long, {}});
  }
  for (std::size_t c = 0; c < kept; ++c) {
    const float* from = channels[c].data();
    for (std::size_t f = 0; f < frames; ++f)
      samples[f * kept + c] = from[f];
  }
  return finish_sound_pcm(decoded->sample_rate, static_cast<std::uint32_t>(kept),
                          std::move(samples));
}

std::expected<SoundPcm, SoundImportError> finish_sound_pcm(std::uint32_t rate,
                                                           std::uint32_t channels,
                                                           std::vector<float> samples) {
  if (channels != 1 && channels != 2) {
    return Unexpected(unsupported(std::to_string(channels) + " channels"));
  }
  if (rate < 1000 || rate > 384'000) {
    return Unexpected(unsupported("a sample rate of " + std::to_string(rate) + " Hz"));
  }
  if (samples.size() > kMaxSoundSamples) {
    return Unexpected(SoundImportError{SoundImportError::Kind::too_long, {}});
  }
  samples.resize(samples.size() - samples.size() % channels);
  if (samples.empty()) return Unexpected(SoundImportError{SoundImportError::Kind::no_audio, {}});
  for (float& s : samples) {
    if (!std::isfinite(s)) s = 0;
  }
  return SoundPcm{std::move(samples), rate, static_cast<std::uint16_t>(channels)};
}

WaveformPeaks sound_waveform_peaks(const SoundPcm& pcm) {
  const std::size_t channels = std::max<std::size_t>(pcm.channels, 1);
  const std::size_t block = kPeakBlockFrames * channels;
  WaveformPeaks peaks;
  const std::size_t blocks = (pcm.samples.size() + block - 1) / block;
  peaks.mins.reserve(blocks);
  peaks.maxs.reserve(blocks);
  for (std::size_t start = 0; start < pcm.samples.size(); start += block) {
    const std::size_t end = std::min(pcm.samples.size(), start + block);
    float lo = 0;
    float hi = 0;
    for (std::size_t i = start; i < end; ++i) {
      const float s = pcm.samples[i];  // comparisons skip NaN
      if (s < lo) lo = s;
      if (s > hi) hi = s;
    }
    peaks.mins.push_back(lo);
    peaks.maxs.push_back(hi);
  }
  peaks.frames = pcm.samples.size() / channels;
  return peaks;
}

std::optional<SoundFormat> sound_format_of_bytes(std::span<const std::uint8_t> bytes) {
  switch (audio_format_from_path(bytes, std::nullopt)) {
    case AudioFormat::Wav:
      return SoundFormat::wav;
    case AudioFormat::Ogg:
      return SoundFormat::ogg;
    case AudioFormat::Mpeg:
      return SoundFormat::mp3;
    default:
      return std::nullopt;
  }
}

std::string sound_import_error_text(const SoundImportError& error) {
  switch (error.kind) {
    case SoundImportError::Kind::not_supported:
      return "not a WAV, Ogg Vorbis or MP3 sound";
    case SoundImportError::Kind::damaged:
      return "a damaged or unsupported sound file";
    case SoundImportError::Kind::unsupported_feature:
      return "sounds with " + error.detail + " are not supported yet";
    case SoundImportError::Kind::too_long:
      return "the sound is too long (the limit is " + std::to_string(kMaxSoundSamples) +
             " samples, about 12 minutes of stereo)";
    case SoundImportError::Kind::no_audio:
      return "the file holds no audio";
  }
  return "a damaged or unsupported sound file";
}

}  // namespace kestrova
