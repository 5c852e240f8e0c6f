#include "actions/run_entries.hpp"

namespace kestrova {
namespace {

RunOutcome outcome(const ExecContext& ctx, std::uint64_t budget, bool ok, ScriptError error) {
  RunOutcome out;
  out.steps_used = budget - ctx.steps_left;
  if (!ok) out.result = std::unexpected(std::move(error));
  return out;
}

}  // namespace

RunOutcome run_frame_script(ScriptHost& host, const StmtList& body,
                            std::span<const SharedFunction> inner, std::uint64_t budget) {
  ExecContext ctx{host, budget, 0, 0};
  CallFrame top;
  top.inline_functions = inner;
  auto done = exec_block(ctx, body, top);
  if (done) return outcome(ctx, budget, true, {});
  return outcome(ctx, budget, false, std::move(done.error()));
}

RunOutcome run_script_listener(ScriptHost& host, const CompiledFunction& listener,
                               std::uint64_t budget) {
  ExecContext ctx{host, budget, 0, listener.line};
  CallFrame empty;
  ExprList args;
  args.push_back(Expr{Expr::Event{}});
  auto done = call_function(ctx, listener, args, empty);
  if (done) return outcome(ctx, budget, true, {});
  return outcome(ctx, budget, false, std::move(done.error()));
}

}  // namespace kestrova
