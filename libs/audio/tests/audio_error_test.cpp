#include "libs/audio/audio_error.hpp"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using Kind = AudioError::Kind;

TEST(AudioError, CodecErrorsBecomeLayeredAudioErrors) {
  struct Case {
    AudioError error;
    Kind kind;
    std::string_view text;
  };
  const Case cases[] = {
      {to_audio_error(OpusError{OpusError::Kind::InvalidHeader, "missing OpusHead magic"}),
       Kind::Malformed, "malformed audio: invalid header: missing OpusHead magic"},
      {to_audio_error(OpusError{OpusError::Kind::Unsupported, "OpusHead major version"}),
       Kind::Unsupported, "unsupported audio: unsupported: OpusHead major version"},
      {to_audio_error(AacError{AacError::Kind::UnexpectedEnd, {}}), Kind::Malformed,
       "malformed audio: unexpected end of access unit"},
      {to_audio_error(AacError{AacError::Kind::InvalidEncoderSettings, "x"}), Kind::Encode,
       "audio encode failed: invalid encoder settings: x"},
      {to_audio_error(AlacError{AlacError::Kind::UnexpectedEnd, {}}), Kind::Malformed,
       "malformed audio: unexpected end of packet"},
      {to_audio_error(AlacError{AlacError::Kind::InvalidEncoderInput, "y"}), Kind::Encode,
       "audio encode failed: invalid encoder input: y"},
      {to_audio_error(AlacError{AlacError::Kind::InvalidConfig, "bit depth outside 1 to 32"}),
       Kind::Malformed, "malformed audio: invalid configuration: bit depth outside 1 to 32"},
      {to_audio_error(Ac3Error{Ac3Error::Kind::NotAc3Frame, {}}), Kind::Malformed,
       "malformed audio: not an AC-3 frame"},
      {to_audio_error(Ac3Error{Ac3Error::Kind::Unsupported, "bsid 17"}), Kind::Unsupported,
       "unsupported audio: unsupported AC-3: bsid 17"},
      {to_audio_error(MpaError{MpaError::Kind::NotMpegAudioFrame, {}}), Kind::Malformed,
       "malformed audio: not an MPEG audio frame"},
      {to_audio_error(MpaError{MpaError::Kind::Invalid, "truncated frame"}), Kind::Malformed,
       "malformed audio: invalid MPEG audio frame: truncated frame"},
      {audio_too_large("x"), Kind::TooLarge, "audio too large: x"},
      {audio_io("disk gone"), Kind::Io, "audio I/O failed: disk gone"},
      {io_to_audio_error(read_past_end_error()), Kind::Malformed,
       "malformed audio: read past end of byte source"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.kind, c.kind) << c.text;
    EXPECT_EQ(c.error.text(), c.text);
  }
}

}  // namespace
}  // namespace kestrova
