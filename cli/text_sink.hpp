#pragma once
// Where kestrova-cli writes: subcommand code writes only through these, never
// to the process streams, so any two sinks can drive a run.

#include <string>
#include <string_view>

namespace kestrova {

class TextSink {
 public:
  virtual ~TextSink() = default;
  // False when the text could not be written in full.
  virtual bool write(std::string_view text) = 0;
  virtual bool flush() { return true; }
};

// Writes straight to a file descriptor, retrying interrupted and partial
// writes. A closed pipe gives false (SIGPIPE is ignored by the program).
class FdSink final : public TextSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(std::string_view text) override;

 private:
  int fd_;
};

// Collects the text; for tests and for callers that post-process output.
class StringSink final : public TextSink {
 public:
  bool write(std::string_view text) override {
    text_ += text;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace kestrova
