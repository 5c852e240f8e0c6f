// Font fallback for glyphs the run's own face does not have.
#include "text/text_fallback.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text_clean.hpp"
#include "text/font_caches.hpp"
#include "text/font_catalogue.hpp"
#include "text/font_face.hpp"
#include "text/layout_state.hpp"
#include "text/text_shape.hpp"

namespace kestrova {
namespace {

struct FallbackRange {
  std::size_t glyph_start = 0;
  std::size_t glyph_end = 0;
  std::uint32_t segment = 0;
  std::uint32_t char_start = 0;
  std::uint32_t char_end = 0;
  std::size_t face = 0;  // into the fallback face list
};

struct ShapedRange {
  const FallbackRange* range;
  std::vector<ShapedGlyph> glyphs;
};

bool has_outline_table(const FontFace& face) {
  constexpr std::uint32_t kTables[] = {font_tag('g', 'l', 'y', 'f'), font_tag('C', 'F', 'F', ' '),
                                       font_tag('C', 'F', 'F', '2')};
  return std::any_of(std::begin(kTables), std::end(kTables), [&](std::uint32_t tag) {
    std::size_t length = 0;
    face.table(tag, 0, &length);
    return length > 0;
  });
}

// The search state of one layout call.
class FallbackSearch {
 public:
  FallbackSearch(const FontCatalogue& catalogue, LayoutWork& work)
      : catalogue_(catalogue), caches_(*catalogue.caches), w_(work) {}

  void visit_segment(std::uint32_t s);
  void shape_ranges();
  void name_faces();

 private:
  std::vector<bool> coverage(FaceId face, const std::vector<char32_t>& chars);
  std::vector<FaceId>& candidates(bool bold, bool italic, FaceId own);
  std::optional<FaceId> search_index(char32_t c);
  std::optional<FaceId> scan_index(char32_t c);
  std::optional<std::size_t> choose(const std::vector<FaceId>& candidates,
                                    const std::vector<char32_t>& needed, std::size_t own_count);
  void visit_cluster(std::uint32_t s, const ClusterRange& cluster);
  void record(std::uint32_t s, const ClusterRange& cluster, std::size_t face);

  const FontCatalogue& catalogue_;
  FontCaches& caches_;
  LayoutWork& w_;
  std::unordered_map<CoverageKey, bool, CoverageKeyHash> coverage_;
  std::map<std::pair<bool, bool>, std::vector<FaceId>> candidates_;
  std::vector<FaceId> faces_;
  std::vector<FallbackRange> ranges_;
  int searches_ = 0;
};

// Whether the face's character map covers each character: this call's
// answers first, then the catalogue's, then one read of the face for all
// that are left.
std::vector<bool> FallbackSearch::coverage(FaceId face, const std::vector<char32_t>& chars) {
  std::vector<bool> out(chars.size(), false);
  std::vector<std::size_t> unknown;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const CoverageKey key{face, chars[i]};
    if (const auto it = coverage_.find(key); it != coverage_.end()) {
      out[i] = it->second;
    } else if (const std::optional<bool> shared = caches_.coverage(key)) {
      caches_.coverage_hits.fetch_add(1, std::memory_order_relaxed);
      coverage_.emplace(key, *shared);
      out[i] = *shared;
    } else {
      unknown.push_back(i);
    }
  }
  if (unknown.empty()) return out;
  with_face_data(catalogue_, face, [&](FaceBytes bytes, std::uint32_t index) {
    const std::optional<FontFace> f = FontFace::open(bytes, index);
    for (std::size_t i : unknown)
      out[i] = f && f->glyph_for(chars[i]).has_value();
    return true;
  });
  caches_.coverage_reads.fetch_add(unknown.size(), std::memory_order_relaxed);
  for (std::size_t i : unknown) {
    const CoverageKey key{face, chars[i]};
    caches_.store_coverage(key, out[i]);
    coverage_.emplace(key, out[i]);
  }
  return out;
}

std::vector<FaceId>& FallbackSearch::candidates(bool bold, bool italic, FaceId own) {
  const auto [it, fresh] = candidates_.try_emplace({bold, italic});
  if (!fresh) return it->second;
  FaceList shared = caches_.candidates(bold, italic);
  if (!shared) {
    // Built without holding the lock; a list another thread stored
    // meanwhile is replaced by an equal one.
    auto built = std::make_shared<std::vector<FaceId>>();
    for (std::string_view family : kFallbackFamilies) {
      const std::optional<FaceId> face =
          catalogue_.index.query(family, bold ? 700 : 400, kFaceWidthNormal,
                                 italic ? FaceStyle::italic : FaceStyle::normal);
      if (face && std::find(built->begin(), built->end(), *face) == built->end())
        built->push_back(*face);
    }
    shared = std::move(built);
    caches_.store_candidates(bold, italic, shared);
  }
  for (const FaceId f : *shared) {
    if (f != own) it->second.push_back(f);
  }
  return it->second;
}

// Faces tried by a scan: upright, regular-like weight, named, not hidden,
// in byte order of their family name (index order among equal names).
std::vector<const FaceRecord*> scan_order(const FontIndex& index) {
  std::vector<const FaceRecord*> faces;
  for (const FaceRecord& f : index.faces()) {
    if (f.style == FaceStyle::normal && f.weight >= 300 && f.weight <= 500 && !f.families.empty() &&
        !f.families.front().starts_with('.'))
      faces.push_back(&f);
  }
  std::stable_sort(faces.begin(), faces.end(), [](const FaceRecord* a, const FaceRecord* b) {
    return a->families.front() < b->families.front();
  });
  return faces;
}

std::optional<FaceId> FallbackSearch::scan_index(char32_t c) {
  caches_.index_scans.fetch_add(1, std::memory_order_relaxed);
  const std::vector<const FaceRecord*> faces = scan_order(catalogue_.index);
  const std::size_t limit = std::min(faces.size(), kMaxScanFaces);
  for (std::size_t i = 0; i < limit; ++i) {
    const FaceId id = faces[i]->id;
    if (!coverage(id, {c}).front()) continue;
    const std::optional<bool> drawable =
        with_face_data(catalogue_, id, [](FaceBytes bytes, std::uint32_t index) {
          const std::optional<FontFace> f = FontFace::open(bytes, index);
          return f && has_outline_table(*f);
        });
    if (drawable.value_or(false)) return id;
  }
  return std::nullopt;
}

std::optional<FaceId> FallbackSearch::search_index(char32_t c) {
  ++searches_;
  if (const auto cached = caches_.fallback_face(c)) {
    caches_.fallback_hits.fetch_add(1, std::memory_order_relaxed);
    return *cached;
  }
  const std::optional<FaceId> found = scan_index(c);
  caches_.store_fallback_face(c, found);
  return found;
}

// The first candidate covering every needed character, else the first with
// the most covered when that beats the run's own face.
std::optional<std::size_t> FallbackSearch::choose(const std::vector<FaceId>& candidates,
                                                  const std::vector<char32_t>& needed,
                                                  std::size_t own_count) {
  std::optional<std::size_t> best;
  std::size_t best_count = own_count;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::vector<bool> covered = coverage(candidates[i], needed);
    const auto count = static_cast<std::size_t>(std::count(covered.begin(), covered.end(), true));
    if (count == needed.size()) return i;
    if (count > best_count) {
      best = i;
      best_count = count;
    }
  }
  return best;
}

