// The program's version number and file.
//
// The version is the build's project version: major.minor.release.build.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

struct TFileVersion {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;
  friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

// The four numbers of the program's version.
TFileVersion GetFileVersionInfo();

// "major.minor.build": the release number is not shown (4.15.2.731 gives
// "4.15.731").
std::string FormatFileVersion(const TFileVersion& Version);

// FormatFileVersion(GetFileVersionInfo()).
std::string GetFileVersionInfoStr();
std::string GetModuleVersion();

// Full path of the program file; empty when the system does not tell it.
std::string GetModFileName();

// The folder of the program file, without a trailing "/".
std::string GetModFilePath();

}  // namespace velmor
