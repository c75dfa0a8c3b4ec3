// Texts of the codes the fiscal storage (FN) reports through the driver:
// document types and error codes.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

// Type of a fiscal document found by its number in the FN archive
// (translated through GetRes).
std::u16string FNFindDocumentTypeToStr(int32_t DocType);

// Type of the document currently open in the FN, as the FN status gives it
// (translated through GetRes).
std::u16string FNStatusDocumentTypeToStr(int32_t DocType);

// Text of an FN error code; never translated. 0 is no error code and gives
// the text for an unknown code.
std::u16string GetFNErrorDescription(int32_t Code);

}  // namespace velmor
