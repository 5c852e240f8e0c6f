#pragma once
// Bit-level reading and writing, and the interleaving of planar float
// channels into integer or float PCM bytes with optional triangular dither.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kestrova {

// A growable byte buffer with a write position; writing past the end first
// fills the gap with zeros.
class ByteCursor {
 public:
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::uint64_t position() const { return position_; }
  void set_position(std::uint64_t position) { position_ = position; }
  void write(std::span<const std::uint8_t> data);
  // `n` writable bytes at the position (grown as needed); the position moves on.
  std::uint8_t* take(std::size_t n);
  std::vector<std::uint8_t> release() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
};

// Most significant bit first.
struct BitReader {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
};
struct BitRead {
  bool exhausted = false;
  std::uint8_t bit = 0;
};
BitRead bits_read_bit(BitReader& reader);

struct BitWriter {
  std::vector<std::uint8_t> bytes;
  std::uint64_t accumulator = 0;
  std::uint32_t count = 0;  // bits held back, below 8 between calls
};
void bits_write(BitWriter& writer, std::uint32_t value, std::uint32_t bits);

// The quantizer of one output channel: a xorshift64* state for its dither.
struct PcmQuantizer {
  std::uint64_t state = 1;
  std::uint32_t bits = 16;
  bool dither = false;
};

struct PcmBlockFormat {
  std::uint16_t channels = 0;  // output channels
  std::uint16_t bits = 16;
  bool is_float = false;
  bool big_endian = false;
};

// Writes `frames` interleaved frames at the cursor; a missing or short input
// channel reads as silence. Cannot fail.
void encode_pcm_block(ByteCursor& out, std::span<const std::vector<float>> channels,
                      std::uint64_t frames, std::span<PcmQuantizer> quantizers,
                      const PcmBlockFormat& format);

}  // namespace kestrova
