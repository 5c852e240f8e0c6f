#pragma once
// Shared by the script tests: a compact text form of syntax trees and a
// parse in one call; a recording host that answers fixed values, and small
// builders for compiled trees.

#include <charconv>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "actions/ast.hpp"
#include "actions/compile_script.hpp"
#include "actions/compiled.hpp"
#include "actions/interpreter.hpp"
#include "actions/parser.hpp"
#include "actions/script_host.hpp"
#include "actions/tokenizer.hpp"
#include "doc/action_checks.hpp"

namespace kestrova::test {

inline std::expected<Program, Diagnostic> parse_text(std::string_view text) {
  auto tokens = tokenize(text);
  if (!tokens) return std::unexpected(tokens.error());
  return parse_program(*tokens);
}

inline std::string number_text_short(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

inline std::string ast_text(const AstStmt& s);

inline std::string list_text(const AstStmtList& list) {
  std::string out = "{";
  for (std::size_t i = 0; i < list.size(); ++i)
    out += (i ? " " : "") + ast_text(list[i]);
  return out + "}";
}

inline std::string ast_text(const AstExpr& e);

inline std::string ast_text(const AstExprPtr& e) {
  return e ? ast_text(*e) : "-";
}

inline std::string exprs_text(const AstExprList& list) {
  std::string out;
  for (const AstExprPtr& e : list)
    out += " " + ast_text(e);
  return out;
}

inline std::string type_text(const std::optional<TypeAnnotation>& t) {
  return t ? ":" + t->text : "";
}

inline std::string function_text(const FunctionDef& def) {
  std::string out = "(function " + def.name.value_or("-") + " (";
  for (std::size_t i = 0; i < def.params.size(); ++i) {
    const ParamDecl& p = def.params[i];
    out += (i ? " " : "") + std::string(p.rest ? "..." : "") + p.name + type_text(p.type);
    if (p.default_value) out += "=" + ast_text(p.default_value);
  }
  return out + ")" + type_text(def.return_type) + " " + list_text(def.body) + ")";
}

// Prefix form: `a + b * c` is "(+ a (* b c))", `a.b` "(. a b)", `f(x)`
// "(call f x)", `x++` "(post++ x)", `-x` "(- x)".
inline std::string ast_text(const AstExpr& e) {
  return std::visit(
      [](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, AstExpr::Number>)
          return number_text_short(n.value);
        else if constexpr (std::is_same_v<N, AstExpr::Str>)
          return "\"" + n.value + "\"";
        else if constexpr (std::is_same_v<N, AstExpr::Bool>)
          return n.value ? "true" : "false";
        else if constexpr (std::is_same_v<N, AstExpr::Null>)
          return "null";
        else if constexpr (std::is_same_v<N, AstExpr::This>)
          return "this";
        else if constexpr (std::is_same_v<N, AstExpr::Name>)
          return n.name;
        else if constexpr (std::is_same_v<N, AstExpr::Member>)
          return "(. " + ast_text(n.object) + " " + n.name + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Index>)
          return "([] " + ast_text(n.object) + " " + ast_text(n.index) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Call>)
          return "(call " + ast_text(n.callee) + exprs_text(n.args) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::New>)
          return "(new " + ast_text(n.callee) + exprs_text(n.args) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Unary>)
          return "(" + std::string(n.op) + " " + ast_text(n.operand) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Postfix>)
          return "(post" + std::string(n.op) + " " + ast_text(n.operand) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Binary>)
          return "(" + std::string(n.op) + " " + ast_text(n.left) + " " + ast_text(n.right) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Assign>)
          return "(" + std::string(n.op) + " " + ast_text(n.target) + " " + ast_text(n.value) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Conditional>)
          return "(? " + ast_text(n.cond) + " " + ast_text(n.then_expr) + " " +
                 ast_text(n.else_expr) + ")";
        else if constexpr (std::is_same_v<N, AstExpr::Function>)
          return function_text(*n.def);
        else if constexpr (std::is_same_v<N, AstExpr::Array>)
          return "[" + exprs_text(n.items) + " ]";
        else if constexpr (std::is_same_v<N, AstExpr::Object>) {
          std::string out = "{";
          for (const ObjectField& f : n.fields)
            out += " " + f.key + ": " + ast_text(f.value);
          return out + " }";
        } else {
          static_assert(std::is_same_v<N, AstExpr::Sequence>);
          return "(," + exprs_text(n.items) + ")";
        }
      },
      e.node);
}

