#pragma once
// The one error of the audio library, and the small error types of the codec
// layers that turn into it. A text the user sees is built in layers: the
// AudioError prefix, the codec error's prefix, then the failing check's detail.

#include <cstdint>
#include <string>

namespace kestrova {

struct AudioError {
  enum class Kind : std::uint8_t { Unsupported, Malformed, TooLarge, Encode, Io };
  Kind kind = Kind::Malformed;
  std::string message;  // for Io, the I/O error's own text

  std::string text() const;
  bool operator==(const AudioError&) const = default;
};

AudioError audio_unsupported(std::string message);
AudioError audio_malformed(std::string message);
AudioError audio_too_large(std::string message);
AudioError audio_encode(std::string message);
AudioError audio_io(std::string message);

// The I/O error of a byte source, before it becomes an AudioError: an
// unexpected end of file is damage, anything else is the source failing.
struct AudioIoError {
  bool unexpected_eof = false;
  std::string text;
};

AudioError io_to_audio_error(AudioIoError error);

// "read past end of byte source" as the memory source reports it.
AudioIoError read_past_end_error();

struct AacError {
  enum class Kind : std::uint8_t {
    InvalidConfig,
    InvalidEncoderSettings,
    Unsupported,
    InvalidBitstream,
    UnexpectedEnd
  };
  Kind kind = Kind::InvalidBitstream;
  std::string detail;
  std::string text() const;
};

struct AlacError {
  enum class Kind : std::uint8_t {
    InvalidConfig,
    Unsupported,
    InvalidBitstream,
    UnexpectedEnd,
    InvalidEncoderInput
  };
  Kind kind = Kind::InvalidBitstream;
  std::string detail;
  std::string text() const;
};

struct OpusError {
  enum class Kind : std::uint8_t { InvalidArgument, InvalidPacket, InvalidHeader, Unsupported };
  Kind kind = Kind::InvalidPacket;
  std::string detail;
  std::string text() const;
};

struct Ac3Error {
  enum class Kind : std::uint8_t { NotAc3Frame, Unsupported, Invalid };
  Kind kind = Kind::Invalid;
  std::string detail;
  std::string text() const;
};

struct MpaError {
  enum class Kind : std::uint8_t { NotMpegAudioFrame, Unsupported, Invalid };
  Kind kind = Kind::Invalid;
  std::string detail;
  std::string text() const;
};

AudioError to_audio_error(const AacError& e);
AudioError to_audio_error(const AlacError& e);
AudioError to_audio_error(const OpusError& e);
AudioError to_audio_error(const Ac3Error& e);
AudioError to_audio_error(const MpaError& e);

}  // namespace kestrova
