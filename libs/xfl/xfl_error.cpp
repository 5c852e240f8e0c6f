#include "libs/xfl/xfl_archive.hpp"

namespace kestrova {

std::string xfl_error_text(const XflError& e) {
  const std::string q = "'" + e.name + "'";
  const std::string detail(e.detail);
  switch (e.kind) {
    case XflErrorKind::NotZip:
      return "not a zip archive (no end-of-directory record)";
    case XflErrorKind::Damaged:
      return "the archive is damaged: " + detail;
    case XflErrorKind::DamagedEntry:
      return "the archive is damaged: " + q + " " + detail;
    case XflErrorKind::ArchiveFeature:
      return "the archive uses a zip feature this XFL reader can't read (" + detail + ")";
    case XflErrorKind::EntryFeature:
      return q + " uses a zip feature this XFL reader can't read (" + detail + ")";
    case XflErrorKind::EntryTooLarge:
      return q + " is too large to read";
    case XflErrorKind::TooLargeInAll:
      return "the archive asks for more than 1024 MB in all";
    case XflErrorKind::TooManyFiles:
      return "the archive lists more than 100000 files";
    case XflErrorKind::ExpansionTooLarge:
      return q + " claims to expand more than compression allows (a zip bomb or a damaged archive)";
    case XflErrorKind::SharedBytes:
      return q + " and '" + e.other_name +
             "' share bytes in the archive (a zip bomb or a damaged archive)";
    case XflErrorKind::OutsideDocument:
      return q + " points outside the document";
    case XflErrorKind::DuplicateName:
      return q + " is in the archive twice";
    case XflErrorKind::TooDeep:
      return q + " is inside more than 32 folders";
    case XflErrorKind::FileLayer:
      return e.other_name;
  }
  return {};
}

}  // namespace kestrova
