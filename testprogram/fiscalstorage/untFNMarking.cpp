/*
 * Turns the numbers the fiscal storage answers about marking codes into Russian text, converts
 * typed codes, and joins a notification from its blocks. Plain codes are looked up in small
 * tables, while bit masks are built up phrase by phrase into quoted lines. The conversions of
 * typed text share one replacing routine. The block reader is the part that talks to the driver:
 * it collects bytes in a local buffer and hands them over when the announced size is reached.
 * Nothing here keeps state between calls, so the place in the notification is held on the driver's
 * side.
 */
#include "testprogram/fiscalstorage/untFNMarking.h"

#include "common/Cp1251.h"
#include "driver/Exceptions.h"
#include "driver/untDriver.h"

#include <algorithm>
#include <initializer_list>

namespace velmor {

namespace {

std::u16string Quoted(std::u16string_view Phrase) {
  std::u16string Line = u"  \"";
  Line.append(Phrase);
  Line.append(u"\"");
  return Line;
}

// One table row. Text is only a view, which is enough because the tables here are written with
// string literals that live as long as the program.
struct TText {
  int32_t Value;
  std::u16string_view Text;
};

// Scans the rows in order and returns a copy of the first match, so a repeated Value further down
// would never be reached. Other is the answer for a number without a row.
std::u16string Lookup(int32_t Value, std::initializer_list<TText> Table, std::u16string_view Other) {
  for (const TText& Row : Table)
    if (Row.Value == Value) return std::u16string(Row.Text);
  return std::u16string(Other);
}

constexpr std::u16string_view Unknown = u"неизвестное значение";

// Copies the stretches between matches and puts To in place of each match, going left to right
// once. From must not be empty, because At would then never advance and the loop would not end.
// Joined output is not searched again: removing CR LF from CR CR LF LF takes out the middle pair
// and leaves CR LF.
std::u16string ReplaceAll(std::u16string_view Text, std::u16string_view From, std::u16string_view To) {
  std::u16string Out;
  std::size_t At = 0;
  for (std::size_t Found; (Found = Text.find(From, At)) != std::u16string_view::npos; At = Found + From.size()) {
    Out.append(Text.substr(At, Found - At));
    Out.append(To);
  }
  Out.append(Text.substr(At));
  return Out;
}

}  // namespace

std::u16string EscapeGS(std::u16string_view Text) { return ReplaceAll(Text, u"\x1d", GSMark); }
// The match is exact, so "<0x1d>" with a small d stays as typed. The mark has no escape of its
// own: a text that held the six characters literally before EscapeGS comes back with a real
// separator in their place.
std::u16string UnescapeGS(std::u16string_view Text) { return ReplaceAll(Text, GSMark, u"\x1d"); }
std::u16string RemoveCRLF(std::u16string_view Text) { return ReplaceAll(Text, u"\r\n", u""); }

// Bit 0 tells whether the check took place, bit 1 whether it was positive. 3 gives "checked" and
// "positive", 1 gives "checked" and "negative", and 0 gives the first line alone, since without a
// check there is no negative result to report.
std::u16string CheckItemLocalResultToStr(int32_t Bits) {
  std::u16string S = Quoted((Bits & 1) ? u"код маркировки проверен фискальным накопителем с использованием ключа проверки КП"
                                       : u"код маркировки не может быть проверен фискальным накопителем с использованием "
                                         u"ключа проверки КП");
  if (Bits & 2)
    S += u"\n" + Quoted(u"результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП положительный");
  else if (Bits & 1)
    S += u"\n" + Quoted(u"результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП отрицательный");
  return S;
}

std::u16string CheckItemLocalErrorToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"КМ проверен в ФН"},
                 {1, u"КМ данного типа не подлежит проверке в ФН"},
                 {2, u"ФН не содержит ключ проверки кода проверки этого КМ"},
                 {3, u"Проверка невозможна, так как отсутствуют теги 91 и / или 92 или их формат неверный"},
                 {4, u"Внутренняя ошибка в ФН при проверке этого КМ"}},
                Unknown);
}

std::u16string MarkingTypeToStr2(int32_t Value) {
  return Lookup(Value,
                {{0, u"Тип КМ не идентифицирован"},
                 {1, u"Короткий КМ"},
                 {2, u"КМ со значением кода проверки длиной 88 символов, подлежащим проверке в ФН"},
                 {3, u"КМ со значением кода проверки длиной 44 символа, не подлежащим проверке в ФН"},
                 {4, u"КМ со значением кода проверки длиной 44 символа, подлежащим проверке в ФН"},
                 {5, u"КМ со значением кода проверки длиной 4 символа, не подлежащим проверке в ФН"},
                 {255, u"КМ не подлежит проверке"}},
                Unknown);
}

// A code without a row gives an empty text here, not the "unknown value" phrase that most of the
// lookups use.
std::u16string KMServerErrorCodeToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"Ошибок нет"},
                 {255, u"Сервер не ответил в течение таймаута или онлайн-проверка не выполнялась"}},
                u"");
}

