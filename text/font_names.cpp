#include "text/font_names.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <span>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "text/font_catalogue.hpp"
#include "base/unicode_case.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxNameChars = 256;

constexpr std::string_view kSansFamilies[] = {
    "Inter",       "Arial",           "Helvetica", "Helvetica Neue", "Segoe UI",
    "DejaVu Sans", "Liberation Sans", "Noto Sans", "Roboto",         "Ubuntu"};
constexpr std::string_view kSerifFamilies[] = {
    "Times New Roman", "Times", "Georgia", "DejaVu Serif", "Liberation Serif", "Noto Serif"};
constexpr std::string_view kTypewriterFamilies[] = {
    "Courier New",     "Courier",        "JetBrains Mono", "DejaVu Sans Mono",
    "Liberation Mono", "Noto Sans Mono", "Consolas",       "Menlo"};

struct GenericFont {
  std::string_view name;
  std::span<const std::string_view> families;
};
constexpr GenericFont kGenericFonts[] = {
    {"_sans", kSansFamilies}, {"_serif", kSerifFamilies}, {"_typewriter", kTypewriterFamilies}};

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return text.find(w) != std::string_view::npos; });
}

std::string_view drop_suffix(std::string_view s, std::string_view suffix) {
  return s.size() > suffix.size() && s.ends_with(suffix) ? s.substr(0, s.size() - suffix.size())
                                                         : s;
}

// A space before every upper-case letter that follows a lower-case letter
// or an ASCII digit: camel-cased PostScript names become family names.
std::string split_camel_case(std::string_view s) {
  std::string out;
  char32_t prev = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t c = utf8_decode(s, pos);
    const bool after_lower =
        u_isULowercase(static_cast<UChar32>(prev)) || (prev >= '0' && prev <= '9');
    if (u_isUUppercase(static_cast<UChar32>(c)) && after_lower) out += ' ';
    utf8_append(out, c);
    prev = c;
  }
  return out;
}

ImportedFontFace catalogue_face(std::string family) {
  return {family, family, false, false};
}

}  // namespace

std::string font_name_key(std::string_view name) {
  std::string kept;
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = utf8_decode(name, pos);
    if (!is_unicode_space(c)) utf8_append(kept, c);
  }
  return unicode_lower(kept);
}

std::optional<std::string> find_family_by_key(const FontCatalogue& catalogue,
                                              std::string_view name) {
  const std::string key = font_name_key(name);
  if (key.empty()) return std::nullopt;
  for (const std::string& f : catalogue.families) {
    if (font_name_key(f) == key) return f;
  }
  return std::nullopt;
}

ParsedFontName parse_font_face_name(std::string_view name) {
  const std::string_view trimmed = utf8_truncate(trim_unicode_space(name), kMaxNameChars);
  const std::size_t cut = trimmed.find_first_of(",-");
  std::string_view base = trimmed.substr(0, cut);
  const std::string style =
      cut == std::string_view::npos ? "" : ascii_lower(trimmed.substr(cut + 1));
  ParsedFontName out;
  out.bold = contains_any(style, {"bold", "black", "heavy"});
  out.italic = contains_any(style, {"italic", "oblique"});
  base = drop_suffix(drop_suffix(base, "MT"), "PS");
  out.family = std::string(trim_unicode_space(split_camel_case(base)));
  return out;
}

ImportedFontFace font_face_from_name(const FontCatalogue& catalogue, std::string_view name) {
  const std::string_view trimmed = trim_unicode_space(name);
  if (trimmed.empty()) return {};
  for (const FaceRecord& face : catalogue.index.faces()) {
    if (!equal_ignoring_ascii_case(face.post_script_name, trimmed)) continue;
    if (face.families.empty()) break;
    ImportedFontFace out = catalogue_face(face.families.front());
    out.bold = face.weight >= 600;
    out.italic = face.style != FaceStyle::normal;
    return out;
  }
  for (const GenericFont& generic : kGenericFonts) {
    if (trimmed != generic.name) continue;
    for (std::string_view family : generic.families) {
      if (auto found = find_family_by_key(catalogue, family))
        return catalogue_face(std::move(*found));
    }
    return {std::string(generic.name), std::nullopt, false, false};
  }
  if (auto found = find_family_by_key(catalogue, trimmed)) return catalogue_face(std::move(*found));
  ParsedFontName parsed = parse_font_face_name(trimmed);
  std::optional<std::string> found = find_family_by_key(catalogue, parsed.family);
  return {std::move(parsed.family), std::move(found), parsed.bold, parsed.italic};
}

}  // namespace kestrova
