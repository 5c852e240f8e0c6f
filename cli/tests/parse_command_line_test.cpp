#include "cli/parse_command_line.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_run.hpp"
#include "cli/text_sink.hpp"

namespace kestrova {
namespace {

template <SubcommandIndex I>
const auto& record(const Cli& cli) {
  return std::get<static_cast<std::size_t>(I)>(cli.command);
}

using Path = std::filesystem::path;
using enum SubcommandIndex;

// Refused command lines end with status 2, "error: ..." on standard error
// and nothing on standard output; accepted ones yield a record.
constexpr int kAccepted = -1;

struct Case {
  std::vector<std::string> args;
  int status;            // 2 refused, or kAccepted
  std::string fragment;  // in standard error when refused
  std::function<void(const Cli&)> check = nullptr;
  const char* plugins_env = nullptr;  // KESTROVA_PLUGINS for this case; unset when null
};

const std::vector<std::string> kRoots = {"--automation-read-root", "r", "--automation-write-root",
                                         "w"};

std::vector<std::string> mcp_with_roots(std::vector<std::string> args) {
  args.insert(args.begin(), "mcp");
  args.insert(args.end(), kRoots.begin(), kRoots.end());
  return args;
}

std::string not_a_port(const std::string& text) {
  return "'" + text + "' is not a port: use a number from 1 to 65535, such as 9878";
}

std::vector<Case> cases() {
  const std::string remote_only =
      "--bridge connects to this computer only: give a port, or 127.0.0.1:<port> (not ";
  return {
      // No arguments at all: the root help on standard error.
      {{}, 2, "Usage: kestrova-cli [OPTIONS] <COMMAND>"},
      {{"info", "--sample", "--bogus"}, 2, "error: unexpected argument '--bogus' found"},
      {{"rend"}, 2, "error: unrecognized subcommand 'rend'"},
      {{"Render"}, 2, "error: unrecognized subcommand 'Render'"},
      {{"--"}, 2, "requires a subcommand but one was not provided"},
      {{"--screenshot=x"}, 2, "error: unexpected argument '--screenshot=x' found"},

      // Text that is not UTF-8 where text is wanted; paths pass.
      {{"info", "--sample", "--plugins", "pl\xff"}, 2, "invalid UTF-8 was detected"},
      {{"export", "--sample", "--format", "p\xffng", "--out", "a"},
       2,
       "invalid UTF-8 was detected"},
      {{"guide", "search", "on\xc3"}, 2, "invalid UTF-8 was detected"},
      {{"fla-dump", "a.fla", "--stream", "\xfe"}, 2, "invalid UTF-8 was detected"},
      {{"\xff"}, 2, "invalid UTF-8 was detected"},
      {{"exec", "--sample", "draw\xff"}, 2, "the command id and params must be valid Unicode"},
      {{"exec", "d.kestrova", "draw.rect", "{\"a\":\"\xff\"}"},
       2,
       "the command id and params must be valid Unicode"},
      {{"render", "d\xff.kestrova", "--out", "o\xff.png"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<render>(cli).document.file, Path("d\xff.kestrova"));
         EXPECT_EQ(record<render>(cli).output, Path("o\xff.png"));
       }},
      {{"exec", "\xff.kestrova", "file.save"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<exec>(cli).file, Path("\xff.kestrova")); }},

      // An option given twice.
      {{"render", "--sample", "--out", "a.png", "--out", "b.png"},
       2,
       "error: the argument '--out <FRAME.PNG>' cannot be used multiple times"},
      {{"info", "--sample", "--sample"},
       2,
       "the argument '--sample' cannot be used multiple times"},
      {{"serve", "--automation-write-root", "w", "--automation-write-root", "v",
        "--automation-read-root", "r"},
       2,
       "the argument '--automation-write-root <FOLDER>' cannot be used multiple times"},
      {mcp_with_roots({"--bridge", "1", "--bridge", "2"}), 2,
       "the argument '--bridge <PORT>' cannot be used multiple times"},
      {{"info", "a.kestrova", "b.kestrova"}, 2, "unexpected argument 'b.kestrova' found"},

