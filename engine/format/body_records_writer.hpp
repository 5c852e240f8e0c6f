#pragma once
// The file forms of the document-wide records outside the timelines: the
// swatch list, the drawing aids and the data set (tables and bindings).

#include <vector>

namespace kestrova {

class DocJsonWriter;
struct Swatch;
struct Aids;
struct DataSet;

void write_swatches(DocJsonWriter& w, const std::vector<Swatch>& swatches);
void write_aids(DocJsonWriter& w, const Aids& aids);
void write_data_set(DocJsonWriter& w, const DataSet& data);

// Same length as the default list and every swatch equal to its default
// (names by content, floats as numbers, so a NaN is never default).
bool swatches_are_default(const std::vector<Swatch>& swatches);

}  // namespace kestrova
