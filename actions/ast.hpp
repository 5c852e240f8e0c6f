#pragma once
// The syntax tree of one frame script: built by the parser, read by the
// checks and the compiler, dropped when the compile ends. Every node owns its
// children; operator and keyword texts point at fixed texts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "actions/diagnostic.hpp"

namespace kestrova {

struct AstExpr;
struct AstStmt;
using AstExprPtr = std::unique_ptr<AstExpr>;
using AstExprList = std::vector<AstExprPtr>;
using AstStmtList = std::vector<AstStmt>;

// The type's tokens joined with nothing between them ("flash.events.MouseEvent",
// "Vector.<int>", "*", "void"); `pos` is its first token.
struct TypeAnnotation {
  std::string text;
  SourcePos pos;
};

struct ParamDecl {
  std::string name;
  std::optional<TypeAnnotation> type;
  AstExprPtr default_value;  // may be null
  SourcePos pos;
  bool rest = false;  // `...name`
};

struct FunctionDef {
  std::optional<std::string> name;  // always set on a declaration
  std::vector<ParamDecl> params;
  std::optional<TypeAnnotation> return_type;
  AstStmtList body;
  SourcePos pos;  // the `function` keyword
};

struct VarDecl {
  std::string name;
  std::optional<TypeAnnotation> type;
  AstExprPtr init;  // may be null
  SourcePos pos;
};

struct ObjectField {
  std::string key;  // as written, a string's value, or a number in plain decimal
  AstExprPtr value;
};

struct AstExpr {
  struct Number {
    double value = 0;
  };
  struct Str {
    std::string value;
  };
  struct Bool {
    bool value = false;
  };
  struct Null {};
  struct This {};
  struct Name {
    std::string name;  // never a reserved word
  };
  struct Member {
    AstExprPtr object;
    std::string name;
  };
  struct Index {
    AstExprPtr object;
    AstExprPtr index;
  };
  struct Call {
    AstExprPtr callee;
    AstExprList args;
  };
  struct New {
    AstExprPtr callee;
    AstExprList args;  // empty when no parenthesis follows
  };
  struct Unary {
    std::string_view op;
    AstExprPtr operand;
  };
  struct Postfix {
    std::string_view op;
    AstExprPtr operand;
  };
  struct Binary {
    std::string_view op;
    AstExprPtr left;
    AstExprPtr right;  // for "as" and "is": a Name holding the type, or "*"
  };
  struct Assign {
    std::string_view op;
    AstExprPtr target;  // a Name, Member or Index
    AstExprPtr value;
  };
  struct Conditional {
    AstExprPtr cond;
    AstExprPtr then_expr;
    AstExprPtr else_expr;
  };
  struct Function {
    std::unique_ptr<FunctionDef> def;  // apart: it is large and rare
  };
  struct Array {
    AstExprList items;  // elisions dropped
  };
  struct Object {
    std::vector<ObjectField> fields;
  };
  struct Sequence {
    AstExprList items;  // two or more
  };

  using Node =
      std::variant<Number, Str, Bool, Null, This, Name, Member, Index, Call, New, Unary, Postfix,
                   Binary, Assign, Conditional, Function, Array, Object, Sequence>;

  AstExpr(SourcePos p, Node n);  // out of line: AstStmt must be complete first
  AstExpr(const AstExpr&) = delete;
  AstExpr& operator=(const AstExpr&) = delete;
  // Tears the subtree down with a work list: operator chains can make trees
  // thousands of nodes deep, too deep to destroy by recursion.
  ~AstExpr();

  SourcePos pos;  // the first token of the node's own text
  // 1 for a leaf, else 1 + the deepest sub-expression's depth; function
  // bodies don't count.
  std::uint32_t depth = 1;
  Node node;
};

struct AstStmt {
  struct Expression {
    AstExprPtr expr;
  };
  struct Import {};
  struct Function {
    std::unique_ptr<FunctionDef> def;  // apart: it is large and rare
  };
  struct Var {
    std::string_view kind;  // "var" or "const"
    std::vector<VarDecl> decls;
  };
  // Loop and branch bodies hold exactly one statement; braces make it a Block.
  struct If {
    AstExprPtr cond;
    AstStmtList then_body;
    AstStmtList else_body;  // empty without `else`
  };
  struct For {
    std::unique_ptr<AstStmt> init;  // a Var or Expression statement, or null
    AstExprPtr cond;                // may be null
    AstExprPtr update;              // may be null
    AstStmtList body;
  };
  struct While {
    AstExprPtr cond;
    AstStmtList body;
  };
  struct DoWhile {
    AstStmtList body;
    AstExprPtr cond;
  };
  struct Break {};
  struct Continue {};
  struct Return {
    AstExprPtr value;  // may be null
  };
  struct Block {
    AstStmtList body;
  };
  struct Empty {};
  // A form the subset doesn't run, kept for its keyword ("with", "switch",
  // "try", "throw", "for in", "for each", "labelled break") and the
  // declarations in its bodies.
  struct Unsupported {
    std::string_view keyword;
    AstStmtList body;
  };

  using Node = std::variant<Expression, Import, Function, Var, If, For, While, DoWhile, Break,
                            Continue, Return, Block, Empty, Unsupported>;

  SourcePos pos;  // the statement's first token
  Node node;
};

// A script's top-level statements in source order.
using Program = AstStmtList;

}  // namespace kestrova
