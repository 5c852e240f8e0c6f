#include "actions/script_value.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "actions/compiled.hpp"
#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ScriptValue s(std::string text) {
  return make_string_value(std::move(text));
}
ScriptValue n(double v) {
  return ScriptValue::number(v);
}
const ScriptValue kUndefined;
const ScriptValue kNull = ScriptValue::null();
const ScriptValue kTrue = ScriptValue::boolean(true);
const ScriptValue kFalse = ScriptValue::boolean(false);

bool same_number(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

TEST(ScriptValue, WritesNumbersInTheEcmaScriptForm) {
  struct Case {
    double x;
    std::string text;
  };
  const Case cases[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {123e-9, "1.23e-7"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {9.99e20, "999000000000000000000"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-7"},
      {1.2345e25, "1.2345e+25"},
      {-2e-7, "-2e-7"},
      {-0.0, "0"},
      {100, "100"},
      {-123.456, "-123.456"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {5e-324, "5e-324"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(number_to_text(c.x), c.text);
}

TEST(ScriptValue, ReadsNumbersFromText) {
  struct Case {
    std::string text;
    double x;
  };
  const Case cases[] = {
      {" 12 ", 12},
      {"\t0x1F\n", 31},
      {"0x", kNaN},
      {"1_000", kNaN},
      {"", 0},
      {"   ", 0},
      {"+Infinity", kInf},
      {"-Infinity", -kInf},
      {"infinity", kNaN},
      {"inf", kNaN},
      {"nan", kNaN},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"0b102", kNaN},
      {"0b101", 5},
      {"0o17", 15},
      {"-0x1F", kNaN},
      {".5", 0.5},
      {"5.", 5},
      {".", kNaN},
      {"e5", kNaN},
      {"1e", kNaN},
      {"1e+", kNaN},
      {"+-1", kNaN},
      {"1 2", kNaN},
      {"-0", -0.0},
      {"\xC2\x85"
       "1",
       kNaN},
      {"\xEF\xBB\xBF"
       "7\xE3\x80\x80",
       7},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same_number(text_to_number(c.text), c.x)) << c.text;
}

TEST(ScriptValue, ConvertsAndCoerces) {
  EXPECT_TRUE(is_truthy(s("0")));
  EXPECT_TRUE(is_truthy(s("false")));
  EXPECT_TRUE(is_truthy(s(" ")));
  EXPECT_FALSE(is_truthy(s("")));
  EXPECT_FALSE(is_truthy(n(kNaN)));
  EXPECT_FALSE(is_truthy(n(-0.0)));
  EXPECT_FALSE(is_truthy(kUndefined));

  struct Case {
    ScriptValue v;
    ValueType type;
    std::string result;  // kind letter and text
  };
  const Case cases[] = {
      {kUndefined, ValueType::String, "null"},   {kNull, ValueType::Number, "0"},
      {kUndefined, ValueType::Number, "NaN"},    {n(2147483648.0), ValueType::Int, "-2147483648"},
      {n(4294967297.0), ValueType::Int, "1"},    {n(3.7), ValueType::Int, "3"},
      {n(-3.7), ValueType::Int, "-3"},           {n(kInf), ValueType::Int, "0"},
      {n(-1), ValueType::Uint, "4294967295"},    {s("12abc"), ValueType::Int, "0"},
      {n(0), ValueType::Boolean, "false"},       {s("x"), ValueType::Boolean, "true"},
      {n(1.5), ValueType::String, "1.5"},        {kTrue, ValueType::String, "true"},
      {kUndefined, ValueType::Any, "undefined"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(value_to_text(coerce_value(c.v, c.type)), c.result) << value_display(c.v);

  // A text coerced to String keeps its shared characters.
  const ScriptValue text = s("shared");
  EXPECT_TRUE(coerce_value(text, ValueType::String).shared_text().same(text.shared_text()));
  EXPECT_EQ(coerce_value(n(-0.5), ValueType::Int).number_value(), 0.0);
  EXPECT_FALSE(std::signbit(coerce_value(n(-0.5), ValueType::Int).number_value()));
}

TEST(ScriptValue, ComparesByTheEcmaScriptRules) {
  EXPECT_TRUE(loose_equals(kNull, kUndefined));
  EXPECT_FALSE(loose_equals(kNull, n(0)));
  EXPECT_TRUE(loose_equals(s("1"), kTrue));
  EXPECT_TRUE(loose_equals(s(""), n(0)));
  EXPECT_FALSE(loose_equals(n(kNaN), n(kNaN)));
  EXPECT_FALSE(strict_equals(kNull, kUndefined));
  EXPECT_FALSE(strict_equals(n(1), s("1")));
  EXPECT_TRUE(strict_equals(n(0), n(-0.0)));

  EXPECT_EQ(compare_values(s("10"), s("9")), Ordering::Less);
  EXPECT_EQ(compare_values(s("10"), n(9)), Ordering::Greater);
  EXPECT_EQ(compare_values(s("a"), s("B")), Ordering::Greater);
  EXPECT_EQ(compare_values(s("abc"), n(1)), Ordering::Unordered);
  EXPECT_EQ(compare_values(s("ab"), s("abc")), Ordering::Less);
  EXPECT_EQ(compare_values(s("x"), s("x")), Ordering::Equal);
  // UTF-16 order: a character above U+FFFF sorts below U+E000..U+FFFF.
  EXPECT_EQ(compare_values(s("\xF0\x9F\x98\x80"), s("\xEE\x80\x80")), Ordering::Less);
  EXPECT_EQ(compare_values(s("\xF0\x9F\x98\x80"), s("\xED\x9F\xBF")), Ordering::Greater);
}

TEST(ScriptValue, ShowsValuesInMessages) {
  EXPECT_EQ(value_display(s(std::string(50, 'x'))), "\"" + std::string(40, 'x') + "\"");
  std::string accents;
  for (int i = 0; i < 41; ++i)
    accents += "\xC3\xA9";
  EXPECT_EQ(value_display(s(accents)), "\"" + accents.substr(0, 80) + "\"");
  EXPECT_EQ(value_display(n(2.5)), "2.5");
  EXPECT_EQ(value_display(kUndefined), "undefined");
  EXPECT_EQ(value_display(kNull), "null");
}

// ---- Against a real ECMAScript engine

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string hex_bits(double x) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx",
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
  return buf;
}

double from_hex_bits(const std::string& hex) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16)));
}

std::string value_json(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
      return "[\"u\"]";
    case ValueKind::Null:
      return "[\"z\"]";
    case ValueKind::Boolean:
      return v.boolean_value() ? "[\"b\",true]" : "[\"b\",false]";
    case ValueKind::Number:
      return "[\"n\",\"" + hex_bits(v.number_value()) + "\"]";
    case ValueKind::String:
      break;
  }
  return "[\"s\"," + json_string(v.text()) + "]";
}

constexpr const char* kOracleScript = R"JS(
const fs = require('fs');
const num = h => Buffer.from(h, 'hex').readDoubleBE(0);
const bits = x => { const b = Buffer.alloc(8); b.writeDoubleBE(x); return b.toString('hex'); };
const val = v => v[0] === 'u' ? undefined : v[0] === 'z' ? null : v[0] === 'n' ? num(v[1]) : v[1];
const out = [];
for (const line of fs.readFileSync(process.argv[2], 'utf8').split('\n')) {
  if (!line) continue;
  const [op, a, b] = JSON.parse(line);
  if (op === 'str') out.push(String(num(a)));
  else if (op === 'num') out.push(bits(Number(a)));
  else if (op === 'int') out.push(String(num(a) | 0));
  else if (op === 'uint') out.push(String(num(a) >>> 0));
  else if (op === 'round') out.push(bits(Math.round(num(a))));
  else if (op === 'cmp') out.push([val(a) < val(b), val(a) > val(b), val(a) == val(b),
                                   val(a) === val(b)].map(Number).join(''));
}
process.stdout.write(out.join('\n') + '\n');
)JS";

