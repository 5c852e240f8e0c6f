#include "engine/format/buffered_value.hpp"

#include <string>
#include <utility>

#include "base/json_reader.hpp"

namespace kestrova {

Content Content::from_bool(bool v) {
  Content c;
  c.kind = Kind::boolean;
  c.boolean = v;
  return c;
}

Content Content::from_unsigned(std::uint64_t v) {
  Content c;
  c.kind = Kind::unsigned_int;
  c.u = v;
  return c;
}

Content Content::from_signed(std::int64_t v) {
  if (v >= 0) return from_unsigned(static_cast<std::uint64_t>(v));
  Content c;
  c.kind = Kind::negative_int;
  c.i = v;
  return c;
}

Content Content::from_double(double v) {
  Content c;
  c.kind = Kind::floating;
  c.f = v;
  return c;
}

Content Content::from_string(std::string v) {
  Content c;
  c.kind = Kind::string;
  c.text = std::move(v);
  return c;
}

std::string describe_content(const Content& value) {
  switch (value.kind) {
    case Content::Kind::null:
      return "null";
    case Content::Kind::boolean:
      return value.boolean ? "boolean `true`" : "boolean `false`";
    case Content::Kind::unsigned_int:
      return describe_integer(std::to_string(value.u));
    case Content::Kind::negative_int:
      return describe_integer(std::to_string(value.i));
    case Content::Kind::big_int:
      return describe_integer(value.text);
    case Content::Kind::floating:
      return describe_float(value.f);
    case Content::Kind::string:
      return describe_string(value.text);
    case Content::Kind::seq:
      return "sequence";
    case Content::Kind::map:
      return "map";
  }
  return "null";
}

}  // namespace kestrova
