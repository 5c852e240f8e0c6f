#pragma once
// The decoder of one track: built once from the container's CodecParams,
// then run packet by packet. Codecs without a native decoder are refused
// with a message naming them, and the track goes to the fallback.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "libs/audio/audio_error.hpp"
#include "libs/audio/audio_types.hpp"

namespace kestrova {

// Interleaved integer or float samples.
struct PcmDecoder {
  bool is_float = false;
  bool big_endian = false;
  bool is_unsigned = false;
  std::uint8_t bytes_per_sample = 0;  // 1..4, or 4 and 8 for floats
  std::uint16_t stream_channels = 0;  // the interleaving stride
};

struct TrackDecoder {
  std::uint32_t channel_mask = 0;
  std::uint16_t channels = 0;
  std::uint64_t last_packet_frames = 0;
  std::uint32_t sample_rate = 0;
  SourceFormat source_format = SourceFormat::Lossy;
  CodecKind codec = CodecKind::Unknown;
  std::variant<PcmDecoder> state;
};

// One packet's decoded audio and the decoder's sample rate after it.
struct DecodedPacket {
  ChannelBuffers channels;
  std::uint32_t sample_rate = 0;
};

// Packets of raw PCM hold at most this many samples of all channels.
inline constexpr std::uint64_t kMaxPacketSamples = 1ull << 30;

std::expected<TrackDecoder, AudioError> make_track_decoder(
    const CodecParams& params, std::span<const std::span<const std::uint8_t>> probe_packets);

std::expected<DecodedPacket, AudioError> decode_packet(TrackDecoder& decoder,
                                                       std::span<const std::uint8_t> packet);

// Silence (or the codec's own concealment) standing in for a failed or
// missing packet (empty bytes). `max_samples` is what the caller's budget
// still allows: a longer replacement is refused before it is allocated.
std::expected<DecodedPacket, AudioError> conceal_packet(
    TrackDecoder& decoder, std::span<const std::uint8_t> packet,
    std::uint64_t max_samples = kMaxPacketSamples);

// Converts interleaved PCM into the end of `out` (one buffer per stream
// channel); the caller has sized nothing. Frames beyond `frames` are ignored.
void pcm_to_float(const PcmDecoder& pcm, const std::uint8_t* data, std::uint64_t frames,
                  ChannelBuffers& out);

}  // namespace kestrova
