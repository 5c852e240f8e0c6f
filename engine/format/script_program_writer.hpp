#pragma once
// What a frame script compiles to, as command result values: the report of
// `script.check` and the compiled program node by node (statements,
// expressions, instance references, assignment targets, literals, types).
// Objects keep their keys in byte order; building never fails.

#include <span>

#include "actions/compile_script.hpp"
#include "actions/compiled.hpp"
#include "base/json.hpp"

namespace kestrova {

// `runs`, `problems` and `notes`; with `steps`, `uses` and `program` only
// when the script compiled.
Json script_check_report(const CompileResult& result);

Json script_program_to_json(const CompiledScript& script);
Json script_functions_to_json(std::span<const SharedFunction> functions);
Json script_statements_to_json(const StmtList& statements);
Json script_expr_to_json(const Expr& expr);
// An instance reference: `base` and `path`, each left out in its plain case.
Json script_target_to_json(const Target& target);
// An assignment target, by kind `k`.
Json script_place_to_json(const Place& place);
Json script_literal_to_json(const ScriptValue& value);
Json script_type_to_json(ValueType type);
Json script_binop_name(BinaryOp op);

}  // namespace kestrova
