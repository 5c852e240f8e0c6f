#pragma once
// Test helpers for the record writers: a record's text in either layout,
// and pretty text with its layout white space taken out.

#include <gtest/gtest.h>

#include <string>

#include "engine/doc_json_writer.hpp"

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

}  // namespace kestrova::testing_text
