#pragma once
// A value computed once, on first use, beside an immutable shared record
// (a text block's outline pieces, a bitmap's decoded image, a script's
// compiled form). Readers on several threads compute it at most once. A copy
// of the record starts with an empty cell: the cache belongs to the instance,
// and an edited copy must not inherit a value computed for the old content.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kestrova {

template <class T>
class OnceCell {
 public:
  OnceCell() = default;
  OnceCell(const OnceCell&) : slot_(std::make_unique<Slot>()) {}
  OnceCell& operator=(const OnceCell&) {
    slot_ = std::make_unique<Slot>();
    return *this;
  }

  template <class Make>
  const T& get_or_init(Make&& make) const {
    std::call_once(slot_->once, [&] { slot_->value.emplace(std::forward<Make>(make)()); });
    return *slot_->value;
  }

  // Drops the value; only while no other thread can see the owner.
  void reset() { slot_ = std::make_unique<Slot>(); }

 private:
  struct Slot {
    std::once_flag once;
    std::optional<T> value;
  };
  std::unique_ptr<Slot> slot_ = std::make_unique<Slot>();
};

}  // namespace kestrova
