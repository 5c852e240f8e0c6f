#pragma once
// Filter lists of symbol instances and texts. An entry is one flat object:
// `enabled` beside the filter's own keys, whose kind `type` may stand
// anywhere among them, so the filter's keys are held until the entry closes.

#include <cstddef>
#include <expected>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "doc/filter.hpp"

namespace kestrova {

class Cursor;
struct Content;
struct ReadError;

std::vector<FilterEntry> doc_read_filter_entries(Cursor& c);
// The same list from a command or preset value.
std::expected<std::vector<FilterEntry>, ReadError> doc_read_filter_list_value(const Json& value);

// The filter from an entry's held keys (a map of everything but `enabled`,
// in the order met). Throws the read's FormatError, without a place of its
// own.
Filter doc_content_read_filter(const Content& fields);

// A drop shadow key's index in its kind's key order; 10 for any other name.
std::size_t doc_match_drop_shadow_field(std::string_view name);

}  // namespace kestrova
