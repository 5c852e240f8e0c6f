#pragma once
// The catalogue's shared layout caches. Each map has its own lock, held for
// one lookup or one insertion and never while a font is read. Insertions
// either complete or leave the map as it was, so no cache is ever left
// half-written by a failure.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/font_index.hpp"

namespace kestrova {

// Insertions stop at these sizes; the caches never shrink.
inline constexpr std::size_t kCoverageCacheLimit = 65'536;
inline constexpr std::size_t kFallbackFaceCacheLimit = 4'096;

using FaceList = std::shared_ptr<const std::vector<FaceId>>;

struct CoverageKey {
  FaceId face;
  char32_t c = 0;
  friend bool operator==(const CoverageKey&, const CoverageKey&) = default;
};

struct CoverageKeyHash {
  std::size_t operator()(const CoverageKey& k) const noexcept {
    const std::uint64_t a = (std::uint64_t{k.face.slot} << 32) | k.face.version;
    return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ k.c);
  }
};

struct FontCaches {
  std::optional<bool> coverage(CoverageKey key);
  void store_coverage(CoverageKey key, bool covered);
  // The outer optional: whether the character has an answer at all.
  std::optional<std::optional<FaceId>> fallback_face(char32_t c);
  void store_fallback_face(char32_t c, std::optional<FaceId> face);
  FaceList candidates(bool bold, bool italic);
  void store_candidates(bool bold, bool italic, FaceList list);

  std::atomic<std::uint64_t> files_mapped{0};
  std::atomic<std::uint64_t> coverage_hits{0};
  std::atomic<std::uint64_t> coverage_reads{0};
  std::atomic<std::uint64_t> fallback_hits{0};
  std::atomic<std::uint64_t> index_scans{0};

 private:
  std::mutex coverage_lock_;
  std::unordered_map<CoverageKey, bool, CoverageKeyHash> coverage_;
  std::mutex candidates_lock_;
  std::map<std::pair<bool, bool>, FaceList> candidates_;
  std::mutex fallback_lock_;
  std::unordered_map<char32_t, std::optional<FaceId>> fallback_faces_;
};

}  // namespace kestrova
