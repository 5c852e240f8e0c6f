#pragma once
// Sound files built byte by byte, and files made by ffmpeg at test time in a
// private temporary folder, for the audio tests.

#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::audio_test {

using ByteList = std::vector<std::uint8_t>;

inline void put_le(ByteList& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void put_be(ByteList& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void put_tag(ByteList& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

inline void put_chunk(ByteList& out, std::string_view id, const ByteList& payload) {
  put_tag(out, id);
  put_le(out, payload.size(), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2 == 1) out.push_back(0);
}

inline ByteList fmt_payload(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                            std::uint16_t bits) {
  ByteList fmt;
  const std::uint32_t block = channels * ((bits + 7u) / 8u);
  put_le(fmt, tag, 2);
  put_le(fmt, channels, 2);
  put_le(fmt, rate, 4);
  put_le(fmt, std::uint64_t{rate} * block, 4);
  put_le(fmt, block, 2);
  put_le(fmt, bits, 2);
  return fmt;
}

// A WAVE_FORMAT_EXTENSIBLE fmt payload with the standard sub-format GUID.
inline ByteList extensible_fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                               std::uint16_t valid_bits, std::uint32_t mask,
                               std::uint16_t sub_format) {
  ByteList fmt = fmt_payload(0xFFFE, channels, rate, bits);
  put_le(fmt, 22, 2);
  put_le(fmt, valid_bits, 2);
  put_le(fmt, mask, 4);
  put_le(fmt, sub_format, 2);
  fmt.insert(fmt.end(),
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  return fmt;
}

struct Chunk {
  std::string_view id;
  ByteList payload;
};

// RIFF WAVE: the chunks in order, the RIFF size matching.
inline ByteList riff(const std::vector<Chunk>& chunks, std::string_view magic = "RIFF") {
  ByteList body;
  put_tag(body, "WAVE");
  for (const Chunk& c : chunks)
    put_chunk(body, c.id, c.payload);
  ByteList out;
  put_tag(out, magic);
  put_le(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline ByteList wav_file(const ByteList& fmt, const ByteList& data) {
  return riff({{"fmt ", fmt}, {"data", data}});
}

// A private folder under the system temp folder, removed with its files.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-audio-XXXXXX");
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs a program with an argument vector (no shell); true when it exits 0.
inline bool run_program(std::vector<std::string> argv, std::string* output = nullptr) {
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(pipe_fd[1], 1);
    dup2(pipe_fd[1], 2);
    close(pipe_fd[0]);
    close(pipe_fd[1]);
    std::vector<char*> args;
    for (std::string& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipe_fd[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fd[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  close(pipe_fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = std::move(text);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline ByteList read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteList(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const ByteList& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// What libsndfile decodes from a file: planar floats, and its rate.
struct OracleAudio {
  std::vector<std::vector<float>> channels;
  int sample_rate = 0;
  bool ok = false;
};

inline OracleAudio sndfile_decode(const std::filesystem::path& path) {
  OracleAudio out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return out;
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  out.channels.assign(static_cast<std::size_t>(info.channels), {});
  for (sf_count_t f = 0; f < got; ++f) {
    for (int c = 0; c < info.channels; ++c)
      out.channels[static_cast<std::size_t>(c)].push_back(
          interleaved[static_cast<std::size_t>(f * info.channels + c)]);
  }
  out.sample_rate = info.samplerate;
  out.ok = got == info.frames;
  return out;
}

}  // namespace kestrova::audio_test
