// Expressions and places: the seventeen expression kinds, reading and
// writing the five kinds of places, and the binary operators with the cap on
// texts built by `+`.

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "actions/interpreter.hpp"
#include "actions/script_host.hpp"
#include "actions/utf16_text.hpp"

namespace kestrova {
namespace {

using ValueResult = RunResult<ScriptValue>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMaxChars = 2147483647.0;

std::unexpected<ScriptError> fail(const ExecContext& ctx, std::string message) {
  return std::unexpected(ScriptError::failed(std::move(message), ctx.line));
}

ValueResult from_host(const ExecContext& ctx, HostRead read) {
  if (!read) return fail(ctx, std::move(read.error()));
  return std::move(*read);
}

// A host write that succeeded yields `yield`.
ValueResult after_write(const ExecContext& ctx, HostStatus status, const ScriptValue& yield) {
  switch (status.kind) {
    case HostStatus::Kind::Done:
      return yield;
    case HostStatus::Kind::Halted:
      return std::unexpected(ScriptError::stopped());
    case HostStatus::Kind::Failed:
      break;
  }
  return fail(ctx, std::move(status.message));
}

std::string quoted_name(std::string_view name) {
  return "`" + std::string(name) + "`";
}

// ---- Math

double math_round(double x) {
  if (!std::isfinite(x)) return x;
  if (x >= -0.5 && x < 0) return -0.0;
  const double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

struct MathFold {
  MathFn f;
  double result;
  bool any = false;
  bool nan = false;

  void take(double n) {
    if (f == MathFn::min || f == MathFn::max) {
      if (std::isnan(n)) nan = true;
      const bool first_wins = f == MathFn::min ? (n < result || (n == result && std::signbit(n)))
                                               : (n > result || (n == result && !std::signbit(n)));
      if (first_wins) result = n;
    } else if (!any) {
      result = n;
    }
    any = true;
  }

  double answer() const {
    switch (f) {
      case MathFn::min:
      case MathFn::max:
        return nan ? kNaN : result;
      case MathFn::abs:
        return std::fabs(result);
      case MathFn::floor:
        return std::floor(result);
      case MathFn::ceil:
        return std::ceil(result);
      default:
        return math_round(result);
    }
  }
};

ValueResult eval_math(ExecContext& ctx, const Expr::Math& m, CallFrame& frame) {
  MathFold fold{m.f, m.f == MathFn::min ? kInfinity : m.f == MathFn::max ? -kInfinity : kNaN};
  for (const Expr& arg : m.args) {
    auto v = eval_expr(ctx, arg, frame);
    if (!v) return v;
    if (m.f != MathFn::random) fold.take(value_to_number(*v));
  }
  if (m.f == MathFn::random) return ScriptValue::number(ctx.host.host_random());
  return ScriptValue::number(fold.answer());
}

// ---- Expression kinds

ValueResult eval_node(ExecContext&, const Expr::Lit& e, CallFrame&) {
  return e.v;
}

ValueResult eval_node(ExecContext&, const Expr::Local& e, CallFrame& frame) {
  return e.i < frame.locals.size() ? frame.locals[e.i] : ScriptValue();
}

ValueResult eval_node(ExecContext& ctx, const Expr::Var& e, CallFrame&) {
  return from_host(ctx, ctx.host.host_read_variable(e.n));
}

ValueResult eval_node(ExecContext& ctx, const Expr::Get& e, CallFrame&) {
  return from_host(ctx, ctx.host.host_get_property(e.at, e.p));
}

ValueResult eval_node(ExecContext& ctx, const Expr::Key&, CallFrame&) {
  auto code = ctx.host.host_key_code();
  if (!code) return fail(ctx, std::move(code.error()));
  return ScriptValue::number(*code);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Event&, CallFrame&) {
  return fail(ctx, "the event can only be passed to a function's event parameter");
}

ValueResult eval_node(ExecContext& ctx, const Expr::Un& e, CallFrame& frame) {
  auto x = eval_expr(ctx, *e.x, frame);
  if (!x) return x;
  switch (e.op) {
    case UnaryOp::not_:
      return ScriptValue::boolean(!is_truthy(*x));
    case UnaryOp::plus:
      return ScriptValue::number(value_to_number(*x));
    case UnaryOp::neg:
      break;
  }
  return ScriptValue::number(-value_to_number(*x));
}

ValueResult eval_node(ExecContext& ctx, const Expr::Bin& e, CallFrame& frame) {
  auto a = eval_expr(ctx, *e.a, frame);
  if (!a) return a;
  auto b = eval_expr(ctx, *e.b, frame);
  if (!b) return b;
  return apply_binary(ctx, e.op, *a, *b);
}

ValueResult eval_node(ExecContext& ctx, const Expr::And& e, CallFrame& frame) {
  auto a = eval_expr(ctx, *e.a, frame);
  if (!a || !is_truthy(*a)) return a;
  return eval_expr(ctx, *e.b, frame);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Or& e, CallFrame& frame) {
  auto a = eval_expr(ctx, *e.a, frame);
  if (!a || is_truthy(*a)) return a;
  return eval_expr(ctx, *e.b, frame);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Cond& e, CallFrame& frame) {
  auto c = eval_expr(ctx, *e.c, frame);
  if (!c) return c;
  return eval_expr(ctx, is_truthy(*c) ? *e.a : *e.b, frame);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Math& e, CallFrame& frame) {
  return eval_math(ctx, e, frame);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Call& e, CallFrame& frame) {
  const SharedFunction function = ctx.host.host_find_function(e.f);
  if (!function) return fail(ctx, "there's no function " + quoted_name(e.f) + " on this timeline");
  const std::uint32_t line = ctx.line;
  auto result = call_function(ctx, *function, e.args, frame);
  if (result) ctx.line = line;
  return result;
}

ValueResult eval_node(ExecContext& ctx, const Expr::Same& e, CallFrame&) {
  auto same = ctx.host.host_same_instance(e.a, e.b);
  if (!same) return fail(ctx, std::move(same.error()));
  return ScriptValue::boolean(*same != e.ne);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Set& e, CallFrame& frame) {
  if (!e.op) {
    auto v = eval_expr(ctx, *e.v, frame);
    if (!v) return v;
    return write_place(ctx, e.k, *v, frame);
  }
  auto old = read_place(ctx, e.k, frame);
  if (!old) return old;
  auto v = eval_expr(ctx, *e.v, frame);
  if (!v) return v;
  auto result = apply_binary(ctx, *e.op, *old, *v);
  if (!result) return result;
  return write_place(ctx, e.k, *result, frame);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Step& e, CallFrame& frame) {
  auto old = read_place(ctx, e.k, frame);
  if (!old) return old;
  const double n = value_to_number(*old);
  auto written = write_place(ctx, e.k, ScriptValue::number(n + e.d), frame);
  if (!written || !e.post) return written;
  return ScriptValue::number(n);
}

ValueResult eval_node(ExecContext& ctx, const Expr::Cast& e, CallFrame& frame) {
  auto x = eval_expr(ctx, *e.x, frame);
  if (!x) return x;
  return coerce_value(*x, e.t);
}

// ---- Places

ValueResult write_field(ExecContext& ctx, const Place::Field& f, const ScriptValue& value) {
  ScriptValue converted;
  switch (f.p) {
    case Property::html_text:
      if (value.is_undefined_or_null())
        return fail(ctx, "`htmlText` is set to text, not " + value_display(value));
      converted = coerce_value(value, ValueType::String);
      break;
    case Property::max_chars: {
      const double n = value_to_number(value);
      if (!std::isfinite(n))
        return fail(ctx, "`maxChars` is set to a number, not " + value_display(value));
      converted = ScriptValue::number(std::clamp(std::trunc(n), 0.0, kMaxChars) + 0.0);
      break;
    }
    case Property::restrict:
      converted = value.is_undefined_or_null() ? ScriptValue::null()
                                               : coerce_value(value, ValueType::String);
      break;
    default:
      return fail(ctx, quoted_name(property_name(f.p)) + " can only be read");
  }
  return after_write(ctx, ctx.host.host_set_text_value(f.at, f.p, converted), converted);
}

}  // namespace

RunResult<ScriptValue> eval_expr(ExecContext& ctx, const Expr& expr, CallFrame& frame) {
  if (ctx.steps_left == 0) return std::unexpected(ScriptError::out_of_steps());
  --ctx.steps_left;
  return std::visit([&](const auto& node) { return eval_node(ctx, node, frame); }, expr.node);
}

RunResult<ScriptValue> read_place(ExecContext& ctx, const Place& place, CallFrame& frame) {
  return std::visit(
      [&](const auto& k) -> ValueResult {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Place::Local>) {
          return k.i < frame.locals.size() ? frame.locals[k.i] : ScriptValue();
        } else if constexpr (std::is_same_v<K, Place::Var>) {
          return from_host(ctx, ctx.host.host_read_variable(k.n));
        } else if constexpr (std::is_same_v<K, Place::Text>) {
          return from_host(ctx, ctx.host.host_get_property(k.at, Property::text));
        } else {
          return from_host(ctx, ctx.host.host_get_property(k.at, k.p));
        }
      },
      place.node);
}

RunResult<ScriptValue> write_place(ExecContext& ctx, const Place& place, const ScriptValue& value,
                                   CallFrame& frame) {
  return std::visit(
      [&](const auto& k) -> ValueResult {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Place::Local>) {
          const ValueType type =
              k.i < frame.slot_types.size() ? frame.slot_types[k.i] : ValueType::Any;
          ScriptValue coerced = coerce_value(value, type);
          if (k.i < frame.locals.size()) frame.locals[k.i] = coerced;
          return coerced;
        } else if constexpr (std::is_same_v<K, Place::Var>) {
          if (auto stored = ctx.host.host_set_variable(k.n, value); !stored)
            return fail(ctx, std::move(stored.error()));
          return from_host(ctx, ctx.host.host_read_variable(k.n));
        } else if constexpr (std::is_same_v<K, Place::Prop>) {
          const double x = value_to_number(value);
          if (!std::isfinite(x)) {
            return fail(ctx, quoted_name(property_name(k.p)) + " is set to a number, not " +
                                 value_display(value));
          }
          return after_write(ctx, ctx.host.host_set_property(k.at, k.p, x), value);
        } else if constexpr (std::is_same_v<K, Place::Text>) {
          if (value.is_undefined_or_null())
            return fail(ctx, "`text` is set to text, not " + value_display(value));
          return after_write(ctx, ctx.host.host_set_text(k.at, value_to_text(value)), value);
        } else {
          return write_field(ctx, k, value);
        }
      },
      place.node);
}

