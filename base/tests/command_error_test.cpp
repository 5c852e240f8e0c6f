#include "base/command_error.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <system_error>

namespace kestrova {
namespace {

TEST(CommandError, TextPerVariant) {
  struct Case {
    CommandError error;
    CommandError::Kind kind;
    std::string text;
  };
  const Case cases[] = {
      {CommandError::unknown_command("x.y"), CommandError::Kind::UnknownCommand,
       "unknown command 'x.y'"},
      {CommandError::bad_param("param 'x' must be a string"), CommandError::Kind::BadParam,
       "param 'x' must be a string"},
      {CommandError::failed("select a layer first."), CommandError::Kind::Failed,
       "select a layer first."},
      {CommandError::format("expected ',' at line 3"), CommandError::Kind::Format,
       "file format: expected ',' at line 3"},
      {CommandError::io(std::string("disk full")), CommandError::Kind::Io, "I/O: disk full"},
      {CommandError::render("image 9000×9000 is too large (limit 50000000 pixels)"),
       CommandError::Kind::Render, "render: image 9000×9000 is too large (limit 50000000 pixels)"},
      {CommandError::needs_confirm("Delete the scene?"), CommandError::Kind::NeedsConfirm,
       "Delete the scene?"},
      {CommandError::cancelled(), CommandError::Kind::Cancelled, "cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(command_error_text(c.error), c.text);
  }
}

TEST(CommandError, VariantOrderIsFixed) {
  EXPECT_EQ(static_cast<int>(CommandError::Kind::UnknownCommand), 0);
  EXPECT_EQ(static_cast<int>(CommandError::Kind::Io), 4);
  EXPECT_EQ(static_cast<int>(CommandError::Kind::Cancelled), 7);
}

TEST(CommandError, MessagesPassUnchanged) {
  // No full stop, prefix or trimming is added or taken away.
  const std::string odd = "  Ends without a stop ";
  EXPECT_EQ(command_error_text(CommandError::failed(odd)), odd);
  EXPECT_EQ(command_error_text(CommandError::bad_param(odd)), odd);
  EXPECT_EQ(command_error_text(CommandError::failed("")), "");
  EXPECT_TRUE(CommandError::cancelled().payload().empty());
}

TEST(CommandError, IoFromSystemCodeUsesItsDescription) {
  const std::error_code code = std::make_error_code(std::errc::no_such_file_or_directory);
  const CommandError error = CommandError::io(code);
  EXPECT_EQ(error.io_code(), code);
  EXPECT_EQ(command_error_text(error), "I/O: " + code.message());
  EXPECT_FALSE(CommandError::io(std::string("x")).io_code());
}

TEST(CommandError, ResultCarriesErrorOrValue) {
  CommandResult bad = std::unexpected(CommandError::failed("no"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), CommandError::failed("no"));
  EXPECT_NE(bad.error(), CommandError::bad_param("no"));
}

}  // namespace
}  // namespace kestrova