class EcmaScriptOracle {
 public:
  bool available() const { return std::system("command -v node >/dev/null 2>&1") == 0; }

  void add(std::string line) { lines_.push_back(std::move(line)); }

  // One answer line per request, in order.
  std::vector<std::string> run() {
    char dir_template[] = "/tmp/kestrova-script-oracle-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (!dir) return {};
    const std::string script = std::string(dir) + "/oracle.js";
    const std::string input = std::string(dir) + "/input.jsonl";
    std::ofstream(script) << kOracleScript;
    {
      std::ofstream in(input);
      for (const std::string& l : lines_)
        in << l << '\n';
    }
    std::vector<std::string> answers;
    if (FILE* p = popen(("node " + script + " " + input).c_str(), "r")) {
      std::string all;
      char buf[4096];
      while (std::size_t got = std::fread(buf, 1, sizeof buf, p))
        all.append(buf, got);
      pclose(p);
      std::istringstream split(all);
      for (std::string l; std::getline(split, l);)
        answers.push_back(l);
    }
    std::remove(script.c_str());
    std::remove(input.c_str());
    rmdir(dir);
    return answers;
  }

 private:
  std::vector<std::string> lines_;
};

std::vector<double> sample_doubles(std::mt19937_64& rng) {
  std::vector<double> xs = {0.0,
                            -0.0,
                            kNaN,
                            kInf,
                            -kInf,
                            1e21,
                            1e-6,
                            1e-7,
                            0.5,
                            -0.5,
                            1.5,
                            2.5,
                            -2.5,
                            2147483647.0,
                            2147483648.0,
                            4294967295.0,
                            4294967296.0,
                            4294967297.0,
                            -2147483649.0,
                            9007199254740993.0,
                            1e300,
                            5e-324,
                            0.49999999999999994,
                            123456789.125,
                            -1e-300};
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> digits(0, 17);
  std::uniform_int_distribution<int> scale(-25, 25);
  for (int i = 0; i < 1500; ++i) {
    xs.push_back(std::bit_cast<double>(bits(rng)));
    // Short decimals near the switch to exponent form.
    const double mantissa = static_cast<double>(bits(rng) % 1000000007ull);
    xs.push_back(mantissa * std::pow(10.0, scale(rng)));
    xs.push_back(static_cast<double>(static_cast<std::int64_t>(bits(rng))) /
                 std::pow(2.0, digits(rng) * 3));
  }
  return xs;
}

