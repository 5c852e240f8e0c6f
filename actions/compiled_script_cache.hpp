#pragma once
// The compiled form of a document's source scripts, built at most once per
// script record however many readers ask (player, Actions panel, script
// commands, exports). The first reader compiles while other first readers
// wait; every later read takes no lock.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "actions/compile_script.hpp"
#include "base/shared.hpp"
#include "doc/script.hpp"

namespace kestrova {

// Compiles ActionScript 3.0; the other languages give their one note, at no
// place in the text, without looking at it.
CompileResult compiled_script_once(const SourceScript& source);

// Empty, then filled once; never emptied. A copy of a record must start
// with a fresh cell, so a cell is neither copied nor moved.
class CompiledScriptCell {
 public:
  CompiledScriptCell() = default;
  CompiledScriptCell(const CompiledScriptCell&) = delete;
  CompiledScriptCell& operator=(const CompiledScriptCell&) = delete;

  // The result lives as long as the cell.
  const CompileResult& get(const SourceScript& source);
  // Fills the cell with what `compile` answers, when it is empty.
  template <class Compile>
  const CompileResult& get_with(Compile&& compile) {
    if (const CompileResult* ready = ready_.load(std::memory_order_acquire)) return *ready;
    std::call_once(once_, [&] {
      value_.emplace(compile());
      ready_.store(&*value_, std::memory_order_release);
    });
    return *value_;
  }
  bool filled() const noexcept { return ready_.load(std::memory_order_acquire) != nullptr; }

 private:
  std::atomic<const CompileResult*> ready_{nullptr};
  std::once_flag once_;
  std::optional<CompileResult> value_;
};

// One cell per shared source record, kept beside the record: the cache holds
// a handle to each record it has seen, so a record it caches is never
// edited in place (make_mut copies it) and its address is never reused.
class CompiledScriptCache {
 public:
  CompiledScriptCache();
  ~CompiledScriptCache();
  CompiledScriptCache(const CompiledScriptCache&) = delete;
  CompiledScriptCache& operator=(const CompiledScriptCache&) = delete;

  // The result lives as long as the cache. A null handle reads as an empty
  // ActionScript 3.0 script.
  const CompileResult& get(const Shared<SourceScript>& script);
  // How many records have a cell.
  std::size_t size() const noexcept { return size_.load(std::memory_order_relaxed); }

 private:
  struct Entry;
  static constexpr std::size_t kBuckets = 4096;
  std::unique_ptr<std::atomic<Entry*>[]> buckets_;
  std::atomic<std::size_t> size_{0};
};

}  // namespace kestrova
