#pragma once
// What the subcommand tests share: a private folder with a tiny document in
// it, and one run of kestrova-cli from its argument list to its outcome.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/cli_run.hpp"
#include "cli/text_sink.hpp"
#include "doc/document.hpp"
#include "engine/format/document_writer.hpp"
#include "engine/services/document_files.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova::cli_fixture {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline Outcome run_cli(const std::vector<std::string>& args) {
  StringSink out;
  StringSink err;
  Outcome outcome;
  outcome.status = cli_run(args, out, err, std::nullopt);
  outcome.out = out.text();
  outcome.err = err.text();
  return outcome;
}

// A default document with the given stage width, saved at `path`.
inline bool write_document(const std::filesystem::path& path, std::uint32_t width = 640) {
  Document doc = new_document();
  doc.stage.width = width;
  return save_document_file(doc, path).has_value();
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Makes `folder` the current folder for the scope, so relative spellings
// resolve inside it.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace kestrova::cli_fixture
