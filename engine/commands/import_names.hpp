#pragma once
// The names and message pieces commands give imported items and the things
// they mention: fallbacks for missing names, quoting and property suffixes.

#include <optional>
#include <string>
#include <string_view>

#include "doc/property_id.hpp"

namespace kestrova {

// "'{text}'", or `alternative` as it is when there is no text.
std::string quoted_or_display(std::optional<std::string_view> text, std::string_view alternative);

// " of {label}" for a property, or the empty text.
std::string property_suffix(std::optional<PropertyId> property);

// Name fallbacks. Malformed UTF-8 always comes out as U+FFFD.
std::string import_item_name(std::optional<std::string_view> name);  // "Imported", ≤ 128 chars
std::string frame_base_name(std::optional<std::string_view> text);   // "frame"
std::string text_or_empty(std::optional<std::string_view> text);
std::string table_name_from_text(std::optional<std::string_view> text);  // "/" → "-", ≤ 128

}  // namespace kestrova
