#pragma once
// The font catalogue: the one view of the fonts document text may use. It
// wraps a loaded font index, keeps the sorted family list, resolves
// requested family names and lends the bytes of one face at a time. It also
// owns the layout's shared caches (coverage and fallback answers).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/font_index.hpp"

namespace kestrova {

struct FontCaches;  // text/font_caches.hpp

struct FontCatalogue {
  FontIndex index;
  std::vector<std::string> families;
  std::unique_ptr<FontCaches> caches;

  FontCatalogue();
  FontCatalogue(FontCatalogue&&) noexcept;
  FontCatalogue& operator=(FontCatalogue&&) noexcept;
  ~FontCatalogue();
};

// What the catalogue has done since it was built, for benchmarks and tests.
struct FontCatalogueStats {
  std::uint64_t files_mapped = 0;    // font files opened for a face's bytes
  std::uint64_t coverage_hits = 0;   // coverage answers from the shared cache
  std::uint64_t coverage_reads = 0;  // coverage answers read from a face
  std::uint64_t fallback_hits = 0;   // character searches answered by the shared cache
  std::uint64_t index_scans = 0;     // character searches that walked the index
};
FontCatalogueStats font_catalogue_stats(const FontCatalogue& catalogue);

// The process's catalogue, built on first use (once, whichever thread asks
// first) from registered data, $KESTROVA_FONTS_DIR and the system folders.
const FontCatalogue& font_catalogue();
// Stores the list when none is stored yet; later lists are dropped. Only a
// registration made before the first font_catalogue() call is seen.
void register_font_data(std::vector<FontData> data);
FontCatalogue load_font_catalogue();
FontCatalogue font_catalogue_build(FontIndex index);

// Defaults tried, in order, when a requested family is empty or absent.
inline constexpr std::string_view kDefaultFamilies[] = {
    "Inter",       "Arial",           "Helvetica", "Helvetica Neue", "Segoe UI",
    "DejaVu Sans", "Liberation Sans", "Noto Sans", "Roboto",         "Ubuntu"};

// Requested family and face names match ignoring ASCII case.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// The family to use for a requested name, written as `families` writes it:
// the trimmed name matched ignoring ASCII case, else the first present
// default, else the first family. None only when there is no family.
std::optional<std::string> resolve_font_family_name(const FontCatalogue& catalogue,
                                                    std::string_view name);

using FaceBytes = std::span<const std::uint8_t>;
using FaceDataVisitor = void (*)(void* context, FaceBytes bytes, std::uint32_t face_index);
// Calls `visit` with the face's bytes and face index; false (without a call)
// when the id finds no face or its file cannot be opened or mapped.
bool visit_face_data(const FontCatalogue& catalogue, FaceId id, FaceDataVisitor visit,
                     void* context);

// The action's result on the face's bytes and face index, or none.
template <class Action>
auto with_face_data(const FontCatalogue& catalogue, FaceId id, Action&& action)
    -> std::optional<std::invoke_result_t<Action&, FaceBytes, std::uint32_t>> {
  using Result = std::invoke_result_t<Action&, FaceBytes, std::uint32_t>;
  struct Call {
    Action& action;
    std::optional<Result> out;
  } call{action, std::nullopt};
  visit_face_data(
      catalogue, id,
      [](void* c, FaceBytes bytes, std::uint32_t index) {
        auto& self = *static_cast<Call*>(c);
        self.out.emplace(self.action(bytes, index));
      },
      &call);
  return std::move(call.out);
}

}  // namespace kestrova
