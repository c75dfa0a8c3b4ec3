// The hexadecimal texts: every form of StrToHex and HexToStr. Bytes written
// as hex read back as the same bytes; the forms agree with each other; a
// text read as hex gives at most one byte per two characters and reads the
// same once written back.
#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/StringUtils.h"
#include "common/untLogger.h"
#include "common/untUtil.h"
#include "fuzz/FuzzSupport.h"

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view In = fuzz::Bytes(Data, Size);

  // The fuzzer's bytes as data.
  const std::string Hex = BinUtils::StrToHex(In);
  fuzz::Check(Hex.size() == (In.empty() ? 0 : In.size() * 3 - 1), "StrToHex: two digits and a blank per byte");
  fuzz::Check(BinUtils::HexToStr(Hex) == In, "HexToStr(StrToHex(x)) == x");
  fuzz::Check(StringUtils::StrToHex(In) == Hex, "StringUtils::StrToHex agrees");
  fuzz::Check(untLogger::StrToHex(In) == Hex, "untLogger::StrToHex agrees");
  std::string Packed;
  for (char c : Hex)
    if (c != ' ') Packed += c;
  fuzz::Check(untUtil::StrToHex(In, false) == Packed, "untUtil::StrToHex without blanks");
  fuzz::Check(untUtil::StrToHex(In, true) == (In.empty() ? std::string() : Hex + " "),
              "untUtil::StrToHex with blanks");
  fuzz::Check(BinUtils::HexToStr(Packed) == In, "HexToStr of digits without blanks");
  const BinUtils::TBytes Array = BinUtils::StringToBytes(In);
  fuzz::Check(BinUtils::BytesToString(Array) == In, "StringToBytes round trip");
  const std::u16string WideHex = BinUtils::BytesToHex(Array);
  fuzz::Check(WideHex == Cp1251::ToUnicode(Hex), "BytesToHex agrees");
  fuzz::Check(BinUtils::HexToBytes(WideHex) == Array, "HexToBytes(BytesToHex(x)) == x");

  // The fuzzer's bytes as a hex text someone typed.
  const std::string Read = BinUtils::HexToStr(In);
  fuzz::Check(Read.size() <= (In.size() + 1) / 2, "HexToStr: at most a byte per two characters");
  fuzz::Check(StringUtils::HexToStr(In) == Read, "StringUtils::HexToStr agrees");
  fuzz::Check(BinUtils::HexToStr(BinUtils::StrToHex(Read)) == Read, "what HexToStr read reads back");
  const BinUtils::THexStrict Strict = BinUtils::HexToStrStrict(In);
  fuzz::Check(Strict.Ok ? Strict.Bytes == Read : Strict.Bytes.empty() && Strict.BadGroup == Read.size() + 1,
              "HexToStrStrict: the same bytes, or the group HexToStr stopped at");
  fuzz::Check(Strict.Ok || (Strict.BadPos >= 1 && Strict.BadPos <= In.size()), "HexToStrStrict: a position in the text");
  fuzz::Check(BinUtils::HexToBytes(Cp1251::ToUnicode(In)) == BinUtils::StringToBytes(Read),
              "HexToBytes reads the text's Windows-1251 bytes");
  // Any UTF-16 text: characters outside the code page end the reading as a
  // non-digit does.
  const std::u16string Wide = fuzz::Units(In);
  fuzz::Check(BinUtils::HexToBytes(Wide) == BinUtils::StringToBytes(BinUtils::HexToStr(Cp1251::FromUnicode(Wide))),
              "HexToBytes of any text");
  return 0;
}
