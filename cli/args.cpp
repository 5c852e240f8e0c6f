#include "cli/args.hpp"

#include <array>
#include <nlohmann/json.hpp>

namespace kestrova {

OwnedJson::OwnedJson() : value_(std::make_unique<Json>()) {}
OwnedJson::OwnedJson(Json value) : value_(std::make_unique<Json>(std::move(value))) {}
OwnedJson::OwnedJson(const OwnedJson& other) : value_(std::make_unique<Json>(*other.value_)) {}
OwnedJson::OwnedJson(OwnedJson&& other) noexcept = default;
OwnedJson& OwnedJson::operator=(const OwnedJson& other) {
  if (this == &other) return *this;
  if (value_) {
    *value_ = *other.value_;
  } else {
    value_ = std::make_unique<Json>(*other.value_);
  }
  return *this;
}
OwnedJson& OwnedJson::operator=(OwnedJson&& other) noexcept = default;
OwnedJson::~OwnedJson() = default;

DocumentChoice document_choice(const DocumentArgs& document) {
  if (document.file) return {DocumentChoice::Kind::File, *document.file};
  if (document.sample) return {DocumentChoice::Kind::Sample, {}};
  return {};
}

std::string_view subcommand_name(SubcommandIndex index) {
  static constexpr std::array<std::string_view, kSubcommandCount> kNames = {
      "info", "fla-dump", "render",  "render-seq", "gif", "apng",
      "webp", "export",   "formats", "commands",   "run", "exec",
      "new",  "guide",    "bench",   "serve",      "mcp"};
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace kestrova
