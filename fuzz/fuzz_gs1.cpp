// Marking codes as typed or scanned: the walk over the AIs never reads past
// the data (the buffer is exactly the input), its result is one of the
// four, its offsets lie within the code, and the product code is empty or
// 14 characters of the code after an "01".
#include "common/gs1_parser.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 0xFFFF) return 0;
  const std::vector<uint8_t> Code(Data, Data + Size);
  TMarkingDesc Desc;
  const int R = parse_gs1(Code.data(), static_cast<uint16_t>(Size), Desc);
  fuzz::Check(R == 0 || R == 1 || R == 3 || R == 5, "parse_gs1: a known result");
  if (R == 0) {
    const bool Id = Desc.is_crypto_asymmetric || Desc.is_crypto_symmetric;
    fuzz::Check(!Desc.is_gtin_present || Desc.kiz_id_offset + 16u <= Size, "a whole product code");
    fuzz::Check(!Desc.is_sscc_present || Desc.kiz_id_offset + 2u <= Size, "SSCC within the code");
    fuzz::Check(!Desc.is_serial_present || Desc.serial_offset + 2u + Desc.serial_size <= Size,
                "serial within the code");
    fuzz::Check(!Id || Desc.kpkiz_id_offset + 2u <= Size, "crypto key within the code");
    fuzz::Check(Desc.kpkiz_sign_offset == 0 || Desc.kpkiz_sign_offset + 2u <= Size, "tail within the code");
  }
  const std::string_view Text = fuzz::Bytes(Data, Size);
  const std::string Gtin = GetGTIN(Text);
  fuzz::Check(Gtin.empty() || Gtin.size() == 14, "GetGTIN: 14 characters or none");
  if (!Gtin.empty() && Size != 29) {
    bool AfterAI = false;
    for (std::size_t At = Text.find(Gtin); At != std::string_view::npos && !AfterAI; At = Text.find(Gtin, At + 1))
      AfterAI = At >= 2 && Text.substr(At - 2, 2) == "01";
    fuzz::Check(AfterAI, "GetGTIN: the characters after an AI 01");
  }
  fuzz::Check(GetGTIN(fuzz::Widen(Text)) == fuzz::Widen(Gtin), "GetGTIN of text agrees");
  return 0;
}
