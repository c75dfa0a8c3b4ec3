// The raw exchange of the emulated register (ExchangeBytes) through the
// driver module. The first byte picks the conversion of TransferBytes: hex
// text (the digits of the rest) or one character per byte. A hex text that
// is not whole pairs of digits between blanks is refused with -6 and sends
// nothing; an accepted one is sent as those bytes, and the answer starts
// with the command's byte.
#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/Utf.h"
#include "driver/Exceptions.h"
#include "driver/VelmorLib_TLB.h"
#include "fuzz/EmulatorWorld.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <optional>

using namespace velmor;

namespace {

fuzz::EmulatorWorld World;
std::unique_ptr<velmor::TVelmor> Driver;

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The bytes of a strict hex text: pairs of digits, blanks, tabs and line
// breaks between them; nothing for anything else.
std::optional<std::string> StrictHex(std::u16string_view Text) {
  std::string Out;
  size_t i = 0;
  while (i < Text.size()) {
    const char16_t c = Text[i];
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      ++i;
      continue;
    }
    if (i + 1 >= Text.size() || HexDigit(c) < 0 || HexDigit(Text[i + 1]) < 0) return std::nullopt;
    Out.push_back(static_cast<char>(HexDigit(c) * 16 + HexDigit(Text[i + 1])));
    i += 2;
  }
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  World.ConnectDefault(Driver);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const bool AsHex = (Data[0] & 1) != 0;
  const std::string_view Rest = fuzz::Bytes(Data + 1, Size - 1);
  const std::u16string Text = Cp1251::ToUnicode(Rest);
  Driver->set_BinaryConversion(AsHex ? 1 : 0);
  Driver->set_TransferBytes(Text);
  const int32_t Result = Driver->ExchangeBytes();

  std::optional<std::string> Sent;
  if (AsHex)
    Sent = StrictHex(Text);
  else
    Sent = std::string(Rest);
  if (Sent && Sent->empty()) Sent.reset();
  if (!Sent) {
    fuzz::Check(Result == -6, "a malformed or empty command is refused with -6");
    fuzz::Check(Driver->TransferBytes() == Text, "a refused command is left as it was");
    return 0;
  }
  fuzz::Check(Result >= 0, "a well-formed command reaches the register");
  fuzz::Check(Driver->ECRInput() == FromUtf8(BinUtils::StrToHex(*Sent)), "the command sent is the one given");
  const std::u16string Answer = Driver->TransferBytes();
  const std::string AnswerBytes = AsHex ? BinUtils::HexToStr(ToUtf8(Answer)) : Cp1251::FromUnicode(Answer);
  fuzz::Check(AnswerBytes.size() >= 2 && AnswerBytes[0] == (*Sent)[0], "the answer starts with the command");
  fuzz::Check(static_cast<uint8_t>(AnswerBytes[1]) == (Result & 0xFF), "the answer carries the result");
  return 0;
}
