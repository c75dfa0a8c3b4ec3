// What differs between the builds of the add-in. One source is built once per
// interface revision; LINTARA_PROFILE (3 or 4) picks the row.
#pragma once

#include <string_view>

namespace lintara {

struct TBuildProfile {
  int Revision;                         // interface revision: 3 or 4
  std::u16string_view ClassName;        // extension and class name
  int RevisionFormatVersion;            // format version set by GetInterfaceRevision
  int DescriptionFormatVersion;         // set by GetDescription before the adapter call
  int AdapterFormatVersion;             // set by the adapter while building the description
  std::u16string_view DescriptionEnd;   // end of the description text
  int ProcessCheckFormatVersion;        // set by ProcessCheck
};

inline constexpr TBuildProfile BuildProfiles[] = {
    {3, u"QuorellVelmor1C3", 30, 30, 32, u"(3.2)", 30},
    {4, u"QuorellVelmor1C4", 41, 40, 34, u"(4.2)", 30},
};

constexpr bool HasBuildProfile(int Revision) {
  for (const TBuildProfile& p : BuildProfiles)
    if (p.Revision == Revision) return true;
  return false;
}

// The row of Revision; only called for a revision HasBuildProfile knows.
constexpr const TBuildProfile& FindBuildProfile(int Revision) {
  for (const TBuildProfile& p : BuildProfiles)
    if (p.Revision == Revision) return p;
  return BuildProfiles[0];
}

#ifdef LINTARA_PROFILE
static_assert(HasBuildProfile(LINTARA_PROFILE), "LINTARA_PROFILE must be 3 or 4");
inline constexpr const TBuildProfile& BuildProfile = FindBuildProfile(LINTARA_PROFILE);
#endif

}  // namespace lintara
