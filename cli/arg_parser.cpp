#include "cli/arg_parser.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "base/utf8.hpp"
#include "cli/value_parsers.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kHelpHint = "For more information, try '--help'.";
constexpr std::string_view kInvalidUtf8 = "invalid UTF-8 was detected in one or more arguments";

[[noreturn]] void internal_error(std::string_view id, std::string_view what) {
  std::string text = "error: internal error: argument '";
  text += id;
  text += "' ";
  text += what;
  text += '\n';
  std::fputs(text.c_str(), stderr);
  std::abort();
}

std::string shown(std::string_view word) {
  return utf8_repaired(word);
}

// "--out <ANIM>", "--overwrite [<yes|no>]", "--sample", "[FILE]", "<WORDS>...".
std::string arg_display(const ArgSpec& arg) {
  std::string out;
  if (!arg.positional()) {
    out = "--" + arg.long_name;
    if (arg.kind == ValueKind::flag) return out;
    const std::string name = arg.value_names.empty() ? arg.id : arg.value_names.front();
    if (arg.min_values == 0) return out + " [<" + name + ">]";
    return out + " <" + name + ">";
  }
  const std::size_t required = arg.required ? std::max<std::size_t>(arg.min_values, 1) : 0;
  if (arg.max_values == kUnlimited || arg.value_names.size() <= 1) {
    const std::string name = arg.value_names.empty() ? arg.id : arg.value_names.front();
    out = required > 0 ? "<" + name + ">" : "[" + name + "]";
    if (arg.max_values > 1) out += "...";
    return out;
  }
  for (std::size_t i = 0; i < arg.value_names.size(); ++i) {
    if (i > 0) out += ' ';
    out += i < required ? "<" + arg.value_names[i] + ">" : "[" + arg.value_names[i] + "]";
  }
  return out;
}

std::string rows(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::size_t width = 0;
  for (const auto& [left, right] : entries)
    width = std::max(width, left.size());
  std::string out;
  for (const auto& [left, right] : entries) {
    out += "  ";
    out += left;
    if (!right.empty()) {
      out.append(width - left.size() + 2, ' ');
      out += right;
    }
    out += '\n';
  }
  return out;
}

ArgValue value_of_bool(bool v) {
  return ArgValue(std::in_place_type<bool>, v);
}

class Parser {
 public:
  Parser(const CommandSpec& root, std::span<const std::string> words)
      : root_(root), words_(words) {}

  std::expected<Matches, ParseError> run() {
    if (words_.empty() && root_.help_on_no_args) {
      return std::unexpected(
          ParseError{ParseErrorKind::help_on_no_args, render_help(root_, false), true});
    }
    return parse_level(root_);
  }

 private:
  ParseError error(const CommandSpec& command, ParseErrorKind kind, std::string_view message) {
    return command_error(command, kind, message);
  }

  ParseError invalid_utf8(const CommandSpec& command) {
    return error(command, ParseErrorKind::invalid_utf8, kInvalidUtf8);
  }

  ParseError unexpected_argument(const CommandSpec& command, std::string_view word) {
    if (!utf8_is_valid(word)) return invalid_utf8(command);
    return error(command, ParseErrorKind::unknown_argument,
                 "unexpected argument '" + shown(word) + "' found");
  }

  // Checks one word for `arg` and turns it into its typed value.
  std::expected<ArgValue, ParseError> check_value(const CommandSpec& command, const ArgSpec& arg,
                                                  std::string_view word) {
    switch (arg.kind) {
      case ValueKind::flag:
        return value_of_bool(true);
      case ValueKind::native:
        return ArgValue(std::string(word));
      case ValueKind::path:
        if (word.empty()) return std::unexpected(value_required(command, arg));
        return ArgValue(std::string(word));
      default:
        break;
    }
    if (!utf8_is_valid(word)) return std::unexpected(invalid_utf8(command));
    const auto refuse = [&](const std::string& message) {
      return std::unexpected(error(
          command, ParseErrorKind::invalid_value,
          "invalid value '" + std::string(word) + "' for '" + arg_display(arg) + "': " + message));
    };
    switch (arg.kind) {
      case ValueKind::text:
        return ArgValue(std::string(word));
      case ValueKind::folder: {
        auto v = parse_folder(word);
        if (!v) return refuse(v.error());
        return ArgValue(v->native());
      }
      case ValueKind::loop_count: {
        auto v = parse_loop_count(word);
        if (!v) return refuse(v.error());
        return ArgValue(*v);
      }
      case ValueKind::frame_number: {
        auto v = parse_frame_number(word);
        if (!v) return refuse(v.error());
        return ArgValue(*v);
      }
      case ValueKind::finite_number: {
        auto v = parse_finite_number(word);
        if (!v) return refuse(v.error());
        return ArgValue(*v);
      }
      case ValueKind::sample_count: {
        auto v = parse_sample_count(word);
        if (!v) return refuse(v.error());
        return ArgValue(*v);
      }
      case ValueKind::json_value: {
        auto v = parse_json_value(word);
        if (!v) return refuse(v.error());
        return ArgValue(std::in_place_type<OwnedJson>, std::move(*v));
      }
      case ValueKind::yes_no: {
        auto v = parse_yes_no(word);
        if (!v) return refuse(v.error());
        return value_of_bool(*v);
      }
      case ValueKind::ranged: {
        auto v = parse_ranged_whole_number(word, arg.low, arg.high);
        if (!v) return refuse(v.error());
        return ArgValue(*v);
      }
      default:
        break;
    }
    internal_error(arg.id, "has no value parser");
  }

