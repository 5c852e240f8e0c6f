#include "cli/subcommands.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/utf8.hpp"
#include "cli/args.hpp"
#include "cli/json_output.hpp"
#include "cli/json_text.hpp"
#include "cli/named_command.hpp"
#include "cli/session_ops.hpp"
#include "doc/document.hpp"
#include "engine/command_ids.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/session/describe_document.hpp"

namespace kestrova {
namespace {

using Done = std::expected<void, CliError>;

Done print_line(TextSink& out, std::expected<std::string, CliError> line) {
  if (!line) return std::unexpected(std::move(line.error()));
  print_ignoring_failure(out, *line);
  return {};
}

// A script is a list of steps; anything near this size is not one.
constexpr std::uint64_t kMaxScriptBytes = std::uint64_t{256} << 20;

// The file layer's bounded read: regular files only, opened without
// blocking, and a file over the bound is refused from its size, unread.
std::expected<std::string, CliError> read_script_text(const std::filesystem::path& path) {
  auto file = vfs_read_bounded(path, kMaxScriptBytes);
  if (!file) {
    const IoError& e = file.error();
    if (e.os_error != 0)
      return std::unexpected(
          CliError::file_io(path, std::error_code(e.os_error, std::generic_category())));
    // The layer's own refusals name the path; the error names it once.
    constexpr std::string_view kNotRegular = "not a regular file";
    return std::unexpected(
        CliError::file_refused(path, e.message.ends_with(kNotRegular) ? kNotRegular : e.message));
  }
  if (file->too_long)
    return std::unexpected(
        CliError::file_refused(path, file_too_long(file->size, kMaxScriptBytes).message));
  std::string text(file->bytes.begin(), file->bytes.end());
  if (!utf8_is_valid(text))
    return std::unexpected(
        CliError::file_io(path, std::make_error_code(std::errc::illegal_byte_sequence)));
  return text;
}

std::string_view without_byte_order_marks(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  while (text.starts_with(kMark))
    text.remove_prefix(kMark.size());
  return text;
}

std::string_view json_kind_phrase(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "found null";
    case Json::value_t::boolean:
      return "found a boolean";
    case Json::value_t::string:
      return "found a string";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "found a number";
    default:
      break;
  }
  return "found something else";
}

// After the guard passed. An in-place save goes to the document as it was
// opened, so the engine sees its own file rather than another spelling of it
// and has nothing to ask.
template <class Args>
Done save_when_asked(Engine& engine, const DocumentChoice& choice, const Args& args) {
  if (!args.save) return {};
  return save_document_as(engine, args.in_place ? choice.file : *args.save, args.overwrite);
}

// A script's results printed as each step finishes, so a long script never
// holds them all: the bytes are those of the whole array printed pretty.
// Whatever happens, an opened array is closed, so what was printed stays
// JSON.
class StreamedArray {
 public:
  explicit StreamedArray(TextSink& out) : out_(out) {}
  StreamedArray(const StreamedArray&) = delete;
  StreamedArray& operator=(const StreamedArray&) = delete;
  ~StreamedArray() {
    if (opened_) print_ignoring_failure(out_, "\n]\n");
  }

  Done add(const Json& value) {
    auto text = pretty_json_line(value);
    if (!text) return std::unexpected(std::move(text.error()));
    std::string chunk = opened_ ? ",\n" : "[\n";
    opened_ = true;
    append_indented(chunk, *text);
    print_ignoring_failure(out_, chunk);
    return {};
  }

  // "[]" when nothing was added; the closing bracket otherwise.
  void finish() {
    print_ignoring_failure(out_, opened_ ? "\n]\n" : "[]\n");
    opened_ = false;
  }

 private:
  // Each line one level deeper, without the line's final line feed. JSON
  // text holds no raw line feed inside a string, so lines are members.
  static void append_indented(std::string& chunk, std::string_view text) {
    if (text.ends_with('\n')) text.remove_suffix(1);
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find('\n', start);
      chunk += "  ";
      chunk += text.substr(start, end - start);
      if (end == std::string_view::npos) return;
      chunk += '\n';
      start = end + 1;
    }
  }

  TextSink& out_;
  bool opened_ = false;
};

