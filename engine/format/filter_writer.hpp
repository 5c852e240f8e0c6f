#pragma once
// The file form of a filter list: one flat object per entry, `type` first,
// the kind's parameters in their fixed order, then `enabled` only when the
// filter is switched off.

#include <vector>

#include "doc/filter.hpp"

namespace kestrova {

class DocJsonWriter;

void write_filter_entry(DocJsonWriter& w, const FilterEntry& entry);
// The array of entries (the holder writes the key, and leaves it out for
// an empty list).
void write_filters(DocJsonWriter& w, const std::vector<FilterEntry>& filters);

}  // namespace kestrova