std::size_t count_missing(const std::vector<bool>& covered) {
  return static_cast<std::size_t>(std::count(covered.begin(), covered.end(), false));
}

void FallbackSearch::visit_cluster(std::uint32_t s, const ClusterRange& cluster) {
  const std::vector<ShapedGlyph>& glyphs = w_.segment_glyphs[s];
  const bool has_missing =
      std::any_of(glyphs.begin() + static_cast<std::ptrdiff_t>(cluster.glyph_start),
                  glyphs.begin() + static_cast<std::ptrdiff_t>(cluster.glyph_end),
                  [](const ShapedGlyph& g) { return g.missing; });
  if (!has_missing) return;
  std::vector<char32_t> needed;
  for (std::uint32_t c = cluster.char_start; c < cluster.char_end && c < w_.chars.size(); ++c) {
    if (char_needs_glyph(w_.chars[c])) needed.push_back(w_.chars[c]);
  }
  if (needed.empty()) return;
  const LayoutRun& run = w_.runs[w_.segments[s].run];
  const FaceId own = w_.slots[w_.run_slot[w_.segments[s].run]].face;
  const std::vector<bool> own_covered = coverage(own, needed);
  const std::size_t own_missing = count_missing(own_covered);
  if (own_missing == 0) return;
  const std::size_t own_count = needed.size() - own_missing;
  std::vector<FaceId>& candidates = this->candidates(run.bold, run.italic, own);
  std::optional<std::size_t> winner = choose(candidates, needed, own_count);

  // One index search for a character the choice leaves uncovered.
  std::optional<char32_t> wanted;
  const std::vector<bool> base = winner ? coverage(candidates[*winner], needed) : own_covered;
  for (std::size_t i = 0; i < needed.size() && !wanted; ++i) {
    if (!base[i]) wanted = needed[i];
  }
  if (wanted && searches_ < kMaxIndexSearches) {
    const std::optional<FaceId> found = search_index(*wanted);
    if (found && *found != own &&
        std::find(candidates.begin(), candidates.end(), *found) == candidates.end()) {
      candidates.push_back(*found);
      winner = choose(candidates, needed, own_count);
    }
  }
  if (!winner) {
    w_.missing_chars += own_missing;
    return;
  }
  const FaceId face = candidates[*winner];
  auto in_list = std::find(faces_.begin(), faces_.end(), face);
  if (in_list == faces_.end()) {
    if (faces_.size() >= kMaxFallbackFaces) {
      w_.missing_chars += own_missing;
      return;
    }
    faces_.push_back(face);
    in_list = faces_.end() - 1;
  }
  w_.missing_chars += count_missing(coverage(face, needed));
  record(s, cluster, static_cast<std::size_t>(in_list - faces_.begin()));
}