      // Conflicting options.
      {{"export", "--sample", "--format", "png", "--out", "a.png", "--from", "1", "--frame", "2"},
       2,
       "error: the argument '--frame <N>' cannot be used with '--from <N>'"},
      {{"export", "--sample", "--format", "png", "--out", "a.png", "--frame", "2", "--to", "3"},
       2,
       "the argument '--to <N>' cannot be used with '--frame <N>'"},
      {{"bench", "--check", "no", "--layers", "3"},
       2,
       "the argument '--layers <N>' cannot be used with '--check [<yes|no>]'"},
      {{"bench", "--layers", "1", "--stroke"}, 2, "cannot be used with '--layers <N>'"},
      {{"bench", "--stroke", "--stroke-file", "s.kestrova"},
       2,
       "the argument '--stroke-file <FILE.KESTROVA>' cannot be used with '--stroke [<SAMPLES>]'"},
      {{"info", "doc.kestrova", "--sample"},
       2,
       "the argument '--sample' cannot be used with '<FILE>'"},
      {mcp_with_roots({"--bridge", "9878", "doc.kestrova"}), 2,
       "cannot be used with '--bridge <PORT>'"},
      {mcp_with_roots({"--sample", "--bridge", "9878"}), 2,
       "the argument '--bridge <PORT>' cannot be used with '--sample'"},

      // Missing arguments and partners.
      {{"info"}, 2, "the following required arguments were not provided:\n  <FILE>"},
      {{"render", "--sample"}, 2, "not provided:\n  --out <FRAME.PNG>"},
      {{"export", "--sample"}, 2, "not provided:\n  --format <ID>\n  --out <PATH>"},
      {{"serve", "--automation-read-root", "r"}, 2, "not provided:\n  --automation-write-root"},
      {{"serve", "--automation-write-root", "w"}, 2, "not provided:\n  --automation-read-root"},
      {{"mcp"}, 2, "--automation-read-root <FOLDER>\n  --automation-write-root <FOLDER>"},
      {{"new", "--width", "800"}, 2, "not provided:\n  --out <FILE.KESTROVA>"},
      {{"guide"}, 2, "not provided:\n  --out <FOLDER>"},
      {{"guide", "search"}, 2, "not provided:\n  <WORDS>..."},
      {{"guide", "--out", "site", "search", "onion"}, 2, "unexpected argument 'search' found"},
      {{"run", "a.kestrova", "s.json", "--in-place"}, 2, "not provided:\n  --save <OUT.KESTROVA>"},
      {{"run"},
       2,
       "Usage: kestrova-cli run [OPTIONS] <FILE> <SCRIPT>\n"
       "       kestrova-cli run [OPTIONS] --sample <SCRIPT>"},

