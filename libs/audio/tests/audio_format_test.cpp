#include "libs/audio/audio_format.hpp"

#include <gtest/gtest.h>

#include "libs/audio/tests/fixtures.hpp"

namespace kestrova {
namespace {

using audio_test::ByteList;

template <std::size_t N>
ByteList bytes(const char (&text)[N]) {
  return ByteList(text, text + N - 1);
}

ByteList cat(ByteList a, const ByteList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AudioFormat, SniffsByContent) {
  const ByteList id3{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 0, 0};
  ByteList webm = {0x1A, 0x45, 0xDF, 0xA3, 0, 0, 0, 0};
  webm = cat(webm, bytes("webm"));
  struct Case {
    ByteList head;
    AudioFormat expected;
  };
  const Case cases[] = {
      {bytes("RIFF\0\0\0\0WAVE"), AudioFormat::Wav},
      {bytes("BW64\0\0\0\0WAVE"), AudioFormat::Wav},
      {bytes("RIFF\0\0\0\0AVI "), AudioFormat::Unknown},
      {bytes("FORM\0\0\0\0AIFC"), AudioFormat::Aiff},
      {bytes("FORM\0\0\0\0ILBM"), AudioFormat::Unknown},
      {bytes("fLaC"), AudioFormat::Flac},
      {bytes("\0\0\0\x18"
             "ftypM4A "),
       AudioFormat::Mp4},
      {bytes("\0\0\0\x14"
             "ftypqt  "),
       AudioFormat::Mov},
      {bytes("\0\0\0\x14"
             "ftyp"),
       AudioFormat::Mp4},
      {{0x1A, 0x45, 0xDF, 0xA3}, AudioFormat::Matroska},
      {webm, AudioFormat::Webm},
      {bytes("OggS"), AudioFormat::Ogg},
      {bytes("caff"), AudioFormat::Caf},
      {{0xFF, 0xF1, 0x50, 0x80}, AudioFormat::Adts},
      {{0xFF, 0xFB, 0x90, 0x64}, AudioFormat::Mpeg},
      {{0xFF, 0xE0, 0x00, 0x00}, AudioFormat::Unknown},
      {{0x0B, 0x77, 0, 0}, AudioFormat::Ac3},
      {cat(id3, {0xFF, 0xF1, 0x50, 0x80}), AudioFormat::Adts},
      {cat(id3, bytes("hello")), AudioFormat::Mpeg},
      {ByteList{'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0}, AudioFormat::Mpeg},
      {bytes("RIF"), AudioFormat::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sniff_audio_format(c.head), c.expected) << std::string(c.head.begin(), c.head.end());
  }
}

TEST(AudioFormat, ExtensionOnlyWhenContentIsUnknown) {
  const ByteList wav = bytes("RIFF\0\0\0\0WAVE");
  const ByteList junk = bytes("junkjunk");
  struct Case {
    const ByteList* head;
    std::optional<std::string_view> ext;
    AudioFormat expected;
  };
  const Case cases[] = {
      {&wav, "mp3", AudioFormat::Wav},        {&junk, ".WAV", AudioFormat::Wav},
      {&junk, "..wav", AudioFormat::Wav},     {&junk, "wav ", AudioFormat::Unknown},
      {&junk, "x.wav", AudioFormat::Unknown}, {&junk, "eac3", AudioFormat::Ac3},
      {&junk, "Opus", AudioFormat::Ogg},      {&junk, std::nullopt, AudioFormat::Unknown},
      {&junk, "...", AudioFormat::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(audio_format_from_path(*c.head, c.ext), c.expected) << c.ext.value_or("(none)");
  }
}

}  // namespace
}  // namespace kestrova
