// The left-hand side of an assignment, `++` or `--`: a local slot, a
// timeline variable, a settable display property, or a text field's text
// or text property. Nothing else may be written.

#include <array>

#include "actions/compiler.hpp"

namespace kestrova {
namespace {

using PlaceResult = std::optional<Place>;

constexpr std::array<std::string_view, 24> kReservedTargets = {"NaN",
                                                               "root",
                                                               "Math",
                                                               "stop",
                                                               "play",
                                                               "stage",
                                                               "Event",
                                                               "trace",
                                                               "parent",
                                                               "Keyboard",
                                                               "Infinity",
                                                               "nextFrame",
                                                               "prevFrame",
                                                               "nextScene",
                                                               "prevScene",
                                                               "undefined",
                                                               "MouseEvent",
                                                               "gotoAndPlay",
                                                               "gotoAndStop",
                                                               "KeyboardEvent",
                                                               "getChildByName",
                                                               "addEventListener",
                                                               "ExternalInterface",
                                                               "removeEventListener"};

PlaceResult refuse(CompileContext& cx, std::string message, SourcePos pos) {
  add_error(cx, std::move(message), pos);
  return std::nullopt;
}

PlaceResult name_place(CompileContext& cx, const AstExpr& e, const std::string& n,
                       const FunctionScope& scope) {
  if (auto it = scope.locals.find(n); it != scope.locals.end())
    return Place{Place::Local{it->second.slot}};
  if (has(cx.variables, n)) return Place{Place::Var{n}};
  if (auto p = property_from_name(n)) {
    if (*p <= Property::scale_y) return Place{Place::Prop{Target{}, *p}};
    return refuse(cx, quoted(n) + " can only be read", e.pos);
  }
  if (has(cx.functions, n) || in_names(kReservedTargets, n))
    return refuse(cx, quoted(n) + " can't be assigned to", e.pos);
  note_used_name(cx, n, e.pos, UsedKind::Variable);
  return Place{Place::Var{n}};
}

PlaceResult member_place(CompileContext& cx, const AstExpr& e, const AstExpr::Member& m,
                         const FunctionScope& scope) {
  const std::string& p = m.name;
  if (p == "text" || p == "htmlText" || p == "maxChars" || p == "restrict") {
    auto at = text_field_target(cx, *m.object, scope);
    if (!at) return std::nullopt;
    if (p == "text") return Place{Place::Text{std::move(*at)}};
    return Place{Place::Field{std::move(*at), *member_property_from_name(p)}};
  }
  auto id = member_property_from_name(p);
  if (!id)
    return refuse(cx,
                  "setting " + quoted(p) +
                      " isn't supported yet (x, y, alpha, visible, rotation, scaleX, scaleY and a "
                      "text field's text, htmlText, maxChars and restrict are)",
                  e.pos);
  if (*id > Property::scale_y) return refuse(cx, quoted(p) + " can only be read", e.pos);
  auto at = instance_target(cx, *m.object, scope);
  if (!at) return std::nullopt;
  if (at->base == TargetBase::Stage)
    return refuse(cx, "the stage's properties can't be set here", e.pos);
  return Place{Place::Prop{std::move(*at), *id}};
}

}  // namespace

std::optional<Place> compile_assign_target(CompileContext& cx, const AstExpr& target,
                                           FunctionScope& scope) {
  if (const std::string* n = name_of(target)) return name_place(cx, target, *n, scope);
  if (const auto* m = std::get_if<AstExpr::Member>(&target.node))
    return member_place(cx, target, *m, scope);
  return refuse(cx, "only variables and instance properties can be assigned to", target.pos);
}

}  // namespace kestrova
