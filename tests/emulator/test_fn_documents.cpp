// Documents of the fiscal storage as text: the rendering of a stored
// document through FNGetDocumentAsString and FNPrintDocument.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "FfdFixture.h"

namespace emutest {
namespace {

// "dd.mm.yyyy hh:mm:ss" of the document's Date and Time.
std::string DateTimeOf(velmor::TVelmor& d) {
  const double dt = d.Date() + d.Time();
  const std::time_t t = static_cast<std::time_t>(std::llround((dt - 25569.0) * 86400.0));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
  return buf;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

class FnDocuments : public FfdReceipt {
 protected:
  // A sale of 2 x 100.00 with an attribute of its item, paid 150.00 in cash
  // and 50.00 cashless; its document number.
  int Sale() {
    EXPECT_EQ(d->OpenSession(), 0);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Item(10000, 2), 0);
    SendStr(&velmor::TVelmor::FNSendTagOperation, 1191, u"Партия 7");
    Pay(15000, 5000);
    EXPECT_EQ(d->FNCloseCheckEx(), 0) << Narrow(d->ResultCodeDescription());
    EXPECT_EQ(d->FNGetStatus(), 0);
    return d->DocumentNumber();
  }
  // The text with the document's date and sign put in for <date> and <sign>.
  std::string Expected(int number, std::string text) {
    d->set_DocumentNumber(number);
    EXPECT_EQ(d->FNFindDocument(), 0);
    ReplaceAll(text, "<date>", DateTimeOf(*d));
    ReplaceAll(text, "<sign>", Narrow(d->FiscalSignAsString()));
    ReplaceAll(text, "<fn>", Narrow(fnSerial()));
    ReplaceAll(text, "<n>", std::to_string(number));
    ReplaceAll(text, "\n", "\r\n");
    return text;
  }
  std::u16string fnSerial() {
    EXPECT_EQ(d->FNGetSerial(), 0);
    return d->SerialNumber();
  }
  std::string AsString(int number, bool tags) {
    d->set_RequestDocumentType(0);
    d->set_DocumentNumber(number);
    d->set_ShowTagNumber(tags);
    EXPECT_EQ(d->FNGetDocumentAsString(), 0) << Narrow(d->ResultCodeDescription());
    return Narrow(d->StringForPrinting());
  }
};

TEST_F(FnDocuments, AReceiptRendersAsItsTagsWithAndWithoutNumbers) {
  const int n = Sale();
  EXPECT_EQ(AsString(n, false), Expected(n, R"(Кассовый чек
признак расчета: 1
сумма расчета, указанного в чеке (БСО): 200.00
предмет расчета:
  наименование предмета расчета: Товар
  цена за единицу предмета расчета с учетом скидок и наценок: 100.00
  количество предмета расчета: 2
  стоимость предмета расчета с учетом скидок и наценок: 200.00
  ставка НДС: 1
  признак способа расчета: 4
  признак предмета расчета: 1
  мера количества предмета расчета: 0
  дополнительный реквизит предмета расчета: Партия 7
сумма по чеку (БСО) наличными: 150.00
сумма по чеку (БСО) безналичными: 50.00
сумма по чеку (БСО) предоплатой (зачетом аванса): 0.00
сумма по чеку (БСО) постоплатой (в кредит): 0.00
сумма по чеку (БСО) встречным предоставлением: 0.00
применяемая система налогообложения: 1
номер смены: 1
номер чека за смену: 1
дата, время: <date>
номер ФД: <n>
номер ФН: <fn>
ФПД: <sign>)"));
  EXPECT_EQ(AsString(n, true), Expected(n, R"(Кассовый чек
(1054) признак расчета: 1
(1020) сумма расчета, указанного в чеке (БСО): 200.00
(1059) предмет расчета:
  (1030) наименование предмета расчета: Товар
  (1079) цена за единицу предмета расчета с учетом скидок и наценок: 100.00
  (1023) количество предмета расчета: 2
  (1043) стоимость предмета расчета с учетом скидок и наценок: 200.00
  (1199) ставка НДС: 1
  (1214) признак способа расчета: 4
  (1212) признак предмета расчета: 1
  (2108) мера количества предмета расчета: 0
  (1191) дополнительный реквизит предмета расчета: Партия 7
(1031) сумма по чеку (БСО) наличными: 150.00
(1081) сумма по чеку (БСО) безналичными: 50.00
(1215) сумма по чеку (БСО) предоплатой (зачетом аванса): 0.00
(1216) сумма по чеку (БСО) постоплатой (в кредит): 0.00
(1217) сумма по чеку (БСО) встречным предоставлением: 0.00
(1055) применяемая система налогообложения: 1
(1038) номер смены: 1
(1042) номер чека за смену: 1
(1012) дата, время: <date>
(1040) номер ФД: <n>
(1041) номер ФН: <fn>
(1077) ФПД: <sign>)"));
}

// Documents without stored tags show what the archive keeps of them; the
// registration shows the tags it reads back with, not twice.
TEST_F(FnDocuments, EveryStoredDocumentRenders) {
  Sale();
  const std::string rnm = Narrow(RnmFor(*d, kINN));
  const std::string serial = Narrow(d->SerialNumber());
  EXPECT_EQ(AsString(1, false), Expected(1, R"(Отчет о регистрации
ИНН пользователя: 7707083893
регистрационный номер ККТ: )" + rnm + R"(
ИНН ОФД: 
заводской номер ККТ: )" + serial + R"(
номер ФН: <fn>
системы налогообложения: 1
номер ФД: 1
дата, время: <date>
ФПД: <sign>)"));
  EXPECT_EQ(AsString(2, true), Expected(2, R"(Отчет об открытии смены
(1038) номер смены: 1
(1012) дата, время: <date>
(1040) номер ФД: 2
(1041) номер ФН: <fn>
(1077) ФПД: <sign>)"));
}

TEST_F(FnDocuments, PrintingPutsTheRenderingOnTheTapeAndAnUnknownNumberIsRefused) {
  const int n = Sale();
  const std::string text = AsString(n, true);
  const size_t before = TapeText().size();
  d->set_DocumentNumber(n);
  d->set_ShowTagNumber(true);
  ASSERT_EQ(d->FNPrintDocument(), 0) << Narrow(d->ResultCodeDescription());
  EXPECT_EQ(Narrow(d->StringForPrinting()), text);
  const std::string printed = TapeText().substr(before);
  for (const char* line : {"Кассовый чек", "(1059) предмет расчета:", "  (1191) дополнительный реквизит"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;

  for (auto op : {&velmor::TVelmor::FNPrintDocument, &velmor::TVelmor::FNGetDocumentAsString}) {
    d->set_RequestDocumentType(0);
    d->set_DocumentNumber(n + 1);
    EXPECT_EQ(((*d).*op)(), 8);
    EXPECT_NE(Narrow(d->ResultCodeDescription()).find(std::to_string(n + 1)), std::string::npos);
  }
  EXPECT_EQ(TapeText().size(), before + printed.size()) << "nothing printed for a refusal";
}

}  // namespace
}  // namespace emutest
