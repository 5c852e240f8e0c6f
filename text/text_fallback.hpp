#pragma once
// Font fallback: characters the run's face has no glyph for are drawn from
// other faces, found first among a fixed list of families and then by a
// bounded scan of the font index; answers are cached in the catalogue.

#include <cstdint>
#include <string_view>

namespace kestrova {

// The families tried, in order, before the font index is scanned.
inline constexpr std::string_view kFallbackFamilies[] = {"Segoe UI",
                                                         "Arial",
                                                         "Tahoma",
                                                         "Geeza Pro",
                                                         "Arial Unicode MS",
                                                         "DejaVu Sans",
                                                         "Noto Sans",
                                                         "Noto Sans Arabic",
                                                         "Noto Naskh Arabic",
                                                         "Noto Sans Hebrew",
                                                         "Yu Gothic",
                                                         "Meiryo",
                                                         "Hiragino Sans",
                                                         "Noto Sans CJK JP",
                                                         "Microsoft YaHei",
                                                         "Microsoft JhengHei",
                                                         "PingFang SC",
                                                         "Noto Sans CJK SC",
                                                         "Malgun Gothic",
                                                         "Apple SD Gothic Neo",
                                                         "Noto Sans CJK KR",
                                                         "Nirmala UI",
                                                         "Kohinoor Devanagari",
                                                         "Noto Sans Devanagari",
                                                         "Leelawadee UI",
                                                         "Thonburi",
                                                         "Noto Sans Thai",
                                                         "Segoe UI Symbol",
                                                         "Apple Symbols",
                                                         "Noto Sans Symbols",
                                                         "Noto Sans Symbols 2",
                                                         "Droid Sans Fallback"};

// Most fallback faces one layout uses, and most index searches it makes.
inline constexpr std::size_t kMaxFallbackFaces = 16;
inline constexpr int kMaxIndexSearches = 16;
// Most faces one index search tries.
inline constexpr std::size_t kMaxScanFaces = 4096;

// False for controls, white space and default-ignorable characters, which
// draw nothing and so never ask for a fallback face.
bool char_needs_glyph(char32_t c);

}  // namespace kestrova