inline std::string ast_text(const AstStmt& s) {
  return std::visit(
      [](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, AstStmt::Expression>)
          return ast_text(n.expr);
        else if constexpr (std::is_same_v<N, AstStmt::Import>)
          return "import";
        else if constexpr (std::is_same_v<N, AstStmt::Function>)
          return function_text(*n.def);
        else if constexpr (std::is_same_v<N, AstStmt::Var>) {
          std::string out = "(" + std::string(n.kind);
          for (const VarDecl& d : n.decls) {
            out += " " + d.name + type_text(d.type);
            if (d.init) out += "=" + ast_text(d.init);
          }
          return out + ")";
        } else if constexpr (std::is_same_v<N, AstStmt::If>)
          return "(if " + ast_text(n.cond) + " " + list_text(n.then_body) + " " +
                 list_text(n.else_body) + ")";
        else if constexpr (std::is_same_v<N, AstStmt::For>)
          return "(for " + (n.init ? ast_text(*n.init) : "-") + " " + ast_text(n.cond) + " " +
                 ast_text(n.update) + " " + list_text(n.body) + ")";
        else if constexpr (std::is_same_v<N, AstStmt::While>)
          return "(while " + ast_text(n.cond) + " " + list_text(n.body) + ")";
        else if constexpr (std::is_same_v<N, AstStmt::DoWhile>)
          return "(do " + list_text(n.body) + " " + ast_text(n.cond) + ")";
        else if constexpr (std::is_same_v<N, AstStmt::Break>)
          return "break";
        else if constexpr (std::is_same_v<N, AstStmt::Continue>)
          return "continue";
        else if constexpr (std::is_same_v<N, AstStmt::Return>)
          return "(return " + ast_text(n.value) + ")";
        else if constexpr (std::is_same_v<N, AstStmt::Block>)
          return list_text(n.body);
        else if constexpr (std::is_same_v<N, AstStmt::Empty>)
          return ";";
        else {
          static_assert(std::is_same_v<N, AstStmt::Unsupported>);
          return "(unsupported \"" + std::string(n.keyword) + "\" " + list_text(n.body) + ")";
        }
      },
      s.node);
}

// The statements of a parsed script joined by spaces, or "error: {message}
// @line:column".
inline std::string parse_result_text(std::string_view text) {
  auto program = parse_text(text);
  if (!program) {
    const Diagnostic& d = program.error();
    return "error: " + d.message + " @" + std::to_string(d.pos.line) + ":" +
           std::to_string(d.pos.column);
  }
  std::string out;
  for (std::size_t i = 0; i < program->size(); ++i)
    out += (i ? " " : "") + ast_text((*program)[i]);
  return out;
}

inline std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i)
    out += piece;
  return out;
}

// ---- Interpreter runs

// A stand-in for the timeline player: answers fixed values and records
// every call as one line, in order.
class RecordingHost : public ScriptHost {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> traces;
  // Declared timeline variables: type and stored value (none: never stored).
  std::map<std::string, std::pair<ValueType, std::optional<ScriptValue>>, std::less<>> variables;
  std::map<std::string, SharedFunction, std::less<>> functions;
  HostRead property_answer = ScriptValue::number(5);
  HostStatus write_answer = HostStatus::done();
  double random_answer = 0.25;
  std::expected<double, std::string> key_answer = 65.0;
  std::expected<bool, std::string> same_answer = true;

  void declare(std::string name, ValueType type) { variables[std::move(name)] = {type, {}}; }

