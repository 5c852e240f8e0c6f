#pragma once
// A buffered value: one JSON value held whole in memory, for the records
// whose reading can only start once the whole value is seen (internally
// tagged and untagged records, flattened keys). Numbers keep the kind they
// were written with; objects keep their keys in document order, repeats
// included, so the record read from them can still refuse a repeated key.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

struct ContentEntry;

struct Content {
  enum class Kind : std::uint8_t {
    null,
    boolean,
    unsigned_int,  // u
    negative_int,  // i
    big_int,       // an integer beyond 64 bits; `text` holds it as written
    floating,      // f; `text` holds it as written when it came from text
    string,        // text
    seq,
    map,
  };

  Kind kind = Kind::null;
  bool boolean = false;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
  std::string text;
  std::vector<Content> seq;
  std::vector<ContentEntry> map;

  static Content null_value();
  static Content from_bool(bool v);
  static Content from_unsigned(std::uint64_t v);
  static Content from_signed(std::int64_t v);  // negative ones stay negative_int
  static Content from_double(double v);
  static Content from_string(std::string v);
};

struct ContentEntry {
  std::string key;
  Content value;
};

// Out of the class: building a Content needs ContentEntry complete.
inline Content Content::null_value() {
  return {};
}

// How messages name a buffered value: "null", "integer `5`", "map", ...
std::string describe_content(const Content& value);

}  // namespace kestrova
