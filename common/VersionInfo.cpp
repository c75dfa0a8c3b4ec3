/*
 * Makes the program's version from build macros and finds its own file through the Linux /proc
 * link. GetFileVersionInfo collects the numbers and FormatFileVersion turns them into the text
 * both string getters return; GetModFilePath cuts the folder out of what GetModFileName finds.
 */
#include "common/VersionInfo.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

// An absent part of the project version counts as 0.
#ifndef VELMOR_VERSION_MAJOR
#define VELMOR_VERSION_MAJOR 0
#endif
#ifndef VELMOR_VERSION_MINOR
#define VELMOR_VERSION_MINOR 0
#endif
#ifndef VELMOR_VERSION_PATCH
#define VELMOR_VERSION_PATCH 0
#endif
#ifndef VELMOR_VERSION_TWEAK
#define VELMOR_VERSION_TWEAK 0
#endif

namespace velmor {

TFileVersion GetFileVersionInfo() {
  // "+ 0" keeps a part that the project version leaves empty at 0.
  return TFileVersion{static_cast<uint16_t>(VELMOR_VERSION_MAJOR + 0), static_cast<uint16_t>(VELMOR_VERSION_MINOR + 0),
                      static_cast<uint16_t>(VELMOR_VERSION_PATCH + 0), static_cast<uint16_t>(VELMOR_VERSION_TWEAK + 0)};
}

std::string FormatFileVersion(const TFileVersion& Version) {
  char Text[32];
  // Three numbers of up to 65535 and two dots take at most 17 characters, so 32 leave room for the
  // end mark.
  std::snprintf(Text, sizeof Text, "%u.%u.%u", static_cast<unsigned>(Version.Major),
                static_cast<unsigned>(Version.Minor), static_cast<unsigned>(Version.Build));
  return Text;
}

std::string GetFileVersionInfoStr() { return FormatFileVersion(GetFileVersionInfo()); }

std::string GetModuleVersion() { return GetFileVersionInfoStr(); }

std::string GetModFileName() {
  std::vector<char> Buffer(4096);
  for (;;) {
    ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (Length < 0) return {};
    // readlink cuts a long path silently and adds no end mark, so a completely filled buffer
    // counts as cut and is tried again at double size.
    if (static_cast<size_t>(Length) < Buffer.size()) return std::string(Buffer.data(), static_cast<size_t>(Length));
    Buffer.resize(Buffer.size() * 2);
  }
}

std::string GetModFilePath() {
  std::string Name = GetModFileName();
  size_t Slash = Name.rfind('/');
  if (Slash == std::string::npos) return {};
  // "/app" gives "/" and "/opt/app" gives "/opt".
  return Slash == 0 ? std::string("/") : Name.substr(0, Slash);
}

}  // namespace velmor
