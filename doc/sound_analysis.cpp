#include "doc/sound_analysis.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/saturate.hpp"
#include "doc/sound_decode.hpp"
#include "libs/audio/encode_audio_stream.hpp"
#include "libs/audio/stream_writers.hpp"

namespace kestrova {

namespace {

constexpr double kMaxPosition = 4e18;

double frames_per_second(float fps) {
  return std::isfinite(fps) && fps > 0 ? static_cast<double>(fps) : 24.0;
}

// A sample position from a time in frames, rounded half away from zero.
std::uint64_t position_at(double frames, double rate, double fps) {
  const double p = std::round(frames * rate / fps);
  if (!(p > 0)) return 0;
  return static_cast<std::uint64_t>(std::min(p, kMaxPosition));
}

// The sound as the analyses read it: stereo, or anything else as mono.
struct SoundView {
  std::span<const float> samples;
  bool stereo = false;
  std::uint64_t length = 0;  // whole frames
  std::uint64_t play = 0;

  explicit SoundView(const SoundPcm& pcm, std::uint64_t play_frames)
      : samples(pcm.samples), stereo(pcm.channels == 2), play(play_frames) {
    length = samples.size() / std::max<std::uint64_t>(pcm.channels, 1);
  }
  // Left and right at a position (equal for mono); none past the play length.
  bool frame(std::uint64_t position, float& left, float& right) const {
    if (position >= play || length == 0) return false;
    const std::uint64_t q = position % length;
    if (!stereo) {
      left = right = samples[q];
      return true;
    }
    if (2 * q + 2 > samples.size()) return false;
    left = samples[2 * q];
    right = samples[2 * q + 1];
    return true;
  }
};

double power_at(const SoundView& s, std::uint64_t position, LoudnessChannel channel) {
  float l = 0;
  float r = 0;
  if (!s.frame(position, l, r)) return 0;
  const double left = l;
  const double right = r;
  if (!s.stereo) return left * left;
  if (channel == LoudnessChannel::Both) return (left * left + right * right) / 2;
  return channel == LoudnessChannel::Left ? left * left : right * right;
}

float clamp_threshold(float threshold) {
  return std::isfinite(threshold) ? std::clamp(threshold, 0.0f, 0.99f) : 0.0f;
}

struct Tables {
  std::array<float, 512> hann;
  std::array<float, 256> cos;
  std::array<float, 256> sin;
  std::array<float, 256> weight;  // the pre-emphasis filter's power response
};

Tables make_tables() {
  Tables t;
  for (int n = 0; n < 512; ++n)
    t.hann[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / 512));
  for (int k = 0; k < 256; ++k) {
    const double a = 2 * std::numbers::pi * k / 512;
    t.cos[k] = static_cast<float>(std::cos(a));
    t.sin[k] = static_cast<float>(std::sin(a));
    t.weight[k] = static_cast<float>(1.9025 - 1.9 * std::cos(a));
  }
  return t;
}

void fft(std::span<float, 512> re, std::span<float, 512> im, const Tables& t) {
  for (unsigned i = 1, j = 0; i < 512; ++i) {
    unsigned bit = 256;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (unsigned len = 2; len <= 512; len <<= 1) {
    const unsigned step = 512 / len;
    for (unsigned start = 0; start < 512; start += len) {
      for (unsigned k = 0; k < len / 2; ++k) {
        const float wr = t.cos[k * step];
        const float wi = -t.sin[k * step];
        const unsigned a = start + k;
        const unsigned b = a + len / 2;
        const float xr = re[b] * wr - im[b] * wi;
        const float xi = re[b] * wi + im[b] * wr;
        re[b] = re[a] - xr;
        im[b] = im[a] - xi;
        re[a] += xr;
        im[a] += xi;
      }
    }
  }
}

struct Decimation {
  std::uint64_t factor = 1;    // D
  std::uint64_t averaged = 1;  // A
  std::uint64_t spacing = 1;
  float bin_width = 0;
};

Decimation decimation(std::uint32_t rate) {
  Decimation d;
  d.factor = std::max<std::uint64_t>(rate / 8000, 1);
  d.averaged = std::min<std::uint64_t>(d.factor, 4);
  d.spacing = std::max<std::uint64_t>(d.factor / d.averaged, 1);
  d.bin_width = static_cast<float>(rate) / static_cast<float>(d.factor) / 512.0f;
  return d;
}

MouthCode classify(const SoundView& s, std::uint64_t centre, float loudness, const Tables& t,
                   const Decimation& d) {
  std::array<float, 512> re{};
  std::array<float, 512> im{};
  const std::uint64_t start = saturating_sub<std::uint64_t>(centre, 256 * d.factor);
  for (std::uint64_t n = 0; n < 512; ++n) {
    float sum = 0;
    for (std::uint64_t j = 0; j < d.averaged; ++j) {
      float l = 0;
      float r = 0;
      if (s.frame(start + n * d.factor + j * d.spacing, l, r)) sum += s.stereo ? (l + r) / 2 : l;
    }
    re[n] = sum / static_cast<float>(d.averaged) * t.hann[n];
  }
  fft(re, im, t);
  double low = 0, high = 0, numerator = 0, denominator = 0;
  for (int k = 0; k < 256; ++k) {
    const float f = static_cast<float>(k) * d.bin_width;
    const double p = static_cast<double>(re[k]) * re[k] + static_cast<double>(im[k]) * im[k];
    if (f >= 200 && f < 1400) {
      low += p * t.weight[k];
      numerator += f * p;
      denominator += p;
    } else if (f >= 1600 && f < 3600) {
      high += p * t.weight[k];
    }
  }
  const double total = low + high;
  if (!(std::isfinite(total) && total > 0)) return MouthCode::Closed;
  const double centroid = denominator == 0 ? 0 : numerator / denominator;
  const double r = high / total;
  if (r >= 0.6) return MouthCode::Wide;
  if (r >= 0.25) return centroid >= 620 ? MouthCode::Open : MouthCode::Wide;
  if (centroid >= 715) return MouthCode::Open;
  if (centroid < 400 && loudness < 0.2f) return MouthCode::Closed;
  return MouthCode::Round;
}

// Silent runs: rest at the ends or when long, closed when a short pause.
void fill_gaps(std::vector<MouthCode>& codes, const std::vector<bool>& silent, std::uint64_t gap) {
  const std::size_t n = codes.size();
  for (std::size_t i = 0; i < n;) {
    if (!silent[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && silent[end])
      ++end;
    const bool edge = i == 0 || end == n;
    const MouthCode code = !edge && end - i <= gap ? MouthCode::Closed : MouthCode::Rest;
    std::fill(codes.begin() + static_cast<std::ptrdiff_t>(i),
              codes.begin() + static_cast<std::ptrdiff_t>(end), code);
    i = end;
  }
}

struct Run {
  std::size_t begin, end;
  MouthCode code;
};

}  // namespace

// Short runs take a neighbour's shape so the mouth does not flicker.
void hold_mouth_shapes(std::vector<MouthCode>& codes, std::uint32_t hold) {
  if (hold < 2) return;
  const std::size_t m = std::min<std::uint32_t>(hold, 12);
  std::vector<Run> runs;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t end = i;
    while (end < codes.size() && codes[end] == codes[i])
      ++end;
    runs.push_back({i, end, codes[i]});
    i = end;
  }
  std::optional<MouthCode> previous;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    Run& run = runs[r];
    if (run.code != MouthCode::Closed && run.end - run.begin < m) {
      if (previous && *previous != MouthCode::Closed) {
        run.code = *previous;
      } else if (r + 1 < runs.size() && runs[r + 1].code != MouthCode::Closed) {
        run.code = runs[r + 1].code;
      }
    }
    std::fill(codes.begin() + static_cast<std::ptrdiff_t>(run.begin),
              codes.begin() + static_cast<std::ptrdiff_t>(run.end), run.code);
    previous = run.code;
  }
}

