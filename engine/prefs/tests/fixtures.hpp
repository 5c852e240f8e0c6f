#pragma once
// Shared helpers of the preferences tests: a small default key table,
// parsing a JSON text into a buffered value, and a private folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format/buffered_value.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/prefs/keymap.hpp"
#include "engine/services/file_layer.hpp"

namespace kestrova::prefs_test {

// Four actions; the ids only need to be unique within the table.
inline const std::vector<KeymapEntry>& key_table() {
  static const std::vector<KeymapEntry> table{
      {{"Ctrl+Z"}, "edit.undo", "Undo", "Edit"},
      {{"Ctrl+Shift+Z", "Ctrl+Y"}, "edit.redo", "Redo", "Edit"},
      {{"B"}, "tool.brush", "Brush", "Tools"},
      {{"Ctrl+S"}, "file.save", "Save", "File"},
  };
  return table;
}

inline Content parse(std::string_view json) {
  auto v = read_text(json, [](Cursor& c) { return doc_json_read_content(c); });
  EXPECT_TRUE(v.has_value()) << json;
  return v ? std::move(*v) : Content{};
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::filesystem::path data_file(std::string_view name) {
  return std::filesystem::path(KESTROVA_PREFS_TEST_DATA) / name;
}

// A private folder removed at the end of the test.
struct TempFolder {
  std::filesystem::path path = *make_private_temp_dir();
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace kestrova::prefs_test