std::vector<std::string> sample_number_texts(std::mt19937_64& rng) {
  const std::vector<std::string> pieces = {" ",        "\t",
                                           "\xC2\xA0", "\xEF\xBB\xBF",
                                           "\xC2\x85", "\xE2\x80\xA8",
                                           "0x",       "0X",
                                           "0o",       "0b",
                                           "1",        "7",
                                           "9",        "0",
                                           "e",        "E",
                                           "+",        "-",
                                           ".",        "Infinity",
                                           "infinity", "_",
                                           "1e400",    "a",
                                           "f",        "2",
                                           "8",        "e-400",
                                           "00"};
  std::vector<std::string> texts;
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 5);
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    for (int k = count(rng); k > 0; --k)
      t += pieces[pick(rng)];
    texts.push_back(t);
  }
  return texts;
}

std::vector<ScriptValue> sample_values(std::mt19937_64& rng) {
  std::vector<ScriptValue> pool = {kUndefined, kNull,         kTrue,     kFalse,        n(0),
                                   n(-0.0),    n(1),          n(kNaN),   n(16),         n(kInf),
                                   n(-3.5),    s(""),         s("0"),    s("1"),        s(" 1 "),
                                   s("true"),  s("abc"),      s("0x10"), s("Infinity"), s("-3.5"),
                                   s("null"),  s("undefined")};
  // Texts over characters whose UTF-16 order differs from their code point order.
  const std::vector<std::string> chars = {"a",
                                          "B",
                                          "0",
                                          "\xC3\xA9",
                                          "\xED\x9F\xBF",
                                          "\xEE\x80\x80",
                                          "\xEF\xBF\xBD",
                                          "\xEF\xBF\xBF",
                                          "\xF0\x90\x80\x80",
                                          "\xF0\x9F\x98\x80"};
  std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
  std::uniform_int_distribution<int> length(0, 4);
  for (int i = 0; i < 60; ++i) {
    std::string t;
    for (int k = length(rng); k > 0; --k)
      t += chars[pick(rng)];
    pool.push_back(s(t));
  }
  return pool;
}

