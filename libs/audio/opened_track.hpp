#pragma once
// An audio track ready for decoding: where its packets come from, its
// decoder, its description and the decode loop's counters.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"
#include "libs/audio/byte_source.hpp"
#include "libs/audio/track_decoder.hpp"

namespace kestrova {

// Runs of whole sample frames of an uncompressed data area.
struct PcmBlocks {
  std::uint64_t data_offset = 0;
  std::uint64_t frames = 0;
  std::uint64_t block_size = 0;  // bytes of one frame
  std::uint64_t taken = 0;       // frames handed out so far
};

using PacketSource = std::variant<PcmBlocks>;

// Packets of raw PCM carry at most this many frames.
inline constexpr std::uint64_t kPcmPacketFrames = 4096;

struct OpenedTrack {
  ByteSource source;
  PacketSource packets;
  AudioStreamInfo info;
  TrackDecoder decoder;
  bool frames_exact = false;                  // info.frames is the stream's exact length
  std::optional<std::uint64_t> total_frames;  // declared length, priming excluded
  std::uint64_t priming_frames = 0;

  // The decode loop's state.
  std::optional<AudioError> first_unsupported_error;
  std::uint64_t frames_emitted = 0;
  std::uint64_t failed_packets = 0;
  bool length_known = false;
  bool decoded_any = false;
};

// What the native code cannot read, named for the refusal that the fallback
// gives while the general audio library is not in this build.
struct NotThisFormat {
  std::string what;
};

// An opener's three outcomes: a track, not this format, or damage.
using OpenOutcome = std::expected<OpenedTrack, std::variant<NotThisFormat, AudioError>>;

// The uncompressed samples of a WAV or AIFF data area.
struct PcmLayout {
  bool is_float = false;
  bool big_endian = false;
  bool is_unsigned = false;
  std::uint64_t bytes_per_sample = 0;
};

// `stream` is the reader's description; its frame count is recomputed from
// the data length.
OpenOutcome pcm_track_open(const ByteSource& source, AudioFormat container, AudioStreamInfo stream,
                           const PcmLayout& layout, std::uint64_t data_offset,
                           std::uint64_t data_length);

}  // namespace kestrova
