// The compile pipeline: size check, tokenizer, parser, declaration checks,
// compiler; then the diagnostics in their reported order.

#include "actions/compile_script.hpp"

#include <algorithm>
#include <type_traits>

#include "actions/compile_context.hpp"
#include "actions/compiler.hpp"
#include "actions/parser.hpp"
#include "actions/tokenizer.hpp"

namespace kestrova {
namespace {

std::unexpected<std::vector<Diagnostic>> fail_with(Diagnostic d) {
  return std::unexpected(std::vector<Diagnostic>{std::move(d)});
}

bool diagnostic_less(const Diagnostic& a, const Diagnostic& b) {
  if (a.pos.line != b.pos.line) return a.pos.line < b.pos.line;
  if (a.pos.column != b.pos.column) return a.pos.column < b.pos.column;
  return a.message < b.message;
}

}  // namespace

void add_error(CompileContext& cx, std::string message, SourcePos pos) {
  if (cx.errors.size() < kMaxDiagnostics) cx.errors.push_back({std::move(message), pos});
}

void add_warning(CompileContext& cx, std::string message, SourcePos pos) {
  if (cx.warnings.size() < kMaxDiagnostics) cx.warnings.push_back({std::move(message), pos});
}

std::vector<Diagnostic> finish_diagnostics(std::vector<Diagnostic> list) {
  std::stable_sort(list.begin(), list.end(), diagnostic_less);
  list.erase(std::unique(list.begin(), list.end()), list.end());
  if (list.size() > kMaxReported) list.resize(kMaxReported);
  return list;
}

std::uint64_t count_steps(const StmtList& statements) {
  std::uint64_t n = 0;
  for (const Stmt& s : statements) {
    n += 1;
    if (const auto* i = std::get_if<Stmt::If>(&s.node)) {
      n += count_steps(i->a) + count_steps(i->b);
    } else if (const auto* l = std::get_if<Stmt::Loop>(&s.node)) {
      n += count_steps(l->body);
    }
  }
  return n;
}

CompileResult compile_script(std::string_view text) {
  if (text.size() > kMaxScriptBytes)
    return fail_with({"the script is longer than 256 KiB, the most that runs", {0, 0}});
  auto tokens = tokenize(text);
  if (!tokens) return fail_with(std::move(tokens.error()));
  auto program = parse_program(*tokens);
  if (!program) return fail_with(std::move(program.error()));

  CompileContext cx;
  collect_function_decls(*program, cx);
  check_top_level_vars(collect_var_decls(*program), cx);

  CompiledScript script;
  for (const auto& [name, def] : cx.functions) {
    if (SharedFunction f = compile_function(cx, *def, name))
      script.functions.push_back(std::move(f));
  }
  FunctionScope top;
  script.body.reserve(program->size());
  for (const AstStmt& s : *program)
    compile_stmt(cx, s, top, script.body);
  if (!cx.errors.empty()) return std::unexpected(finish_diagnostics(std::move(cx.errors)));

  script.inner = std::move(top.inline_functions);
  for (const auto& [name, type] : cx.variables)
    script.vars.push_back({name, type});
  script.free = std::move(cx.used_names);
  script.notes = finish_diagnostics(std::move(cx.warnings));
  script.steps = count_steps(script.body);
  for (const SharedFunction& f : script.functions)
    script.steps += count_steps(f->body);
  return script;
}

}  // namespace kestrova
