// Statements and calls: statement lists, loops, timeline methods, traces,
// listeners, function calls with their argument binding and depth limit, and
// the text forms of run failures.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "actions/interpreter.hpp"
#include "actions/script_host.hpp"
#include "actions/utf16_text.hpp"
#include "doc/action_checks.hpp"

namespace kestrova {
namespace {

using BlockResult = RunResult<Completion>;

constexpr double kLastFrameNumber = 100001;

std::unexpected<ScriptError> fail(const ExecContext& ctx, std::string message) {
  return std::unexpected(ScriptError::failed(std::move(message), ctx.line));
}

BlockResult normal() {
  return Completion{};
}

BlockResult after_host(const ExecContext& ctx, HostStatus status) {
  switch (status.kind) {
    case HostStatus::Kind::Done:
      return normal();
    case HostStatus::Kind::Halted:
      return std::unexpected(ScriptError::stopped());
    case HostStatus::Kind::Failed:
      break;
  }
  return fail(ctx, std::move(status.message));
}

bool take_step(ExecContext& ctx) {
  if (ctx.steps_left == 0) return false;
  --ctx.steps_left;
  return true;
}

// ---- Timeline methods

bool is_goto(TimelineMethod m) {
  return m == TimelineMethod::goto_and_play || m == TimelineMethod::goto_and_stop;
}

RunResult<FrameRef> frame_ref_of(const ExecContext& ctx, TimelineMethod m, const ScriptValue& v) {
  if (v.kind() == ValueKind::Number) {
    const double n = v.number_value();
    if (n >= 1 && n <= kLastFrameNumber && n == std::floor(n))
      return FrameRef(static_cast<std::uint32_t>(n) - 1);
  } else if (v.kind() == ValueKind::String && is_valid_label_text(v.text())) {
    return FrameRef(std::string(v.text()));
  }
  return fail(ctx, "`" + std::string(timeline_method_name(m)) +
                       "` needs a frame number from 1 or a label, not " + value_display(v));
}

RunResult<std::optional<std::string>> scene_of(const ExecContext& ctx, const ScriptValue& v) {
  if (v.is_undefined_or_null()) return std::optional<std::string>();
  if (v.kind() == ValueKind::String && is_valid_label_text(v.text()))
    return std::optional<std::string>(std::string(v.text()));
  return fail(ctx, "the scene is its name, not " + value_display(v));
}

Action request_for(TimelineMethod m, const std::string& path, FrameRef frame,
                   std::optional<std::string> scene) {
  switch (m) {
    case TimelineMethod::stop:
      return StopAction{path};
    case TimelineMethod::play:
      return PlayAction{path};
    case TimelineMethod::goto_and_play:
      return GotoAndPlayAction{path, std::move(frame), std::move(scene)};
    case TimelineMethod::goto_and_stop:
      return GotoAndStopAction{path, std::move(frame), std::move(scene)};
    case TimelineMethod::next_frame:
      return NextFrameAction{path};
    case TimelineMethod::prev_frame:
      return PrevFrameAction{path};
    case TimelineMethod::next_scene:
      return NextSceneAction{};
    case TimelineMethod::prev_scene:
      break;
  }
  return PrevSceneAction{};
}

BlockResult exec_act(ExecContext& ctx, const Stmt::Act& act, CallFrame& frame) {
  ScriptValue frame_value;
  ScriptValue scene_value;
  if (!act.args.empty()) {
    auto v = eval_expr(ctx, act.args[0], frame);
    if (!v) return std::unexpected(std::move(v.error()));
    frame_value = std::move(*v);
  }
  if (act.args.size() > 1) {
    auto v = eval_expr(ctx, act.args[1], frame);
    if (!v) return std::unexpected(std::move(v.error()));
    scene_value = std::move(*v);
  }
  FrameRef frame_ref;
  std::optional<std::string> scene;
  if (is_goto(act.m)) {
    auto ref = frame_ref_of(ctx, act.m, frame_value);
    if (!ref) return std::unexpected(std::move(ref.error()));
    auto name = scene_of(ctx, scene_value);
    if (!name) return std::unexpected(std::move(name.error()));
    frame_ref = std::move(*ref);
    scene = std::move(*name);
  }
  const Action request = request_for(act.m, act.at.path, std::move(frame_ref), std::move(scene));
  return after_host(ctx, ctx.host.host_run_action(act.at.base, request));
}

// ---- Other statements

BlockResult exec_trace(ExecContext& ctx, const Stmt::Trace& trace, CallFrame& frame) {
  std::string line;
  for (std::size_t i = 0; i < trace.args.size(); ++i) {
    auto v = eval_expr(ctx, trace.args[i], frame);
    if (!v) return std::unexpected(std::move(v.error()));
    if (i > 0) line += ' ';
    line += value_to_text(*v);
  }
  ctx.host.host_trace(clip_text_1000(line));
  return normal();
}

BlockResult exec_listen(ExecContext& ctx, const Stmt::Listen& listen, CallFrame& frame) {
  SharedFunction function;
  if (const auto* named = std::get_if<ListenerRef::Named>(&listen.f.ref)) {
    function = ctx.host.host_find_function(named->name);
    if (!function) return fail(ctx, "there's no function `" + named->name + "` on this timeline");
  } else {
    const std::uint16_t i = std::get<ListenerRef::Inline>(listen.f.ref).index;
    if (i >= frame.inline_functions.size() || !frame.inline_functions[i])
      return fail(ctx, "the listener's function is missing");
    function = frame.inline_functions[i];
  }
  return after_host(ctx, ctx.host.host_listen(listen.at, listen.ev, function, listen.add));
}

BlockResult exec_loop(ExecContext& ctx, const Stmt::Loop& loop, std::uint32_t line,
                      CallFrame& frame) {
  const auto holds = [&]() -> RunResult<bool> {
    ctx.line = line;
    auto c = eval_expr(ctx, *loop.c, frame);
    if (!c) return std::unexpected(std::move(c.error()));
    return is_truthy(*c);
  };
  if (loop.first && loop.c) {
    auto go = holds();
    if (!go || !*go) return go ? normal() : std::unexpected(std::move(go.error()));
  }
  for (;;) {
    if (!take_step(ctx)) return std::unexpected(ScriptError::out_of_steps());
    auto pass = exec_block(ctx, loop.body, frame);
    if (!pass || pass->kind == Completion::Kind::Return) return pass;
    if (pass->kind == Completion::Kind::Break) return normal();
    if (loop.next) {
      ctx.line = line;
      if (auto n = eval_expr(ctx, *loop.next, frame); !n)
        return std::unexpected(std::move(n.error()));
    }
    if (loop.c) {
      auto go = holds();
      if (!go || !*go) return go ? normal() : std::unexpected(std::move(go.error()));
    }
  }
}

BlockResult exec_statement(ExecContext& ctx, const Stmt& stmt, CallFrame& frame) {
  return std::visit(
      [&](const auto& s) -> BlockResult {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Stmt::Do>) {
          if (auto v = eval_expr(ctx, s.x, frame); !v) return std::unexpected(std::move(v.error()));
          return normal();
        } else if constexpr (std::is_same_v<S, Stmt::If>) {
          auto c = eval_expr(ctx, s.c, frame);
          if (!c) return std::unexpected(std::move(c.error()));
          return exec_block(ctx, is_truthy(*c) ? s.a : s.b, frame);
        } else if constexpr (std::is_same_v<S, Stmt::Loop>) {
          return exec_loop(ctx, s, stmt.line, frame);
        } else if constexpr (std::is_same_v<S, Stmt::Break>) {
          return Completion{Completion::Kind::Break, {}};
        } else if constexpr (std::is_same_v<S, Stmt::Continue>) {
          return Completion{Completion::Kind::Continue, {}};
        } else if constexpr (std::is_same_v<S, Stmt::Return>) {
          if (!s.v) return Completion{Completion::Kind::Return, {}};
          auto v = eval_expr(ctx, *s.v, frame);
          if (!v) return std::unexpected(std::move(v.error()));
          return Completion{Completion::Kind::Return, std::move(*v)};
        } else if constexpr (std::is_same_v<S, Stmt::Act>) {
          return exec_act(ctx, s, frame);
        } else if constexpr (std::is_same_v<S, Stmt::Trace>) {
          return exec_trace(ctx, s, frame);
        } else {
          static_assert(std::is_same_v<S, Stmt::Listen>);
          return exec_listen(ctx, s, frame);
        }
      },
      stmt.node);
}

// ---- Calls

std::string arity_text(const CompiledFunction& f, std::size_t required, std::size_t given) {
  const std::size_t count = f.params.size();
  std::string text = "`" + f.name + "` takes " + std::to_string(required);
  if (required != count) text += " to " + std::to_string(count);
  text += count == 1 ? " argument" : " arguments";
  return text + ", not " + std::to_string(given);
}

RunResult<ScriptValue> bind_argument(ExecContext& ctx, const CompiledParam& param, const Expr& arg,
                                     CallFrame& caller) {
  if (!std::holds_alternative<Expr::Event>(arg.node)) return eval_expr(ctx, arg, caller);
  if (!param.is_event && param.type != ValueType::Any)
    return fail(ctx, "the event can only be passed to a function's event parameter");
  return ScriptValue::null();
}

}  // namespace

