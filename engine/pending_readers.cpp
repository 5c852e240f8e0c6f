#include "engine/pending_readers.hpp"

#include <string>

#include "engine/record_reader.hpp"

namespace kestrova {
namespace {

[[noreturn]] void not_yet(Cursor& c, const char* what) {
  c.fail(std::string(what) + " can't be read yet");
}

template <class T>
std::vector<T> empty_list_only(Cursor& c, const char* what) {
  read_list(c, [what](Cursor& c2) { not_yet(c2, what); });
  return {};
}

// A record with every key defaulted: only the empty object or array.
void empty_record_only(Cursor& c, std::string_view expecting, const char* what) {
  if (c.open_record(expecting) == RecordForm::object) {
    std::string_view key;
    if (c.next_key(key)) not_yet(c, what);
    return;
  }
  if (c.next_element()) not_yet(c, what);
  c.close_array();
}

}  // namespace

void doc_read_motion(Cursor& c, std::optional<Motion>& out) {
  if (!c.take_null()) not_yet(c, "motion tweens");
  out.reset();
}

std::vector<ShapeHint> doc_read_shape_hints(Cursor& c) {
  return empty_list_only<ShapeHint>(c, "shape hints");
}

std::vector<JointAngle> doc_read_pose(Cursor& c) {
  return empty_list_only<JointAngle>(c, "poses");
}

Shared<TextBlock> doc_read_text_block(Cursor& c) {
  not_yet(c, "text blocks");
}

std::vector<FilterEntry> doc_read_filter_entries(Cursor& c) {
  return empty_list_only<FilterEntry>(c, "filters");
}

Shared<PublishProfile> doc_read_publish_profile(Cursor& c) {
  empty_record_only(c, "struct PublishProfile", "publish settings");
  return Shared<PublishProfile>::make(default_publish_profile());
}

Shared<DataSet> doc_read_data_set(Cursor& c) {
  empty_record_only(c, "struct DataSet", "data tables");
  return Shared<DataSet>::make();
}

}  // namespace kestrova
