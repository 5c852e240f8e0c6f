#include "actions/ast.hpp"

#include <algorithm>
#include <type_traits>

namespace kestrova {
namespace {

template <class Each>
void for_each_child(AstExpr::Node& node, Each&& each) {
  std::visit(
      [&](auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (requires { n.object; }) each(n.object);
        if constexpr (requires { n.index; }) each(n.index);
        if constexpr (requires { n.callee; }) each(n.callee);
        if constexpr (requires { n.args; }) {
          for (AstExprPtr& arg : n.args)
            each(arg);
        }
        if constexpr (requires { n.operand; }) each(n.operand);
        if constexpr (requires { n.left; }) {
          each(n.left);
          each(n.right);
        }
        if constexpr (requires { n.target; }) {
          each(n.target);
          each(n.value);
        }
        if constexpr (std::is_same_v<N, AstExpr::Conditional>) {
          each(n.cond);
          each(n.then_expr);
          each(n.else_expr);
        }
        if constexpr (requires { n.items; }) {
          for (AstExprPtr& item : n.items)
            each(item);
        }
        if constexpr (std::is_same_v<N, AstExpr::Object>) {
          for (ObjectField& field : n.fields)
            each(field.value);
        }
      },
      node);
}

void take(AstExprPtr& child, AstExprList& pending) {
  if (child) pending.push_back(std::move(child));
}

// Moves the node's direct sub-expressions into `pending`. Function bodies stay:
// statements nest at most as deep as the parser's nesting limit.
void take_children(AstExpr::Node& node, AstExprList& pending) {
  for_each_child(node, [&](AstExprPtr& child) { take(child, pending); });
}

}  // namespace

AstExpr::AstExpr(SourcePos p, Node n) : pos(p), node(std::move(n)) {
  for_each_child(node, [&](AstExprPtr& child) {
    if (child) depth = std::max(depth, child->depth + 1);
  });
}

AstExpr::~AstExpr() {
  AstExprList pending;
  take_children(node, pending);
  while (!pending.empty()) {
    AstExprPtr next = std::move(pending.back());
    pending.pop_back();
    take_children(next->node, pending);
    // `next` now has no sub-expressions left, so its destructor doesn't recurse.
  }
}

}  // namespace kestrova
