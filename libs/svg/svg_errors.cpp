#include "libs/svg/svg_errors.hpp"

namespace kestrova {

std::string SvgSourceError::message() const {
  switch (kind) {
    case Kind::Decode:
      return decode.message();
    case Kind::EntitiesTooLarge:
      return "the SVG's entities expand to too much text";
    case Kind::TooDeep:
      return "the SVG's elements are nested more than " + std::to_string(limit) + " levels deep";
    case Kind::TooManyAttributes:
      break;
  }
  return "an element of the SVG has more than " + std::to_string(limit) +
         " attributes, or its elements have too many in all";
}

std::string SvgXmlError::message() const {
  switch (kind) {
    case Kind::XmlTooLarge:
      return "the XML is too large";
    case Kind::XmlTooDeep:
      return "the XML is nested too deeply";
    case Kind::XmlTooManyElements:
      return "the XML has too many elements";
    case Kind::XmlMalformed:
      break;
  }
  return "malformed XML at byte " + std::to_string(offset) + ": " + std::string(detail);
}

std::string SvgImportError::message() const {
  switch (kind) {
    case Kind::Xml:
      return xml.message();
    case Kind::NotSvg:
      return "this is not an SVG drawing (its root element is <" + root_name + ">)";
    case Kind::Source:
      break;
  }
  return source.message();
}

}  // namespace kestrova
