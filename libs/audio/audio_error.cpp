#include "libs/audio/audio_error.hpp"

#include <utility>

namespace kestrova {

std::string AudioError::text() const {
  switch (kind) {
    case Kind::Unsupported:
      return "unsupported audio: " + message;
    case Kind::Malformed:
      return "malformed audio: " + message;
    case Kind::TooLarge:
      return "audio too large: " + message;
    case Kind::Encode:
      return "audio encode failed: " + message;
    case Kind::Io:
      return "audio I/O failed: " + message;
  }
  return message;
}

AudioError audio_unsupported(std::string message) {
  return {AudioError::Kind::Unsupported, std::move(message)};
}
AudioError audio_malformed(std::string message) {
  return {AudioError::Kind::Malformed, std::move(message)};
}
AudioError audio_too_large(std::string message) {
  return {AudioError::Kind::TooLarge, std::move(message)};
}
AudioError audio_encode(std::string message) {
  return {AudioError::Kind::Encode, std::move(message)};
}
AudioError audio_io(std::string message) {
  return {AudioError::Kind::Io, std::move(message)};
}

AudioError io_to_audio_error(AudioIoError error) {
  if (error.unexpected_eof) return audio_malformed(std::move(error.text));
  return audio_io(std::move(error.text));
}

AudioIoError read_past_end_error() {
  return {true, "read past end of byte source"};
}

std::string AacError::text() const {
  switch (kind) {
    case Kind::InvalidConfig:
      return "invalid configuration: " + detail;
    case Kind::InvalidEncoderSettings:
      return "invalid encoder settings: " + detail;
    case Kind::Unsupported:
      return "unsupported feature: " + detail;
    case Kind::InvalidBitstream:
      return "invalid bitstream: " + detail;
    case Kind::UnexpectedEnd:
      return "unexpected end of access unit";
  }
  return detail;
}

std::string AlacError::text() const {
  switch (kind) {
    case Kind::InvalidConfig:
      return "invalid configuration: " + detail;
    case Kind::Unsupported:
      return "unsupported feature: " + detail;
    case Kind::InvalidBitstream:
      return "invalid bitstream: " + detail;
    case Kind::UnexpectedEnd:
      return "unexpected end of packet";
    case Kind::InvalidEncoderInput:
      return "invalid encoder input: " + detail;
  }
  return detail;
}

std::string OpusError::text() const {
  switch (kind) {
    case Kind::InvalidArgument:
      return "invalid argument: " + detail;
    case Kind::InvalidPacket:
      return "invalid packet: " + detail;
    case Kind::InvalidHeader:
      return "invalid header: " + detail;
    case Kind::Unsupported:
      return "unsupported: " + detail;
  }
  return detail;
}

std::string Ac3Error::text() const {
  switch (kind) {
    case Kind::NotAc3Frame:
      return "not an AC-3 frame";
    case Kind::Unsupported:
      return "unsupported AC-3: " + detail;
    case Kind::Invalid:
      return "invalid AC-3 frame: " + detail;
  }
  return detail;
}

std::string MpaError::text() const {
  switch (kind) {
    case Kind::NotMpegAudioFrame:
      return "not an MPEG audio frame";
    case Kind::Unsupported:
      return "unsupported MPEG audio: " + detail;
    case Kind::Invalid:
      return "invalid MPEG audio frame: " + detail;
  }
  return detail;
}

AudioError to_audio_error(const AacError& e) {
  using K = AacError::Kind;
  if (e.kind == K::Unsupported) return audio_unsupported(e.text());
  if (e.kind == K::InvalidEncoderSettings) return audio_encode(e.text());
  return audio_malformed(e.text());
}

AudioError to_audio_error(const AlacError& e) {
  using K = AlacError::Kind;
  if (e.kind == K::Unsupported) return audio_unsupported(e.text());
  if (e.kind == K::InvalidEncoderInput) return audio_encode(e.text());
  return audio_malformed(e.text());
}

AudioError to_audio_error(const OpusError& e) {
  if (e.kind == OpusError::Kind::Unsupported) return audio_unsupported(e.text());
  return audio_malformed(e.text());
}

AudioError to_audio_error(const Ac3Error& e) {
  if (e.kind == Ac3Error::Kind::Unsupported) return audio_unsupported(e.text());
  return audio_malformed(e.text());
}

AudioError to_audio_error(const MpaError& e) {
  if (e.kind == MpaError::Kind::Unsupported) return audio_unsupported(e.text());
  return audio_malformed(e.text());
}

}  // namespace kestrova