namespace {

std::uint64_t gap_limit(float fps) {
  if (!(std::isfinite(fps) && fps > 0)) return 3;
  return std::max<std::uint64_t>(
      static_cast<std::uint64_t>(std::round(static_cast<double>(fps) * 0.12)), 1);
}

}  // namespace

std::vector<float> audio_frame_loudness(const SoundPcm& pcm, const LoudnessSpan& span,
                                        LoudnessChannel channel) {
  const std::uint32_t n = std::min(span.frame_count, kMaxAnalysedFrames);
  if (n == 0) return {};
  const double fps = frames_per_second(span.fps);
  const double rate = pcm.rate == 0 ? 1.0 : static_cast<double>(pcm.rate);
  const std::uint64_t budget = kLoudnessReadBudget / n;
  const SoundView sound(pcm, span.play_frames);
  std::vector<float> out(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double frame = static_cast<double>(span.first_frame) + i;
    const std::uint64_t start = position_at(frame, rate, fps);
    const std::uint64_t end = std::max(position_at(frame + 1, rate, fps), start + 1);
    const std::uint64_t stride = std::max<std::uint64_t>((end - start + budget - 1) / budget, 1);
    double sum = 0;
    std::uint64_t visited = 0;
    for (std::uint64_t p = start; p < end; p += stride, ++visited)
      sum += power_at(sound, p, channel);
    const double loudness =
        std::sqrt(sum / static_cast<double>(std::max<std::uint64_t>(visited, 1)));
    out[i] = std::isfinite(loudness) ? static_cast<float>(loudness) : 0.0f;
  }
  return out;
}