  ParseError value_required(const CommandSpec& command, const ArgSpec& arg) {
    return error(command, ParseErrorKind::value_required,
                 "a value is required for '" + arg_display(arg) + "' but none was supplied");
  }

  // A word that the parser would read as an option, never as a value.
  static bool looks_like_option(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

  std::expected<void, ParseError> take_option(const CommandSpec& command, Matches& m,
                                              const ArgSpec& arg,
                                              std::optional<std::string_view> attached) {
    ArgMatch& match = m.args[arg.id];
    if (match.occurrences > 0 && !arg.repeatable) {
      return std::unexpected(
          error(command, ParseErrorKind::argument_conflict,
                "the argument '" + arg_display(arg) + "' cannot be used multiple times"));
    }
    std::string word;
    if (arg.kind == ValueKind::flag) {
      if (attached) {
        return std::unexpected(error(command, ParseErrorKind::too_many_values,
                                     "unexpected value '" + shown(*attached) + "' for '" +
                                         arg_display(arg) + "' found; no more were expected"));
      }
    } else if (attached) {
      word = *attached;
    } else if (pos_ + 1 < words_.size() && !looks_like_option(words_[pos_ + 1])) {
      word = words_[++pos_];
    } else if (arg.min_values == 0 && arg.missing_value) {
      word = *arg.missing_value;
    } else {
      return std::unexpected(value_required(command, arg));
    }
    auto value = check_value(command, arg, word);
    if (!value) return std::unexpected(std::move(value.error()));
    if (match.occurrences == 0) match.order = ++order_;
    ++match.occurrences;
    match.source = ValueSource::command_line;
    match.values.push_back(std::move(*value));
    return {};
  }

  std::expected<void, ParseError> take_positional(const CommandSpec& command, Matches& m,
                                                  std::string_view word) {
    for (const ArgSpec& arg : command.args) {
      if (!arg.positional()) continue;
      ArgMatch& match = m.args[arg.id];
      if (match.values.size() >= arg.max_values) continue;
      auto value = check_value(command, arg, word);
      if (!value) return std::unexpected(std::move(value.error()));
      if (match.occurrences == 0) match.order = ++order_;
      ++match.occurrences;
      match.source = ValueSource::command_line;
      match.values.push_back(std::move(*value));
      return {};
    }
    return std::unexpected(unexpected_argument(command, word));
  }

  // Environment fallbacks, rules between arguments, required arguments and
  // defaults of one command level, once its own words are read.
  std::expected<void, ParseError> finish_level(const CommandSpec& command, Matches& m,
                                               bool has_subcommand) {
    for (const ArgSpec& arg : command.args) {
      if (!arg.env || m.present(arg.id)) continue;
      const char* value = std::getenv(arg.env->c_str());
      if (!value) continue;
      auto typed = check_value(command, arg, value);
      if (!typed) return std::unexpected(std::move(typed.error()));
      ArgMatch& match = m.args[arg.id];
      match.order = ++order_;
      match.source = ValueSource::env;
      match.values.push_back(std::move(*typed));
    }

    std::vector<const ArgSpec*> given;
    for (const ArgSpec& arg : command.args)
      if (m.present(arg.id)) given.push_back(&arg);
    std::sort(given.begin(), given.end(), [&](const ArgSpec* a, const ArgSpec* b) {
      return m.args.find(a->id)->second.order < m.args.find(b->id)->second.order;
    });
    const auto names = [](const ArgSpec* arg, const std::string& id) {
      return std::find(arg->conflicts_with.begin(), arg->conflicts_with.end(), id) !=
             arg->conflicts_with.end();
    };
    for (std::size_t i = 0; i < given.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (names(given[i], given[j]->id) || names(given[j], given[i]->id)) {
          return std::unexpected(error(command, ParseErrorKind::argument_conflict,
                                       "the argument '" + arg_display(*given[i]) +
                                           "' cannot be used with '" + arg_display(*given[j]) +
                                           "'"));
        }
      }
    }

    std::vector<std::string> missing;
    for (const ArgSpec* arg : given) {
      for (const std::string& id : arg->requires_ids) {
        const ArgSpec* needed = command.find_arg(id);
        if (needed && !m.present(id)) missing.push_back(arg_display(*needed));
      }
    }
    if (!(has_subcommand && command.subcommand_negates_reqs)) {
      for (const ArgSpec& arg : command.args) {
        if (!arg.required || m.present(arg.id)) continue;
        const bool lifted = std::any_of(arg.required_unless.begin(), arg.required_unless.end(),
                                        [&](const std::string& id) { return m.present(id); });
        if (!lifted) missing.push_back(arg_display(arg));
      }
    }
    if (!missing.empty()) {
      std::string message = "the following required arguments were not provided:";
      for (const std::string& name : missing)
        message += "\n  " + name;
      return std::unexpected(error(command, ParseErrorKind::missing_required_argument, message));
    }

    if (command.subcommand_required && !has_subcommand) {
      std::string message =
          "'" + command.display_name + "' requires a subcommand but one was not provided";
      message += "\n  [subcommands: ";
      for (std::size_t i = 0; i < command.subcommands.size(); ++i) {
        if (i > 0) message += ", ";
        message += command.subcommands[i].name;
      }
      message += ", help]";
      return std::unexpected(error(command, ParseErrorKind::missing_subcommand, message));
    }

    for (const ArgSpec& arg : command.args) {
      if (m.present(arg.id)) continue;
      if (arg.default_value) {
        auto typed = check_value(command, arg, *arg.default_value);
        if (!typed) return std::unexpected(std::move(typed.error()));
        m.args[arg.id].values = {std::move(*typed)};
      } else if (arg.kind == ValueKind::flag) {
        m.args[arg.id].values = {value_of_bool(false)};
      }
    }
    return {};
  }

