#include "cli/subcommands.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;

// The script straight from the disk, not through the engine's file layer:
// it is the person's own file, not the document's. Read to a bound, never
// sized from the file: a growing or endless file (a FIFO, /dev/zero) stops
// at the bound.
std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
        ::close(fd);
        return std::unexpected(std::make_error_code(std::errc::file_too_large));
      }
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    const std::error_code ec(errno, std::generic_category());
    ::close(fd);
    return std::unexpected(ec);
  }
  ::close(fd);
  if (!utf8_is_valid(text))
    return std::unexpected(std::make_error_code(std::errc::illegal_byte_sequence));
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
Done save_when_asked(Engine& engine, const DocumentChoice& choice,
                     const std::optional<std::filesystem::path>& save, bool in_place) {
  if (!save) return {};
  return save_document_as(engine, in_place ? choice.file : *save);
}

// The steps of an array script; the results in step order.
std::expected<Json, CliError> run_steps(Engine& engine, const Json& steps) {
  Json results = Json::array();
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
    results.push_back(std::move(*result));
  }
  return results;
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
  if (auto saved = save_when_asked(*engine, choice, args.save, args.in_place); !saved) return saved;
  return print_line(out, compact_json_line(*result));
}

Done run_script(const RunArgs& args, TextSink& out, TextSink& err) {
  const DocumentChoice choice = document_choice(DocumentArgs{args.file, args.sample});
  if (auto guard = guard_save(choice, args.save, args.in_place); !guard) return guard;
  auto engine = open_session(args.plugins.plugins, choice, err);
  if (!engine) return std::unexpected(std::move(engine.error()));

  auto text = read_text_file(args.script);
  if (!text) return std::unexpected(CliError::file_io(args.script, text.error()));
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
    if (auto saved = save_when_asked(*engine, choice, args.save, args.in_place); !saved)
      return saved;
    return print_line(out, pretty_json_line(*result));
  }
  if (!script->is_array()) {
    return std::unexpected(CliError::script_json(args.script, json_kind_phrase(*script)));
  }
  auto results = run_steps(*engine, *script);
  if (!results) return std::unexpected(std::move(results.error()));
  if (auto saved = save_when_asked(*engine, choice, args.save, args.in_place); !saved) return saved;
  return print_line(out, pretty_json_line(*results));
}

}  // namespace kestrova
