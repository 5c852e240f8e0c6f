#include "cli/command_tree.hpp"

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

// Help texts that several commands share, word for word.
constexpr std::string_view kDocumentNote =
    "The document is an .kestrova file, an Animate document (.fla, .xfl) or `--sample`, a "
    "built-in sample.";
constexpr std::string_view kFrameNote =
    "Frame flags on the command line (--frame, --from, --to) are 1-based, as in the timeline. "
    "Frame numbers inside JSON params, scripts and command results are 0-based, as everywhere in "
    "the engine.";
constexpr std::string_view kRootsNote =
    "Commands read files only inside the read roots and write only inside the write root: links "
    "and `..` are followed first, and a refusal names the root. --automation-read-root may be "
    "given several times (docs/mcp.md).";
constexpr std::string_view kExitStatusNote =
    "Exit status:\n"
    "  0  success\n"
    "  1  a command failed\n"
    "  2  usage error\n"
    "\n"
    "A process ended by a signal exits 128 + the signal number (130 for Ctrl-C), as in the shell.";

constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

std::string joined(std::string_view first, std::string_view second) {
  std::string out(first);
  out += '\n';
  out += second;
  return out;
}

ArgSpec option(std::string id, std::string long_name, std::string value_name, std::string help,
               ValueKind kind) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.long_name = std::move(long_name);
  arg.value_names = {std::move(value_name)};
  arg.help = std::move(help);
  arg.kind = kind;
  return arg;
}

ArgSpec required_option(std::string id, std::string long_name, std::string value_name,
                        std::string help, ValueKind kind) {
  ArgSpec arg =
      option(std::move(id), std::move(long_name), std::move(value_name), std::move(help), kind);
  arg.required = true;
  return arg;
}

ArgSpec flag(std::string id, std::string long_name, std::string help) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.long_name = std::move(long_name);
  arg.help = std::move(help);
  arg.kind = ValueKind::flag;
  arg.min_values = 0;
  arg.max_values = 0;
  return arg;
}

// Absent is false, alone is true, a following word is read as yes or no.
ArgSpec yes_no_switch(std::string id, std::string long_name, std::string help) {
  ArgSpec arg =
      option(std::move(id), std::move(long_name), "yes|no", std::move(help), ValueKind::yes_no);
  arg.min_values = 0;
  arg.default_value = "no";
  arg.missing_value = "yes";
  return arg;
}

ArgSpec ranged(std::string id, std::string long_name, std::string value_name, std::string help,
               std::uint32_t low, std::uint32_t high) {
  ArgSpec arg = option(std::move(id), std::move(long_name), std::move(value_name), std::move(help),
                       ValueKind::ranged);
  arg.low = low;
  arg.high = high;
  return arg;
}

ArgSpec positional(std::string id, std::vector<std::string> value_names, std::string help,
                   ValueKind kind, std::size_t max_values, bool required) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.value_names = std::move(value_names);
  arg.help = std::move(help);
  arg.kind = kind;
  arg.min_values = required ? 1 : 0;
  arg.max_values = max_values;
  arg.required = required;
  return arg;
}

// --- shared groups --------------------------------------------------------

// `Document` (FILE required unless --sample) or `OptionalDocument`.
void add_document(CommandSpec& command, bool file_required) {
  ArgSpec file = positional("file", {"FILE"}, "The document", ValueKind::path, 1, file_required);
  if (file_required) file.required_unless = {"sample"};
  command.args.push_back(std::move(file));
  ArgSpec sample = flag("sample", "sample", "Use the built-in sample instead of a file");
  sample.conflicts_with = {"file"};
  command.args.push_back(std::move(sample));
}

void add_plugins(CommandSpec& command) {
  ArgSpec plugins = option("plugins", "plugins", "FOLDER",
                           "Load the WebAssembly plug-ins in a folder first", ValueKind::folder);
  plugins.env = "KESTROVA_PLUGINS";
  command.args.push_back(std::move(plugins));
}

void add_range(CommandSpec& command) {
  command.args.push_back(
      option("from", "from", "N", "First frame, counting from 1", ValueKind::frame_number));
  command.args.push_back(
      option("to", "to", "N", "Last frame, counting from 1", ValueKind::frame_number));
  command.args.push_back(option("scale", "scale", "S", "Scale of the stage, 1 for its own size",
                                ValueKind::finite_number));
}

// --- records --------------------------------------------------------------

void add_info_args(CommandSpec& command) {
  add_document(command, true);
  add_plugins(command);
}

void add_fla_dump_args(CommandSpec& command) {
  command.args.push_back(
      positional("file", {"FILE"}, "A legacy .fla file", ValueKind::path, 1, true));
  command.args.push_back(
      option("stream", "stream", "NAME", "Only this stream's tags", ValueKind::text));
}

