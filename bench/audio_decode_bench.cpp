// Whole-file WAV decoding: ten minutes of 48 kHz stereo 24-bit PCM through
// decode_audio_file, against libsndfile reading the same bytes from memory.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "libs/audio/decode_audio_file.hpp"
#include "libs/audio/encode_audio_stream.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::size_t kFrames = std::size_t{kRate} * 600;

const std::vector<std::uint8_t>& ten_minute_wav() {
  static const std::vector<std::uint8_t> bytes = [] {
    PcmBuffer buffer;
    buffer.sample_rate = kRate;
    buffer.channels.assign(2, std::vector<float>(kFrames));
    std::uint32_t s = 1;
    for (auto& channel : buffer.channels) {
      for (float& v : channel) {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<std::int32_t>(s)) * 0x1p-32f;
      }
    }
    EncodeSettings settings;
    settings.sample_format = 1;
    return encode_audio_stream(buffer, settings).value();
  }();
  return bytes;
}

void report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["x_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 600.0, benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DecodeAudioFileWav24(benchmark::State& state) {
  const auto& bytes = ten_minute_wav();
  for (auto _ : state) {
    auto out = decode_audio_file(bytes, std::nullopt, {});
    benchmark::DoNotOptimize(out->channels[0].data());
  }
  report(state, bytes.size());
}
BENCHMARK(BM_DecodeAudioFileWav24)->Unit(benchmark::kMillisecond)->UseRealTime();

struct MemoryFile {
  const std::vector<std::uint8_t>* bytes;
  sf_count_t position = 0;
};

sf_count_t vio_length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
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
  const sf_count_t left = std::max<sf_count_t>(vio_length(user) - f->position, 0);
  const sf_count_t n = std::min(count, left);
  std::memcpy(ptr, f->bytes->data() + f->position, static_cast<std::size_t>(n));
  f->position += n;
  return n;
}
sf_count_t vio_write(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t vio_tell(void* user) {
  return static_cast<MemoryFile*>(user)->position;
}

// The peer: the same bytes from memory into planar floats.
void BM_LibsndfileWav24(benchmark::State& state) {
  const auto& bytes = ten_minute_wav();
  SF_VIRTUAL_IO io{vio_length, vio_seek, vio_read, vio_write, vio_tell};
  for (auto _ : state) {
    MemoryFile file{&bytes};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    std::vector<std::vector<float>> planar(
        2, std::vector<float>(static_cast<std::size_t>(info.frames)));
    std::vector<float> block(4096 * 2);
    for (sf_count_t done = 0; done < info.frames;) {
      const sf_count_t n = sf_readf_float(sf, block.data(), 4096);
      if (n <= 0) break;
      for (sf_count_t i = 0; i < n; ++i) {
        planar[0][static_cast<std::size_t>(done + i)] = block[static_cast<std::size_t>(2 * i)];
        planar[1][static_cast<std::size_t>(done + i)] = block[static_cast<std::size_t>(2 * i + 1)];
      }
      done += n;
    }
    sf_close(sf);
    benchmark::DoNotOptimize(planar[0].data());
  }
  report(state, bytes.size());
}
BENCHMARK(BM_LibsndfileWav24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrova
