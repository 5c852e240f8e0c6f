#include "engine/format/path_refs.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"
#include "geom/path_text.hpp"

namespace kestrova {
namespace {

// The points of a QuadTo or CubicTo: an array of exactly N points.
template <std::size_t N>
std::array<Vec2, N> read_points(Cursor& c) {
  std::array<Vec2, N> out{};
  c.open_list("a tuple");
  for (std::size_t i = 0; i < N; ++i) {
    if (!c.next_element()) {
      c.close_array();
      c.fail(invalid_length(i, "a tuple of size " + std::to_string(N)));
    }
    out[i] = doc_read_vec2(c);
  }
  c.close_record_array(N);
  return out;
}

void read_command(Cursor& c, Path& path) {
  const VariantTag tag = c.open_variant(kPathCommandNames);
  const auto tagged = static_cast<PathTag>(tag.index);
  if (tagged != PathTag::Close && !tag.with_value) {
    c.fail("invalid type: unit variant, expected newtype variant");
  }
  switch (tagged) {
    case PathTag::MoveTo:
      path.move_to(doc_read_vec2(c));
      break;
    case PathTag::LineTo:
      path.line_to(doc_read_vec2(c));
      break;
    case PathTag::QuadTo: {
      const auto p = read_points<2>(c);
      path.quad_to(p[0], p[1]);
      break;
    }
    case PathTag::CubicTo: {
      const auto p = read_points<3>(c);
      path.cubic_to(p[0], p[1], p[2]);
      break;
    }
    case PathTag::Close:
      if (tag.with_value) c.read_unit();
      path.close();
      break;
  }
  c.close_variant(tag);
}

enum class LegacyStatus : std::uint8_t { ok, mismatch, too_long };

struct LegacyOutcome {
  LegacyStatus status = LegacyStatus::ok;
  std::string message;  // the first mismatch, in the record reader's words
};

// Reads the command-list form whole, so the reader always stands after the
// value; a mismatch is noted rather than thrown, since every caller words it
// its own way. Only JSON syntax faults are thrown. Each command is buffered on
// its own, so a very long list never sits in memory twice.
LegacyOutcome read_legacy(Cursor& c, Path& path) {
  LegacyOutcome out;
  const auto mismatch = [&](std::string message) {
    if (out.status == LegacyStatus::ok) {
      out.status = LegacyStatus::mismatch;
      out.message = std::move(message);
    }
  };
  if (c.peek_kind() != ValueKind::object) {
    const Content skipped = c.take_content();
    mismatch(invalid_type(describe_content(skipped), "struct Legacy"));
    return out;
  }
  c.open_record("struct Legacy");
  bool seen = false;
  std::size_t count = 0;
  std::string_view key;
  while (c.next_key(key)) {
    const bool is_cmds = same_key(key, "cmds");
    c.enter_value();
    if (!is_cmds) {
      c.skip();
      continue;
    }
    if (seen) {
      mismatch(duplicate_field("cmds"));
      c.skip();
      continue;
    }
    seen = true;
    if (c.peek_kind() != ValueKind::array) {
      const Content skipped = c.take_content();
      mismatch(invalid_type(describe_content(skipped), "a sequence"));
      continue;
    }
    c.open_list();
    while (c.next_element()) {
      if (++count > kMaxLegacyPathCommands || out.status != LegacyStatus::ok) {
        c.skip();
        continue;
      }
      const Content command = c.take_content();
      try {
        Cursor one(command);
        read_command(one, path);
      } catch (FormatError& e) {
        mismatch(std::move(e.message));
      }
    }
    c.close_array();
  }
  if (!seen) mismatch(missing_field("cmds"));
  if (out.status == LegacyStatus::ok && count > kMaxLegacyPathCommands) {
    out.status = LegacyStatus::too_long;
    out.message = std::string(kPathTooLong);
  }
  return out;
}

[[noreturn]] void fail_mismatch(Cursor& c) {
  c.fail(std::string(kPathReprMismatch));
}

}  // namespace

Shared<Path> resolve_path_ref(Cursor& c) {
  switch (c.peek_kind()) {
    case ValueKind::number: {
      // An index comes straight from the text: no buffering, no new record.
      const JsonNumber n = c.take_number();
      if (n.kind != JsonNumber::Kind::unsigned_int || n.u > UINT32_MAX) fail_mismatch(c);
      auto resolved = path_table_resolve(n.u);
      if (!resolved) c.fail(std::move(resolved.error()));
      return std::move(*resolved);
    }
    case ValueKind::string: {
      auto parsed = path_from_svg_data(c.take_string());
      if (!parsed) fail_mismatch(c);
      return Shared<Path>::make(std::move(*parsed));
    }
    case ValueKind::object: {
      Path path;
      if (read_legacy(c, path).status != LegacyStatus::ok) fail_mismatch(c);
      return Shared<Path>::make(std::move(path));
    }
    default:
      c.skip_counted();
      fail_mismatch(c);
  }
}

Path doc_read_repr(Cursor& c) {
  switch (c.peek_kind()) {
    case ValueKind::string: {
      auto parsed = path_from_svg_data(c.take_string());
      if (!parsed) c.fail(std::move(parsed.error()));
      return std::move(*parsed);
    }
    case ValueKind::object: {
      Path path;
      const LegacyOutcome outcome = read_legacy(c, path);
      if (outcome.status == LegacyStatus::too_long) c.fail(std::string(kPathTooLong));
      if (outcome.status != LegacyStatus::ok) fail_mismatch(c);
      return path;
    }
    default:
      c.skip_counted();
      fail_mismatch(c);
  }
}

Shared<Path> doc_read_opt_repr(Cursor& c) {
  if (c.take_null()) return {};
  return Shared<Path>::make(doc_read_repr(c));
}

Shared<Path> doc_read_path_entry(Cursor& c) {
  return Shared<Path>::make(doc_read_repr(c));
}

Path doc_read_legacy_path(const Content& value) {
  Cursor c(value);
  Path path;
  LegacyOutcome outcome = read_legacy(c, path);
  if (outcome.status != LegacyStatus::ok) c.fail(std::move(outcome.message));
  return path;
}

}  // namespace kestrova
