#pragma once
// What the preferences' readers and writers share on top of the
// project's JSON reader and writer.

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/record_reader.hpp"

namespace kestrova {

class DocJsonWriter;

// A number as the preferences write it: shortest f32 form, null when not
// finite (the document writer would write 0.0).
void write_prefs_f32(DocJsonWriter& w, float v);
void field_prefs_f32(DocJsonWriter& w, std::string_view key, float v);

// Objects of a parsed value holding a key twice keep its last value only,
// at every depth: lenient lists read their elements this way.
void keep_last_keys(Content& value);

// A parsed value as the lenient readers take it: the value under the cursor
// whole, with its containers spending the nesting budget.
Content read_lenient_value(Cursor& c);

// Runs `read` over a parsed value; the reader's message on failure.
template <class T, class F>
std::expected<T, std::string> read_parsed(const Content& value, F&& read) {
  auto out = read_buffered(value, std::forward<F>(read));
  if (!out) return std::unexpected(std::move(out.error().message));
  return std::move(*out);
}

}  // namespace kestrova
