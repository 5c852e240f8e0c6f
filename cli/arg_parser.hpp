#pragma once
// A small table-driven command-line parser: a tree of commands, long options
// and positional lists described as data, typed value checks while parsing,
// environment fallbacks, conflicts and requirements, help and usage text.
// kestrova-cli's own texts live in the command tree; this file holds only
// the parser's wording and layout.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/args.hpp"

namespace kestrova {

// How one word is checked and what it becomes.
enum class ValueKind : std::uint8_t {
  flag,           // takes no value: present is true, absent false
  native,         // any word, kept as its bytes
  path,           // any non-empty word, kept as its bytes
  text,           // valid UTF-8 text
  folder,         // parse_folder
  loop_count,     // parse_loop_count
  frame_number,   // parse_frame_number
  finite_number,  // parse_finite_number
  sample_count,   // parse_sample_count
  json_value,     // parse_json_value
  yes_no,         // parse_yes_no
  ranged,         // parse_ranged_whole_number with [low, high]
};

inline constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

struct ArgSpec {
  std::string id;         // the record field it fills
  std::string long_name;  // "out" for --out; empty for a positional list
  std::vector<std::string> value_names;
  std::string help;
  ValueKind kind = ValueKind::flag;
  // Options: values per occurrence (0..1 for a value that may be left out).
  // Positionals: values in all.
  std::size_t min_values = 1;
  std::size_t max_values = 1;
  bool repeatable = false;  // options only: each occurrence appends
  bool required = false;
  std::vector<std::string> required_unless;  // ids whose presence lifts `required`
  std::vector<std::string> conflicts_with;   // ids; a conflict holds both ways
  std::vector<std::string> requires_ids;     // ids that must be present with this one
  std::optional<std::string> default_value;  // parsed like a typed value when absent
  std::optional<std::string> missing_value;  // the value of a bare option (0..1 values)
  std::optional<std::string> env;            // fallback variable, shown in help
  std::uint32_t low = 0;
  std::uint32_t high = std::numeric_limits<std::uint32_t>::max();

  bool positional() const { return long_name.empty(); }
};

struct CommandSpec {
  std::string name;
  std::string display_name;  // "kestrova-cli guide search", set by complete_command_tree
  std::string about;
  std::string long_about;       // --help shows it in place of `about` when set
  std::string after_help;       // shown under -h (and --help when after_long_help is empty)
  std::string after_long_help;  // shown under --help when set
  std::vector<std::string> usage_override;  // replaces the generated usage lines
  std::string version;                      // propagated to every subcommand
  std::vector<ArgSpec> args;                // in help order
  std::vector<CommandSpec> subcommands;     // in help order
  bool subcommand_required = false;
  bool help_on_no_args = false;                  // no argument at all shows help as a usage error
  bool subcommand_negates_reqs = false;          // a subcommand lifts this command's requirements
  bool args_conflicts_with_subcommands = false;  // after an own argument, no subcommand

  const CommandSpec* find_subcommand(std::string_view name) const;
  CommandSpec* find_subcommand(std::string_view name);
  const ArgSpec* find_arg(std::string_view id) const;
};

// Sets display names and propagates the version, as the parser needs before
// it parses or lays out a usage line.
void complete_command_tree(CommandSpec& root);

enum class ValueSource : std::uint8_t { default_value, env, command_line };

// One typed value. Paths, native words, text and folders are strings (bytes).
using ArgValue =
    std::variant<bool, std::string, std::uint32_t, std::optional<std::uint32_t>, float, OwnedJson>;

struct ArgMatch {
  std::vector<ArgValue> values;
  ValueSource source = ValueSource::default_value;
  std::size_t occurrences = 0;  // on the command line
  std::size_t order = 0;        // when it was first given, for error order
};

// What one command level matched. Readers take values out by id, under the
// type the declaration gave; another type is a programming error that stops
// the program.
class Matches {
 public:
  bool present(std::string_view id) const;  // typed or from the environment
  std::optional<ValueSource> source(std::string_view id) const;

  std::optional<bool> get_bool(std::string_view id) const;
  std::optional<std::uint32_t> get_u32(std::string_view id) const;
  std::optional<float> get_f32(std::string_view id) const;
  std::optional<std::optional<std::uint32_t>> get_loop_count(std::string_view id) const;
  std::optional<std::string> take_string(std::string_view id);
  std::vector<std::string> take_strings(std::string_view id);
  std::optional<OwnedJson> take_json(std::string_view id);

  std::map<std::string, ArgMatch, std::less<>> args;
  std::string subcommand_name;
  std::unique_ptr<Matches> subcommand;

 private:
  ArgMatch* find(std::string_view id);
  const ArgMatch* find(std::string_view id) const;
};

enum class ParseErrorKind : std::uint8_t {
  display_help,
  display_version,
  help_on_no_args,
  missing_subcommand,
  invalid_subcommand,
  unknown_argument,
  invalid_value,
  invalid_utf8,
  argument_conflict,
  missing_required_argument,
  value_required,
  too_many_values,
};

struct ParseError {
  ParseErrorKind kind;
  std::string text;
  // Laid out already (usage lines, help or version text): printed unchanged.
  // A raw message is printed as "error: " + text + "\n".
  bool laid_out = false;

  bool is_request() const {
    return kind == ParseErrorKind::display_help || kind == ParseErrorKind::display_version;
  }
};

// Parses `argv`, whose first entry is the program name, against `root`
// (completed). Values are checked as they are met, in order.
std::expected<Matches, ParseError> parse_arguments(const CommandSpec& root,
                                                   std::span<const std::string> argv);

// An error of `kind` carrying `message`, laid out with `command`'s usage:
// "error: ...", a blank line, the usage, a blank line, the help hint.
ParseError command_error(const CommandSpec& command, ParseErrorKind kind, std::string_view message);

std::string render_usage(const CommandSpec& command);
std::string render_help(const CommandSpec& command, bool long_help);
std::string render_version(const CommandSpec& command);

}  // namespace kestrova
