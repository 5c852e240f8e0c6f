#pragma once
// Shared<T>: the copy-on-write handle for document records.
//
// A record reached through a Shared is immutable while more than one handle
// holds it. make_mut() hands out a writable reference, copying the record
// first only when another handle can still see it, so an edit copies just the
// records on the way down to it and everything else stays shared. Pointer
// identity (same()) is how callers tell "unchanged" without comparing values.
//
// Counts are atomic: snapshots are read from worker threads while the owner
// edits its own copy. make_mut itself is called only by the thread that owns
// the handle being written.

#include <atomic>
#include <cstdint>
#include <utility>

namespace kestrova {

template <class T>
class Shared {
 public:
  Shared() = default;  // null: holds no record
  Shared(const Shared& o) noexcept : block_(o.block_) { retain(); }
  Shared(Shared&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
  ~Shared() { release(); }

  Shared& operator=(const Shared& o) noexcept {
    if (block_ != o.block_) {
      o.retain();
      release();
      block_ = o.block_;
    }
    return *this;
  }
  Shared& operator=(Shared&& o) noexcept {
    if (this != &o) {
      release();
      block_ = std::exchange(o.block_, nullptr);
    }
    return *this;
  }

  template <class... Args>
  static Shared make(Args&&... args) {
    Shared s;
    s.block_ = new Block{{1}, T(std::forward<Args>(args)...)};
    return s;
  }

  // The record default-initialized: each member by its own initializer or
  // constructor, without the zero-fill of all its bytes that T() does first.
  // Only for records whose every member has one (the document's all do).
  static Shared make_default() {
    Shared s;
    s.block_ = new Block;
    s.block_->count.store(1, std::memory_order_relaxed);
    return s;
  }

  explicit operator bool() const noexcept { return block_ != nullptr; }
  const T& operator*() const noexcept { return block_->value; }
  const T* operator->() const noexcept { return &block_->value; }
  const T* get() const noexcept { return block_ ? &block_->value : nullptr; }

  // Writable access; copies the record first when it is shared. A null
  // handle gets a default-constructed record.
  T& make_mut() {
    if (!block_) {
      block_ = new Block{{1}, T()};
    } else if (block_->count.load(std::memory_order_acquire) != 1) {
      Block* copy = new Block{{1}, block_->value};
      release();
      block_ = copy;
    }
    return block_->value;
  }

  bool same(const Shared& o) const noexcept { return block_ == o.block_; }
  bool unique() const noexcept {
    return block_ && block_->count.load(std::memory_order_acquire) == 1;
  }
  std::uint32_t use_count() const noexcept {
    return block_ ? block_->count.load(std::memory_order_relaxed) : 0;
  }

 private:
  struct Block {
    std::atomic<std::uint32_t> count;
    T value;
  };

  void retain() const noexcept {
    if (block_) block_->count.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept {
    if (block_ && block_->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
    block_ = nullptr;
  }

  Block* block_ = nullptr;
};

template <class T, class... Args>
Shared<T> make_shared_record(Args&&... args) {
  return Shared<T>::make(std::forward<Args>(args)...);
}

}  // namespace kestrova
