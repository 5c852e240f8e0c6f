#pragma once
// Where a frame-script message points and the message itself: every failure
// of the script front end (tokenizer, parser, checks, compiler) is one or
// more of these.

#include <cstdint>
#include <string>

namespace kestrova {

// Line and column from 1; columns count characters, a tab is one. {0, 0}
// means the message has no place in the text.
struct SourcePos {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

struct Diagnostic {
  std::string message;
  SourcePos pos;
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

}  // namespace kestrova
