#include "text/font_caches.hpp"

namespace kestrova {

std::optional<bool> FontCaches::coverage(CoverageKey key) {
  std::lock_guard lock(coverage_lock_);
  const auto it = coverage_.find(key);
  if (it == coverage_.end()) return std::nullopt;
  return it->second;
}

void FontCaches::store_coverage(CoverageKey key, bool covered) {
  std::lock_guard lock(coverage_lock_);
  if (coverage_.size() < kCoverageCacheLimit) coverage_.emplace(key, covered);
}

std::optional<std::optional<FaceId>> FontCaches::fallback_face(char32_t c) {
  std::lock_guard lock(fallback_lock_);
  const auto it = fallback_faces_.find(c);
  if (it == fallback_faces_.end()) return std::nullopt;
  return it->second;
}

void FontCaches::store_fallback_face(char32_t c, std::optional<FaceId> face) {
  std::lock_guard lock(fallback_lock_);
  if (fallback_faces_.size() < kFallbackFaceCacheLimit) fallback_faces_.emplace(c, face);
}

FaceList FontCaches::candidates(bool bold, bool italic) {
  std::lock_guard lock(candidates_lock_);
  const auto it = candidates_.find({bold, italic});
  return it == candidates_.end() ? nullptr : it->second;
}

void FontCaches::store_candidates(bool bold, bool italic, FaceList list) {
  std::lock_guard lock(candidates_lock_);
  candidates_[{bold, italic}] = std::move(list);
}

}  // namespace kestrova
