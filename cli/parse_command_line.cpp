#include "cli/parse_command_line.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/utf8.hpp"
#include "cli/bridge_address.hpp"
#include "cli/command_tree.hpp"
#include "cli/json_text.hpp"

namespace kestrova {
namespace {

template <typename T>
using Read = std::expected<T, ParseError>;

// Moves a successful reading into `field`; answers the fault otherwise.
template <typename T, typename Field>
std::optional<ParseError> store(Read<T> value, Field& field) {
  if (!value) return std::move(value.error());
  field = std::move(*value);
  return std::nullopt;
}

// Readers fail only when the declaration and the reading disagree; the
// message is the parser's raw missing-argument text.
ParseError not_provided(std::string_view id) {
  return ParseError{ParseErrorKind::missing_required_argument,
                    "the following required argument was not provided: " + std::string(id), false};
}

std::optional<std::filesystem::path> take_path(Matches& m, std::string_view id) {
  if (auto text = m.take_string(id)) return std::filesystem::path(std::move(*text));
  return std::nullopt;
}

Read<bool> read_bool(const Matches& m, std::string_view id) {
  if (const auto v = m.get_bool(id)) return *v;
  return std::unexpected(not_provided(id));
}

Read<std::filesystem::path> read_required_path(Matches& m, std::string_view id) {
  if (auto path = take_path(m, id)) return std::move(*path);
  return std::unexpected(not_provided(id));
}

// One reading serves `Document` and `OptionalDocument`.
Read<DocumentArgs> read_document(Matches& m) {
  DocumentArgs document;
  document.file = take_path(m, "file");
  if (auto e = store(read_bool(m, "sample"), document.sample))
    return std::unexpected(std::move(*e));
  return document;
}

Plugins read_plugins(Matches& m) {
  return Plugins{take_path(m, "plugins")};
}

Range read_range(const Matches& m) {
  return Range{m.get_u32("from"), m.get_u32("to"), m.get_f32("scale")};
}

Read<InfoArgs> read_info(Matches& m) {
  InfoArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  return args;
}

Read<FlaDumpArgs> read_fla_dump(Matches& m) {
  FlaDumpArgs args;
  if (auto e = store(read_required_path(m, "file"), args.file))
    return std::unexpected(std::move(*e));
  args.stream = m.take_string("stream");
  return args;
}

Read<RenderArgs> read_render(Matches& m) {
  RenderArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.frame = m.get_u32("frame");
  args.scale = m.get_f32("scale");
  args.plugins = read_plugins(m);
  return args;
}

Read<RenderSeqArgs> read_render_seq(Matches& m) {
  RenderSeqArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.range = read_range(m);
  args.plugins = read_plugins(m);
  return args;
}

Read<GifArgs> read_gif(Matches& m) {
  GifArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.range = read_range(m);
  if (auto e = store(read_bool(m, "overwrite"), args.overwrite))
    return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  return args;
}

Read<MotionArgs> read_motion(Matches& m) {
  MotionArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.range = read_range(m);
  args.loops = m.get_loop_count("loops");
  if (auto e = store(read_bool(m, "background"), args.background))
    return std::unexpected(std::move(*e));
  if (auto e = store(read_bool(m, "overwrite"), args.overwrite))
    return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  return args;
}

Read<ExportArgs> read_export(Matches& m) {
  ExportArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  auto format = m.take_string("format");
  if (!format) return std::unexpected(not_provided("format"));
  args.format = std::move(*format);
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.from = m.get_u32("from");
  args.to = m.get_u32("to");
  args.frame = m.get_u32("frame");
  args.options = m.take_json("options");
  if (auto e = store(read_bool(m, "overwrite"), args.overwrite))
    return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  return args;
}

Read<FormatsArgs> read_formats(Matches& m) {
  return FormatsArgs{read_plugins(m)};
}

// The shared half of run and exec; the fields that are not arguments are
// filled by the completion step.
template <typename Args>
Read<Args> read_script_args(Matches& m) {
  Args args;
  args.inputs = m.take_strings("inputs");
  if (auto e = store(read_bool(m, "sample"), args.sample)) return std::unexpected(std::move(*e));
  args.save = take_path(m, "save");
  if (auto e = store(read_bool(m, "in_place"), args.in_place))
    return std::unexpected(std::move(*e));
  if (auto e = store(read_bool(m, "overwrite"), args.overwrite))
    return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  return args;
}

Read<NewArgs> read_new(Matches& m) {
  NewArgs args;
  if (auto e = store(read_required_path(m, "output"), args.output))
    return std::unexpected(std::move(*e));
  args.width = m.get_u32("width");
  args.height = m.get_u32("height");
  args.fps = m.get_f32("fps");
  return args;
}

// Reads the `search` subcommand out of the matches of guide.
Read<SearchArgs> read_search(Matches& guide) {
  if (!guide.subcommand) {
    return std::unexpected(ParseError{ParseErrorKind::missing_subcommand,
                                      "a subcommand is required but one was not provided", false});
  }
  Matches& m = *guide.subcommand;
  SearchArgs args;
  args.words = m.take_strings("words");
  const auto limit = m.get_u32("limit");
  if (!limit) return std::unexpected(not_provided("limit"));
  args.limit = *limit;
  if (auto e = store(read_bool(m, "json"), args.json)) return std::unexpected(std::move(*e));
  return args;
}

Read<GuideArgs> read_guide(Matches& m) {
  GuideArgs args;
  args.output = take_path(m, "output");
  if (m.subcommand_name == "search") {
    auto search = read_search(m);
    if (!search) return std::unexpected(std::move(search.error()));
    args.search = std::move(*search);
  }
  return args;
}

Read<BenchArgs> read_bench(Matches& m) {
  BenchArgs args;
  args.layers = m.get_u32("layers");
  args.shapes = m.get_u32("shapes");
  args.frames = m.get_u32("frames");
  if (auto e = store(read_bool(m, "check"), args.check)) return std::unexpected(std::move(*e));
  args.stroke = m.get_u32("stroke");
  args.stroke_file = take_path(m, "stroke_file");
  return args;
}

std::vector<std::filesystem::path> take_paths(Matches& m, std::string_view id) {
  std::vector<std::filesystem::path> paths;
  for (std::string& text : m.take_strings(id))
    paths.emplace_back(std::move(text));
  return paths;
}

Read<ServeArgs> read_serve(Matches& m) {
  ServeArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  args.read_root = take_paths(m, "read_root");
  args.write_root = take_path(m, "write_root");
  return args;
}

Read<McpArgs> read_mcp(Matches& m) {
  McpArgs args;
  if (auto e = store(read_document(m), args.document)) return std::unexpected(std::move(*e));
  args.plugins = read_plugins(m);
  args.bridge = m.take_string("bridge");
  args.read_root = take_paths(m, "read_root");
  if (auto e = store(read_required_path(m, "write_root"), args.write_root))
    return std::unexpected(std::move(*e));
  return args;
}

template <SubcommandIndex I, typename T>
Read<Commands> as_command(Read<T> record) {
  if (!record) return std::unexpected(std::move(record.error()));
  return Commands(std::in_place_index<static_cast<std::size_t>(I)>, std::move(*record));
}

// --- completion of run, exec and mcp --------------------------------------

std::expected<void, ParseError> complete_run(RunArgs& args) {
  static constexpr std::string_view kNames[] = {"SCRIPT"};
  auto split = split_document_inputs("run", args.sample, args.inputs, kNames);
  if (!split) return std::unexpected(std::move(split.error()));
  args.file = std::move(split->file);
  args.script = std::filesystem::path(std::move(split->rest.front()));
  return {};
}

std::expected<void, ParseError> complete_exec(ExecArgs& args) {
  static constexpr std::string_view kNames[] = {"COMMAND", "[PARAMS]"};
  auto split = split_document_inputs("exec", args.sample, args.inputs, kNames);
  if (!split) return std::unexpected(std::move(split.error()));
  constexpr std::string_view kNotUnicode = "the command id and params must be valid Unicode";
  std::vector<std::string>& rest = split->rest;
  if (!utf8_is_valid(rest[0])) return std::unexpected(subcommand_usage_error("exec", kNotUnicode));
  if (rest.size() > 1) {
    if (!utf8_is_valid(rest[1]))
      return std::unexpected(subcommand_usage_error("exec", kNotUnicode));
    auto params = parse_json_text(rest[1]);
    if (!params) {
      return std::unexpected(
          subcommand_usage_error("exec", "the params are not JSON: " + params.error()));
    }
    args.params = OwnedJson(std::move(*params));
  } else {
    args.params = OwnedJson(Json::object());
  }
  args.file = std::move(split->file);
  args.command = std::move(rest[0]);
  return {};
}

std::expected<void, ParseError> complete_mcp(const McpArgs& args, const Matches& matches) {
  if (!args.bridge) return {};
  // Only a typed --plugins counts: a folder from KESTROVA_PLUGINS plays no
  // part in bridge mode.
  if (matches.source("plugins") == ValueSource::command_line) {
    return std::unexpected(subcommand_usage_error(
        "mcp", "--bridge acts on the open Kestrova window: it takes no --plugins"));
  }
  if (auto address = parse_bridge_address(*args.bridge); !address) {
    return std::unexpected(
        subcommand_usage_error("mcp", "--bridge " + *args.bridge + ": " + address.error()));
  }
  return {};
}

std::expected<void, ParseError> complete(Cli& cli, const Matches& matches) {
  switch (cli.index()) {
    case SubcommandIndex::run:
      return complete_run(std::get<static_cast<std::size_t>(SubcommandIndex::run)>(cli.command));
    case SubcommandIndex::exec:
      return complete_exec(std::get<static_cast<std::size_t>(SubcommandIndex::exec)>(cli.command));
    case SubcommandIndex::mcp:
      return complete_mcp(std::get<static_cast<std::size_t>(SubcommandIndex::mcp)>(cli.command),
                          *matches.subcommand);
    default:
      return {};
  }
}

}  // namespace

std::expected<Commands, ParseError> read_command(Matches& matches) {
  if (!matches.subcommand) {
    return std::unexpected(ParseError{ParseErrorKind::missing_subcommand,
                                      "a subcommand is required but one was not provided", false});
  }
  Matches& m = *matches.subcommand;
  const std::string& name = matches.subcommand_name;
  std::optional<SubcommandIndex> index;
  for (std::size_t i = 0; i < kSubcommandCount; ++i) {
    if (subcommand_name(static_cast<SubcommandIndex>(i)) == name)
      index = static_cast<SubcommandIndex>(i);
  }
  if (!index) {
    return std::unexpected(ParseError{ParseErrorKind::invalid_subcommand,
                                      "the subcommand '" + name + "' wasn't recognized", false});
  }
  using enum SubcommandIndex;
  switch (*index) {
    case info:
      return as_command<info>(read_info(m));
    case fla_dump:
      return as_command<fla_dump>(read_fla_dump(m));
    case render:
      return as_command<render>(read_render(m));
    case render_seq:
      return as_command<render_seq>(read_render_seq(m));
    case gif:
      return as_command<gif>(read_gif(m));
    case apng:
      return as_command<apng>(read_motion(m));
    case webp:
      return as_command<webp>(read_motion(m));
    case export_:
      return as_command<export_>(read_export(m));
    case formats:
      return as_command<formats>(read_formats(m));
    case commands:
      return Commands(std::in_place_index<static_cast<std::size_t>(commands)>);
    case run:
      return as_command<run>(read_script_args<RunArgs>(m));
    case exec:
      return as_command<exec>(read_script_args<ExecArgs>(m));
    case new_:
      return as_command<new_>(read_new(m));
    case guide:
      return as_command<guide>(read_guide(m));
    case bench:
      return as_command<bench>(read_bench(m));
    case serve:
      return as_command<serve>(read_serve(m));
    case mcp:
      return as_command<mcp>(read_mcp(m));
  }
  return std::unexpected(ParseError{ParseErrorKind::invalid_subcommand,
                                    "the subcommand '" + name + "' wasn't recognized", false});
}

ParseError subcommand_usage_error(std::string_view subcommand, std::string_view message) {
  CommandSpec root = build_command_tree();
  strip_blank_env_fallbacks(root);
  const CommandSpec* command = root.find_subcommand(subcommand);
  return command_error(command ? *command : root, ParseErrorKind::argument_conflict, message);
}

std::expected<DocumentInputs, ParseError> split_document_inputs(
    std::string_view subcommand, bool sample, std::span<const std::string> inputs,
    std::span<const std::string_view> names) {
  DocumentInputs out;
  std::span<const std::string> rest = inputs;
  if (!sample && !rest.empty()) {
    out.file = std::filesystem::path(rest.front());
    rest = rest.subspan(1);
  }
  const auto required = static_cast<std::size_t>(std::count_if(
      names.begin(), names.end(), [](std::string_view name) { return !name.starts_with('['); }));
  if (rest.size() < required || rest.size() > names.size()) {
    std::string message = "expected ";
    message += sample ? "--sample" : "<FILE>";
    for (const std::string_view name : names) {
      message += ' ';
      message += name;
    }
    return std::unexpected(subcommand_usage_error(subcommand, message));
  }
  out.rest.assign(rest.begin(), rest.end());
  return out;
}

std::expected<Cli, ParseError> parse_command_line(std::span<const std::string> args) {
  CommandSpec root = build_command_tree();
  strip_blank_env_fallbacks(root);
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  argv.emplace_back("kestrova-cli");
  argv.insert(argv.end(), args.begin(), args.end());
  auto matches = parse_arguments(root, argv);
  if (!matches) return std::unexpected(std::move(matches.error()));
  auto commands = read_command(*matches);
  if (!commands) return std::unexpected(std::move(commands.error()));
  Cli cli{std::move(*commands)};
  if (auto done = complete(cli, *matches); !done) return std::unexpected(std::move(done.error()));
  return cli;
}

}  // namespace kestrova
