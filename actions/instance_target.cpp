// Instance expressions (`hero_mc.arm_mc`, `this`, `root.menu_mc`,
// `MovieClip(parent)`, `e.currentTarget`) to a base and a dotted path that
// the host resolves when the script runs.

#include <array>

#include "actions/compiler.hpp"
#include "doc/action_checks.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 7> kDisplayClasses = {"Object",
                                                             "Sprite",
                                                             "MovieClip",
                                                             "SimpleButton",
                                                             "DisplayObject",
                                                             "InteractiveObject",
                                                             "DisplayObjectContainer"};

constexpr std::array<std::string_view, 6> kRefusedClasses = {
    "Math", "Event", "Keyboard", "MouseEvent", "KeyboardEvent", "ExternalInterface"};

constexpr std::string_view kNotInstance =
    "this isn't an instance (a name path such as `hero_mc.arm_mc`, `parent` or `root`)";

bool is_display_cast(const AstExpr& e) {
  const auto* call = std::get_if<AstExpr::Call>(&e.node);
  if (!call || call->args.size() != 1) return false;
  const std::string* callee = name_of(*call->callee);
  return callee && in_names(kDisplayClasses, *callee);
}

const AstExpr& unwrap(const AstExpr& expr) {
  const AstExpr* e = &expr;
  for (;;) {
    if (is_display_cast(*e)) {
      e = std::get<AstExpr::Call>(e->node).args[0].get();
    } else if (const auto* b = std::get_if<AstExpr::Binary>(&e->node); b && b->op == "as") {
      e = b->left.get();
    } else {
      return *e;
    }
  }
}

bool is_path_word(std::string_view step) {
  return step == "root" || step == "this" || step == "parent";
}

// Restarts the path at its last `root` step, then checks every step.
std::optional<Target> finish(CompileContext& cx, const AstExpr& at, Target t) {
  std::vector<std::string_view> steps;
  std::string_view rest = t.path;
  while (!t.path.empty()) {
    const std::size_t dot = rest.find('.');
    steps.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  std::size_t first = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == "root") first = i;
  }
  if (first > 0 || (!steps.empty() && steps[0] == "root")) t.base = TargetBase::Timeline;
  for (std::size_t i = first; i < steps.size(); ++i) {
    if (is_path_word(steps[i]) || is_valid_instance_name(steps[i])) continue;
    add_error(cx,
              quoted(steps[i]) +
                  " isn't an instance name Kestrova can address (1-64 letters, digits, `_` or `$`)",
              at.pos);
    return std::nullopt;
  }
  if (first > 0) {
    std::string kept;
    for (std::size_t i = first; i < steps.size(); ++i)
      kept += (i > first ? "." : "") + std::string(steps[i]);
    t.path = std::move(kept);
  }
  if (auto parsed = parse_target_path(t.path); !parsed) {
    add_error(cx, std::move(parsed.error()), at.pos);
    return std::nullopt;
  }
  return t;
}

std::optional<Target> refuse(CompileContext& cx, std::string message, SourcePos pos) {
  add_error(cx, std::move(message), pos);
  return std::nullopt;
}

std::optional<Target> name_target(CompileContext& cx, const AstExpr& e, const std::string& n,
                                  const FunctionScope& scope) {
  const bool event = has(scope.event_params, n);
  if (has(scope.locals, n) && !event)
    return refuse(cx, quoted(n) + " is a variable, not an instance", e.pos);
  if (event)
    return refuse(cx,
                  "the event " + quoted(n) + " isn't an instance; " + quoted(n + ".currentTarget") +
                      " is the one listened to",
                  e.pos);
  if (n == "root") return finish(cx, e, {TargetBase::Timeline, "root"});
  if (n == "stage") return finish(cx, e, {TargetBase::Stage, ""});
  if (n == "parent") return finish(cx, e, {TargetBase::Timeline, "parent"});
  if (has(cx.variables, n)) return refuse(cx, quoted(n) + " is a variable, not an instance", e.pos);
  if (in_names(kRefusedClasses, n))
    return refuse(cx, quoted(n) + " is a class, not an instance", e.pos);
  return finish(cx, e, {TargetBase::Timeline, n});
}

std::optional<Target> member_target(CompileContext& cx, const AstExpr& e, const AstExpr::Member& m,
                                    const FunctionScope& scope) {
  const std::string* object = name_of(*m.object);
  if ((m.name == "target" || m.name == "currentTarget") && object &&
      has(scope.event_params, *object)) {
    const TargetBase base =
        m.name == "target" ? TargetBase::EventTarget : TargetBase::EventCurrentTarget;
    return finish(cx, e, {base, ""});
  }
  auto inner = instance_target(cx, *m.object, scope);
  if (!inner) return std::nullopt;
  if (inner->base == TargetBase::Stage)
    return refuse(cx, quoted("stage." + m.name) + " isn't supported", e.pos);
  std::string path = is_self_path(inner->path) ? m.name : inner->path + "." + m.name;
  return finish(cx, e, {inner->base, std::move(path)});
}

}  // namespace

std::optional<Target> instance_target(CompileContext& cx, const AstExpr& expr,
                                      const FunctionScope& scope) {
  const AstExpr& e = unwrap(expr);
  if (std::holds_alternative<AstExpr::This>(e.node))
    return finish(cx, e, {TargetBase::Timeline, ""});
  if (const std::string* n = name_of(e)) return name_target(cx, e, *n, scope);
  if (const auto* m = std::get_if<AstExpr::Member>(&e.node)) return member_target(cx, e, *m, scope);
  return refuse(cx, std::string(kNotInstance), e.pos);
}

std::optional<Target> text_field_target(CompileContext& cx, const AstExpr& expr,
                                        const FunctionScope& scope) {
  auto t = instance_target(cx, expr, scope);
  if (!t) return std::nullopt;
  if (t->base == TargetBase::Stage || (t->base == TargetBase::Timeline && is_self_path(t->path)))
    return refuse(cx,
                  "this isn't a text field; name the field by its instance name, as in "
                  "`score_txt.text`",
                  expr.pos);
  return t;
}

bool is_instance_expr(const AstExpr& expr, const FunctionScope& scope) {
  if (std::holds_alternative<AstExpr::This>(expr.node)) return true;
  if (const std::string* n = name_of(expr)) return *n == "root" || *n == "stage" || *n == "parent";
  if (const auto* m = std::get_if<AstExpr::Member>(&expr.node)) {
    const std::string* object = name_of(*m->object);
    return (m->name == "target" || m->name == "currentTarget") && object &&
           has(scope.event_params, *object);
  }
  if (const auto* b = std::get_if<AstExpr::Binary>(&expr.node)) return b->op == "as";
  return is_display_cast(expr);
}

}  // namespace kestrova
