#include "engine/prefs/prefs_json.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/format/buffered_value.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {

void write_prefs_f32(DocJsonWriter& w, float v) {
  if (std::isfinite(v)) {
    w.f32(v);
  } else {
    w.null_value();
  }
}

void field_prefs_f32(DocJsonWriter& w, std::string_view key, float v) {
  w.key(key);
  write_prefs_f32(w, v);
}

void keep_last_keys(Content& value) {
  for (Content& item : value.seq)
    keep_last_keys(item);
  if (value.map.empty()) return;
  for (ContentEntry& e : value.map)
    keep_last_keys(e.value);
  std::unordered_map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < value.map.size(); ++i)
    last[value.map[i].key] = i;
  if (last.size() == value.map.size()) return;
  std::vector<bool> keep(value.map.size());
  for (std::size_t i = 0; i < value.map.size(); ++i)
    keep[i] = last[value.map[i].key] == i;
  std::vector<ContentEntry> kept;
  kept.reserve(last.size());
  for (std::size_t i = 0; i < value.map.size(); ++i) {
    if (keep[i]) kept.push_back(std::move(value.map[i]));
  }
  value.map = std::move(kept);
}

Content read_lenient_value(Cursor& c) {
  return doc_json_read_content(c);
}

}  // namespace kestrova