double script_round(double x) {
  test::RecordingHost host;
  ExecContext ctx{host, 10};
  CallFrame frame;
  auto r = eval_expr(ctx, Expr{Expr::Math{MathFn::round, test::exprs(test::num(x))}}, frame);
  return r ? r->number_value() : -1;
}

std::string compare_code(const ScriptValue& a, const ScriptValue& b) {
  const Ordering o = compare_values(a, b);
  return std::string(o == Ordering::Less ? "1" : "0") + (o == Ordering::Greater ? "1" : "0") +
         (loose_equals(a, b) ? "1" : "0") + (strict_equals(a, b) ? "1" : "0");
}

// node's conversions are ECMAScript's; every answer here must match them.
TEST(ScriptValue, MatchesAnEcmaScriptEngine) {
  EcmaScriptOracle oracle;
  if (!oracle.available()) GTEST_SKIP() << "node is not installed";
  std::mt19937_64 rng(20240611);
  const std::vector<double> xs = sample_doubles(rng);
  const std::vector<std::string> texts = sample_number_texts(rng);
  const std::vector<ScriptValue> values = sample_values(rng);
  for (double x : xs) {
    const std::string h = "\"" + hex_bits(x) + "\"";
    oracle.add("[\"str\"," + h + "]");
    oracle.add("[\"int\"," + h + "]");
    oracle.add("[\"uint\"," + h + "]");
    oracle.add("[\"round\"," + h + "]");
  }
  for (const std::string& t : texts)
    oracle.add("[\"num\"," + json_string(t) + "]");
  for (const ScriptValue& a : values) {
    for (const ScriptValue& b : values)
      oracle.add("[\"cmp\"," + value_json(a) + "," + value_json(b) + "]");
  }
  const std::vector<std::string> answers = oracle.run();
  ASSERT_EQ(answers.size(), xs.size() * 4 + texts.size() + values.size() * values.size());

  std::size_t i = 0;
  int failures = 0;
  const auto check = [&](bool ok, const std::string& what) {
    if (!ok && ++failures <= 20) ADD_FAILURE() << what;
  };
  for (double x : xs) {
    check(number_to_text(x) == answers[i],
          "String(" + hex_bits(x) + ") = " + answers[i] + ", ours " + number_to_text(x));
    check(value_to_text(coerce_value(n(x), ValueType::Int)) == answers[i + 1],
          "ToInt32 " + hex_bits(x));
    check(value_to_text(coerce_value(n(x), ValueType::Uint)) == answers[i + 2],
          "ToUint32 " + hex_bits(x));
    check(same_number(script_round(x), from_hex_bits(answers[i + 3])), "Math.round " + hex_bits(x));
    i += 4;
  }
  for (const std::string& t : texts) {
    check(same_number(text_to_number(t), from_hex_bits(answers[i])), "Number(" + t + ")");
    ++i;
  }
  for (const ScriptValue& a : values) {
    for (const ScriptValue& b : values) {
      check(compare_code(a, b) == answers[i], value_display(a) + " vs " + value_display(b) + ": " +
                                                  answers[i] + ", ours " + compare_code(a, b));
      ++i;
    }
  }
}

}  // namespace
}  // namespace kestrova
