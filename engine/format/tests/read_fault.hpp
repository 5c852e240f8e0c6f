#pragma once
// The reader tests' one question: what reading a text answers.

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova::reader_testing {

// "ok", or the message of the fault that ended the read.
template <class F>
std::string fault(std::string_view text, F read) {
  const auto r = read_text(text, [&](Cursor& c) {
    read(c);
    return 0;
  });
  return r ? "ok" : r.error().message;
}

}  // namespace kestrova::reader_testing
