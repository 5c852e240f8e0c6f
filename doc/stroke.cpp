#include "doc/stroke.hpp"

#include "doc/equality_guard.hpp"

namespace kestrova {

KESTROVA_COMPARES_ALL_FIELDS(DashedDash, 2, 16);
bool operator==(const DashedDash& a, const DashedDash& b) {
  if (!(a.offset == b.offset)) return false;
  if (a.lengths.same(b.lengths)) return true;
  if (!a.lengths || !b.lengths) return false;
  return *a.lengths == *b.lengths;
}

}  // namespace kestrova