  HostStatus host_run_action(TargetBase base, const Action& request) override {
    record("action " + std::to_string(static_cast<int>(base)) + " " + action_step_text(request));
    return write_answer;
  }
  HostRead host_get_property(const Target& at, Property p) override {
    record("get " + at.path + " " + std::string(property_name(p)));
    return property_answer;
  }
  HostStatus host_set_property(const Target& at, Property p, double value) override {
    record("set " + at.path + " " + std::string(property_name(p)) + " " + number_to_text(value));
    return write_answer;
  }
  HostStatus host_set_text(const Target& at, std::string text) override {
    record("text " + at.path + " " + text);
    return write_answer;
  }
  HostStatus host_set_text_value(const Target& at, Property p, const ScriptValue& value) override {
    record("field " + at.path + " " + std::string(property_name(p)) + " " + value_display(value));
    return write_answer;
  }
  void host_trace(std::string line) override {
    record("trace " + line);
    traces.push_back(std::move(line));
  }
  HostRead host_read_variable(std::string_view name) override {
    record("read " + std::string(name));
    auto it = variables.find(name);
    if (it == variables.end()) return std::unexpected(not_a_variable(name));
    return it->second.second.value_or(default_value_of(it->second.first));
  }
  std::expected<void, std::string> host_set_variable(std::string_view name,
                                                     const ScriptValue& value) override {
    record("store " + std::string(name) + " " + value_display(value));
    auto it = variables.find(name);
    if (it == variables.end()) return std::unexpected(not_a_variable(name));
    it->second.second = coerce_value(value, it->second.first);
    return {};
  }
  SharedFunction host_find_function(std::string_view name) override {
    record("find " + std::string(name));
    auto it = functions.find(name);
    return it == functions.end() ? nullptr : it->second;
  }
  HostStatus host_listen(const Target& at, EventKind ev, const SharedFunction& function,
                         bool add) override {
    record("listen " + at.path + " " + std::to_string(static_cast<int>(ev)) + " " + function->name +
           (add ? " add" : " remove"));
    return write_answer;
  }
  double host_random() override {
    record("random");
    return random_answer;
  }
  std::expected<bool, std::string> host_same_instance(const Target& a, const Target& b) override {
    record("same " + a.path + " " + b.path);
    return same_answer;
  }
  std::expected<double, std::string> host_key_code() override {
    record("key");
    return key_answer;
  }

 private:
  void record(std::string line) { calls.push_back(std::move(line)); }
  static std::string not_a_variable(std::string_view name) {
    return "`" + std::string(name) + "` isn't a variable of this timeline";
  }
};

// ---- Builders

template <class... T>
std::vector<Expr> exprs(T&&... e) {
  std::vector<Expr> list;
  (list.push_back(std::forward<T>(e)), ...);
  return list;
}

template <class... T>
StmtList stmts(T&&... s) {
  StmtList list;
  (list.push_back(std::forward<T>(s)), ...);
  return list;
}

inline ExprPtr ptr(Expr e) {
  return std::make_unique<Expr>(std::move(e));
}
inline Expr num(double n) {
  return Expr{Expr::Lit{ScriptValue::number(n)}};
}
inline Expr str(std::string s) {
  return Expr{Expr::Lit{make_string_value(std::move(s))}};
}
inline Expr value(ScriptValue v) {
  return Expr{Expr::Lit{std::move(v)}};
}
inline Expr local(std::uint16_t i) {
  return Expr{Expr::Local{i}};
}
inline Expr var(std::string name) {
  return Expr{Expr::Var{std::move(name)}};
}
inline Expr bin(BinaryOp op, Expr a, Expr b) {
  return Expr{Expr::Bin{op, ptr(std::move(a)), ptr(std::move(b))}};
}
inline Expr call(std::string f, std::vector<Expr> args = {}) {
  return Expr{Expr::Call{std::move(f), std::move(args)}};
}
inline Expr assign(Place k, Expr v, std::optional<BinaryOp> op = std::nullopt) {
  return Expr{Expr::Set{std::move(k), op, ptr(std::move(v))}};
}
inline Expr step(Place k, std::int8_t d, bool post) {
  return Expr{Expr::Step{std::move(k), d, post}};
}
inline Place local_place(std::uint16_t i) {
  return Place{Place::Local{i}};
}
inline Place var_place(std::string n) {
  return Place{Place::Var{std::move(n)}};
}
inline Target at(std::string path) {
  return Target{TargetBase::Timeline, std::move(path)};
}

inline Stmt stmt(std::uint32_t line, Stmt::Node node) {
  return Stmt{line, std::move(node)};
}
inline Stmt do_(std::uint32_t line, Expr e) {
  return stmt(line, Stmt::Do{std::move(e)});
}
inline Stmt trace(std::uint32_t line, std::vector<Expr> args) {
  return stmt(line, Stmt::Trace{std::move(args)});
}

inline SharedFunction function(std::string name, std::vector<CompiledParam> params,
                               std::vector<ValueType> slots, StmtList body, std::uint32_t line = 1,
                               ValueType ret = ValueType::Any) {
  auto f = std::make_shared<CompiledFunction>();
  f->name = std::move(name);
  f->params = std::move(params);
  f->slot_types = std::move(slots);
  f->body = std::move(body);
  f->line = line;
  f->return_type = ret;
  return f;
}