  // `help` followed by subcommand names: the long help of the named command.
  ParseError help_subcommand(const CommandSpec& command) {
    const CommandSpec* target = &command;
    while (pos_ + 1 < words_.size()) {
      const std::string& name = words_[++pos_];
      const CommandSpec* next = target->find_subcommand(name);
      if (!next) {
        if (!utf8_is_valid(name)) return invalid_utf8(*target);
        return error(*target, ParseErrorKind::invalid_subcommand,
                     "unrecognized subcommand '" + name + "'");
      }
      target = next;
    }
    return ParseError{ParseErrorKind::display_help, render_help(*target, true), true};
  }

  std::expected<Matches, ParseError> parse_level(const CommandSpec& command) {
    Matches m;
    bool trailing = false;  // after "--" every word is a positional value
    bool own_given = false;
    for (; pos_ < words_.size(); ++pos_) {
      const std::string& word = words_[pos_];
      if (!trailing && word == "--") {
        trailing = true;
        continue;
      }
      if (!trailing && word.starts_with("--")) {
        const std::string_view body = std::string_view(word).substr(2);
        const std::size_t eq = body.find('=');
        const std::string_view name = body.substr(0, eq);
        std::optional<std::string_view> attached;
        if (eq != std::string_view::npos) attached = body.substr(eq + 1);
        if (!attached && name == "help") {
          return std::unexpected(
              ParseError{ParseErrorKind::display_help, render_help(command, true), true});
        }
        if (!attached && name == "version") {
          return std::unexpected(
              ParseError{ParseErrorKind::display_version, render_version(command), true});
        }
        const ArgSpec* arg = nullptr;
        for (const ArgSpec& candidate : command.args) {
          if (!candidate.positional() && candidate.long_name == name) arg = &candidate;
        }
        if (!arg) return std::unexpected(unexpected_argument(command, word));
        if (auto taken = take_option(command, m, *arg, attached); !taken)
          return std::unexpected(std::move(taken.error()));
        own_given = true;
        continue;
      }
      if (!trailing && looks_like_option(word)) {
        if (word == "-h") {
          return std::unexpected(
              ParseError{ParseErrorKind::display_help, render_help(command, false), true});
        }
        if (word == "-V") {
          return std::unexpected(
              ParseError{ParseErrorKind::display_version, render_version(command), true});
        }
        return std::unexpected(unexpected_argument(command, word));
      }
      const bool may_be_subcommand = !trailing && !command.subcommands.empty() &&
                                     !(command.args_conflicts_with_subcommands && own_given);
      if (may_be_subcommand) {
        if (word == "help") return std::unexpected(help_subcommand(command));
        if (const CommandSpec* sub = command.find_subcommand(word)) {
          if (auto done = finish_level(command, m, true); !done)
            return std::unexpected(std::move(done.error()));
          ++pos_;
          auto sub_matches = parse_level(*sub);
          if (!sub_matches) return std::unexpected(std::move(sub_matches.error()));
          m.subcommand_name = sub->name;
          m.subcommand = std::make_unique<Matches>(std::move(*sub_matches));
          return m;
        }
        const bool has_positionals = std::any_of(command.args.begin(), command.args.end(),
                                                 [](const ArgSpec& a) { return a.positional(); });
        if (!has_positionals) {
          if (!utf8_is_valid(word)) return std::unexpected(invalid_utf8(command));
          return std::unexpected(error(command, ParseErrorKind::invalid_subcommand,
                                       "unrecognized subcommand '" + word + "'"));
        }
      }
      if (auto taken = take_positional(command, m, word); !taken)
        return std::unexpected(std::move(taken.error()));
      own_given = true;
    }
    if (auto done = finish_level(command, m, false); !done)
      return std::unexpected(std::move(done.error()));
    return m;
  }

