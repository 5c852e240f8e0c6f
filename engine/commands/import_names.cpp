#include "engine/commands/import_names.hpp"

#include <algorithm>
#include <cstddef>

#include "base/utf8.hpp"
#include "doc/property_table.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxItemNameChars = 128;

}  // namespace

std::string property_suffix(std::optional<PropertyId> property) {
  if (!property) return {};
  return " of " + std::string(property_id_label(*property));
}

std::string import_item_name(std::optional<std::string_view> name) {
  if (!name) return "Imported";
  return std::string(utf8_truncate(utf8_repaired(*name), kMaxItemNameChars));
}

std::string frame_base_name(std::optional<std::string_view> text) {
  if (!text) return "frame";
  return utf8_repaired(*text);
}

std::string text_or_empty(std::optional<std::string_view> text) {
  if (!text) return {};
  return utf8_repaired(*text);
}

std::string table_name_from_text(std::optional<std::string_view> text) {
  if (!text) return {};
  std::string name = utf8_repaired(*text);
  std::ranges::replace(name, '/', '-');
  return std::string(utf8_truncate(name, kMaxItemNameChars));
}

std::string quoted_or_display(std::optional<std::string_view> text, std::string_view alternative) {
  if (!text) return std::string(alternative);
  std::string out;
  out.reserve(text->size() + 2);
  out += '\'';
  out += *text;
  out += '\'';
  return out;
}

}  // namespace kestrova
