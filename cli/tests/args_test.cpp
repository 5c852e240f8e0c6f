#include "cli/args.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kestrova {
namespace {

TEST(Args, DocumentChoiceTakesTheFileFirstThenTheSample) {
  struct Case {
    DocumentArgs args;
    DocumentChoice::Kind kind;
  };
  const Case cases[] = {
      {{std::filesystem::path("a.kestrova"), true}, DocumentChoice::Kind::File},
      {{std::filesystem::path("a.kestrova"), false}, DocumentChoice::Kind::File},
      {{std::nullopt, true}, DocumentChoice::Kind::Sample},
      {{std::nullopt, false}, DocumentChoice::Kind::None},
  };
  for (const Case& c : cases) {
    const DocumentChoice choice = document_choice(c.args);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.file, c.args.file.value_or(std::filesystem::path()));
  }
}

TEST(Args, OwnedJsonCopiesAreDeep) {
  OwnedJson a(Json::object({{"x", 1}}));
  OwnedJson b = a;
  b.value()["x"] = 2;
  EXPECT_EQ(a.value()["x"], 1);
  EXPECT_EQ(OwnedJson().value(), Json());

  OwnedJson moved(std::move(b));
  EXPECT_EQ(moved.value()["x"], 2);
  b = a;  // a moved-from value takes a new one
  EXPECT_EQ(b.value()["x"], 1);
}

TEST(Args, SubcommandNamesFollowTheAlternatives) {
  EXPECT_EQ(subcommand_name(SubcommandIndex::info), "info");
  EXPECT_EQ(subcommand_name(SubcommandIndex::render_seq), "render-seq");
  EXPECT_EQ(subcommand_name(SubcommandIndex::webp), "webp");
  EXPECT_EQ(subcommand_name(SubcommandIndex::export_), "export");
  EXPECT_EQ(subcommand_name(SubcommandIndex::new_), "new");
  EXPECT_EQ(subcommand_name(SubcommandIndex::mcp), "mcp");
  EXPECT_EQ(static_cast<std::size_t>(SubcommandIndex::mcp) + 1, kSubcommandCount);
  EXPECT_EQ(std::variant_size_v<Commands>, kSubcommandCount);
}

}  // namespace
}  // namespace kestrova
