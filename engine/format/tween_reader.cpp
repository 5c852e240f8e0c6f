#include "engine/format/tween_reader.hpp"

#include "engine/format/ease_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kPair = "a tuple of size 2";

}  // namespace

std::vector<std::pair<TweenGroup, Easing>> doc_read_tween_groups(Cursor& c) {
  std::vector<std::pair<TweenGroup, Easing>> groups;
  read_list(c, [&](Cursor& c2) {
    c2.open_list(kPair);
    std::pair<TweenGroup, Easing> pair;
    for (std::size_t i = 0; i < 2; ++i) {
      if (!c2.next_element()) {
        c2.close_array();
        c2.fail(invalid_length(i, kPair));
      }
      if (i == 0) {
        pair.first = doc_read_tween_group(c2);
      } else {
        pair.second = doc_read_easing(c2);
      }
    }
    c2.close_record_array(2);
    groups.push_back(std::move(pair));
  });
  return groups;
}

TweenGroup doc_read_tween_group(Cursor& c) {
  return static_cast<TweenGroup>(doc_read_unit_variant(c, kTweenGroupNames));
}

}  // namespace kestrova
