// Writing ten minutes of 48 kHz stereo as a 24-bit WAV file in memory with
// encode_audio_stream, against libsndfile writing the same samples.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstring>
#include <vector>

#include "libs/audio/encode_audio_stream.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::size_t kFrames = std::size_t{kRate} * 600;

const PcmBuffer& ten_minutes() {
  static const PcmBuffer buffer = [] {
    PcmBuffer b;
    b.sample_rate = kRate;
    b.channels.assign(2, std::vector<float>(kFrames));
    std::uint32_t s = 1;
    for (auto& channel : b.channels) {
      for (float& v : channel) {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<std::int32_t>(s)) * 0x1p-32f;
      }
    }
    return b;
  }();
  return buffer;
}

void BM_EncodeAudioStreamWav24(benchmark::State& state) {
  const PcmBuffer& buffer = ten_minutes();
  EncodeSettings settings;
  settings.sample_format = 1;
  settings.dither = state.range(0) != 0;
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = encode_audio_stream(buffer, settings);
    size = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeAudioStreamWav24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t vio_length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t vio_seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t base =
      whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->position : vio_length(user));
  f->position = base + offset;
  return f->position;
}
sf_count_t vio_read(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min(count, std::max<sf_count_t>(vio_length(user) - f->position, 0));
  std::memcpy(ptr, f->bytes.data() + f->position, static_cast<std::size_t>(n));
  f->position += n;
  return n;
}
sf_count_t vio_write(const void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto end = static_cast<std::size_t>(f->position + count);
  if (end > f->bytes.size()) f->bytes.resize(end);
  std::memcpy(f->bytes.data() + f->position, ptr, static_cast<std::size_t>(count));
  f->position += count;
  return count;
}
sf_count_t vio_tell(void* user) {
  return static_cast<MemoryFile*>(user)->position;
}

void BM_LibsndfileWriteWav24(benchmark::State& state) {
  const PcmBuffer& buffer = ten_minutes();
  SF_VIRTUAL_IO io{vio_length, vio_seek, vio_read, vio_write, vio_tell};
  std::vector<float> block(4096 * 2);
  std::size_t size = 0;
  for (auto _ : state) {
    MemoryFile file;
    file.bytes.reserve(kFrames * 6 + 1024);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    for (std::size_t start = 0; start < kFrames; start += 4096) {
      const std::size_t n = std::min<std::size_t>(4096, kFrames - start);
      for (std::size_t i = 0; i < n; ++i) {
        block[2 * i] = buffer.channels[0][start + i];
        block[2 * i + 1] = buffer.channels[1][start + i];
      }
      sf_writef_float(sf, block.data(), static_cast<sf_count_t>(n));
    }
    sf_close(sf);
    size = file.bytes.size();
    benchmark::DoNotOptimize(file.bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_LibsndfileWriteWav24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