RunResult<Completion> exec_block(ExecContext& ctx, const StmtList& statements, CallFrame& frame) {
  for (const Stmt& stmt : statements) {
    if (!take_step(ctx)) return std::unexpected(ScriptError::out_of_steps());
    ctx.line = stmt.line;
    auto done = exec_statement(ctx, stmt, frame);
    if (!done || done->kind != Completion::Kind::Normal) return done;
  }
  return normal();
}

RunResult<ScriptValue> call_function(ExecContext& ctx, const CompiledFunction& function,
                                     const ExprList& args, CallFrame& caller) {
  if (ctx.depth >= kMaxCallDepth) return fail(ctx, "functions call each other more than 16 deep");
  const std::size_t count = function.params.size();
  std::size_t required = 0;
  for (const CompiledParam& p : function.params)
    required += p.default_value ? 0 : 1;
  if ((count > 0 && args.size() < required) || args.size() > count)
    return fail(ctx, arity_text(function, required, args.size()));

  CallFrame callee;
  callee.locals.reserve(std::max(function.slot_types.size(), count));
  for (ValueType type : function.slot_types)
    callee.locals.push_back(default_value_of(type));
  callee.locals.resize(std::max(callee.locals.size(), count));
  callee.slot_types = function.slot_types;
  callee.inline_functions = function.inline_functions;
  for (std::size_t j = 0; j < count; ++j) {
    const CompiledParam& param = function.params[j];
    ScriptValue value;
    if (j < args.size()) {
      auto v = bind_argument(ctx, param, args[j], caller);
      if (!v) return v;
      value = std::move(*v);
    } else if (param.default_value) {
      value = *param.default_value;
    }
    callee.locals[j] = coerce_value(value, param.type);
  }

  ++ctx.depth;
  ctx.line = function.line;
  auto body = exec_block(ctx, function.body, callee);
  --ctx.depth;
  if (!body) return std::unexpected(std::move(body.error()));
  if (function.return_type == ValueType::Void) return ScriptValue();
  const ScriptValue result =
      body->kind == Completion::Kind::Return ? std::move(body->value) : ScriptValue();
  return coerce_value(result, function.return_type);
}

std::string script_error_text(const ScriptError& error) {
  switch (error.kind) {
    case ScriptError::Kind::OutOfSteps:
      return "it ran more than 100000 steps (an endless loop?)";
    case ScriptError::Kind::Stopped:
      return "the frame's budget ran out";
    case ScriptError::Kind::Failed:
      break;
  }
  if (error.line == 0) return error.message();
  return "line " + std::to_string(error.line) + ": " + error.message();
}

std::string clip_text_1000(std::string_view text) {
  constexpr std::size_t kMaxUnits = 1000;
  if (text.size() <= kMaxUnits || utf16_length(text) <= kMaxUnits) return std::string(text);
  std::string clipped(text.substr(0, utf16_prefix_bytes(text, kMaxUnits)));
  return clipped + "\u2026";
}

}  // namespace kestrova