RunResult<ScriptValue> apply_binary(ExecContext& ctx, BinaryOp op, const ScriptValue& a,
                                    const ScriptValue& b) {
  const auto number = [&](auto f) {
    return ScriptValue::number(f(value_to_number(a), value_to_number(b)));
  };
  switch (op) {
    case BinaryOp::add:
      break;
    case BinaryOp::sub:
      return number([](double x, double y) { return x - y; });
    case BinaryOp::mul:
      return number([](double x, double y) { return x * y; });
    case BinaryOp::div:
      return number([](double x, double y) { return x / y; });
    case BinaryOp::mod:
      return number([](double x, double y) { return std::fmod(x, y); });
    case BinaryOp::lt:
      return ScriptValue::boolean(compare_values(a, b) == Ordering::Less);
    case BinaryOp::gt:
      return ScriptValue::boolean(compare_values(a, b) == Ordering::Greater);
    case BinaryOp::le: {
      const Ordering o = compare_values(a, b);
      return ScriptValue::boolean(o == Ordering::Less || o == Ordering::Equal);
    }
    case BinaryOp::ge: {
      const Ordering o = compare_values(a, b);
      return ScriptValue::boolean(o == Ordering::Greater || o == Ordering::Equal);
    }
    case BinaryOp::eq:
      return ScriptValue::boolean(loose_equals(a, b));
    case BinaryOp::ne:
      return ScriptValue::boolean(!loose_equals(a, b));
    case BinaryOp::strict_eq:
      return ScriptValue::boolean(strict_equals(a, b));
    case BinaryOp::strict_ne:
      return ScriptValue::boolean(!strict_equals(a, b));
  }
  if (a.kind() != ValueKind::String && b.kind() != ValueKind::String)
    return number([](double x, double y) { return x + y; });

  // Texts are measured before anything is built, so a runaway concatenation
  // fails or runs out of steps before memory grows.
  const std::string a_owned = a.kind() == ValueKind::String ? std::string() : value_to_text(a);
  const std::string b_owned = b.kind() == ValueKind::String ? std::string() : value_to_text(b);
  const std::string_view ta = a.kind() == ValueKind::String ? a.text() : a_owned;
  const std::string_view tb = b.kind() == ValueKind::String ? b.text() : b_owned;
  const std::size_t units = utf16_length(ta) + utf16_length(tb);
  if (units > kMaxTextUnits) return fail(ctx, "this text would be longer than 16384 characters");
  const std::uint64_t steps = units / 64;
  if (ctx.steps_left < steps) {
    ctx.steps_left = 0;
    return std::unexpected(ScriptError::out_of_steps());
  }
  ctx.steps_left -= steps;
  std::string joined;
  joined.reserve(ta.size() + tb.size());
  joined.append(ta);
  joined.append(tb);
  return make_string_value(std::move(joined));
}

}  // namespace kestrova
