#pragma once
// Decode-once caches of library sounds and bitmaps.
//
// A sound or bitmap keeps its file's bytes; the first reader decodes them and
// every later reader, on any thread, shares the result. The cell lives in a
// heap block that every copy of the record points to, so the copies an edit
// or a snapshot makes share one decode. A failed decode is remembered and
// never retried. The cell remembers which bytes it was built from: a record
// whose bytes were replaced (the setters below also give it a fresh cell)
// never reads a result made for the old bytes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/bitmap_decode.hpp"
#include "doc/sound_decode.hpp"

namespace kestrova {

struct Bitmap;
struct Sound;

// A null value is a failed decode.
template <class T>
class DecodeOnceCell {
 public:
  using Source = Shared<std::vector<std::uint8_t>>;

  DecodeOnceCell() : slot_(std::make_shared<Slot>()) {}
  // Copies share the cell; a move is a copy, so no record is ever left
  // without one.
  DecodeOnceCell(const DecodeOnceCell&) = default;
  DecodeOnceCell& operator=(const DecodeOnceCell&) = default;

  // A cell already holding `value`, decoded from `source` by the caller.
  static DecodeOnceCell holding(Source source, Shared<T> value) {
    DecodeOnceCell cell;
    Slot& slot = *cell.slot_;
    std::call_once(slot.once, [&] {
      slot.source = std::move(source);
      slot.value = std::move(value);
      slot.done.store(true, std::memory_order_release);
    });
    return cell;
  }

  // The value built from `source`, running `build` (a callable giving
  // Shared<T>) on the first call only; concurrent callers wait for it.
  template <class Build>
  Shared<T> get(const Source& source, Build&& build) const {
    Slot& slot = *slot_;
    std::call_once(slot.once, [&] {
      slot.source = source;
      slot.value = build();
      slot.done.store(true, std::memory_order_release);
    });
    if (slot.source.same(source)) return slot.value;
    // The bytes were replaced while the cell stayed shared: build afresh
    // rather than hand out a result for other bytes.
    return build();
  }

  // Whether a value (or a failure) is there, without starting the work.
  bool built() const { return slot_->done.load(std::memory_order_acquire); }

  // A fresh, empty cell for this record alone.
  void reset() { slot_ = std::make_shared<Slot>(); }

  bool shares_with(const DecodeOnceCell& other) const { return slot_ == other.slot_; }

 private:
  struct Slot {
    std::once_flag once;
    std::atomic<bool> done{false};
    Source source;  // held, so its identity cannot be reused by other bytes
    Shared<T> value;
  };
  std::shared_ptr<Slot> slot_;
};

// A sound's samples with the peaks of its waveform.
struct DecodedSound {
  Shared<SoundPcm> pcm;
  WaveformPeaks peaks;
};

// Null when the bytes are not a sound this build decodes.
Shared<DecodedSound> build_decoded_sound(std::span<const std::uint8_t> bytes);

// Null when the bytes do not decode or a side is outside 1..8192.
Shared<DecodedImage> build_decoded_bitmap(std::span<const std::uint8_t> bytes);

// The sound's decoded data, built on first use; null when it does not decode.
Shared<DecodedSound> sound_decoded_data(const Sound& sound);

// The bitmap's pixels, built on first use; null when they do not decode.
Shared<DecodedImage> bitmap_decoded_image(const Bitmap& bitmap);

// Replace a record's bytes together with its cache.
void sound_set_data(Sound& sound, Shared<std::vector<std::uint8_t>> data);
void bitmap_set_png(Bitmap& bitmap, Shared<std::vector<std::uint8_t>> png);

}  // namespace kestrova
