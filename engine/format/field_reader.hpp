#pragma once
// A record's table entry: its key, whether it must be present, and the
// member it is read into. A member of a plain value type is read by that
// type's one reader; any other member names its reader in the entry.
//
//   field<&Layer::id>("id", kRequired)
//   field<&Layer::keyframes, doc_read_keyframes>("keyframes")
//
// A named reader returns the value (a shared member gets it in a new
// handle) or fills the member it is given (`doc_read_motion(c, k.motion)`).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {

inline constexpr bool kRequired = true;

// The reader of each plain value type. `std::size_t` is `std::uint64_t`
// here, so a "usize" member names doc_json_read_usize in its entry.
template <class V>
struct ValueReader;
template <>
struct ValueReader<bool> {
  static constexpr auto read = doc_json_read_bool;
};
template <>
struct ValueReader<std::uint8_t> {
  static constexpr auto read = doc_json_read_u8;
};
template <>
struct ValueReader<std::uint16_t> {
  static constexpr auto read = doc_json_read_u16;
};
template <>
struct ValueReader<std::uint32_t> {
  static constexpr auto read = doc_json_read_u32;
};
template <>
struct ValueReader<std::uint64_t> {
  static constexpr auto read = doc_json_read_u64;
};
template <>
struct ValueReader<float> {
  static constexpr auto read = doc_json_read_f32;
};
template <>
struct ValueReader<double> {
  static constexpr auto read = doc_json_read_f64;
};
template <>
struct ValueReader<std::string> {
  static constexpr auto read = doc_json_read_string;
};
template <>
struct ValueReader<std::optional<std::uint32_t>> {
  static constexpr auto read = doc_json_read_opt_u32;
};
template <>
struct ValueReader<std::optional<std::uint64_t>> {
  static constexpr auto read = doc_json_read_opt_u64;
};
template <>
struct ValueReader<std::optional<float>> {
  static constexpr auto read = doc_json_read_opt_f32;
};
template <>
struct ValueReader<std::optional<double>> {
  static constexpr auto read = doc_json_read_opt_f64;
};
template <>
struct ValueReader<std::optional<std::string>> {
  static constexpr auto read = doc_json_read_opt_string;
};
template <>
struct ValueReader<Rgba> {
  static constexpr auto read = doc_read_rgba;
};
template <>
struct ValueReader<Vec2> {
  static constexpr auto read = doc_read_vec2;
};
template <>
struct ValueReader<std::optional<Vec2>> {
  static constexpr auto read = doc_read_opt_vec2;
};
template <>
struct ValueReader<Affine> {
  static constexpr auto read = doc_read_affine;
};
template <>
struct ValueReader<std::array<float, 6>> {
  static constexpr auto read = doc_json_read_f32x6;
};
template <>
struct ValueReader<std::optional<std::array<float, 4>>> {
  static constexpr auto read = doc_json_read_opt_f32x4;
};

namespace field_detail {

template <class P>
struct MemberOf;
template <class T, class V>
struct MemberOf<V T::*> {
  using Record = T;
  using Value = V;
};

// A reader's value goes into the member as it is, or into a new handle when
// the model shares it.
template <class Value, auto read>
[[gnu::always_inline]] inline void read_into(Cursor& c, Value& out) {
  if constexpr (std::is_invocable_v<decltype(read), Cursor&, Value&>) {
    read(c, out);
  } else if constexpr (std::is_assignable_v<Value&,
                                            std::invoke_result_t<decltype(read), Cursor&>>) {
    out = read(c);
  } else {
    out = Value::make(read(c));
  }
}

}  // namespace field_detail

// A unit enumeration stored by its name, `names` in the enumeration's order:
// field<&Layer::kind, unit_enum<kLayerKindNames>>("kind")
template <const auto& names>
inline constexpr auto unit_enum = [](Cursor& c, auto& out) {
  out = static_cast<std::remove_reference_t<decltype(out)>>(doc_read_unit_variant(c, names));
};

// A member of a member, for a record read together with what wraps it:
// field<&DocumentBody::document, &Document::stage, doc_read_stage>("stage")
template <auto outer, auto inner, auto read>
constexpr auto field(std::string_view key, bool required = false) {
  using O = field_detail::MemberOf<decltype(outer)>;
  using I = field_detail::MemberOf<decltype(inner)>;
  static_assert(std::is_same_v<typename O::Value, typename I::Record>);
  return FieldSpec<typename O::Record>(key, required, [](Cursor& c, typename O::Record& r) {
    field_detail::read_into<typename I::Value, read>(c, r.*outer.*inner);
  });
}

// A member and its reader, or a member of a member read by its type.
template <auto member, auto second>
constexpr auto field(std::string_view key, bool required = false) {
  if constexpr (std::is_member_object_pointer_v<decltype(second)>) {
    using Value = typename field_detail::MemberOf<decltype(second)>::Value;
    return field<member, second, ValueReader<Value>::read>(key, required);
  } else {
    using M = field_detail::MemberOf<decltype(member)>;
    return FieldSpec<typename M::Record>(key, required, [](Cursor& c, typename M::Record& r) {
      field_detail::read_into<typename M::Value, second>(c, r.*member);
    });
  }
}

template <auto member>
constexpr auto field(std::string_view key, bool required = false) {
  using Value = typename field_detail::MemberOf<decltype(member)>::Value;
  return field<member, ValueReader<Value>::read>(key, required);
}

}  // namespace kestrova
