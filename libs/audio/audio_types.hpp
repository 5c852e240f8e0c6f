#pragma once
// The records every part of the audio library shares: what a container says
// about a track's codec, the description of a decoded stream, and decoded
// audio itself (one vector of floats per channel, full scale at +-1.0).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

enum class CodecKind : std::uint8_t {
  Pcm,
  Adpcm,
  ALaw,
  MuLaw,
  Flac,
  Alac,
  Aac,
  HeAac,
  Mp1,
  Mp2,
  Mp3,
  Ac3,
  Eac3,
  Opus,
  Vorbis,
  Speex,
  H264,
  Hevc,
  Av1,
  Vp8,
  Vp9,
  ProRes,
  MotionJpeg,
  Mpeg2,
  Mpeg4,
  Theora,
  DnxHd,
  Apv,
  Unknown,
};

std::string_view codec_kind_name(CodecKind kind);

// How uncompressed samples are stored. `bits` is the container width; for
// float samples `is_signed` is not read.
struct PcmFormat {
  std::uint16_t bits = 0;
  bool is_float = false;
  bool big_endian = false;
  bool is_signed = true;
  bool operator==(const PcmFormat&) const = default;
};

// What a container tells the decoder factory about one track.
struct CodecParams {
  CodecKind codec = CodecKind::Unknown;
  std::optional<std::uint32_t> sample_rate;
  std::optional<std::uint16_t> channels;
  std::optional<PcmFormat> pcm_format;  // PCM tracks only
  std::vector<std::uint8_t> extradata;  // AudioSpecificConfig, ALAC cookie, OpusHead
  std::optional<std::uint64_t> frames;  // declared length, when the container gives one
};

// The width class of the coded samples.
enum class SourceFormat : std::uint8_t { Int8, Int16, Int24, Int32, Float32, Float64, Lossy };

// The width class of integer samples of `bits` significant bits (1..32).
SourceFormat int_source_format(std::uint32_t bits);

using ChannelBuffers = std::vector<std::vector<float>>;

enum class AudioFormat : std::uint8_t {
  Wav = 0,
  Aiff = 1,
  Flac = 2,
  Mp4 = 3,
  Mov = 4,
  Matroska = 5,
  Webm = 6,
  Ogg = 7,
  Caf = 8,
  Adts = 9,
  Mpeg = 10,
  Ac3 = 11,
  Unknown = 255,
};

std::string_view audio_format_name(AudioFormat format);

// Broadcast Wave metadata.
struct BextInfo {
  std::string description;
  std::string originator;
  std::string originator_reference;
  std::string origination_date;
  std::string origination_time;
  std::uint64_t time_reference = 0;
  bool operator==(const BextInfo&) const = default;
};

struct AudioStreamInfo {
  std::optional<BextInfo> bext;
  std::uint32_t channel_mask = 0;
  std::uint16_t layout_channels = 0;
  std::uint64_t frames = 0;
  std::uint64_t concealed = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SourceFormat sample_format = SourceFormat::Lossy;
  AudioFormat container = AudioFormat::Unknown;
  CodecKind codec = CodecKind::Unknown;
};

// The WAVE_FORMAT_EXTENSIBLE mask a channel count has when a file gives
// none, and the channel count that goes with it; counts without one get 0
// and the count unchanged.
struct ChannelLayout {
  std::uint32_t mask = 0;
  std::uint16_t channels = 0;
};
ChannelLayout default_channel_mask(std::uint16_t channels);

}  // namespace kestrova
