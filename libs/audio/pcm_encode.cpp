#include "libs/audio/pcm_encode.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestrova {

namespace {

constexpr std::uint64_t kBlockFrames = 4096;

// One uniform value in [0, 1) from a xorshift64* step.
double next_uniform(std::uint64_t& x) {
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return static_cast<double>((x * 0x2545F4914F6CDD1Dull) >> 11) * 0x1p-53;
}

// Nearest integer, halves away from zero; exact for |v| below 2^52.
std::int64_t round_half_away(double v) {
  const auto i = static_cast<std::int64_t>(v);
  const double frac = v - static_cast<double>(i);
  if (frac >= 0.5) return i + 1;
  if (frac <= -0.5) return i - 1;
  return i;
}

// `scale` is 2^(bits - 1) of the quantizer.
[[gnu::always_inline]] inline std::int32_t quantize(float sample, PcmQuantizer& q, double scale) {
  double v = std::isnan(sample) ? 0.0 : std::clamp(static_cast<double>(sample), -1.0, 1.0) * scale;
  if (q.dither) {
    const double u1 = next_uniform(q.state);
    const double u2 = next_uniform(q.state);
    v += u1 - u2;
  }
  // Clamping to the 32-bit range before rounding gives what clamping after
  // would, and keeps the integer conversion defined for any bit depth.
  v = std::clamp(std::clamp(v, -scale, scale - 1), -2147483648.0, 2147483647.0);
  return static_cast<std::int32_t>(round_half_away(v));
}

std::uint32_t float_word(float sample) {
  if (std::isnan(sample)) return 0;
  if (std::isinf(sample)) sample = sample > 0 ? 1.0f : -1.0f;
  return std::bit_cast<std::uint32_t>(sample);
}

// One channel's samples of one block, written every `stride` bytes.
struct ChannelRun {
  std::uint8_t* out;
  std::size_t stride;
  const float* in;          // null: silence
  std::uint64_t available;  // input samples present, the rest is silence
  std::uint64_t count;
  PcmQuantizer* quantizer;
  double scale;
};

template <int Bytes, bool BigEndian, bool Float>
void write_run(const ChannelRun& r) {
  std::uint8_t* o = r.out;
  for (std::uint64_t i = 0; i < r.count; ++i, o += r.stride) {
    const float sample = i < r.available ? r.in[i] : 0.0f;
    const std::uint32_t word =
        Float ? float_word(sample)
              : static_cast<std::uint32_t>(quantize(sample, *r.quantizer, r.scale));
    for (int b = 0; b < Bytes; ++b)
      o[b] = static_cast<std::uint8_t>(word >> (BigEndian ? 8 * (Bytes - 1 - b) : 8 * b));
  }
}

template <bool BigEndian>
void write_run_endian(const ChannelRun& r, int bytes, bool is_float) {
  if (is_float) return write_run<4, BigEndian, true>(r);
  switch (bytes) {
    case 1:
      return write_run<1, BigEndian, false>(r);
    case 2:
      return write_run<2, BigEndian, false>(r);
    case 3:
      return write_run<3, BigEndian, false>(r);
    case 4:
      return write_run<4, BigEndian, false>(r);
    default:
      return;  // 40 bits or more: no bytes
  }
}

void write_channel(const ChannelRun& r, int bytes, bool is_float, bool big_endian) {
  if (big_endian) return write_run_endian<true>(r, bytes, is_float);
  write_run_endian<false>(r, bytes, is_float);
}

}  // namespace

void ByteCursor::write(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  std::memcpy(take(data.size()), data.data(), data.size());
}

std::uint8_t* ByteCursor::take(std::size_t n) {
  if (position_ + n > bytes_.size()) bytes_.resize(position_ + n, 0);
  std::uint8_t* p = bytes_.data() + position_;
  position_ += n;
  return p;
}

BitRead bits_read_bit(BitReader& r) {
  std::uint64_t length = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(r.bytes.size()), 8, &length)) {
    length = std::numeric_limits<std::uint64_t>::max();
  }
  if (r.position >= length) return {true, 0};
  const std::uint8_t byte = r.bytes[r.position / 8];
  const auto bit = static_cast<std::uint8_t>((byte >> (7 - r.position % 8)) & 1);
  ++r.position;
  return {false, bit};
}

void bits_write(BitWriter& w, std::uint32_t value, std::uint32_t bits) {
  bits = std::min<std::uint32_t>(bits, 64);
  if (bits > 32) {
    for (std::uint32_t zeros = bits - 32; zeros > 0;) {
      const std::uint32_t step = std::min<std::uint32_t>(zeros, 32);
      bits_write(w, 0, step);
      zeros -= step;
    }
    bits = 32;
  }
  if (bits == 0) return;
  const std::uint64_t low = bits == 32 ? value : value & ((1u << bits) - 1);
  w.accumulator = (w.accumulator << bits) | low;
  w.count += bits;
  while (w.count >= 8) {
    w.count -= 8;
    w.bytes.push_back(static_cast<std::uint8_t>(w.accumulator >> w.count));
  }
  w.accumulator &= (std::uint64_t{1} << w.count) - 1;
}

void encode_pcm_block(ByteCursor& out, std::span<const std::vector<float>> channels,
                      std::uint64_t frames, std::span<PcmQuantizer> quantizers,
                      const PcmBlockFormat& f) {
  const int bytes = f.is_float ? 4 : (f.bits >= 40 ? 0 : f.bits / 8);
  const std::size_t frame_bytes = static_cast<std::size_t>(bytes) * f.channels;
  for (std::uint64_t start = 0; start < frames; start += kBlockFrames) {
    const std::uint64_t n = std::min(kBlockFrames, frames - start);
    std::uint8_t* p = out.take(n * frame_bytes);
    for (std::size_t c = 0; c < f.channels; ++c) {
      PcmQuantizer fallback{1, f.bits, false};
      PcmQuantizer& q = c < quantizers.size() ? quantizers[c] : fallback;
      ChannelRun run{p + c * static_cast<std::size_t>(bytes), frame_bytes, nullptr, 0, n, &q, 0};
      if (c < channels.size() && start < channels[c].size()) {
        run.in = channels[c].data() + start;
        run.available = std::min<std::uint64_t>(n, channels[c].size() - start);
      }
      // Quantizers of 64 bits or more scale past any sample the output holds.
      run.scale = std::ldexp(1.0, static_cast<int>(std::min<std::uint32_t>(q.bits, 64)) - 1);
      write_channel(run, bytes, f.is_float, f.big_endian);
    }
  }
}

}  // namespace kestrova
