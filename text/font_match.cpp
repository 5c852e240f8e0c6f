// CSS Fonts Level 3 face matching over the faces of one family.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "text/font_index.hpp"

namespace kestrova {
namespace {

using Candidates = std::vector<const FaceRecord*>;

// The offered value nearest to `wanted` strictly on one side of it, or none.
template <class Get>
std::optional<int> closest(const Candidates& set, Get get, int wanted, bool below) {
  std::optional<int> best;
  for (const FaceRecord* f : set) {
    const int v = get(*f);
    if (below ? v >= wanted : v <= wanted) continue;
    if (!best || std::abs(v - wanted) < std::abs(*best - wanted)) best = v;
  }
  return best;
}

template <class Get>
bool offers(const Candidates& set, Get get, int value) {
  return std::any_of(set.begin(), set.end(), [&](const FaceRecord* f) { return get(*f) == value; });
}

template <class Get>
void keep_only(Candidates& set, Get get, int value) {
  std::erase_if(set, [&](const FaceRecord* f) { return get(*f) != value; });
}

int pick_width(const Candidates& set, int wanted) {
  const auto width = [](const FaceRecord& f) { return static_cast<int>(f.width); };
  if (offers(set, width, wanted)) return wanted;
  // Narrow requests look narrower first, wide ones wider first.
  const bool narrow = wanted <= kFaceWidthNormal;
  if (auto w = closest(set, width, wanted, narrow)) return *w;
  return *closest(set, width, wanted, !narrow);
}

FaceStyle pick_style(const Candidates& set, FaceStyle wanted) {
  using enum FaceStyle;
  const std::array<FaceStyle, 3> order = wanted == italic    ? std::array{italic, oblique, normal}
                                         : wanted == oblique ? std::array{oblique, italic, normal}
                                                             : std::array{normal, oblique, italic};
  const auto style = [](const FaceRecord& f) { return static_cast<int>(f.style); };
  for (FaceStyle s : order) {
    if (offers(set, style, static_cast<int>(s))) return s;
  }
  return set.front()->style;
}

int pick_weight(const Candidates& set, int wanted) {
  const auto weight = [](const FaceRecord& f) { return static_cast<int>(f.weight); };
  if (offers(set, weight, wanted)) return wanted;
  if (wanted >= 400 && wanted < 450 && offers(set, weight, 500)) return 500;
  if (wanted >= 450 && wanted <= 500 && offers(set, weight, 400)) return 400;
  // Light requests look lighter first, heavy ones heavier first.
  const bool light = wanted <= 500;
  if (auto w = closest(set, weight, wanted, light)) return *w;
  return *closest(set, weight, wanted, !light);
}

}  // namespace

std::optional<FaceId> FontIndex::query(std::string_view family, std::uint16_t weight,
                                       std::uint16_t width, FaceStyle style) const {
  Candidates set;
  for (const FaceRecord& f : faces_) {
    if (std::find(f.families.begin(), f.families.end(), family) != f.families.end())
      set.push_back(&f);
  }
  if (set.empty()) return std::nullopt;
  keep_only(
      set, [](const FaceRecord& f) { return static_cast<int>(f.width); }, pick_width(set, width));
  const FaceStyle s = pick_style(set, style);
  keep_only(
      set, [](const FaceRecord& f) { return static_cast<int>(f.style); }, static_cast<int>(s));
  keep_only(
      set, [](const FaceRecord& f) { return static_cast<int>(f.weight); },
      pick_weight(set, weight));
  return set.front()->id;
}

}  // namespace kestrova