void add_render_args(CommandSpec& command) {
  add_document(command, true);
  command.args.push_back(
      required_option("output", "out", "FRAME.PNG", "The PNG file to write", ValueKind::path));
  command.args.push_back(option("frame", "frame", "N",
                                "The frame, counting from 1 (the first one without it)",
                                ValueKind::frame_number));
  command.args.push_back(option("scale", "scale", "S", "Scale of the stage, 1 for its own size",
                                ValueKind::finite_number));
  add_plugins(command);
}

void add_render_seq_args(CommandSpec& command) {
  add_document(command, true);
  command.args.push_back(required_option("output", "out-dir", "DIR",
                                         "The folder to write frame_00001.png, ... into",
                                         ValueKind::path));
  add_range(command);
  add_plugins(command);
}

constexpr const char* kOverwriteHelp =
    "Replace the file if it exists (`--overwrite yes` still works)";

void add_gif_args(CommandSpec& command) {
  add_document(command, true);
  command.args.push_back(
      required_option("output", "out", "ANIM.GIF", "The GIF file to write", ValueKind::path));
  add_range(command);
  command.args.push_back(yes_no_switch("overwrite", "overwrite", kOverwriteHelp));
  add_plugins(command);
}

void add_motion_args(CommandSpec& command) {
  add_document(command, true);
  command.args.push_back(required_option("output", "out", "ANIM",
                                         "The file to write (.png for apng, .webp for webp)",
                                         ValueKind::path));
  add_range(command);
  command.args.push_back(option("loops", "loop", "forever|N",
                                "How many times it plays: forever, or a number",
                                ValueKind::loop_count));
  command.args.push_back(yes_no_switch(
      "background", "background", "Paint the stage background instead of leaving it transparent"));
  command.args.push_back(yes_no_switch("overwrite", "overwrite", kOverwriteHelp));
  add_plugins(command);
}

void add_export_args(CommandSpec& command) {
  add_document(command, true);
  command.args.push_back(required_option("format", "format", "ID",
                                         "The format id (`formats` lists them)", ValueKind::text));
  command.args.push_back(required_option(
      "output", "out", "PATH", "The file to write, or the folder for a sequence", ValueKind::path));
  ArgSpec from =
      option("from", "from", "N", "First frame, counting from 1", ValueKind::frame_number);
  from.conflicts_with = {"frame"};
  command.args.push_back(std::move(from));
  ArgSpec to = option("to", "to", "N", "Last frame, counting from 1", ValueKind::frame_number);
  to.conflicts_with = {"frame"};
  command.args.push_back(std::move(to));
  command.args.push_back(option("frame", "frame", "N", "The frame of png and svg, counting from 1",
                                ValueKind::frame_number));
  command.args.push_back(option("options", "options", "JSON",
                                "Extra parameters of the format, as a JSON object",
                                ValueKind::json_value));
  command.args.push_back(yes_no_switch("overwrite", "overwrite", kOverwriteHelp));
  add_plugins(command);
}

// run and exec: the positional list, then --sample, --save, --in-place,
// --overwrite.
void add_script_args(CommandSpec& command, std::vector<std::string> value_names,
                     std::string inputs_help) {
  const std::size_t max_values = value_names.size();
  command.args.push_back(positional("inputs", std::move(value_names), std::move(inputs_help),
                                    ValueKind::native, max_values, true));
  command.args.push_back(flag("sample", "sample", "Use the built-in sample instead of a file"));
  command.args.push_back(option("save", "save", "OUT.KESTROVA",
                                "Save the document afterwards, to this file", ValueKind::path));
  ArgSpec in_place =
      flag("in_place", "in-place", "Let --save replace the document that was opened");
  in_place.requires_ids = {"save"};
  command.args.push_back(std::move(in_place));
  ArgSpec overwrite = yes_no_switch("overwrite", "overwrite", kOverwriteHelp);
  overwrite.requires_ids = {"save"};
  command.args.push_back(std::move(overwrite));
  add_plugins(command);
}

void add_new_args(CommandSpec& command) {
  command.args.push_back(
      required_option("output", "out", "FILE.KESTROVA", "The document to write", ValueKind::path));
  command.args.push_back(ranged("width", "width", "W", "Stage width in pixels", 0, kU32Max));
  command.args.push_back(ranged("height", "height", "H", "Stage height in pixels", 0, kU32Max));
  command.args.push_back(option("fps", "fps", "F", "Frames per second", ValueKind::finite_number));
}

CommandSpec search_command() {
  CommandSpec search;
  search.name = "search";
  search.about =
      "Search the user guide: chapter, heading, page and a passage for each result, best first";
  search.args.push_back(
      positional("words", {"WORDS"}, "What to look for", ValueKind::text, kUnlimited, true));
  ArgSpec limit = ranged("limit", "limit", "N", "The most results", 1, 100);
  limit.default_value = "10";
  search.args.push_back(std::move(limit));
  search.args.push_back(yes_no_switch("json", "json", "Print the results as JSON"));
  return search;
}