// Gives five lines whatever the value, one for each of bits 0 to 4; higher bits are ignored. For 5
// (binary 00101) lines one and three take the phrase of a set bit and the other three that of a
// clear bit.
std::u16string KMServerCheckingStatusToStr(int32_t Bits) {
  // The row is the bit number and the column is 0 for a set bit, 1 for a clear one, so rows can't
  // be reordered without changing the meaning.
  static constexpr std::u16string_view Phrases[5][2] = {
      {u"код маркировки проверен", u"код маркировки не был проверен ФН и (или) ОИСМ"},
      {u"результат проверки КП КМ положительный",
       u"результат проверки КП КМ отрицательный или код маркировки не был проверен"},
      {u"проверка статуса ОИСМ выполнена", u"сведения о статусе товара от ОИСМ не получены"},
      {u"от ОИСМ получены сведения, что планируемый статус товара корректен",
       u"от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара от "
       u"ОИСМ не получены"},
      {u"результат проверки КП КМ сформирован ККТ, работающей в автономном режиме",
       u"результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных"},
  };
  std::u16string S;
  for (int Bit = 0; Bit < 5; ++Bit) {
    if (Bit > 0) S += u"\n";
    S += Quoted(Phrases[Bit][(Bits >> Bit) & 1 ? 0 : 1]);
  }
  return S;
}

// The table has no rows for 0 and 6, so both give the "unknown value" phrase.
std::u16string ReasonErrorToStr(int32_t Value) {
  return Lookup(Value,
                {{1, u"Неверный фискальный признак"},
                 {2, u"Неверный формат ответа"},
                 {3, u"Неверный номер запроса в ответе"},
                 {4, u"Неверный номер ФН"},
                 {5, u"Неверный CRC блока данных"},
                 {7, u"Неверная длина ответа"}},
                Unknown);
}

std::u16string MarkingTypeexToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"КМ-88"}, {1, u"Симметричный"}, {2, u"Табачный"}, {3, u"КМ-44"}, {255, u"GS-1 без маркировки"}},
                u"");
}

// KindEx matters only for 17485. If it has no row in MarkingTypeexToStr, the text ends after the
// colon and blank.
std::u16string MarkingTypeToStr(int32_t Kind, int32_t KindEx) {
  if (Kind == 17485) return u"Код GS1 Data Matrix: " + MarkingTypeexToStr(KindEx);
  return Lookup(Kind,
                {{0, u"Нераспознанный код"},
                 {17672, u"Код EAN-8, UPC-E"},
                 {17677, u"Код EAN-13, UPC-A"},
                 {18702, u"Код ITF-14"},
                 {20232, u"ОСУ EAN-8"},
                 {20237, u"ОСУ EAN-13"},
                 {20238, u"ОСУ GTIN ITF14"},
                 {21062, u"Код мехового изделия"},
                 {50452, u"Код EGAIS 2.0 PDF14"},
                 {50462, u"Код EGAIS 3.0 Data Matrix"}},
                u"Неизвестный тип");
}

std::u16string MessageStateToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"нет активного обмена"},
                 {1, u"начато чтение уведомления"},
                 {2, u"ожидание квитанции на уведомление"}},
                Unknown);
}

std::u16string MCCheckStatusToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"работа с КМ временно заблокирована"},
                 {1, u"нет КМ на проверке"},
                 {2, u"передан КМ в команде B1h"},
                 {3, u"сформирован запрос о статусе КМ в команде B5h"},
                 {4, u"получен ответ на запрос о статусе КМ в команде B6h"}},
                Unknown);
}

std::u16string MCNotificationStatusToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"уведомление о реализации не формируется"},
                 {1, u"начато формирование уведомления о реализации"}},
                Unknown);
}

std::u16string MCStorageSizeToStr(int32_t Value) {
  return Lookup(Value,
                {{0, u"менее чем 50%"}, {1, u"от 50 до 80%"}, {2, u"от 80 до 90%"}, {3, u"более чем 90%"}},
                Unknown);
}

// Notification is written only after the last block has arrived, so a false return or an exception
// leaves the caller's object as it was.
bool ReadNotification(TDriver& Driver, TNotification& Notification) {
  std::string Data;
  int32_t Size = 0;
  int32_t Number = 0;
  // Number is captured by reference, so the message carries the number from the latest block read,
  // not the 0 it starts with.
  const auto InvalidSize = [&Number] {
    std::string N = std::to_string(Number);
    return Exception(u"Notification " + std::u16string(N.begin(), N.end()) + u": invalid data size");
  };
  for (;;) {
    const int32_t Result = Driver.FNReadNotificationBlock();
    // Must come before Check, which would treat 8 like any other non-zero result. It also applies
    // after some blocks have been read; the bytes collected so far are then dropped.
    if (Result == 8) return false;
    TDriver::Check(Result);
    // Empty Data marks the first block, because an empty block raises below and so Data is never
    // empty on a later pass. A non-zero offset means reading would start in the middle of a
    // notification.
    if (Data.empty() && Driver.DataOffset() != 0) return false;
    Size = Driver.NotificationSize();
    Number = Driver.NotificationNumber();
    const std::string Block = Cp1251::FromUnicode(Driver.DataBlock());
    Data += Block;
    // Refusing an empty block guarantees that each pass adds bytes, so the loop ends. A negative
    // Size is raised to 0 before the cast; cast directly, it would become a huge limit that no
    // data exceeds. With Size 300, blocks of 200 and 100 bytes finish the reading, while 200 and
    // 150 make 350 and raise.
    if (Block.empty() || Data.size() > static_cast<std::size_t>(std::max(Size, 0))) throw InvalidSize();
    if (Data.size() == static_cast<std::size_t>(Size)) break;
  }
  Notification.Number = Number;
  Notification.Data = std::move(Data);
  return true;
}

}  // namespace velmor
