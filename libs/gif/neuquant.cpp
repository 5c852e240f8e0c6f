#include "libs/gif/neuquant.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kestrova {
namespace {

constexpr int kPrimes[] = {499, 491, 487, 503};
constexpr int kCycles = 100;
constexpr int kNetBiasShift = 4;
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDec = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + kRadBiasShift);

}  // namespace

NeuQuant::NeuQuant(std::span<const std::uint8_t> rgb, int colours, int sample_factor)
    : size_(std::clamp(colours, 2, 256)),
      network_(size_),
      bias_(size_, 0),
      freq_(size_, kIntBias / size_),
      radpower_(std::max(size_ >> 3, 1), 0) {
  for (int i = 0; i < size_; ++i) {
    const int v = (i << (kNetBiasShift + 8)) / size_;
    network_[i] = {v, v, v, i};
  }
  learn(rgb, std::clamp(sample_factor, 1, 30));
  for (auto& n : network_) {
    for (int j = 0; j < 3; ++j) n[j] = std::clamp(n[j] >> kNetBiasShift, 0, 255);
  }
  palette_.resize(std::size_t(size_) * 3);
  for (int i = 0; i < size_; ++i) {
    palette_[3 * i] = static_cast<std::uint8_t>(network_[i][2]);
    palette_[3 * i + 1] = static_cast<std::uint8_t>(network_[i][1]);
    palette_[3 * i + 2] = static_cast<std::uint8_t>(network_[i][0]);
  }
  build_index();
}

int NeuQuant::contest(int b, int g, int r) {
  int best = INT_MAX, best_bias = INT_MAX, best_pos = 0, best_bias_pos = 0;
  for (int i = 0; i < size_; ++i) {
    const auto& n = network_[i];
    const int dist = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
    if (dist < best) best = dist, best_pos = i;
    const int bias_dist = dist - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
    if (bias_dist < best_bias) best_bias = bias_dist, best_bias_pos = i;
    const int beta_freq = freq_[i] >> kBetaShift;
    freq_[i] -= beta_freq;
    bias_[i] += beta_freq << kGammaShift;
  }
  freq_[best_pos] += kBeta;
  bias_[best_pos] -= kBetaGamma;
  return best_bias_pos;
}

void NeuQuant::alter_single(int alpha, int i, int b, int g, int r) {
  auto& n = network_[i];
  n[0] -= alpha * (n[0] - b) / kInitAlpha;
  n[1] -= alpha * (n[1] - g) / kInitAlpha;
  n[2] -= alpha * (n[2] - r) / kInitAlpha;
}

void NeuQuant::alter_neighbours(int rad, int i, int b, int g, int r) {
  const int lo = std::max(i - rad, -1);
  const int hi = std::min(i + rad, size_);
  int j = i + 1, k = i - 1, m = 1;
  while (j < hi || k > lo) {
    const int a = radpower_[m++];
    auto pull = [&](int at) {
      auto& n = network_[at];
      n[0] -= static_cast<int>(std::int64_t{a} * (n[0] - b) / kAlphaRadBias);
      n[1] -= static_cast<int>(std::int64_t{a} * (n[1] - g) / kAlphaRadBias);
      n[2] -= static_cast<int>(std::int64_t{a} * (n[2] - r) / kAlphaRadBias);
    };
    if (j < hi) pull(j++);
    if (k > lo) pull(k--);
  }
}

void NeuQuant::learn(std::span<const std::uint8_t> rgb, int sample_factor) {
  const std::size_t pixels = rgb.size() / 3;
  if (pixels == 0) return;
  if (pixels < std::size_t(kPrimes[3])) sample_factor = 1;
  const int alpha_dec = 30 + (sample_factor - 1) / 3;
  const std::size_t samples = pixels / std::size_t(sample_factor);
  std::size_t delta = samples / kCycles;
  if (delta == 0) delta = 1;
  int alpha = kInitAlpha;
  int radius = (size_ >> 3) * kRadiusBias;
  int rad = radius >> kRadiusBiasShift;
  if (rad <= 1) rad = 0;
  const int max_rad = static_cast<int>(radpower_.size());
  auto set_radpower = [&] {
    const int rr = std::min(rad, max_rad);
    for (int i = 0; i < rr; ++i) {
      radpower_[i] = alpha * (((rr * rr - i * i) * kRadBias) / (rr * rr));
    }
  };
  set_radpower();
  std::size_t step = kPrimes[3];
  for (int p : kPrimes) {
    if (pixels % std::size_t(p) != 0) {
      step = std::size_t(p);
      break;
    }
  }
  std::size_t pos = 0;
  for (std::size_t i = 0; i < samples;) {
    const int b = rgb[3 * pos + 2] << kNetBiasShift;
    const int g = rgb[3 * pos + 1] << kNetBiasShift;
    const int r = rgb[3 * pos] << kNetBiasShift;
    const int j = contest(b, g, r);
    alter_single(alpha, j, b, g, r);
    if (rad) alter_neighbours(std::min(rad, max_rad), j, b, g, r);
    pos = (pos + step) % pixels;
    if (++i % delta == 0) {
      alpha -= alpha / alpha_dec;
      radius -= radius / kRadiusDec;
      rad = radius >> kRadiusBiasShift;
      if (rad <= 1) rad = 0;
      set_radpower();
    }
  }
}

void NeuQuant::build_index() {
  // Sort by green and remember where each green value starts, so a lookup
  // searches outward from its own green and stops once green alone is
  // farther than the best match.
  std::sort(network_.begin(), network_.end(),
            [](const auto& a, const auto& b) { return a[1] < b[1]; });
  int at = 0;
  for (int g = 0; g < 256; ++g) {
    while (at < size_ && network_[at][1] < g) ++at;
    green_index_[g] = std::min(at, size_ - 1);
  }
}

std::uint8_t NeuQuant::index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
  int best = INT_MAX;
  int best_index = 0;
  const int start = green_index_[g];
  for (int i = start, j = start - 1; i < size_ || j >= 0;) {
    if (i < size_) {
      const auto& n = network_[i];
      const int dg = n[1] - g;
      if (dg >= best) {
        i = size_;
      } else {
        const int d = dg + std::abs(n[0] - b) + std::abs(n[2] - r);
        if (d < best || (d == best && n[3] < best_index)) best = d, best_index = n[3];
        ++i;
      }
    }
    if (j >= 0) {
      const auto& n = network_[j];
      const int dg = g - n[1];
      if (dg >= best) {
        j = -1;
      } else {
        const int d = dg + std::abs(n[0] - b) + std::abs(n[2] - r);
        if (d < best || (d == best && n[3] < best_index)) best = d, best_index = n[3];
        --j;
      }
    }
  }
  return static_cast<std::uint8_t>(best_index);
}

}  // namespace kestrova