void add_guide_args(CommandSpec& command) {
  command.args.push_back(required_option("output", "out", "FOLDER",
                                         "The folder to write the pages to (open index.html)",
                                         ValueKind::path));
  command.subcommands.push_back(search_command());
}

void add_bench_args(CommandSpec& command) {
  // Three modes: the stress document (any of the counts), the stroke probe
  // (one of --stroke, --stroke-file) and the budget check (alone).
  const auto count = [](std::string id, std::string help) {
    ArgSpec arg = ranged(id, id, "N", std::move(help), 0, kU32Max);
    arg.conflicts_with = {"stroke", "stroke_file", "check"};
    return arg;
  };
  command.args.push_back(count("layers", "Layers of the stress document"));
  command.args.push_back(count("shapes", "Shapes in each layer"));
  command.args.push_back(count("frames", "Frames of the stress document"));
  ArgSpec check = yes_no_switch("check", "check",
                                "Compare the default scenario with the budgets in "
                                "docs/performance.md; fails when one is missed");
  check.conflicts_with = {"layers", "shapes", "frames", "stroke", "stroke_file"};
  command.args.push_back(std::move(check));
  ArgSpec stroke = option("stroke", "stroke", "SAMPLES",
                          "One long Brush stroke of this many samples: painting it, picking it, "
                          "moving it and the merge when it is deselected (ADR 0129)",
                          ValueKind::sample_count);
  stroke.min_values = 0;
  stroke.missing_value = "yes";
  stroke.conflicts_with = {"stroke_file", "layers", "shapes", "frames", "check"};
  command.args.push_back(std::move(stroke));
  ArgSpec stroke_file = option("stroke_file", "stroke-file", "FILE.KESTROVA",
                               "The same steps on a document's own artwork", ValueKind::path);
  stroke_file.conflicts_with = {"stroke", "layers", "shapes", "frames", "check"};
  command.args.push_back(std::move(stroke_file));
}

void add_serve_args(CommandSpec& command) {
  add_document(command, false);
  add_plugins(command);
  ArgSpec read_root =
      option("read_root", "automation-read-root", "FOLDER",
             "A folder commands may read from (repeatable); needs --automation-write-root",
             ValueKind::folder);
  read_root.repeatable = true;
  read_root.requires_ids = {"write_root"};
  command.args.push_back(std::move(read_root));
  ArgSpec write_root = option("write_root", "automation-write-root", "FOLDER",
                              "The one folder commands may write to; needs --automation-read-root",
                              ValueKind::folder);
  write_root.requires_ids = {"read_root"};
  command.args.push_back(std::move(write_root));
}

void add_mcp_args(CommandSpec& command) {
  add_document(command, false);
  add_plugins(command);
  ArgSpec bridge =
      option("bridge", "bridge", "PORT",
             "Act live on the Kestrova window listening on this port (or host:port), not on a file",
             ValueKind::text);
  bridge.conflicts_with = {"file", "sample"};
  command.args.push_back(std::move(bridge));
  ArgSpec read_root = required_option(
      "read_root", "automation-read-root", "FOLDER",
      "A folder the assistant's commands may read from (repeatable)", ValueKind::folder);
  read_root.repeatable = true;
  command.args.push_back(std::move(read_root));
  command.args.push_back(required_option(
      "write_root", "automation-write-root", "FOLDER",
      "The one folder the assistant's commands may write to (it may be a read root too)",
      ValueKind::folder));
}

// --- the subcommand table -------------------------------------------------

struct Row {
  const char* name;
  void (*add_args)(CommandSpec&);
  std::string about;
  std::string long_about_paragraph;  // empty: none
  std::string after_help;
};

void add_formats_args(CommandSpec& command) {
  add_plugins(command);
}
void add_no_args(CommandSpec&) {}
void add_run_args(CommandSpec& command) {
  add_script_args(command, {"FILE", "SCRIPT"},
                  "FILE and the script, or only the script with --sample");
}
void add_exec_args(CommandSpec& command) {
  add_script_args(command, {"FILE", "COMMAND", "PARAMS"},
                  "FILE, the command id and its JSON params; with --sample, the id and the params");
}