// Adjacent clusters of one face become one range, so joining scripts are
// shaped across them.
void FallbackSearch::record(std::uint32_t s, const ClusterRange& cluster, std::size_t face) {
  if (!ranges_.empty()) {
    FallbackRange& last = ranges_.back();
    if (last.segment == s && last.face == face && last.char_end == cluster.char_start) {
      last.glyph_start = std::min(last.glyph_start, cluster.glyph_start);
      last.glyph_end = std::max(last.glyph_end, cluster.glyph_end);
      last.char_end = cluster.char_end;
      return;
    }
  }
  ranges_.push_back(
      {cluster.glyph_start, cluster.glyph_end, s, cluster.char_start, cluster.char_end, face});
}

void FallbackSearch::visit_segment(std::uint32_t s) {
  const std::vector<ShapedGlyph>& glyphs = w_.segment_glyphs[s];
  if (std::none_of(glyphs.begin(), glyphs.end(), [](const ShapedGlyph& g) { return g.missing; }))
    return;
  for (const ClusterRange& cluster : glyph_clusters(glyphs, w_.segments[s].char_end))
    visit_cluster(s, cluster);
}

void FallbackSearch::shape_ranges() {
  std::vector<ShapedRange> shaped;
  for (std::size_t f = 0; f < faces_.size(); ++f) {
    with_face_data(catalogue_, faces_[f], [&](FaceBytes bytes, std::uint32_t index) {
      const std::optional<FontFace> face = FontFace::open(bytes, index);
      if (!face) return false;
      FaceShaper shaper(*face);
      for (const FallbackRange& r : ranges_) {
        if (r.face != f) continue;
        const TextSegment& seg = w_.segments[r.segment];
        const TextParagraph& p = w_.paragraphs[seg.paragraph];
        const ShapeRequest request{p.byte_start,
                                   p.byte_end,
                                   w_.byte_of(r.char_start),
                                   w_.byte_of(r.char_end),
                                   r.char_start,
                                   seg.run,
                                   w_.metrics[seg.run].shaping_size,
                                   w_.runs[seg.run].letter_spacing,
                                   seg.strong,
                                   seg.script,
                                   (seg.level & 1) != 0};
        shaped.push_back({&r, shape_segment(shaper, w_.text, request)});
      }
      return true;
    });
  }
  // From the end, so the glyph indices of ranges not yet spliced stay valid.
  std::sort(shaped.begin(), shaped.end(), [](const ShapedRange& a, const ShapedRange& b) {
    return std::tie(a.range->segment, a.range->glyph_start) >
           std::tie(b.range->segment, b.range->glyph_start);
  });
  for (ShapedRange& sr : shaped) {
    const FallbackRange& r = *sr.range;
    if (r.segment >= w_.segment_glyphs.size()) continue;
    std::vector<ShapedGlyph>& glyphs = w_.segment_glyphs[r.segment];
    if (r.glyph_start > r.glyph_end || r.glyph_end > glyphs.size()) continue;
    const auto first = glyphs.begin() + static_cast<std::ptrdiff_t>(r.glyph_start);
    glyphs.erase(first, glyphs.begin() + static_cast<std::ptrdiff_t>(r.glyph_end));
    glyphs.insert(glyphs.begin() + static_cast<std::ptrdiff_t>(r.glyph_start),
                  std::make_move_iterator(sr.glyphs.begin()),
                  std::make_move_iterator(sr.glyphs.end()));
  }
}

void FallbackSearch::name_faces() {
  for (const FaceId f : faces_) {
    const FaceRecord* record = catalogue_.index.face(f);
    w_.fallback_families.push_back(record && !record->families.empty() ? record->families.front()
                                                                       : std::string());
  }
}

}  // namespace

bool char_needs_glyph(char32_t c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0x9F) || is_unicode_space(c)) return false;
  constexpr std::pair<char32_t, char32_t> kIgnorable[] = {
      {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x180B, 0x180F}, {0x200B, 0x200F},
      {0x202A, 0x202E}, {0x2060, 0x206F}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xE0000, 0xE0FFF}};
  return std::none_of(std::begin(kIgnorable), std::end(kIgnorable),
                      [c](const auto& r) { return c >= r.first && c <= r.second; });
}

void apply_font_fallback(const FontCatalogue& catalogue, LayoutWork& w) {
  const bool any_missing =
      std::any_of(w.segment_glyphs.begin(), w.segment_glyphs.end(), [](const auto& g) {
        return std::any_of(g.begin(), g.end(), [](const ShapedGlyph& x) { return x.missing; });
      });
  if (!any_missing) return;
  FallbackSearch search(catalogue, w);
  for (std::uint32_t s = 0; s < w.segments.size(); ++s)
    search.visit_segment(s);
  search.shape_ranges();
  search.name_faces();
}

}  // namespace kestrova
