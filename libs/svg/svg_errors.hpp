#pragma once
// Why an SVG import failed as a whole, each kind with its fixed message.

#include <cstdint>
#include <string>
#include <string_view>

#include "libs/svg/svg_source.hpp"

namespace kestrova {

struct SvgSourceError {
  enum class Kind : std::uint8_t { Decode, EntitiesTooLarge, TooDeep, TooManyAttributes };
  Kind kind = Kind::Decode;
  SvgDecodeError decode;    // for Decode
  std::uint64_t limit = 0;  // for TooDeep and TooManyAttributes
  std::string message() const;
  bool operator==(const SvgSourceError&) const = default;
};

struct SvgXmlError {
  enum class Kind : std::uint8_t { XmlTooLarge, XmlTooDeep, XmlTooManyElements, XmlMalformed };
  Kind kind = Kind::XmlMalformed;
  std::uint64_t offset = 0;  // for XmlMalformed
  std::string_view detail;   // for XmlMalformed: one of the fixed phrases
  std::string message() const;
  bool operator==(const SvgXmlError&) const = default;
};

struct SvgImportError {
  enum class Kind : std::uint8_t { Xml, NotSvg, Source };
  Kind kind = Kind::Source;
  SvgXmlError xml;
  std::string root_name;  // for NotSvg, as written
  SvgSourceError source;
  std::string message() const;
  bool operator==(const SvgImportError&) const = default;
};

}  // namespace kestrova
