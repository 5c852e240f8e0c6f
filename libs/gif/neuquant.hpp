#pragma once
// A reentrant NeuQuant colour quantiser (Kohonen network learning a palette
// from a sample of the pixels). All state lives in the object, so frames can
// be quantised on many threads at once.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

class NeuQuant {
 public:
  // Learns up to `colours` (2..256) from packed RGB triples. `sample_factor`
  // 1..30: every n-th pixel is studied; 1 is the slowest and best.
  NeuQuant(std::span<const std::uint8_t> rgb, int colours, int sample_factor);

  // The learned palette, RGB triples.
  const std::vector<std::uint8_t>& palette() const { return palette_; }
  // Index of the palette entry nearest to (r, g, b).
  std::uint8_t index_of(std::uint8_t r, std::uint8_t g, std::uint8_t b) const;

 private:
  void learn(std::span<const std::uint8_t> rgb, int sample_factor);
  int contest(int b, int g, int r);
  void alter_single(int alpha, int i, int b, int g, int r);
  void alter_neighbours(int rad, int i, int b, int g, int r);
  void build_index();

  int size_;
  std::vector<std::array<int, 4>> network_;  // b, g, r, original index
  std::vector<int> bias_;
  std::vector<int> freq_;
  std::vector<int> radpower_;
  std::array<int, 256> green_index_{};
  std::vector<std::uint8_t> palette_;
};

}  // namespace kestrova
