#include "text/fallback_face.hpp"

#include <algorithm>
#include <cstdlib>

#include "text/font_catalogue.hpp"
#include "text/font_face.hpp"

namespace kestrova {
namespace {

bool regular_like(const FaceRecord& f) {
  return f.style == FaceStyle::normal && f.weight >= 300 && f.weight <= 500 && !f.families.empty();
}

// The preferred family's face of weight nearest 400, the first on a tie.
const FaceRecord* preferred_face(const FontIndex& index, std::string_view family) {
  const FaceRecord* best = nullptr;
  for (const FaceRecord& f : index.faces()) {
    if (!regular_like(f) || !equal_ignoring_ascii_case(f.families.front(), family)) continue;
    if (!best || std::abs(f.weight - 400) < std::abs(best->weight - 400)) best = &f;
  }
  return best;
}

class Finder {
 public:
  Finder(const FontCatalogue& catalogue, char32_t c, std::uint64_t limit)
      : catalogue_(catalogue), c_(c), limit_(limit) {}

  bool spent() const { return budget_ == 0; }

  // Costs one attempt; the face's family, bytes and index when it covers.
  std::optional<FallbackFace> attempt(const FaceRecord& face) {
    --budget_;
    std::optional<std::optional<FallbackFace>> found =
        with_face_data(catalogue_, face.id, [&](FaceBytes bytes, std::uint32_t index) {
          std::optional<FallbackFace> out;
          if (bytes.size() > limit_) return out;
          const std::optional<FontFace> f = FontFace::open(bytes, index);
          if (!f || !f->glyph_for(c_)) return out;
          out = FallbackFace{face.families.front(), {bytes.begin(), bytes.end()}, index};
          return out;
        });
    return found ? std::move(*found) : std::nullopt;
  }

 private:
  const FontCatalogue& catalogue_;
  char32_t c_;
  std::uint64_t limit_;
  std::size_t budget_ = kFallbackFinderBudget;
};

}  // namespace

std::optional<FallbackFace> find_fallback_face(const FontCatalogue& catalogue, char32_t c,
                                               std::span<const std::string> preferred,
                                               std::uint64_t size_limit) {
  std::vector<const FaceRecord*> candidates;
  for (const FaceRecord& f : catalogue.index.faces()) {
    if (regular_like(f) && !f.families.front().starts_with('.')) candidates.push_back(&f);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const FaceRecord* a, const FaceRecord* b) {
                     return a->families.front() < b->families.front();
                   });
  Finder finder(catalogue, c, size_limit);
  for (const std::string& family : preferred) {
    if (finder.spent()) return std::nullopt;
    const FaceRecord* face = preferred_face(catalogue.index, family);
    if (!face) continue;
    if (auto found = finder.attempt(*face)) return found;
  }
  for (const FaceRecord* face : candidates) {
    if (finder.spent()) return std::nullopt;
    if (auto found = finder.attempt(*face)) return found;
  }
  return std::nullopt;
}

}  // namespace kestrova
