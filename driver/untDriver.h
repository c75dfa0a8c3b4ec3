// TDriver: the test program's one driver object, a TVelmor with the helpers
// that many pages repeat (device tables, model parameters and capabilities,
// FN tags, amounts as text, multi-line printing, raw commands).
//
// Driver() returns the process-wide instance, creating it on first use;
// FreeDriver() only drops the global reference, so a worker that holds the
// returned pointer keeps the object alive for its run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/BinUtils.h"
#include "driver/VelmorLib_TLB.h"

namespace velmor {

using BinUtils::TBytes;

// Tag value types as written to TagType.
enum TTagType : int32_t { ttByte = 0, ttVLN = 3, ttUnixTime = 6, ttString = 7 };

class TDriver : public TVelmor {
 public:
  TDriver();
  explicit TDriver(DriverControlPtr control);
  ~TDriver() override;

  // Ends the current action silently (EAbort) when the code is not 0.
  static void Check(int32_t ResultCode);

  // Device tables.
  int32_t ReadTableInt(int32_t Table, int32_t Row, int32_t Field);
  // The field's text in the system's ANSI code page (Windows-1251 bytes).
  std::string ReadTableStr(int32_t Table, int32_t Row, int32_t Field);
  int32_t ReadTableDef(int32_t Table, int32_t Row, int32_t Field, int32_t Default);
  void WriteTableInt(uint32_t Table, uint32_t Row, uint32_t Field, uint32_t Value);
  // Logical tables 18 and 19 are the tables model parameters 72 and 73 name.
  int32_t CorrectTableNumber(int32_t Number);

  // Model parameters and capabilities.
  int32_t ReadIntParam(int32_t ParamID);
  bool ReadBoolParam(int32_t ParamID);

  bool CapJrnSensor() { return ReadBoolParam(1); }
  bool CapJrnOpticalSensor() { return ReadBoolParam(2); }
  bool CapJrnLeverSensor() { return ReadBoolParam(3); }
  bool CapRecSensor() { return ReadBoolParam(4); }
  bool CapRecOpticalSensor() { return ReadBoolParam(5); }
  bool CapRecLeverSensor() { return ReadBoolParam(6); }
  bool CapSlpDocumentHiSensor() { return ReadBoolParam(7); }
  bool CapSlpDocumentLoSensor() { return ReadBoolParam(8); }
  bool CapCoverSensor() { return ReadBoolParam(9); }
  bool CapEKLZOverflowSensor() { return ReadBoolParam(10); }
  bool CapTaxCalc() { return ReadBoolParam(11); }
  bool CapCashDrawerAsPresenter() { return ReadBoolParam(13); }
  bool CapCashDrawerSensor() { return ReadBoolParam(14); }
  bool CapPrsPaperInSensor() { return ReadBoolParam(15); }
  bool CapPrsPaperOutSensor() { return ReadBoolParam(16); }
  bool CapPresenter() { return ReadBoolParam(17); }
  bool CapPresenterCommands() { return ReadBoolParam(18); }
  bool CapBillAcceptor() { return ReadBoolParam(19); }
  bool CapSlip() { return ReadBoolParam(20); }
  bool CapNonfiscalDocument() { return ReadBoolParam(21); }
  bool CapJournal() { return ReadBoolParam(22); }
  bool CapTaxKeyboard() { return ReadBoolParam(23); }
  bool SwapLineBytes() { return ReadBoolParam(26); }
  bool CapCashCore() { return ReadBoolParam(28); }
  bool CapEJournal() { return ReadBoolParam(34); }
  bool GetCapEJournal() { return ReadBoolParam(34); }
  bool CapCutterPresent() { return ReadBoolParam(35); }
  bool CapTaxPasswordLock() { return ReadBoolParam(40); }
  bool CapInnLeadingZeros() { return ReadBoolParam(41); }
  bool CapRnmLeadingZeros() { return ReadBoolParam(42); }
  bool CapAltProtocol() { return ReadBoolParam(44); }
  bool CapWrapNonFiscalString() { return ReadBoolParam(45); }
  bool CapWrapWithFontNonFiscapString() { return ReadBoolParam(46); }
  bool CapWrapFiscalString() { return ReadBoolParam(47); }
  bool CapWrapWithFontFiscalString() { return ReadBoolParam(48); }
  bool CapChiefCashier() { return ReadBoolParam(49); }
  bool CapLastPrintResult() { return ReadBoolParam(50); }
  bool CapLoadBlockGraphics() { return ReadBoolParam(51); }
  bool CapErrorDescription() { return ReadBoolParam(52); }
  bool CapPrintFlagsGraphics() { return ReadBoolParam(54); }
  bool CapSKNO() { return ReadBoolParam(57); }
  bool CapFN() { return ReadBoolParam(71); }