// The steps of an array script, each result printed as it comes.
Done run_steps(Engine& engine, const Json& steps, StreamedArray& results) {
  std::uint64_t n = 0;
  for (const Json& step : steps) {
    ++n;
    const auto cmd = step.is_object() ? step.find("cmd") : step.end();
    if (!step.is_object() || cmd == step.end() || !cmd->is_string()) {
      return std::unexpected(CliError::step_missing_cmd(n));
    }
    const auto given = step.find("params");
    const Json params = given != step.end() ? *given : Json::object();
    auto result = run_named_command(engine, cmd->get_ref<const std::string&>(), params);
    if (!result) return std::unexpected(CliError::script_step(n, std::move(result.error())));
    if (auto printed = results.add(*result); !printed) return printed;
  }
  return {};
}

}  // namespace

Done run_new(const NewArgs& args, TextSink& out) {
  Engine engine = engine_new(new_document());
  Json params = Json::object();
  if (args.width) params["width"] = *args.width;
  if (args.height) params["height"] = *args.height;
  if (args.fps) params["fps"] = json_f32(*args.fps);
  if (auto made = run_named_command(engine, cmd::file_new, params); !made) {
    return std::unexpected(std::move(made.error()));
  }
  auto path = path_to_text(args.output);
  if (!path) return std::unexpected(std::move(path.error()));
  Json save = Json::object();
  save["path"] = std::move(*path);
  auto saved = run_named_command(engine, cmd::file_save, save);
  if (!saved) return std::unexpected(std::move(saved.error()));
  return print_line(out, compact_json_line(*saved));
}

Done run_info(const InfoArgs& args, TextSink& out, TextSink& err) {
  auto engine = open_session(args.plugins.plugins, document_choice(args.document), err);
  if (!engine) return std::unexpected(std::move(engine.error()));
  return print_line(out, pretty_json_line(describe_document(*engine)));
}

Done run_commands(TextSink& out) {
  return print_line(out, pretty_json_line(command_table_json()));
}

Done run_exec(const ExecArgs& args, TextSink& out, TextSink& err) {
  const DocumentChoice choice = document_choice(DocumentArgs{args.file, args.sample});
  if (auto guard = guard_save(choice, args.save, args.in_place); !guard) return guard;
  auto engine = open_session(args.plugins.plugins, choice, err);
  if (!engine) return std::unexpected(std::move(engine.error()));
  auto result = run_named_command(*engine, args.command, args.params.value());
  if (!result) return std::unexpected(std::move(result.error()));
  if (auto saved = save_when_asked(*engine, choice, args); !saved) return saved;
  return print_line(out, compact_json_line(*result));
}

Done run_script(const RunArgs& args, TextSink& out, TextSink& err) {
  const DocumentChoice choice = document_choice(DocumentArgs{args.file, args.sample});
  if (auto guard = guard_save(choice, args.save, args.in_place); !guard) return guard;
  auto engine = open_session(args.plugins.plugins, choice, err);
  if (!engine) return std::unexpected(std::move(engine.error()));

  auto text = read_script_text(args.script);
  if (!text) return std::unexpected(std::move(text.error()));
  auto script = parse_json_text(without_byte_order_marks(*text));
  if (!script) {
    return std::unexpected(CliError::script_or_saved_command_json(args.script, script.error()));
  }

  if (script->is_object()) {
    // A saved command: the engine reads the file itself.
    auto path = path_to_text(args.script);
    if (!path) return std::unexpected(std::move(path.error()));
    Json params = Json::object();
    params["path"] = std::move(*path);
    auto result = run_named_command(*engine, cmd::macro_run, params);
    if (!result) return std::unexpected(std::move(result.error()));
    if (auto saved = save_when_asked(*engine, choice, args); !saved) return saved;
    return print_line(out, pretty_json_line(*result));
  }
  if (!script->is_array()) {
    return std::unexpected(CliError::script_json(args.script, json_kind_phrase(*script)));
  }
  StreamedArray results(out);
  if (auto ran = run_steps(*engine, *script, results); !ran) return ran;
  if (auto saved = save_when_asked(*engine, choice, args); !saved) return saved;
  results.finish();
  return {};
}

}  // namespace kestrova
