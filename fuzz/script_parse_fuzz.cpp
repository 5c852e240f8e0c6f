// Any bytes given to the frame-script tokenizer and parser end in a syntax
// tree or exactly one diagnostic with a place in the text, never a crash or
// a runaway recursion. Token texts are always well-formed UTF-8, whatever
// the input held. The whole compile ends in a compiled script or 1 to 32
// diagnostics in position order, and its step count covers its body.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "actions/compile_script.hpp"
#include "actions/parser.hpp"
#include "actions/tokenizer.hpp"
#include "base/utf8.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

void check_diagnostic(const kestrova::Diagnostic& d) {
  if (d.message.empty()) fail("a diagnostic without a message");
  if (d.pos.line == 0 || d.pos.column == 0) fail("a diagnostic without a place");
}

void check_reported(const std::vector<kestrova::Diagnostic>& list) {
  if (list.size() > kestrova::kMaxReported) fail("more than 32 diagnostics reported");
  if (kestrova::finish_diagnostics(list) != list) fail("diagnostics out of order or repeated");
  for (const kestrova::Diagnostic& d : list) {
    if (d.message.empty()) fail("a compile diagnostic without a message");
  }
}

void check_compile(std::string_view text) {
  auto compiled = kestrova::compile_script(text);
  if (!compiled) {
    if (compiled.error().empty()) fail("a failed compile without a diagnostic");
    check_reported(compiled.error());
    return;
  }
  check_reported(compiled->notes);
  if (compiled->steps < kestrova::count_steps(compiled->body)) fail("steps miss the body");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kestrova::kMaxScriptBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_compile(text);
  auto tokens = kestrova::tokenize(text);
  if (!tokens) {
    check_diagnostic(tokens.error());
    return 0;
  }
  if (tokens->empty() || tokens->back().kind != kestrova::TokenKind::End)
    fail("a token list without its end");
  if (tokens->size() > kestrova::kMaxTokens) fail("more tokens than the list may hold");
  for (const kestrova::Token& t : *tokens) {
    if (!kestrova::utf8_is_valid(t.text)) fail("a token text that is not UTF-8");
  }
  auto program = kestrova::parse_program(*tokens);
  if (!program) check_diagnostic(program.error());
  return 0;
}
