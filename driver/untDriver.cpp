/*
 * Adds multi-step device operations to the typed control wrapper, and keeps one shared driver
 * object for the process. Most helpers set properties on the control, run a command, and read the
 * answer from other properties, so the order of steps matters and two threads must not interleave
 * such sequences on one object. Check turns a non-zero result code into EAbort, while a failed
 * access raises by itself in the base class. The shared object, the sleep hook and the decimal
 * separator are process-wide and guarded separately.
 */
#include "driver/untDriver.h"

#include <atomic>
#include <chrono>
#include <clocale>
#include <mutex>
#include <thread>

#include "common/Cp1251.h"
#include "common/ResText.h"
#include "common/TextFile.h"
#include "driver/Exceptions.h"

namespace velmor {

using BinUtils::BytesToHex;
using BinUtils::HexToBytes;

namespace {

// Model parameters from which CorrectTableNumber reads the numbers to use for tables 18 and 19.
constexpr int32_t kModelParamTable18 = 72;
constexpr int32_t kModelParamTable19 = 73;
constexpr int32_t kFallbackWidth = 40;
constexpr int kPrintAttempts = 5;
constexpr int kRetryPauseMs = 50;

// Being function-local, the static is built on first use, thread-safely, and does not depend on
// the initialisation order of other source files.
std::mutex& DriverMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<TDriver>& Instance() {
  static std::shared_ptr<TDriver> instance;
  return instance;
}

std::mutex& SleepMutex() {
  static std::mutex m;
  return m;
}

TDriverSleep& SleepFunc() {
  static TDriverSleep f;
  return f;
}

void Pause(int ms) {
  TDriverSleep f;
  {
    // The hook is copied under the lock and run after it is released, so a long pause does not
    // block SetDriverSleep and a hook may itself replace the hook.
    std::lock_guard lock(SleepMutex());
    f = SleepFunc();
  }
  if (f)
    f(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Zero means no separator was set; DecimalSeparator then asks the locale.
std::atomic<char16_t> gSeparator{0};

bool IsRetryCode(int32_t code) { return code == 80 || code == 75; }

// Characters of Line that fit in Width, never ending between the two halves
// of a surrogate pair: one short when the cut would split one, or the whole
// pair when Width leaves room for its first half only.
size_t PrintChunk(std::u16string_view line, size_t width) {
  // Width must be at least 1, which PrintText ensures. With width 40 and a pair across positions
  // 39 and 40 the count drops to 39; with width 1 and a leading pair it becomes 2, since 0 would
  // never advance the caller's loop.
  size_t count = std::min(line.size(), width);
  const bool splitsPair = count < line.size() && line[count - 1] >= 0xD800 && line[count - 1] <= 0xDBFF &&
                          line[count] >= 0xDC00 && line[count] <= 0xDFFF;
  if (splitsPair) count = count > 1 ? count - 1 : 2;
  return count;
}

}  // namespace

TDriver::TDriver() = default;
TDriver::TDriver(DriverControlPtr control) : TVelmor(std::move(control)) {}
TDriver::~TDriver() = default;

void TDriver::Check(int32_t ResultCode) {
  if (ResultCode != 0) throw EAbort();
}

int32_t TDriver::ReadTableInt(int32_t Table, int32_t Row, int32_t Field) {
  set_RowNumber(Row);
  // CorrectTableNumber may itself run a command and overwrite ModelParamNumber, but it leaves row
  // and field alone.
  set_TableNumber(CorrectTableNumber(Table));
  set_FieldNumber(Field);
  Check(ReadTable());
  return ValueOfFieldInteger();
}

std::string TDriver::ReadTableStr(int32_t Table, int32_t Row, int32_t Field) {
  set_RowNumber(Row);
  set_TableNumber(CorrectTableNumber(Table));
  set_FieldNumber(Field);
  Check(ReadTable());
  return Cp1251::FromUnicode(ValueOfFieldString());
}

// Uses Table as given, without CorrectTableNumber. Any non-zero result code yields Default, yet a
// failed access still raises.
int32_t TDriver::ReadTableDef(int32_t Table, int32_t Row, int32_t Field, int32_t Default) {
  set_RowNumber(Row);
  set_TableNumber(Table);
  set_FieldNumber(Field);
  if (ReadTable() != 0) return Default;
  return ValueOfFieldInteger();
}

void TDriver::WriteTableInt(uint32_t Table, uint32_t Row, uint32_t Field, uint32_t Value) {
  set_TableNumber(static_cast<int32_t>(Table));
  set_RowNumber(static_cast<int32_t>(Row));
  set_FieldNumber(static_cast<int32_t>(Field));
  set_ValueOfFieldInteger(static_cast<int32_t>(Value));
  Check(WriteTable());
}

int32_t TDriver::CorrectTableNumber(int32_t Number) {
  // Table 18 reads parameter 72 and 19 reads 73; other numbers return unchanged without touching
  // the device.
  int32_t param = Number == 18 ? kModelParamTable18 : Number == 19 ? kModelParamTable19 : 0;
  if (param == 0) return Number;
  set_ModelParamNumber(param);
  Check(ReadModelParamValue());
  return ModelParamValue().ToInteger();
}

int32_t TDriver::ReadIntParam(int32_t ParamID) {
  set_ModelParamNumber(ParamID);
  Check(ReadModelParamValue());
  return StrToInt(ModelParamValue().ToString());
}

bool TDriver::ReadBoolParam(int32_t ParamID) {
  set_ModelParamNumber(ParamID);
  Check(ReadModelParamValue());
  OleVariant v = ModelParamValue();
  // Text, doubles and empty values count as false, even a text such as "1".
  switch (v.kind()) {
    case OleVariant::Kind::WordBool:
    case OleVariant::Kind::Integer:
    case OleVariant::Kind::Int64: return v.RawInt() != 0;
    default: return false;
  }
}

// The ids have gaps: 30 and 32 match, 31 does not.
bool TDriver::IsModelType2(int32_t ModelID) {
  switch (ModelID) {
    case 16: case 19: case 20: case 21: case 27: case 28: case 29: case 30: case 32: case 33:
    case 34: case 35: case 36: case 38: case 39: case 40: case 41: case 42: case 45: case 46:
      return true;
    default:
      return false;
  }
}

bool TDriver::IsModelType2() { return IsModelType2(GetModelID()); }

// The tag helpers share one order: number, type, the value property belonging to that type, then
// the command that takes them.
void TDriver::AddTagByte(int32_t Tag, uint8_t Value) {
  set_TagNumber(Tag);
  set_TagType(ttByte);
  set_TagValueInt(Value);
  Check(FNAddTag());
}

void TDriver::AddTagStr(int32_t Tag, std::u16string_view Value) {
  set_TagNumber(Tag);
  set_TagType(ttString);
  set_TagValueStr(Value);
  Check(FNAddTag());
}

void TDriver::AddTagUnixTime(int32_t Tag, TDateTime Value) {
  set_TagNumber(Tag);
  set_TagType(ttUnixTime);
  set_TagValueDateTime(Value);
  Check(FNAddTag());
}

void TDriver::AddTagVLN(int32_t Tag, std::u16string_view Value) {
  set_TagNumber(Tag);
  set_TagType(ttVLN);
  set_TagValueVLN(Value);
  Check(FNAddTag());
}

void TDriver::SendTagStr(int32_t Tag, std::u16string_view Value) {
  set_TagNumber(Tag);
  set_TagType(ttString);
  set_TagValueStr(Value);
  Check(FNSendTag());
}

void TDriver::SendTagStrOperation(int32_t Tag, std::u16string_view Value) {
  set_TagNumber(Tag);
  set_TagType(ttString);
  set_TagValueStr(Value);
  Check(FNSendTagOperation());
}

void TDriver::SendTagUnixTime(int32_t Tag, TDateTime Value) {
  set_TagNumber(Tag);
  set_TagType(ttUnixTime);
  set_TagValueDateTime(Value);
  Check(FNSendTag());
}

void TDriver::SendTagUnixTimeOperation(int32_t Tag, TDateTime Value) {
  set_TagNumber(Tag);
  set_TagType(ttUnixTime);
  set_TagValueDateTime(Value);
  Check(FNSendTagOperation());
}

void TDriver::BeginSTLVTag(int32_t Tag) {
  set_TagNumber(Tag);
  Check(FNBeginSTLVTag());
}

// Sets the number again, because tag helpers called since BeginSTLVTag overwrite the same
// TagNumber property.
void TDriver::SendSTLVTag(int32_t Tag) {
  set_TagNumber(Tag);
  Check(FNSendSTLVTag());
}

void TDriver::SendSTLVTagOperation(int32_t Tag) {
  set_TagNumber(Tag);
  Check(FNSendSTLVTagOperation());
}

// N runs from 1 to 20; other numbers are ignored silently, and GetSumm answers them with a default
// Currency.
void TDriver::SetSumm(int32_t N, Currency Value) {
  switch (N) {
    case 1: set_Summ1(Value); break;
    case 2: set_Summ2(Value); break;
    case 3: set_Summ3(Value); break;
    case 4: set_Summ4(Value); break;
    case 5: set_Summ5(Value); break;
    case 6: set_Summ6(Value); break;
    case 7: set_Summ7(Value); break;
    case 8: set_Summ8(Value); break;
    case 9: set_Summ9(Value); break;
    case 10: set_Summ10(Value); break;
    case 11: set_Summ11(Value); break;
    case 12: set_Summ12(Value); break;
    case 13: set_Summ13(Value); break;
    case 14: set_Summ14(Value); break;
    case 15: set_Summ15(Value); break;
    case 16: set_Summ16(Value); break;
    case 17: set_Summ17(Value); break;
    case 18: set_Summ18(Value); break;
    case 19: set_Summ19(Value); break;
    case 20: set_Summ20(Value); break;
    default: break;
  }
}

Currency TDriver::GetSumm(int32_t N) {
  switch (N) {
    case 1: return Summ1();
    case 2: return Summ2();
    case 3: return Summ3();
    case 4: return Summ4();
    case 5: return Summ5();
    case 6: return Summ6();
    case 7: return Summ7();
    case 8: return Summ8();
    case 9: return Summ9();
    case 10: return Summ10();
    case 11: return Summ11();
    case 12: return Summ12();
    case 13: return Summ13();
    case 14: return Summ14();
    case 15: return Summ15();
    case 16: return Summ16();
    case 17: return Summ17();
    case 18: return Summ18();
    case 19: return Summ19();
    case 20: return Summ20();
    default: return Currency();
  }
}

// Only 1 to 10 exist here; other numbers change nothing.
void TDriver::SetTaxValue(int32_t N, Currency Value) {
  switch (N) {
    case 1: set_TaxValue1(Value); break;
    case 2: set_TaxValue2(Value); break;
    case 3: set_TaxValue3(Value); break;
    case 4: set_TaxValue4(Value); break;
    case 5: set_TaxValue5(Value); break;
    case 6: set_TaxValue6(Value); break;
    case 7: set_TaxValue7(Value); break;
    case 8: set_TaxValue8(Value); break;
    case 9: set_TaxValue9(Value); break;
    case 10: set_TaxValue10(Value); break;
    default: break;
  }
}

std::u16string TDriver::AmountToStr(Currency Value) {
  if (PointPosition()) return FormatCurrency(Value, 2, DecimalSeparator());
  return FormatCurrency(Currency::FromUnits(Value.Units()), 0);
}

int32_t TDriver::GetPrintStringWidth(int32_t Font) {
  // The administrator password replaces the caller's for this query only, and is put back on
  // success and on failure, so later commands run with the caller's own.
  const int32_t saved = Password();
  int32_t width = 0;
  try {
    set_Password(SysAdminPassword());
    set_FontType(Font);
    Check(GetFontMetrics());
    const int32_t charWidth = CharWidth();
    // Integer division drops a partial character: 500 / 12 gives 41. A zero character width would
    // divide by zero, hence the fallback.
    width = charWidth == 0 ? kFallbackWidth : PrintWidth() / charWidth;
  } catch (...) {
    set_Password(saved);
    throw;
  }
  set_Password(saved);
  return width;
}

void TDriver::PrintText(std::u16string_view Text, int32_t Font) {
  // Font 0 leaves wrapping to the device; other fonts are cut into pieces here.
  if (Font == 0) {
    set_StringForPrinting(Text);
    Check(PrintStringWithWrap());
    return;
  }
  int32_t width = GetPrintStringWidth(Font);
  // A device whose print width is below one character would never get a
  // line printed: treat it as the device that reports no character width.
  if (width < 1) width = kFallbackWidth;
  for (std::u16string_view line : SplitLineViews(Text)) {
    // The body runs at least once, so an empty line still prints as a blank one. At width 40 a
    // line of 90 characters goes out as 40, 40 and 10.
    do {
      const size_t count = PrintChunk(line, static_cast<size_t>(width));
      set_StringForPrinting(line.substr(0, count));
      int32_t code = 0;
      for (int attempt = 0; attempt < kPrintAttempts; ++attempt) {
        set_FontType(Font);
        code = PrintStringWithFont();
        // Only the retry codes repeat the same piece; success or another error ends the loop at
        // once. Five such answers cost 5 * 50 = 250 ms of pauses.
        if (!IsRetryCode(code)) break;
        Pause(kRetryPauseMs);
      }
      // Raises for a lasting retry code as well as for other errors; pieces already printed stay
      // on paper.
      Check(code);
      line.remove_prefix(count);
    } while (!line.empty());
  }
}

int32_t TDriver::SendCommand(const TBytes& Bytes) {
  set_BinaryConversion(1);
  set_TransferBytes(BytesToHex(Bytes));
  return ExchangeBytes();
}

int32_t TDriver::SendCommand(const TBytes& Bytes, TBytes& Answer) {
  int32_t code = SendCommand(Bytes);
  // The answer is read whatever the code is, so callers must check the code before using it.
  Answer = HexToBytes(TransferBytes());
  return code;
}

std::shared_ptr<TDriver> Driver() {
  // Held during construction too, so simultaneous first callers get one object. If creation fails,
  // the instance stays empty and the next call tries again.
  std::lock_guard lock(DriverMutex());
  auto& instance = Instance();
  if (!instance) {
    try {
      instance = std::make_shared<TDriver>();
    } catch (Exception& e) {
      // Changes the caught object itself; the plain throw then passes on the same exception with
      // its original type.
      e.SetMessage(GetRes(u"Ошибка создания объекта драйвера: ") + e.Message());
      throw;
    }
  }
  return instance;
}

void FreeDriver() {
  std::shared_ptr<TDriver> dropped;
  {
    std::lock_guard lock(DriverMutex());
    // Only the pointer swap happens under the lock. The object is released when dropped goes out
    // of scope, after unlocking, so its destruction never holds up Driver().
    dropped.swap(Instance());
  }
  // The last holder (this call, or a worker still running) frees it.
}

bool DriverExists() {
  std::lock_guard lock(DriverMutex());
  return static_cast<bool>(Instance());
}

char16_t DecimalSeparator() {
  char16_t sep = gSeparator.load();
  if (sep != 0) return sep;
  const std::lconv* lc = std::localeconv();
  // Only a single ASCII character is accepted from the locale; an empty or multi-byte point falls
  // through to the dot.
  if (lc && lc->decimal_point && static_cast<unsigned char>(lc->decimal_point[0]) < 0x80 &&
      lc->decimal_point[0] != 0 && lc->decimal_point[1] == 0)
    return static_cast<char16_t>(lc->decimal_point[0]);
  return u'.';
}

void SetDecimalSeparator(char16_t Separator) { gSeparator.store(Separator); }

TDriverSleep SetDriverSleep(TDriverSleep Sleep) {
  std::lock_guard lock(SleepMutex());
  TDriverSleep previous = std::move(SleepFunc());
  SleepFunc() = std::move(Sleep);
  // Returned so that the caller can restore it later; setting an empty hook brings back the real
  // sleep.
  return previous;
}

}  // namespace velmor