  const CommandSpec& root_;
  std::span<const std::string> words_;
  std::size_t pos_ = 0;
  std::size_t order_ = 0;
};

void complete(CommandSpec& command, const std::string& prefix, const std::string& version) {
  command.display_name = prefix.empty() ? command.name : prefix + " " + command.name;
  command.version = version;
  for (CommandSpec& sub : command.subcommands)
    complete(sub, command.display_name, version);
}

}  // namespace

const CommandSpec* CommandSpec::find_subcommand(std::string_view wanted) const {
  for (const CommandSpec& sub : subcommands)
    if (sub.name == wanted) return &sub;
  return nullptr;
}

CommandSpec* CommandSpec::find_subcommand(std::string_view wanted) {
  for (CommandSpec& sub : subcommands)
    if (sub.name == wanted) return &sub;
  return nullptr;
}

const ArgSpec* CommandSpec::find_arg(std::string_view wanted) const {
  for (const ArgSpec& arg : args)
    if (arg.id == wanted) return &arg;
  return nullptr;
}

void complete_command_tree(CommandSpec& root) {
  complete(root, "", root.version);
}

ArgMatch* Matches::find(std::string_view id) {
  const auto it = args.find(id);
  return it == args.end() ? nullptr : &it->second;
}

const ArgMatch* Matches::find(std::string_view id) const {
  const auto it = args.find(id);
  return it == args.end() ? nullptr : &it->second;
}

bool Matches::present(std::string_view id) const {
  const ArgMatch* match = find(id);
  return match && match->source != ValueSource::default_value && !match->values.empty();
}

std::optional<ValueSource> Matches::source(std::string_view id) const {
  const ArgMatch* match = find(id);
  if (!match || match->values.empty()) return std::nullopt;
  return match->source;
}

namespace {

// The first value of an argument, under the type its declaration gave.
template <typename T, typename Match>
auto* typed_value(Match* match, std::string_view id) {
  using Value = std::conditional_t<std::is_const_v<Match>, const T, T>;
  Value* value = nullptr;
  if (!match || match->values.empty()) return value;
  value = std::get_if<T>(&match->values.front());
  if (!value) internal_error(id, "was read under another type than it was declared with");
  return value;
}

}  // namespace

std::optional<bool> Matches::get_bool(std::string_view id) const {
  if (const bool* v = typed_value<bool>(find(id), id)) return *v;
  return std::nullopt;
}

std::optional<std::uint32_t> Matches::get_u32(std::string_view id) const {
  if (const std::uint32_t* v = typed_value<std::uint32_t>(find(id), id)) return *v;
  return std::nullopt;
}

