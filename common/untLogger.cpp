/*
 * Puts the logger's name in front of each message and passes it to GlobalLogger(), so a TLogger
 * holds nothing but its name. The Write methods build their text and end in Info or Debug: the
 * separator goes out as information, method names, values and byte dumps as debug lines.
 */
#include "common/untLogger.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/Utf.h"

namespace velmor {

namespace untLogger {

std::string StrToHex(std::string_view Data) { return BinUtils::StrToHex(Data); }

}  // namespace untLogger

TLogger::TLogger(std::u16string AName) : FName(std::move(AName)) {}

void TLogger::Info(std::u16string_view Message) { GlobalLogger().Info(FName + u" " + std::u16string(Message)); }

void TLogger::Debug(std::u16string_view Message) { GlobalLogger().Debug(FName + u" " + std::u16string(Message)); }

// The exception's text is read as UTF-8. E is used only during the call.
void TLogger::Error(std::u16string_view Message, const std::exception* E) {
  if (E)
    GlobalLogger().Error(FName + u" " + std::u16string(Message) + u" (" + FromUtf8(E->what()) + u")");
  else
    GlobalLogger().Error(FName + u" " + std::u16string(Message));
}

void TLogger::WriteMethodName(std::u16string_view AMethodName) { Debug(AMethodName); }

void TLogger::WriteMethodValue(std::u16string_view AMethodName, const TLogVariant& AValue) {
  Debug(std::u16string(AMethodName) + u": " + VarToStr(AValue));
}

void TLogger::WriteSeparator() { Info(std::u16string(60, u'-')); }

void TLogger::WriteTxData(std::string_view Data) { WriteData("-> ", Data); }

void TLogger::WriteRxData(std::string_view Data) { WriteData("<- ", Data); }

void TLogger::WriteData(std::string_view Prefix, std::string_view Data) {
  const std::size_t Piece = 20;
  const std::u16string Head = Cp1251::ToUnicode(Prefix);
  if (Data.empty()) {
    Debug(Head);
    return;
  }
  // Each piece becomes its own line with the prefix repeated: 45 bytes give lines of 20, 20 and 5,
  // as substr stops at the end of the data.
  for (std::size_t i = 0; i < Data.size(); i += Piece)
    Debug(Head + Cp1251::ToUnicode(untLogger::StrToHex(Data.substr(i, Piece))));
}

}  // namespace velmor
