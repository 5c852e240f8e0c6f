#pragma once
// The fixed reason and feature texts that XflError carries.

#include <string_view>

namespace kestrova::xfl_reason {

inline constexpr std::string_view kEndCutShort = "the end record is cut short";
inline constexpr std::string_view kZip64Missing = "the ZIP64 end record is missing";
inline constexpr std::string_view kZip64CutShort = "the ZIP64 end record is cut short";
inline constexpr std::string_view kDirectoryOutside =
    "the central directory is outside the archive";
inline constexpr std::string_view kDirectoryCutShort = "the central directory is cut short";
inline constexpr std::string_view kDirectoryTrailing = "the central directory has trailing data";
inline constexpr std::string_view kNameNotUtf8 = "an entry's name is not the UTF-8 it says it is";

inline constexpr std::string_view kOutside = "is outside the archive";
inline constexpr std::string_view kNoZip64Sizes = "has no ZIP64 sizes";
inline constexpr std::string_view kZip64SizesCutShort = "has its ZIP64 sizes cut short";
inline constexpr std::string_view kStoredTwoSizes = "is stored with two different sizes";
inline constexpr std::string_view kFolderWithData = "is a folder with data";
inline constexpr std::string_view kNoLocalHeader = "has no local header";
inline constexpr std::string_view kDamagedData = "has damaged compressed data";
inline constexpr std::string_view kExpandsPast = "expands past the size it gives";
inline constexpr std::string_view kWrongSize = "is not the size it gives";
inline constexpr std::string_view kChecksum = "fails its checksum";

inline constexpr std::string_view kSplit = "split across several files";
inline constexpr std::string_view kEncryption = "encryption";

}  // namespace kestrova::xfl_reason