  int32_t TaxCalcField() { return ReadIntParam(12); }
  int32_t Font1Width() { return ReadIntParam(24); }
  int32_t Font2Width() { return ReadIntParam(25); }
  int32_t FirstDrawLine() { return ReadIntParam(27); }
  int32_t InnDigitCount() { return ReadIntParam(29); }
  int32_t RnmDigitCount() { return ReadIntParam(30); }
  int32_t GetModelID() { return ReadIntParam(32); }
  int32_t DefaultTaxPassword() { return ReadIntParam(36); }
  int32_t DefaultSysPassword() { return ReadIntParam(37); }
  int32_t LongRnmDigitCount() { return ReadIntParam(38); }
  int32_t LongSerialDigitCount() { return ReadIntParam(39); }
  int32_t MaxCmdLength() { return ReadIntParam(53); }
  int32_t MaxLineWidth() { return ReadIntParam(55); }
  int32_t FSTableNumber() { return ReadIntParam(72); }

  bool IsModelType2();
  static bool IsModelType2(int32_t ModelID);

  // FN tags: TagNumber first, then type and value, the operation, Check.
  void AddTagByte(int32_t Tag, uint8_t Value);
  void AddTagStr(int32_t Tag, std::u16string_view Value);
  void AddTagUnixTime(int32_t Tag, TDateTime Value);
  void AddTagVLN(int32_t Tag, std::u16string_view Value);
  void SendTagStr(int32_t Tag, std::u16string_view Value);
  void SendTagStrOperation(int32_t Tag, std::u16string_view Value);
  void SendTagUnixTime(int32_t Tag, TDateTime Value);
  void SendTagUnixTimeOperation(int32_t Tag, TDateTime Value);
  void BeginSTLVTag(int32_t Tag);
  void SendSTLVTag(int32_t Tag);
  void SendSTLVTagOperation(int32_t Tag);

  // Summ1 .. Summ20 and TaxValue1 .. TaxValue10 by number; another number
  // writes nothing.
  void SetSumm(int32_t N, Currency Value);
  // Summ1 .. Summ20 by number; another number gives 0.
  Currency GetSumm(int32_t N);
  void SetTaxValue(int32_t N, Currency Value);

  // Two decimals (rounded half away from zero, the user's decimal separator)
  // when the device's PointPosition is set, else the whole units.
  std::u16string AmountToStr(Currency Value);
  void PrintText(std::u16string_view Text, int32_t Font);
  int32_t GetPrintStringWidth(int32_t Font);

  // Raw command: the result code of ExchangeBytes (not checked); the second
  // form also returns the answer bytes, whatever the code.
  int32_t SendCommand(const TBytes& Bytes);
  int32_t SendCommand(const TBytes& Bytes, TBytes& Answer);
};

std::shared_ptr<TDriver> Driver();
void FreeDriver();
bool DriverExists();

// The decimal separator AmountToStr uses: the C library locale's by default;
// the programs' Qt layer sets the user's.
char16_t DecimalSeparator();
void SetDecimalSeparator(char16_t Separator);

// The pause between print retries (milliseconds); tests install their own.
using TDriverSleep = std::function<void(int)>;
TDriverSleep SetDriverSleep(TDriverSleep Sleep);

}  // namespace velmor
