#include "actions/compiled_script_cache.hpp"

#include <bit>
#include <cstdint>

namespace kestrova {
namespace {

const SourceScript& empty_script() {
  static const SourceScript kEmpty;
  return kEmpty;
}

std::size_t bucket_of(const SourceScript* key, std::size_t count) {
  const auto bits = reinterpret_cast<std::uintptr_t>(key);
  const std::uint64_t mixed = static_cast<std::uint64_t>(bits >> 4) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 32) & (count - 1);
}

}  // namespace

CompileResult compiled_script_once(const SourceScript& source) {
  switch (source.language) {
    case ScriptLanguage::actionscript3:
      return compile_script(source.text);
    case ScriptLanguage::actionscript1or2:
      return std::unexpected(std::vector<Diagnostic>{
          {"ActionScript 1.0 and 2.0 don't run; Kestrova runs a subset of ActionScript 3.0",
           {0, 0}}});
    case ScriptLanguage::other:
      break;
  }
  return std::unexpected(std::vector<Diagnostic>{
      {"scripts in other languages don't run; Kestrova runs a subset of ActionScript 3.0",
       {0, 0}}});
}

const CompileResult& CompiledScriptCell::get(const SourceScript& source) {
  return get_with([&] { return compiled_script_once(source); });
}

// Entries are immutable once linked except for their cell, and never
// unlinked while the cache lives, so a reader may walk a chain without a
// lock.
struct CompiledScriptCache::Entry {
  explicit Entry(const Shared<SourceScript>& s) : script(s) {}
  Shared<SourceScript> script;
  CompiledScriptCell cell;
  Entry* next = nullptr;
};

CompiledScriptCache::CompiledScriptCache()
    : buckets_(std::make_unique<std::atomic<Entry*>[]>(kBuckets)) {
  static_assert(std::has_single_bit(kBuckets));
}

CompiledScriptCache::~CompiledScriptCache() {
  for (std::size_t i = 0; i < kBuckets; ++i) {
    Entry* e = buckets_[i].load(std::memory_order_acquire);
    while (e) {
      delete std::exchange(e, e->next);
    }
  }
}

const CompileResult& CompiledScriptCache::get(const Shared<SourceScript>& script) {
  const SourceScript* key = script.get();
  const SourceScript& source = key ? *key : empty_script();
  std::atomic<Entry*>& head = buckets_[bucket_of(key, kBuckets)];
  auto find = [key](Entry* e) {
    while (e && e->script.get() != key)
      e = e->next;
    return e;
  };
  Entry* first = head.load(std::memory_order_acquire);
  if (Entry* e = find(first)) return e->cell.get(source);

  auto fresh = std::make_unique<Entry>(script);
  fresh->next = first;
  while (!head.compare_exchange_weak(fresh->next, fresh.get(), std::memory_order_release,
                                     std::memory_order_acquire)) {
    // Another reader linked entries meanwhile; one of them may be this record's.
    if (Entry* e = find(fresh->next)) return e->cell.get(source);
  }
  size_.fetch_add(1, std::memory_order_relaxed);
  return fresh.release()->cell.get(source);
}

}  // namespace kestrova
