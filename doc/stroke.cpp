#include "doc/stroke.hpp"

namespace kestrova {

bool operator==(const DashedDash& a, const DashedDash& b) {
  if (!(a.offset == b.offset)) return false;
  if (a.lengths.same(b.lengths)) return true;
  if (!a.lengths || !b.lengths) return false;
  return *a.lengths == *b.lengths;
}

}  // namespace kestrova