std::optional<float> Matches::get_f32(std::string_view id) const {
  if (const float* v = typed_value<float>(find(id), id)) return *v;
  return std::nullopt;
}

std::optional<std::optional<std::uint32_t>> Matches::get_loop_count(std::string_view id) const {
  if (const auto* v = typed_value<std::optional<std::uint32_t>>(find(id), id)) return *v;
  return std::nullopt;
}

std::optional<std::string> Matches::take_string(std::string_view id) {
  if (std::string* v = typed_value<std::string>(find(id), id)) return std::move(*v);
  return std::nullopt;
}

std::vector<std::string> Matches::take_strings(std::string_view id) {
  std::vector<std::string> out;
  ArgMatch* match = find(id);
  if (!match) return out;
  out.reserve(match->values.size());
  for (ArgValue& value : match->values) {
    std::string* text = std::get_if<std::string>(&value);
    if (!text) internal_error(id, "was read under another type than it was declared with");
    out.push_back(std::move(*text));
  }
  return out;
}

std::optional<OwnedJson> Matches::take_json(std::string_view id) {
  if (OwnedJson* v = typed_value<OwnedJson>(find(id), id)) return std::move(*v);
  return std::nullopt;
}

std::expected<Matches, ParseError> parse_arguments(const CommandSpec& root,
                                                   std::span<const std::string> argv) {
  // The first entry names the program; usage and help use the tree's names.
  Parser parser(root, argv.empty() ? argv : argv.subspan(1));
  return parser.run();
}

ParseError command_error(const CommandSpec& command, ParseErrorKind kind,
                         std::string_view message) {
  std::string text = "error: ";
  text += message;
  text += "\n\nUsage: ";
  text += render_usage(command);
  text += "\n\n";
  text += kHelpHint;
  text += '\n';
  return ParseError{kind, std::move(text), true};
}

std::string render_usage(const CommandSpec& command) {
  if (!command.usage_override.empty()) {
    std::string out;
    for (std::size_t i = 0; i < command.usage_override.size(); ++i) {
      if (i > 0) out += "\n       ";  // under the text after "Usage: "
      out += command.usage_override[i];
    }
    return out;
  }
  std::string out = command.display_name.empty() ? command.name : command.display_name;
  out += " [OPTIONS]";
  for (const ArgSpec& arg : command.args) {
    if (!arg.positional() && arg.required && arg.required_unless.empty())
      out += " " + arg_display(arg);
  }
  for (const ArgSpec& arg : command.args)
    if (arg.positional()) out += " " + arg_display(arg);
  if (!command.subcommands.empty())
    out += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
  return out;
}

std::string render_help(const CommandSpec& command, bool long_help) {
  std::string out;
  const std::string& about =
      long_help && !command.long_about.empty() ? command.long_about : command.about;
  if (!about.empty()) out += about + "\n\n";
  out += "Usage: " + render_usage(command) + "\n";

  if (!command.subcommands.empty()) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const CommandSpec& sub : command.subcommands)
      entries.emplace_back(sub.name, sub.about);
    entries.emplace_back("help", "Print this message or the help of the given subcommand(s)");
    out += "\nCommands:\n" + rows(entries);
  }

  std::vector<std::pair<std::string, std::string>> positionals;
  std::vector<std::pair<std::string, std::string>> options;
  for (const ArgSpec& arg : command.args) {
    std::string help = arg.help;
    if (arg.default_value) help += " [default: " + *arg.default_value + "]";
    if (arg.env) {
      const char* value = std::getenv(arg.env->c_str());
      help += " [env: " + *arg.env + "=" + (value ? shown(value) : std::string()) + "]";
    }
    if (arg.positional()) {
      positionals.emplace_back(arg_display(arg), std::move(help));
    } else {
      options.emplace_back("    " + arg_display(arg), std::move(help));
    }
  }
  options.emplace_back("-h, --help", "Print help");
  options.emplace_back("-V, --version", "Print version");
  if (!positionals.empty()) out += "\nArguments:\n" + rows(positionals);
  out += "\nOptions:\n" + rows(options);

  const std::string& after =
      long_help && !command.after_long_help.empty() ? command.after_long_help : command.after_help;
  if (!after.empty()) out += "\n" + after + "\n";
  return out;
}

std::string render_version(const CommandSpec& command) {
  // Subcommands report the program's own name and version.
  std::string name = command.display_name;
  if (const std::size_t space = name.find(' '); space != std::string::npos) name.resize(space);
  return name + " " + command.version + "\n";
}

}  // namespace kestrova
