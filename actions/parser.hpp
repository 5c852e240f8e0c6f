#pragma once
// The frame-script parser: a token list to the script's top-level
// statements, or the first diagnostic. Recursion is bounded by a nesting
// counter, so deeply nested input fails with a message rather than
// exhausting the stack.

#include <cstdint>
#include <expected>
#include <span>

#include "actions/ast.hpp"
#include "actions/diagnostic.hpp"
#include "actions/token.hpp"

namespace kestrova {

inline constexpr unsigned kMaxNesting = 64;

// The deepest operator tree a script may build. The nesting counter lets go
// of an operator chain's count when the chain ends, so chains of successive
// precedence levels around parenthesised operands could otherwise stack into
// trees thousands of levels deep, too deep for the passes that walk them.
inline constexpr std::uint32_t kMaxOperatorDepth = 256;

// `tokens` ends with exactly one `End` token, as `tokenize` makes it.
std::expected<Program, Diagnostic> parse_program(std::span<const Token> tokens);

}  // namespace kestrova
