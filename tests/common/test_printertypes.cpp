/*
 * Pins down the texts for FN error codes and for document types in two separate numberings, the
 * archive's and the status's. One test scans a range of codes to prove which have a text of their
 * own, another compares chosen texts letter by letter, and the last installs a translator to show
 * which lookups go through it. The translator is shared by the whole process, so the test that
 * sets it also clears it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/PrinterTypes.h"
#include "common/ResText.h"

using namespace velmor;

namespace {

// Both must equal the fallback texts of the lookups exactly; otherwise the scan would count every
// code as known.
const std::u16string kUnknownError = u"Неизвестный код ошибки";
const std::u16string kUnknownType = u"Неизвестный тип документа";

// Calls Lookup for -300 to 299 and keeps the codes whose text is not the fallback. The range
// passes both ends of a byte, so a lookup that cut its argument to eight bits would add codes: 257
// would answer like 1.
template <typename F>
std::set<int> KnownCodes(F Lookup, const std::u16string& Unknown) {
  std::set<int> Codes;
  for (int Code = -300; Code < 300; ++Code)
    if (Lookup(Code) != Unknown) Codes.insert(Code);
  return Codes;
}

}  // namespace

TEST(PrinterTypes, ExactlyTheListedCodesHaveTheirOwnText) {
  // The gaps count as much as the entries: 0x0F, 0x13 and 0x22 must give the fallback.
  EXPECT_EQ(KnownCodes(GetFNErrorDescription, kUnknownError),
            (std::set<int>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                           0x0D, 0x0E, 0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x20,
                           0x21, 0x23, 0x24, 0x30, 0x79, 0xA0, 0xA1, 0xA2, 0xA3, 0xAA, 0xAC}));
  EXPECT_EQ(KnownCodes(FNFindDocumentTypeToStr, kUnknownType),
            (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 11, 21, 31, 41}));
  EXPECT_EQ(KnownCodes(FNStatusDocumentTypeToStr, kUnknownType),
            (std::set<int>{0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x17}));
}

TEST(PrinterTypes, TextsStandAsWritten) {
  struct Case {
    int Code;
    const char16_t* Text;
  };
  const Case Errors[] = {
      {0, u"Неизвестный код ошибки"},
      {15, u"Неизвестный код ошибки"},
      {0x01, u"Неизвестная команда, неверный формат посылки или неизвестные параметры"},
      {0x15, u"Исчерпан ресурс Ожидания передачи сообщения"},
      {0x21, u"Нет связи с ФН. Фатальная ошибка !!!"},
      {0x79, u"Ошибка часов"},
      {0xA0, u"Запрещена работа с маркированным товарами"},
      {0xA1, u"Неверная последовательность команд группы Bxh"},
      {0xAC, u"В реквизите 2007 содержится КМ, который ранее не проверялся в ФН"},
  };
  for (const Case& C : Errors) EXPECT_EQ(GetFNErrorDescription(C.Code), C.Text) << C.Code;

  // The same code means different documents in the archive and in the status.
  EXPECT_EQ(FNFindDocumentTypeToStr(3), u"Кассовый чек");
  EXPECT_EQ(FNStatusDocumentTypeToStr(3), u"Неизвестный тип документа");
  EXPECT_EQ(FNFindDocumentTypeToStr(4), u"Бланк строгой отчетности");
  EXPECT_EQ(FNStatusDocumentTypeToStr(4), u"Кассовый чек");
  // 21 is decimal, so in the status numbering it is 0x15.
  EXPECT_EQ(FNFindDocumentTypeToStr(21), u"Отчет о текущем состоянии расчетов");
  EXPECT_EQ(FNStatusDocumentTypeToStr(21), u"Бланк строгой отчетности коррекции");
  EXPECT_EQ(FNStatusDocumentTypeToStr(0x12), u"Отчет об изменении параметров регистрации в связи с заменой ФН");
  EXPECT_EQ(FNStatusDocumentTypeToStr(0x17), u"Отчет о текущем состоянии расчетов");
  EXPECT_EQ(FNFindDocumentTypeToStr(41), u"Бланк строгой отчетности коррекции");
}

TEST(PrinterTypes, DocumentTypesAreTranslatedErrorsAreNot) {
  // The prefix marks each text that went through the translator, the fallback included.
  SetResTranslator([](std::u16string_view S) { return u"T:" + std::u16string(S); });
  EXPECT_EQ(FNFindDocumentTypeToStr(1), u"T:Отчет о регистрации");
  EXPECT_EQ(FNFindDocumentTypeToStr(99), u"T:Неизвестный тип документа");
  EXPECT_EQ(FNStatusDocumentTypeToStr(0x10), u"T:Отчет о закрытии фискального накопителя");
  EXPECT_EQ(GetFNErrorDescription(0x03), u"Отказ ФН");
  EXPECT_EQ(GetFNErrorDescription(0), u"Неизвестный код ошибки");
  // Reached even after a failed EXPECT, so later tests see untranslated texts again.
  SetResTranslator(nullptr);
}