// ---- Runs

struct BlockRun {
  RunResult<Completion> result;
  std::uint64_t steps_used = 0;
};

// A top-level run: no local slots, the given inline functions.
inline BlockRun run_block(ScriptHost& host, const StmtList& body, std::uint64_t budget,
                          std::span<const SharedFunction> inline_functions = {}) {
  ExecContext ctx{host, budget};
  CallFrame frame;
  frame.inline_functions = inline_functions;
  auto result = exec_block(ctx, body, frame);
  return {std::move(result), budget - ctx.steps_left};
}

// The failure text of a run, or "ok".
inline std::string outcome(const RunResult<Completion>& r) {
  return r ? "ok" : script_error_text(r.error());
}

// ---- Compiled form as text

// Prefix form of compiled trees: locals "$0", timeline variables "@score",
// targets "tl:hero_mc" (bases tl, stage, target, current), operators by
// their code name: `score + 1` is "(add @score 1)".
inline std::string target_text(const Target& t) {
  static constexpr const char* kBases[] = {"tl", "stage", "target", "current"};
  return std::string(kBases[static_cast<int>(t.base)]) + ":" + t.path;
}

inline std::string place_text(const Place& p) {
  return std::visit(
      [](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Place::Local>)
          return "$" + std::to_string(n.i);
        else if constexpr (std::is_same_v<N, Place::Var>)
          return "@" + n.n;
        else if constexpr (std::is_same_v<N, Place::Prop>)
          return "(prop " + target_text(n.at) + " " + std::string(property_name(n.p)) + ")";
        else if constexpr (std::is_same_v<N, Place::Text>)
          return "(text " + target_text(n.at) + ")";
        else
          return "(field " + target_text(n.at) + " " + std::string(property_name(n.p)) + ")";
      },
      p.node);
}

inline std::string binary_op_text(BinaryOp op) {
  static constexpr const char* kNames[] = {"add", "sub",       "mul",      "div", "mod",
                                           "lt",  "gt",        "le",       "ge",  "eq",
                                           "ne",  "strict_eq", "strict_ne"};
  return kNames[static_cast<int>(op)];
}

inline std::string literal_text(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return v.boolean_value() ? "true" : "false";
    case ValueKind::Number:
      return number_to_text(v.number_value());
    case ValueKind::String:
      break;
  }
  return "'" + std::string(v.text()) + "'";
}

inline std::string compiled_text(const Expr& e);

inline std::string compiled_list_text(const ExprList& list) {
  std::string out;
  for (const Expr& e : list)
    out += " " + compiled_text(e);
  return out;
}

inline std::string compiled_text(const Expr& e) {
  return std::visit(
      [](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Expr::Lit>)
          return literal_text(n.v);
        else if constexpr (std::is_same_v<N, Expr::Local>)
          return "$" + std::to_string(n.i);
        else if constexpr (std::is_same_v<N, Expr::Var>)
          return "@" + n.n;
        else if constexpr (std::is_same_v<N, Expr::Get>)
          return "(get " + target_text(n.at) + " " + std::string(property_name(n.p)) + ")";
        else if constexpr (std::is_same_v<N, Expr::Key>)
          return "key";
        else if constexpr (std::is_same_v<N, Expr::Event>)
          return "event";
        else if constexpr (std::is_same_v<N, Expr::Un>)
          return std::string(n.op == UnaryOp::neg    ? "(neg "
                             : n.op == UnaryOp::plus ? "(plus "
                                                     : "(not ") +
                 compiled_text(*n.x) + ")";
        else if constexpr (std::is_same_v<N, Expr::Bin>)
          return "(" + binary_op_text(n.op) + " " + compiled_text(*n.a) + " " +
                 compiled_text(*n.b) + ")";
        else if constexpr (std::is_same_v<N, Expr::And>)
          return "(and " + compiled_text(*n.a) + " " + compiled_text(*n.b) + ")";
        else if constexpr (std::is_same_v<N, Expr::Or>)
          return "(or " + compiled_text(*n.a) + " " + compiled_text(*n.b) + ")";
        else if constexpr (std::is_same_v<N, Expr::Cond>)
          return "(cond " + compiled_text(*n.c) + " " + compiled_text(*n.a) + " " +
                 compiled_text(*n.b) + ")";
        else if constexpr (std::is_same_v<N, Expr::Math>)
          return "(math" + std::to_string(static_cast<int>(n.f)) + compiled_list_text(n.args) + ")";
        else if constexpr (std::is_same_v<N, Expr::Call>)
          return "(call " + n.f + compiled_list_text(n.args) + ")";
        else if constexpr (std::is_same_v<N, Expr::Same>)
          return std::string(n.ne ? "(notsame " : "(same ") + target_text(n.a) + " " +
                 target_text(n.b) + ")";
        else if constexpr (std::is_same_v<N, Expr::Set>)
          return "(set " + place_text(n.k) + (n.op ? " " + binary_op_text(*n.op) : "") + " " +
                 compiled_text(*n.v) + ")";
        else if constexpr (std::is_same_v<N, Expr::Step>)
          return std::string(n.post ? "(post " : "(pre ") + place_text(n.k) + " " +
                 std::to_string(n.d) + ")";
        else
          return "(cast " + std::to_string(static_cast<int>(n.t)) + " " + compiled_text(*n.x) + ")";
      },
      e.node);
}

