// The text rendering of a stored document's tags, from the emulator's own
// sources: any bytes render, the title first; data of whole tags gives at
// least a line per top-level tag and stays whole tags once the archive's
// facts are added, and every top-level tag is found.
#include <string>
#include <vector>

#include "emulator/DocumentText.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor::emu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const bool numbers = Data[0] & 1;
  const std::string In(fuzz::Bytes(Data + 1, Size - 1));
  const std::vector<std::u16string> lines = TlvTextLines(u"T", In, numbers);
  fuzz::Check(!lines.empty() && lines.front() == u"T", "the title comes first");
  std::vector<std::string_view> parts;
  if (!tlv::Split(In, parts)) {
    fuzz::Check(lines.size() == (In.empty() ? 1u : 2u), "bytes that are not whole tags show as one line");
    return 0;
  }
  fuzz::Check(lines.size() >= parts.size() + 1, "a line per tag at least");
  for (auto p : parts) {
    const int number = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
    fuzz::Check(TlvHolds(In, number), "a top-level tag is found");
  }
  FiscalDoc doc;
  doc.number = static_cast<int>(Size);
  doc.type = Data[0];
  doc.dateTime = 45000.5;
  doc.fiscalSign = static_cast<uint32_t>(Size * 2654435761u);
  const std::string whole = DocumentRenderTlv(doc, In, u"9999078900001234");
  fuzz::Check(whole.compare(0, In.size(), In) == 0, "the document's own tags come first");
  fuzz::Check(tlv::Split(whole, parts), "the facts are whole tags");
  fuzz::Check(TlvHolds(whole, 1040) && TlvHolds(whole, 1077), "the number and the sign are there");
  DocumentTextLines(doc, In, u"9999078900001234", numbers);
  return 0;
}
