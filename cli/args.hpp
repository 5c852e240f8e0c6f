#pragma once
// The parsed command line of kestrova-cli: one record per subcommand, holding
// only what was typed. Nothing here opens a document or looks at a folder;
// the dispatcher turns the records into sessions and engine parameters.
//
// Frame numbers stay 1-based as typed; paths stay native strings (they need
// not be valid UTF-8); text fields are valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json.hpp"

namespace kestrova {

// A JSON value held behind a pointer, so this header needs only the JSON
// forward declarations. Copies are deep; a default one holds null. A
// moved-from one may only be assigned to or destroyed.
class OwnedJson {
 public:
  OwnedJson();
  explicit OwnedJson(Json value);
  OwnedJson(const OwnedJson& other);
  OwnedJson(OwnedJson&& other) noexcept;
  OwnedJson& operator=(const OwnedJson& other);
  OwnedJson& operator=(OwnedJson&& other) noexcept;
  ~OwnedJson();

  const Json& value() const { return *value_; }
  Json& value() { return *value_; }

 private:
  std::unique_ptr<Json> value_;
};

// The `Document` and `OptionalDocument` groups: they differ only in whether
// FILE is required, so one record serves both.
struct DocumentArgs {
  std::optional<std::filesystem::path> file;
  bool sample = false;
};

// Which document a subcommand opens: a given file wins over --sample; with
// neither, a new, empty document.
struct DocumentChoice {
  enum class Kind : std::uint8_t { None, Sample, File };
  Kind kind = Kind::None;
  std::filesystem::path file;  // set for File only
};
DocumentChoice document_choice(const DocumentArgs& document);

struct Plugins {
  std::optional<std::filesystem::path> plugins;  // --plugins, or KESTROVA_PLUGINS
};

struct Range {
  std::optional<std::uint32_t> from;  // 1-based, inclusive
  std::optional<std::uint32_t> to;
  std::optional<float> scale;  // finite when present; 0 and negative pass
};

struct InfoArgs {
  DocumentArgs document;
  Plugins plugins;
};

struct FlaDumpArgs {
  std::filesystem::path file;
  std::optional<std::string> stream;
};

struct RenderArgs {
  DocumentArgs document;
  std::filesystem::path output;
  std::optional<std::uint32_t> frame;
  std::optional<float> scale;
  Plugins plugins;
};

struct RenderSeqArgs {
  DocumentArgs document;
  std::filesystem::path output;  // --out-dir
  Range range;
  Plugins plugins;
};

struct GifArgs {
  DocumentArgs document;
  std::filesystem::path output;
  Range range;
  bool overwrite = false;
  Plugins plugins;
};

// A loop count as the parser yields it: empty means forever.
using LoopCount = std::optional<std::uint32_t>;

// The record of apng and webp.
struct MotionArgs {
  DocumentArgs document;
  std::filesystem::path output;
  Range range;
  std::optional<LoopCount> loops;  // empty: --loop not given
  bool background = false;
  bool overwrite = false;
  Plugins plugins;
};

struct ExportArgs {
  DocumentArgs document;
  std::string format;
  std::filesystem::path output;
  std::optional<std::uint32_t> from;
  std::optional<std::uint32_t> to;
  std::optional<std::uint32_t> frame;
  std::optional<OwnedJson> options;  // any JSON kind; the runner decides
  bool overwrite = false;
  Plugins plugins;
};

struct FormatsArgs {
  Plugins plugins;
};

// `file` and `script` are not arguments: the parse step splits them off
// `inputs` once the record has been read.
struct RunArgs {
  std::vector<std::string> inputs;  // native strings, as typed
  bool sample = false;
  std::optional<std::filesystem::path> save;
  bool in_place = false;
  bool overwrite = false;  // --save may replace another existing file
  Plugins plugins;
  std::optional<std::filesystem::path> file;
  std::filesystem::path script;
};

// `file`, `command` and `params` are split off `inputs` by the parse step;
// `params` is an empty object when none were given.
struct ExecArgs {
  std::vector<std::string> inputs;
  bool sample = false;
  std::optional<std::filesystem::path> save;
  bool in_place = false;
  bool overwrite = false;  // --save may replace another existing file
  Plugins plugins;
  std::optional<std::filesystem::path> file;
  std::string command;
  OwnedJson params;
};

struct NewArgs {
  std::filesystem::path output;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<float> fps;  // finite when present
};

struct SearchArgs {
  std::vector<std::string> words;  // at least one
  std::uint32_t limit = 10;        // 1 to 100
  bool json = false;
};

// The optional subcommand of guide: absent, or `search`.
using GuideCommand = std::optional<SearchArgs>;

struct GuideArgs {
  std::optional<std::filesystem::path> output;  // required unless `search` is given
  GuideCommand search;
};

// Empty fields take the benchmark's own scenario values.
struct BenchArgs {
  std::optional<std::uint32_t> layers;
  std::optional<std::uint32_t> shapes;
  std::optional<std::uint32_t> frames;
  bool check = false;
  std::optional<std::uint32_t> stroke;  // samples; 6000 for a bare --stroke
  std::optional<std::filesystem::path> stroke_file;
};

// The parser lets neither root kind come without the other.
struct ServeArgs {
  DocumentArgs document;
  Plugins plugins;
  std::vector<std::filesystem::path> read_root;  // in command-line order
  std::optional<std::filesystem::path> write_root;
};

// With `bridge`, the document and plug-ins are not used (the parse step has
// refused a typed --plugins and a malformed --bridge value).
struct McpArgs {
  DocumentArgs document;
  Plugins plugins;
  std::optional<std::string> bridge;             // as typed
  std::vector<std::filesystem::path> read_root;  // at least one
  std::filesystem::path write_root;
};

// One alternative per subcommand, in the subcommand table's order; apng and
// webp share MotionArgs, so pick alternatives by index (SubcommandIndex), not by
// type. `commands` holds nothing.
using Commands = std::variant<InfoArgs, FlaDumpArgs, RenderArgs, RenderSeqArgs, GifArgs, MotionArgs,
                              MotionArgs, ExportArgs, FormatsArgs, std::monostate, RunArgs,
                              ExecArgs, NewArgs, GuideArgs, BenchArgs, ServeArgs, McpArgs>;

enum class SubcommandIndex : std::size_t {
  info,
  fla_dump,
  render,
  render_seq,
  gif,
  apng,
  webp,
  export_,
  formats,
  commands,
  run,
  exec,
  new_,
  guide,
  bench,
  serve,
  mcp,
};
inline constexpr std::size_t kSubcommandCount = 17;

// The subcommand's name as typed on the command line ("render-seq").
std::string_view subcommand_name(SubcommandIndex index);

struct Cli {
  Commands command;
  SubcommandIndex index() const { return static_cast<SubcommandIndex>(command.index()); }
};

}  // namespace kestrova
