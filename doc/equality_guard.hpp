#pragma once
// A guard beside each comparison that names a record's fields one by one, so
// that a field added to the record later cannot be left out of it silently
// (a change nobody sees pushes no undo step and leaves the document clean).
// When the build stops at a guard, compare the new field there, then update
// the record's numbers in the guard.
//
// Two numbers per record: its field count, which catches any new field, even
// one that fits in padding; and its size, which also catches a field whose
// type changed. The numbers are this toolchain's (g++ with libstdc++ on
// x86_64); elsewhere the standard library's layout differs and the guard is
// off. Variants whose kinds a comparison lists one by one are guarded by
// their number of kinds, which is the same everywhere.

#include <cstddef>
#include <utility>
#include <variant>

namespace kestrova::equality_guard {

// Converts to any field type, so `T{AnyField{}, ...}` is well formed for as
// many values as the aggregate T has fields, and for no more.
struct AnyField {
  template <class T>
  operator T() const;  // only named in unevaluated checks
};

template <class T, std::size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
  return requires {
    T{(void(I), AnyField{})...};
  };
}

template <class T, std::size_t N = 0>
constexpr std::size_t field_count() {
  if constexpr (takes<T>(std::make_index_sequence<N + 1>{})) {
    return field_count<T, N + 1>();
  } else {
    return N;
  }
}

}  // namespace kestrova::equality_guard

#if defined(__x86_64__) && defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG)
#define KESTROVA_COMPARES_ALL_FIELDS(Record, fields, bytes)                            \
  static_assert(::kestrova::equality_guard::field_count<Record>() == (fields), #Record \
                " changed: compare the new field here, then update its field count "   \
                "and size");                                                           \
  static_assert(sizeof(Record) == (bytes),                                             \
                #Record " changed: compare the new field here, then update its size")
#else
#define KESTROVA_COMPARES_ALL_FIELDS(Record, fields, bytes) static_assert(true)
#endif

#define KESTROVA_COMPARES_ALL_KINDS(Variant, kinds)      \
  static_assert(std::variant_size_v<Variant> == (kinds), \
                #Variant " changed: compare the new kind here, then update its count")