inline std::string compiled_text(const Stmt& s);

inline std::string compiled_text(const StmtList& list) {
  std::string out = "{";
  for (std::size_t i = 0; i < list.size(); ++i)
    out += (i ? " " : "") + compiled_text(list[i]);
  return out + "}";
}

// Each statement starts with its line: "3:(act tl: stop)".
inline std::string compiled_text(const Stmt& s) {
  static constexpr const char* kMethods[] = {"stop",          "play",       "goto_and_play",
                                             "goto_and_stop", "next_frame", "prev_frame",
                                             "next_scene",    "prev_scene"};
  const std::string body = std::visit(
      [&](const auto& n) -> std::string {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Stmt::Do>)
          return "(do " + compiled_text(n.x) + ")";
        else if constexpr (std::is_same_v<N, Stmt::If>)
          return "(if " + compiled_text(n.c) + " " + compiled_text(n.a) + " " + compiled_text(n.b) +
                 ")";
        else if constexpr (std::is_same_v<N, Stmt::Loop>)
          return std::string(n.first ? "(loop " : "(loop-after ") +
                 (n.c ? compiled_text(*n.c) : "-") + " " + compiled_text(n.body) + " " +
                 (n.next ? compiled_text(*n.next) : "-") + ")";
        else if constexpr (std::is_same_v<N, Stmt::Break>)
          return "break";
        else if constexpr (std::is_same_v<N, Stmt::Continue>)
          return "continue";
        else if constexpr (std::is_same_v<N, Stmt::Return>)
          return "(return " + (n.v ? compiled_text(*n.v) : "-") + ")";
        else if constexpr (std::is_same_v<N, Stmt::Act>)
          return "(act " + target_text(n.at) + " " + kMethods[static_cast<int>(n.m)] +
                 compiled_list_text(n.args) + ")";
        else if constexpr (std::is_same_v<N, Stmt::Trace>)
          return "(trace" + compiled_list_text(n.args) + ")";
        else {
          const auto* named = std::get_if<ListenerRef::Named>(&n.f.ref);
          const std::string f =
              named ? named->name
                    : "#" + std::to_string(std::get<ListenerRef::Inline>(n.f.ref).index);
          return std::string(n.add ? "(listen " : "(unlisten ") + target_text(n.at) + " " +
                 std::to_string(static_cast<int>(n.ev)) + " " + f + ")";
        }
      },
      s.node);
  return std::to_string(s.line) + ":" + body;
}

inline std::string diagnostics_text(const std::vector<Diagnostic>& list) {
  std::string out;
  for (const Diagnostic& d : list)
    out += (out.empty() ? "" : " | ") + d.message + " @" + std::to_string(d.pos.line) + ":" +
           std::to_string(d.pos.column);
  return out;
}

// The compiled body of a script that compiles, or "error: " and its
// diagnostics.
inline std::string compile_text(std::string_view text) {
  auto r = compile_script(text);
  if (!r) return "error: " + diagnostics_text(r.error());
  return compiled_text(r->body);
}

// The diagnostics of a script that fails, or "compiled".
inline std::string compile_errors(std::string_view text) {
  auto r = compile_script(text);
  return r ? "compiled" : diagnostics_text(r.error());
}

}  // namespace kestrova::test
