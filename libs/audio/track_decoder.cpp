#include "libs/audio/track_decoder.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "libs/audio/channel_buffers.hpp"

namespace kestrova {

namespace {

std::expected<TrackDecoder, AudioError> make_pcm_decoder(const CodecParams& params) {
  if (!params.pcm_format) {
    return std::unexpected(audio_malformed("PCM track without a sample format"));
  }
  const PcmFormat& f = *params.pcm_format;
  TrackDecoder d;
  PcmDecoder pcm;
  if (f.is_float && (f.bits == 32 || f.bits == 64)) {
    pcm.bytes_per_sample = static_cast<std::uint8_t>(f.bits / 8);
    d.source_format = f.bits == 32 ? SourceFormat::Float32 : SourceFormat::Float64;
  } else if (!f.is_float && f.bits >= 1 && f.bits <= 32) {
    pcm.bytes_per_sample = static_cast<std::uint8_t>((f.bits + 7) / 8);
    d.source_format = int_source_format(f.bits);
  } else {
    return std::unexpected(audio_unsupported(std::to_string(f.bits) + "-bit PCM"));
  }
  const std::uint16_t channels = params.channels.value_or(0);
  const std::uint32_t rate = params.sample_rate.value_or(0);
  if (channels == 0 || rate == 0) {
    return std::unexpected(audio_malformed("PCM track without channels or a sample rate"));
  }
  pcm.is_float = f.is_float;
  pcm.big_endian = f.big_endian;
  pcm.is_unsigned = !f.is_float && !f.is_signed;
  pcm.stream_channels = channels;
  const ChannelLayout layout = default_channel_mask(channels);
  d.channel_mask = layout.mask;
  d.channels = layout.channels;
  d.sample_rate = rate;
  d.codec = CodecKind::Pcm;
  d.state = pcm;
  return d;
}

// Integer samples: the bytes form the top of a 32-bit word; the scale by
// 2^-31 is exact in float for up to 24 significant bits and rounds once
// for wider ones, as a double product narrowed to float would.
template <int Bytes, bool BigEndian, bool Unsigned>
float int_sample(const std::uint8_t* p) {
  std::uint32_t word = 0;
  for (int i = 0; i < Bytes; ++i) {
    const std::uint32_t byte = p[BigEndian ? i : Bytes - 1 - i];
    word = (word << 8) | byte;
  }
  word <<= 32 - 8 * Bytes;
  if constexpr (Unsigned) word ^= 0x80000000u;
  const auto value = static_cast<std::int32_t>(word);
  if constexpr (Bytes <= 3) {
    return static_cast<float>(value) * 0x1p-31f;
  } else {
    return static_cast<float>(static_cast<double>(value) * 0x1p-31);
  }
}

template <bool BigEndian>
float float32_sample(const std::uint8_t* p) {
  std::uint32_t bits = BigEndian ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                    std::uint32_t{p[2]} << 8 | p[3])
                                 : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                    std::uint32_t{p[1]} << 8 | p[0]);
  const float v = std::bit_cast<float>(bits);
  return (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : v;
}

template <bool BigEndian>
float float64_sample(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits = (bits << 8) | p[BigEndian ? i : 7 - i];
  const double d = std::bit_cast<double>(bits);
  // Beyond float range narrows to infinity, which never leaves a decoder.
  if (!(d >= -3.4028234663852886e38 && d <= 3.4028234663852886e38)) return 0.0f;
  return static_cast<float>(d);
}

template <float (*Sample)(const std::uint8_t*), int Bytes>
void convert(const std::uint8_t* data, std::uint64_t frames, std::size_t stride,
             ChannelBuffers& out) {
  const std::size_t channels = out.size();
  for (std::size_t c = 0; c < channels; ++c) {
    std::vector<float>& dst = out[c];
    const std::size_t base = dst.size();
    dst.resize(base + frames);
    float* o = dst.data() + base;
    const std::uint8_t* p = data + c * Bytes;
    for (std::uint64_t f = 0; f < frames; ++f, p += stride)
      o[f] = Sample(p);
  }
}

template <bool BigEndian, bool Unsigned>
void convert_int(int bytes, const std::uint8_t* data, std::uint64_t frames, std::size_t stride,
                 ChannelBuffers& out) {
  switch (bytes) {
    case 1:
      return convert<int_sample<1, BigEndian, Unsigned>, 1>(data, frames, stride, out);
    case 2:
      return convert<int_sample<2, BigEndian, Unsigned>, 2>(data, frames, stride, out);
    case 3:
      return convert<int_sample<3, BigEndian, Unsigned>, 3>(data, frames, stride, out);
    default:
      return convert<int_sample<4, BigEndian, Unsigned>, 4>(data, frames, stride, out);
  }
}

std::expected<DecodedPacket, AudioError> decode_pcm_packet(TrackDecoder& d, const PcmDecoder& pcm,
                                                           std::span<const std::uint8_t> packet) {
  const std::uint64_t frame_size = std::uint64_t{pcm.bytes_per_sample} * pcm.stream_channels;
  if (frame_size == 0) return std::unexpected(audio_malformed("zero-sized sample frame"));
  const std::uint64_t frames = packet.size() / frame_size;
  const std::uint64_t samples = frames * pcm.stream_channels;
  if (samples > kMaxPacketSamples) {
    return std::unexpected(audio_too_large(std::to_string(samples) + " samples exceeds the " +
                                           std::to_string(kMaxPacketSamples) +
                                           "-sample decode limit"));
  }
  auto out = try_new_channel_buffers(pcm.stream_channels, frames);
  if (!out) return std::unexpected(std::move(out.error()));
  try {
    pcm_to_float(pcm, packet.data(), frames, *out);
  } catch (const std::exception&) {
    return std::unexpected(audio_too_large("cannot allocate decoded audio"));
  }
  return DecodedPacket{std::move(*out), d.sample_rate};
}

// The shared end of every decode: a packet that produced samples fixes the
// frame count of the next concealment and may reset the layout.
void note_packet(TrackDecoder& d, const ChannelBuffers& out) {
  if (out.empty()) return;
  const std::uint64_t frames = shortest_channel(out);
  if (frames == 0) return;
  d.last_packet_frames = frames;
  if (out.size() != d.channels) {
    d.channel_mask = 0;
    d.channels = static_cast<std::uint16_t>(std::min<std::size_t>(out.size(), 65'535));
  }
}

}  // namespace

void pcm_to_float(const PcmDecoder& pcm, const std::uint8_t* data, std::uint64_t frames,
                  ChannelBuffers& out) {
  const std::size_t stride = std::size_t{pcm.bytes_per_sample} * pcm.stream_channels;
  if (pcm.is_float) {
    if (pcm.bytes_per_sample == 4) {
      return pcm.big_endian ? convert<float32_sample<true>, 4>(data, frames, stride, out)
                            : convert<float32_sample<false>, 4>(data, frames, stride, out);
    }
    return pcm.big_endian ? convert<float64_sample<true>, 8>(data, frames, stride, out)
                          : convert<float64_sample<false>, 8>(data, frames, stride, out);
  }
  const int bytes = pcm.bytes_per_sample;
  if (pcm.big_endian) {
    return pcm.is_unsigned ? convert_int<true, true>(bytes, data, frames, stride, out)
                           : convert_int<true, false>(bytes, data, frames, stride, out);
  }
  return pcm.is_unsigned ? convert_int<false, true>(bytes, data, frames, stride, out)
                         : convert_int<false, false>(bytes, data, frames, stride, out);
}

std::expected<TrackDecoder, AudioError> make_track_decoder(
    const CodecParams& params, std::span<const std::span<const std::uint8_t>> probe_packets) {
  (void)probe_packets;  // read by the compressed codecs' set-up
  switch (params.codec) {
    case CodecKind::Pcm:
      return make_pcm_decoder(params);
    case CodecKind::Flac:
    case CodecKind::Vorbis:
      return std::unexpected(
          audio_unsupported("no native " + std::string(codec_kind_name(params.codec)) +
                            " packet decoder yet (read through the general audio library)"));
    default:
      return std::unexpected(audio_unsupported(
          "no native " + std::string(codec_kind_name(params.codec)) + " packet decoder yet"));
  }
}

std::expected<DecodedPacket, AudioError> decode_packet(TrackDecoder& decoder,
                                                       std::span<const std::uint8_t> packet) {
  auto result = std::visit(
      [&](const auto& state) { return decode_pcm_packet(decoder, state, packet); }, decoder.state);
  if (result) note_packet(decoder, result->channels);
  return result;
}

std::expected<DecodedPacket, AudioError> conceal_packet(TrackDecoder& decoder,
                                                        std::span<const std::uint8_t> packet,
                                                        std::uint64_t max_samples) {
  const PcmDecoder& pcm = std::get<PcmDecoder>(decoder.state);
  const std::uint64_t frame_size = std::uint64_t{pcm.bytes_per_sample} * pcm.stream_channels;
  std::uint64_t frames = frame_size == 0 ? 0 : packet.size() / frame_size;
  if (frames == 0) frames = decoder.last_packet_frames;
  if (frames > 0 && decoder.channels > max_samples / frames) {
    return std::unexpected(audio_too_large("decoded audio exceeds the decode limit"));
  }
  auto silence = silent_channel_buffers(decoder.channels, frames);
  if (!silence) return std::unexpected(std::move(silence.error()));
  return DecodedPacket{std::move(*silence), decoder.sample_rate};
}

}  // namespace kestrova
