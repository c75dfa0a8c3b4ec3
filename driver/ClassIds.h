// Class identifiers of the driver's two controls.
#pragma once

namespace velmor {

// The main control (default interface IVelmor51).
inline constexpr const char* CLASS_Velmor = "{6B6F2E1A-4C2E-4F5D-9A51-56454C4D4F52}";
// The 1C-interface control (interface IVelmor1C30).
inline constexpr const char* CLASS_Velmor1C30 = "{6B6F2E1A-4C2E-4F5D-9A51-56454C314333}";

}  // namespace velmor