      // Frame numbers.
      {{"render", "--sample", "--out", "a.png", "--frame", "0"},
       2,
       "error: invalid value '0' for '--frame <N>': frames count from 1; the first frame is 1"},
      {{"render", "--sample", "--out", "a.png", "--frame", "+0"},
       2,
       "frames count from 1; the first frame is 1"},
      {{"render", "--sample", "--out", "a.png", "--frame", "4294967296"},
       2,
       "a whole number from 1, not '4294967296'"},
      {{"render", "--sample", "--out", "a.png", "--frame=-1"},
       2,
       "a whole number from 1, not '-1'"},
      {{"render", "--sample", "--out", "a.png", "--frame", "-1"},
       2,
       "a value is required for '--frame <N>' but none was supplied"},
      {{"render", "--sample", "--out", "a.png", "--frame", ".5"},
       2,
       "a whole number from 1, not '.5'"},
      {{"gif", "--sample", "--out", "a.gif", "--from", "0"},
       2,
       "invalid value '0' for '--from <N>': frames count from 1"},
      {{"render", "--sample", "--out", "a.png", "--frame", "+3"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<render>(cli).frame, 3u); }},
      {{"render", "--sample", "--out", "a.png", "--frame", "4294967295"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<render>(cli).frame, 4294967295u); }},

      // Scales and frame rates.
      {{"render", "--sample", "--out", "a.png", "--scale", "1e39"},
       2,
       "invalid value '1e39' for '--scale <S>': a finite number"},
      {{"render", "--sample", "--out", "a.png", "--scale", "nan"}, 2, "a finite number"},
      {{"new", "--out", "a.kestrova", "--fps", "inf"},
       2,
       "invalid value 'inf' for '--fps <F>': a finite number"},
      {{"render", "--sample", "--out", "a.png", "--scale", " 1"}, 2, "a number, not ' 1'"},
      {{"render", "--sample", "--out", "a.png", "--scale", "-0.5"},
       2,
       "a value is required for '--scale <S>'"},
      {{"render", "--sample", "--out", "a.png", "--scale", ".5"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<render>(cli).scale, 0.5f);
         EXPECT_EQ(record<render>(cli).frame, std::nullopt);
       }},
      {{"render-seq", "--sample", "--out-dir", "frames", "--scale=-0.5", "--from", "5", "--to",
        "2"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const RenderSeqArgs& args = record<render_seq>(cli);
         EXPECT_EQ(args.output, Path("frames"));
         EXPECT_EQ(args.range.scale, -0.5f);
         EXPECT_EQ(args.range.from, 5u);
         EXPECT_EQ(args.range.to, 2u);
       }},

      // Whole numbers with bounds.
      {{"guide", "search", "onion", "--limit", "0"},
       2,
       "invalid value '0' for '--limit <N>': 0 is not in 1..=100"},
      {{"guide", "search", "onion", "--limit", "101"}, 2, "101 is not in 1..=100"},
      {{"guide", "search", "onion", "--limit", "x"}, 2, "invalid digit found in string"},
      {{"new", "--out", "a.kestrova", "--width=-5"}, 2, "-5 is not in 0..=4294967295"},
      {{"new", "--out", "a.kestrova", "--height", "2.5"}, 2, "invalid digit found in string"},
      {{"new", "--out", "a.kestrova", "--width", "4294967296"},
       2,
       "4294967296 is not in 0..=4294967295"},
      {{"new", "--out", "a.kestrova", "--width", "12345678901234567890"},
       2,
       "number too large to fit in target type"},
      {{"new", "--out", "a.kestrova", "--width", "800", "--fps", "12.5"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const NewArgs& args = record<new_>(cli);
         EXPECT_EQ(args.output, Path("a.kestrova"));
         EXPECT_EQ(args.width, 800u);
         EXPECT_EQ(args.height, std::nullopt);
         EXPECT_EQ(args.fps, 12.5f);
       }},
      {{"new", "--out", ""}, 2, "a value is required for '--out <FILE.KESTROVA>'"},

      // Yes/no switches: a bare switch takes the next word that is not an option.
      {{"gif", "--out", "a.gif", "--overwrite", "doc.kestrova"},
       2,
       "invalid value 'doc.kestrova' for '--overwrite [<yes|no>]': value was not a boolean"},
      {{"apng", "--sample", "--out", "a.png", "--background", "maybe"},
       2,
       "value was not a boolean"},
      {{"gif", "--sample", "--out", "a.gif", "--overwrite"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_TRUE(record<gif>(cli).overwrite); }},
      {{"gif", "--sample", "--overwrite", "--out", "a.gif"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_TRUE(record<gif>(cli).overwrite); }},
      {{"gif", "--sample", "--out", "a.gif", "--overwrite", "off"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_FALSE(record<gif>(cli).overwrite); }},
      {{"export", "--sample", "--format", "svg", "--out", "a.svg", "--overwrite=YES"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_TRUE(record<export_>(cli).overwrite); }},
      {{"info", "--sample=yes"}, 2, "unexpected value 'yes' for '--sample' found"},

      // Loop counts.
      {{"apng", "--sample", "--out", "a.png", "--loop", "Forever"},
       2,
       "forever, or how many times it plays, not 'Forever'"},
      {{"webp", "--sample", "--out", "a.webp"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const MotionArgs& args = record<webp>(cli);
         EXPECT_EQ(args.loops, std::nullopt);
         EXPECT_FALSE(args.background);
         EXPECT_FALSE(args.overwrite);
         EXPECT_EQ(args.range.from, std::nullopt);
       }},
      {{"apng", "--sample", "--out", "a.png", "--loop", "forever", "--background"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const MotionArgs& args = record<apng>(cli);
         ASSERT_TRUE(args.loops.has_value());
         EXPECT_EQ(*args.loops, std::nullopt);  // forever
         EXPECT_TRUE(args.background);
       }},
      {{"apng", "d.kestrova", "--out", "a.png", "--loop", "0"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const MotionArgs& args = record<apng>(cli);
         EXPECT_EQ(args.loops, LoopCount(0));
         EXPECT_EQ(args.document.file, Path("d.kestrova"));
       }},

      // Sample counts and the benchmark's modes.
      {{"bench", "--stroke=-3"}, 2, "a number of samples (or yes)"},
      {{"bench", "--stroke", "YES"}, 2, "a number of samples (or yes)"},
      {{"bench", "--stroke", "4294967296"}, 2, "a number of samples (or yes)"},
      {{"bench"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const BenchArgs& args = record<bench>(cli);
         EXPECT_EQ(args.layers, std::nullopt);
         EXPECT_FALSE(args.check);
         EXPECT_EQ(args.stroke, std::nullopt);
         EXPECT_EQ(args.stroke_file, std::nullopt);
       }},
      {{"bench", "--stroke"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<bench>(cli).stroke, 6000u); }},
      {{"bench", "--stroke", "+250"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<bench>(cli).stroke, 250u); }},
      {{"bench", "--layers", "1", "--shapes", "2", "--frames", "3"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const BenchArgs& args = record<bench>(cli);
         EXPECT_EQ(args.layers, 1u);
         EXPECT_EQ(args.shapes, 2u);
         EXPECT_EQ(args.frames, 3u);
       }},
      {{"bench", "--check"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_TRUE(record<bench>(cli).check); }},

      // Folders and the plug-ins fallback.
      {{"info", "--sample", "--plugins", " "},
       2,
       "invalid value ' ' for '--plugins <FOLDER>': needs a folder"},
      {{"serve", "--automation-read-root", "\t", "--automation-write-root", "w"},
       2,
       "needs a folder"},
      {{"info", "--sample", "--plugins", " pl "},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<info>(cli).plugins.plugins, Path(" pl ")); }},
      {{"info", "--sample"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<info>(cli).plugins.plugins, Path("/env/plugins"));
         EXPECT_EQ(record<info>(cli).document.file, std::nullopt);
         EXPECT_TRUE(record<info>(cli).document.sample);
       },
       "/env/plugins"},
      {{"formats", "--plugins", "typed"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<formats>(cli).plugins.plugins, Path("typed")); },
       "/env/plugins"},
      {{"formats"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<formats>(cli).plugins.plugins, std::nullopt); },
       " \t "},
      {{"formats"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<formats>(cli).plugins.plugins, std::nullopt); },
       ""},
      {{"formats"}, 2, "invalid UTF-8 was detected", nullptr, "pl\xff"},

      // run and exec: the positional split and the params.
      {{"run", "a.kestrova"}, 2, "error: expected <FILE> SCRIPT\n\nUsage: kestrova-cli run"},
      {{"run", "--sample", "a.json", "b.json"}, 2, "error: expected --sample SCRIPT"},
      {{"run", "a", "b", "c"}, 2, "unexpected argument 'c' found"},
      {{"exec", "a.kestrova"}, 2, "error: expected <FILE> COMMAND [PARAMS]"},
      {{"exec", "--sample", "a", "{}", "c"}, 2, "error: expected --sample COMMAND [PARAMS]"},
      {{"exec", "--sample", "draw.rect", "{"},
       2,
       "error: the params are not JSON: syntax error while parsing object key"},
      {{"exec", "--sample", "timeline.goto", "-5"}, 2, "unexpected argument '-5' found"},
      {{"run", "--sample", "s.json", "--save", "o.kestrova", "--in-place"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const RunArgs& args = record<run>(cli);
         EXPECT_EQ(args.file, std::nullopt);
         EXPECT_EQ(args.script, Path("s.json"));
         EXPECT_EQ(args.save, Path("o.kestrova"));
         EXPECT_TRUE(args.in_place);
         EXPECT_TRUE(args.sample);
       }},
      {{"run", "d.kestrova", "s.json"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const RunArgs& args = record<run>(cli);
         EXPECT_EQ(args.file, Path("d.kestrova"));
         EXPECT_EQ(args.script, Path("s.json"));
         EXPECT_EQ(args.inputs, (std::vector<std::string>{"d.kestrova", "s.json"}));
         EXPECT_FALSE(args.in_place);
       }},
      {{"exec", "d.kestrova", "file.save"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const ExecArgs& args = record<exec>(cli);
         EXPECT_EQ(args.file, Path("d.kestrova"));
         EXPECT_EQ(args.command, "file.save");
         EXPECT_EQ(args.params.value(), Json::object());
       }},
      {{"exec", "--sample", "draw.rect", " [1, 2] "},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<exec>(cli).params.value(), Json::array({1, 2}));
         EXPECT_EQ(record<exec>(cli).file, std::nullopt);
       }},
      {{"exec", "--sample", "x", "--", "-5"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(record<exec>(cli).params.value(), Json(-5)); }},

      // export's record.
      {{"export", "d.kestrova", "--format", "png", "--out", "o.png"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const ExportArgs& args = record<export_>(cli);
         EXPECT_EQ(args.format, "png");
         EXPECT_EQ(args.frame, std::nullopt);
         EXPECT_FALSE(args.options.has_value());
         EXPECT_FALSE(args.overwrite);
       }},
      {{"export", "--sample", "--format", "x", "--out", "o", "--options", "[1]", "--from", "1",
        "--to", "3"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const ExportArgs& args = record<export_>(cli);
         ASSERT_TRUE(args.options.has_value());
         EXPECT_EQ(args.options->value(), Json::array({1}));
         EXPECT_EQ(args.from, 1u);
         EXPECT_EQ(args.to, 3u);
       }},
      {{"export", "--sample", "--format", "x", "--out", "o", "--options", "{} x"},
       2,
       "for '--options <JSON>': not JSON: "},

      // serve and mcp.
      {{"serve"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const ServeArgs& args = record<serve>(cli);
         EXPECT_EQ(args.document.file, std::nullopt);
         EXPECT_FALSE(args.document.sample);
         EXPECT_TRUE(args.read_root.empty());
         EXPECT_EQ(args.write_root, std::nullopt);
       }},
      {{"serve", "--automation-read-root", "A", "--automation-write-root", "W",
        "--automation-read-root", " B "},
       kAccepted,
       "",
       [](const Cli& cli) {
         const ServeArgs& args = record<serve>(cli);
         EXPECT_EQ(args.read_root, (std::vector<Path>{"A", " B "}));
         EXPECT_EQ(args.write_root, Path("W"));
       }},
      {{"mcp", "--automation-read-root", "d", "--automation-write-root", "d"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const McpArgs& args = record<mcp>(cli);
         EXPECT_EQ(args.read_root, (std::vector<Path>{"d"}));
         EXPECT_EQ(args.write_root, Path("d"));
         EXPECT_EQ(args.bridge, std::nullopt);
       }},
      {mcp_with_roots({"--bridge", "localhost"}), 2,
       "error: --bridge localhost: " + not_a_port("localhost")},
      {mcp_with_roots({"--bridge", "LOCALHOST:1"}), 2,
       "--bridge LOCALHOST:1: " + remote_only + "LOCALHOST)"},
      {mcp_with_roots({"--bridge", "10.0.0.5:1"}), 2,
       "--bridge 10.0.0.5:1: " + remote_only + "10.0.0.5)"},
      {mcp_with_roots({"--bridge", "127.0.0.1:"}), 2, "--bridge 127.0.0.1:: " + not_a_port("")},
      {mcp_with_roots({"--bridge", "0"}), 2, "--bridge 0: " + not_a_port("0")},
      {mcp_with_roots({"--bridge", "65536"}), 2,
       "error: --bridge 65536: " + not_a_port("65536") + "\n\nUsage: kestrova-cli mcp"},
      {mcp_with_roots({"--bridge", "9878", "--plugins", "pl"}), 2,
       "error: --bridge acts on the open Kestrova window: it takes no --plugins"},
      {mcp_with_roots({"--bridge", " 9878 "}), kAccepted, "",
       [](const Cli& cli) {
         // Accepted with the folder only in the environment; the text is kept as typed.
         EXPECT_EQ(record<mcp>(cli).bridge, " 9878 ");
       },
       "/env/plugins"},
      {mcp_with_roots({"--bridge", "localhost:9878"}), kAccepted, "",
       [](const Cli& cli) { EXPECT_EQ(record<mcp>(cli).bridge, "localhost:9878"); }},

      // guide, fla-dump.
      {{"guide", "--out", "site"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<guide>(cli).output, Path("site"));
         EXPECT_FALSE(record<guide>(cli).search.has_value());
       }},
      {{"guide", "search", "onion", "skin"},
       kAccepted,
       "",
       [](const Cli& cli) {
         const GuideArgs& args = record<guide>(cli);
         EXPECT_EQ(args.output, std::nullopt);
         ASSERT_TRUE(args.search.has_value());
         EXPECT_EQ(args.search->words, (std::vector<std::string>{"onion", "skin"}));
         EXPECT_EQ(args.search->limit, 10u);
         EXPECT_FALSE(args.search->json);
       }},
      {{"guide", "search", "onion", "--json", "--limit", "100"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_TRUE(record<guide>(cli).search->json);
         EXPECT_EQ(record<guide>(cli).search->limit, 100u);
       }},
      {{"guide", "search", "--json", "onion"}, 2, "value was not a boolean"},
      {{"fla-dump", "a.fla", "--stream", "Contents"},
       kAccepted,
       "",
       [](const Cli& cli) {
         EXPECT_EQ(record<fla_dump>(cli).file, Path("a.fla"));
         EXPECT_EQ(record<fla_dump>(cli).stream, "Contents");
       }},
      {{"fla-dump", "--sample"}, 2, "unexpected argument '--sample' found"},
      {{"commands"},
       kAccepted,
       "",
       [](const Cli& cli) { EXPECT_EQ(cli.index(), SubcommandIndex::commands); }},
  };
}

