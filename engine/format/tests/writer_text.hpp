#pragma once
// Test helpers for the record writers: a record's text in either layout,
// pretty text with its layout white space taken out, and the
// write-read-write check of a whole document.

#include <gtest/gtest.h>

#include <string>

#include "base/command_error.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/format/path_table.hpp"

namespace kestrova::testing_text {

template <class F>
std::string written(JsonLayout layout, F write) {
  DocJsonWriter w(layout);
  write(w);
  EXPECT_FALSE(w.failed()) << *w.error();
  return w.take();
}

template <class F>
std::string compact_text(F write) {
  return written(JsonLayout::compact, write);
}

template <class F>
std::string pretty_text(F write) {
  return written(JsonLayout::pretty, write);
}

// Spaces and line breaks outside strings dropped.
inline std::string without_layout(const std::string& pretty) {
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < pretty.size(); ++i) {
    const char c = pretty[i];
    if (in_string) {
      out += c;
      if (c == '\\') {
        out += pretty[++i];
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
      out += c;
    } else if (c != ' ' && c != '\n') {
      out += c;
    }
  }
  return out;
}

// Written, read back and written again, the document gives the same bytes
// in both layouts, and the thread's path table is left as it was found.
inline void expect_write_read_write(const Document& doc) {
  for (const JsonLayout layout : {JsonLayout::compact, JsonLayout::pretty}) {
    const auto first = write_document_json_as(doc, layout);
    ASSERT_TRUE(first) << first.error();
    const auto read = read_document_json(*first);
    ASSERT_TRUE(read) << command_error_text(read.error());
    const auto second = write_document_json_as(*read, layout);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, *first);
  }
  EXPECT_EQ(path_table_state(), PathTableState::none);
}

}  // namespace kestrova::testing_text
