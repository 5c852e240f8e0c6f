#pragma once
// SVG import: the bytes of an SVG or compressed SVG drawing become runs of
// document shapes in drawing coordinates, or one exact error.

#include <expected>
#include <string>
#include <string_view>

#include "libs/svg/svg_errors.hpp"
#include "svg/svg_records.hpp"

namespace kestrova {

struct FontCatalogue;

// A pure function of the bytes: nothing outside them is ever read.
std::expected<SvgImport, SvgImportError> import_svg(std::string_view bytes,
                                                    const FontCatalogue* fonts = nullptr);

// The one-paragraph summary the import commands show.
std::string svg_import_summary(const SvgImport& result);

}  // namespace kestrova