std::vector<Row> subcommand_rows() {
  const std::string document_frame = joined(kDocumentNote, kFrameNote);
  const std::string document_roots = joined(kDocumentNote, kRootsNote);
  return {
      {"info", add_info_args, "Print a document's state as JSON", "", std::string(kDocumentNote)},
      {"fla-dump", add_fla_dump_args,
       "List the streams and CPic* record tags of a legacy Flash 8-CS4 .fla file as JSON", "", ""},
      {"render", add_render_args, "Render one frame to a PNG file", "", document_frame},
      {"render-seq", add_render_seq_args, "Render a frame range to numbered PNG files in a folder",
       "", document_frame},
      {"gif", add_gif_args, "Write an animated GIF", "", document_frame},
      {"apng", add_motion_args, "Write an animated PNG, in full colour with real transparency", "",
       document_frame},
      {"webp", add_motion_args,
       "Write an animated WebP (lossless), in full colour with real transparency", "",
       document_frame},
      {"export", add_export_args, "Export in any format: a built-in one or an exporter plug-in",
       "The built-in formats are gif, apng, webp, lottie, html, video, svg, png, png-sequence, "
       "svg-sequence and sprite-sheet; exporter plug-ins are named by id and need --plugins. "
       "`formats` lists them all. --options are the plug-in's options, or a built-in's extra "
       "params, as a JSON object.",
       document_frame},
      {"formats", add_formats_args, "List every export format, plug-ins included, as JSON", "", ""},
      {"commands", add_no_args, "List every command with its parameters, as JSON", "", ""},
      {"run", add_run_args,
       "Run a script on a document: a JSON array of {cmd, params}, or a saved command",
       "The steps are one undo step, and nothing changes if one fails. With FILE, the document is "
       "FILE; with --sample, the first argument is the script.",
       std::string(kDocumentNote)},
      {"exec", add_exec_args, "Run one command on a document and print its result",
       "With FILE, the arguments are FILE, the command id and its JSON params; with --sample, the "
       "command id and its JSON params.",
       std::string(kDocumentNote)},
      {"new", add_new_args, "Create an empty document", "", ""},
      {"guide", add_guide_args, "Write the user guide as HTML pages, or search it", "", ""},
      {"bench", add_bench_args,
       "Performance probe on a generated stress document (measure with an optimised release "
       "build)",
       "", ""},
      {"serve", add_serve_args, "Serve JSON-lines requests on stdin and stdout",
       "One request per line, for example "
       "{\"id\":1,\"cmd\":\"draw.rect\",\"params\":{\"x\":10,\"y\":10,\"w\":50,\"h\":50}}.",
       document_roots},
      {"mcp", add_mcp_args,
       "Serve the Model Context Protocol on stdin and stdout, for AI assistants (docs/mcp.md)",
       "Both roots are required: an assistant's commands read files only inside the read roots "
       "and write only inside the write root. With --bridge, the same tools act live on the "
       "Kestrova window started with `kestrova --control <port>` (docs/control-protocol.md); the "
       "window applies the roots to this assistant's commands.",
       document_roots},
  };
}

}  // namespace

CommandSpec build_command_tree() {
  CommandSpec root;
  root.name = "kestrova-cli";
  for (Row& row : subcommand_rows()) {
    CommandSpec sub;
    sub.name = row.name;
    row.add_args(sub);
    sub.about = std::move(row.about);
    if (!row.long_about_paragraph.empty())
      sub.long_about = sub.about + "\n\n" + row.long_about_paragraph;
    sub.after_help = std::move(row.after_help);
    root.subcommands.push_back(std::move(sub));
  }
  CommandSpec& run = *root.find_subcommand("run");
  run.usage_override = {"kestrova-cli run [OPTIONS] <FILE> <SCRIPT>",
                        "kestrova-cli run [OPTIONS] --sample <SCRIPT>"};
  CommandSpec& exec = *root.find_subcommand("exec");
  exec.usage_override = {"kestrova-cli exec [OPTIONS] <FILE> <COMMAND> [PARAMS]",
                         "kestrova-cli exec [OPTIONS] --sample <COMMAND> [PARAMS]"};
  // A search needs no --out, and once guide has its own argument, `search`
  // is no longer a subcommand but an unexpected word.
  CommandSpec& guide = *root.find_subcommand("guide");
  guide.subcommand_negates_reqs = true;
  guide.args_conflicts_with_subcommands = true;

  root.subcommand_required = true;
  root.help_on_no_args = true;
  root.about =
      "Kestrova without a window: headless animation engine, MCP server and the app's "
      "control channel";
  root.version = std::string(kCliVersion);
  root.after_help = std::string(kExitStatusNote);
  root.after_long_help = std::string(kFrameNote) + "\n\n" + std::string(kExitStatusNote);
  complete_command_tree(root);
  return root;
}

void strip_blank_env_fallbacks(CommandSpec& command) {
  for (ArgSpec& arg : command.args) {
    if (!arg.env) continue;
    const char* value = std::getenv(arg.env->c_str());
    if (!value || !utf8_is_valid(value)) continue;
    if (trim_unicode_space(value).empty()) arg.env.reset();
  }
  for (CommandSpec& sub : command.subcommands)
    strip_blank_env_fallbacks(sub);
}

}  // namespace kestrova