class PluginsEnv {
 public:
  explicit PluginsEnv(const char* value) {
    if (value) {
      setenv("KESTROVA_PLUGINS", value, 1);
    } else {
      unsetenv("KESTROVA_PLUGINS");
    }
  }
  ~PluginsEnv() { unsetenv("KESTROVA_PLUGINS"); }
};

std::string shown(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args)
    out += "[" + a + "]";
  return out;
}

TEST(ParseCommandLine, ArgumentListsToStatusMessageAndRecord) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(shown(c.args));
    PluginsEnv env(c.plugins_env);
    if (c.status == kAccepted) {
      const auto cli = parse_command_line(c.args);
      ASSERT_TRUE(cli.has_value()) << cli.error().text;
      if (c.check) c.check(*cli);
      continue;
    }
    StringSink out;
    StringSink err;
    // No studio folder: a run that reached the hand-off would fail with 1.
    EXPECT_EQ(cli_run(c.args, out, err, std::nullopt), c.status);
    EXPECT_EQ(out.text(), "");
    EXPECT_NE(err.text().find(c.fragment), std::string::npos) << err.text();
    EXPECT_TRUE(err.text().ends_with("\n"));
  }
}

TEST(ParseCommandLine, RefusalsCarryTheSubcommandsUsageAndTheHelpHint) {
  const auto cli = parse_command_line(std::vector<std::string>{"exec", "--sample", "x", "{"});
  ASSERT_FALSE(cli.has_value());
  EXPECT_TRUE(cli.error().laid_out);
  EXPECT_EQ(cli.error().kind, ParseErrorKind::argument_conflict);
  EXPECT_TRUE(cli.error().text.ends_with(
      "\n\nUsage: kestrova-cli exec [OPTIONS] <FILE> <COMMAND> [PARAMS]\n"
      "       kestrova-cli exec [OPTIONS] --sample <COMMAND> [PARAMS]\n\n"
      "For more information, try '--help'.\n"))
      << cli.error().text;

  // A name the tree does not hold is laid out against the root.
  const ParseError root = subcommand_usage_error("nothing", "a sentence");
  EXPECT_EQ(root.text,
            "error: a sentence\n\nUsage: kestrova-cli [OPTIONS] <COMMAND>\n\n"
            "For more information, try '--help'.\n");
}

TEST(ParseCommandLine, SplitsDocumentInputsByTheNamesThatFollowTheFile) {
  const std::string_view names[] = {"COMMAND", "[PARAMS]"};
  const std::vector<std::string> two = {"d.kestrova", "id"};
  auto split = split_document_inputs("exec", false, two, names);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->file, Path("d.kestrova"));
  EXPECT_EQ(split->rest, std::vector<std::string>{"id"});

  split = split_document_inputs("exec", true, two, names);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->file, std::nullopt);
  EXPECT_EQ(split->rest, two);

  const std::vector<std::string> none;
  split = split_document_inputs("exec", false, none, names);
  ASSERT_FALSE(split.has_value());
  EXPECT_TRUE(split.error().text.starts_with("error: expected <FILE> COMMAND [PARAMS]\n"));
}

}  // namespace
}  // namespace kestrova