std::vector<float> normalize_to_peak(std::span<const float> values) {
  float peak = 0;
  for (float v : values) {
    if (std::isfinite(v)) peak = std::max(peak, v);
  }
  std::vector<float> out(values.size(), 0.0f);
  if (peak <= 1e-9f) return out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out[i] = std::isfinite(values[i]) ? std::clamp(values[i] / peak, 0.0f, 1.0f) : 0.0f;
  return out;
}

std::vector<float> gate_and_smooth(std::span<const float> values, float threshold,
                                   std::uint32_t smoothing) {
  const float t = clamp_threshold(threshold);
  std::vector<float> gated(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float v = std::isfinite(values[i]) ? std::clamp(values[i], 0.0f, 1.0f) : 0.0f;
    gated[i] = v <= t || v <= 0 ? 0.0f : (v - t) / (1 - t);
  }
  if (gated.size() <= 1 || smoothing == 0) return gated;
  const std::size_t w = std::min<std::uint32_t>(smoothing, 24);
  std::vector<float> out(gated.size());
  for (std::size_t k = 0; k < gated.size(); ++k) {
    const std::size_t from = k >= w ? k - w : 0;
    const std::size_t to = std::min(gated.size(), k + w + 1);
    double sum = 0;
    for (std::size_t j = from; j < to; ++j)
      sum += gated[j];
    out[k] = static_cast<float>(std::clamp(sum / static_cast<double>(to - from), 0.0, 1.0));
  }
  return out;
}

void lip_sync_fft(std::span<float, 512> re, std::span<float, 512> im) {
  fft(re, im, make_tables());
}

std::vector<MouthCode> audio_loudness_frames(const SoundPcm& pcm, const LoudnessSpan& span,
                                             const LipSyncOptions& options) {
  const std::vector<float> v =
      normalize_to_peak(audio_frame_loudness(pcm, span, LoudnessChannel::Both));
  if (v.empty()) return {};
  const float threshold = clamp_threshold(options.threshold);
  const Tables tables = make_tables();
  const Decimation dec = decimation(pcm.rate);
  const double fps = frames_per_second(span.fps);
  const double rate = pcm.rate == 0 ? 1.0 : static_cast<double>(pcm.rate);
  const SoundView sound(pcm, span.play_frames);
  std::vector<MouthCode> codes(v.size(), MouthCode::Rest);
  std::vector<bool> silent(v.size(), false);
  for (std::size_t m = 0; m < v.size(); ++m) {
    if (v[m] == 0 || !(v[m] > threshold)) {
      silent[m] = true;
      continue;
    }
    const double centre_frame = static_cast<double>(m) + 0.5 + span.first_frame;
    codes[m] = classify(sound, position_at(centre_frame, rate, fps), v[m], tables, dec);
  }
  fill_gaps(codes, silent, gap_limit(span.fps));
  hold_mouth_shapes(codes, options.hold);
  return codes;
}

std::vector<std::uint8_t> encode_audio_bytes(std::uint32_t sample_rate, std::uint16_t channels,
                                             std::span<const float> samples,
                                             std::uint8_t sample_format) {
  PcmAudio pcm = deinterleave_samples(sample_rate, channels, samples);
  EncodeSettings settings;
  settings.format = EncodeFormat::Wav;
  settings.sample_format = sample_format == 0 ? 0 : (sample_format == 1 ? 1 : 3);
  auto bytes = encode_audio_stream(PcmBuffer{std::move(pcm.channels), sample_rate}, settings);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace kestrova
