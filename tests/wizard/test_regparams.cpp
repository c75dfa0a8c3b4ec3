// Registration parameters: the checks, the names and the report text.
#include <gtest/gtest.h>

#include <QLocale>

#include "QtPrint.h"

#include "wizard/RegParams.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuEnterSerial.h"
#include "wizard/fmuUserParams.h"

namespace wizard {
namespace {

TEST(IsValidINN, CheckDigitsOfTenAndTwelveDigitNumbers) {
  // The check digit of a ten-digit number is the weighted sum of the first nine digits, modulo 11
  // and then 10. For 1234567894 the weights 2, 4, 10, 3, 5, 9, 4, 6, 8 give 279; 279 mod 11 = 4,
  // the last digit. The text "-234567894" has ten characters too, so the length alone would not
  // reject it.
  const struct {
    const char* inn;
    bool valid;
  } cases[] = {
      {"1234567894", true},     {"1234567890", false},   {"7707083893", true},  {"7830002293", true},
      {"123456789047", true},   {"123456789012", false}, {"500100732259", true}, {"772053095150", false},
      {"0000000000", true},     {"000000000000", true},  // all zeros pass the rule
      {"12345678901", false},   {"", false},             {"123456789", false},
      {"123456789O", false},    // a letter O in place of the check digit
      {"12345 67894", false},   {"-234567894", false},   {"1234567894 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inn);
    EXPECT_EQ(IsValidINN(QString::fromLatin1(c.inn)), c.valid);
  }
}

TEST(IsValidINN, TwelveDigitsNeedBothCheckDigits) {
  // 50010073225 + 9 is valid; each single wrong check digit fails.
  EXPECT_TRUE(IsValidINN(QStringLiteral("500100732259")));
  // Here the eleventh digit is 4 instead of 5 with the twelfth left at 9; the next line keeps the
  // eleventh and changes the twelfth to 8. A check of only one of them would let one of these
  // pass.
  EXPECT_FALSE(IsValidINN(QStringLiteral("500100732249")));
  EXPECT_FALSE(IsValidINN(QStringLiteral("500100732258")));
  EXPECT_EQ(GetINNControlDigit(QStringLiteral("1234567894"), 10), 4);
  // -1 reports text that cannot be computed. It can never equal a real digit, so a comparison with
  // it fails.
  EXPECT_EQ(GetINNControlDigit(QStringLiteral("12a"), 10), -1);
}

TEST(CompareVersions, FourPartsFromFirstToLast) {
  const struct {
    // Unsigned, because 0xFFFFFFFF read as a signed number would be -1 and make that version the
    // lowest.
    uint32_t p[4];
    int expected;
  } cases[] = {
      {{4, 13, 0, 593}, -1}, {{4, 13, 0, 594}, 0}, {{4, 13, 0, 595}, 1}, {{4, 14, 0, 0}, 1},
      {{5, 0, 0, 0}, 1},     {{4, 12, 9, 9999}, -1}, {{3, 99, 99, 99999}, -1}, {{4, 13, 1, 0}, 1},
      {{0xFFFFFFFFu, 0, 0, 0}, 1},  // parts are unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p[0] << "." << c.p[1] << "." << c.p[2] << "." << c.p[3]);
    EXPECT_EQ(CompareVersions(c.p[0], c.p[1], c.p[2], c.p[3], 4, 13, 0, 594), c.expected);
    // Swapping the two versions must flip the sign, and equal versions must still give 0.
    EXPECT_EQ(CompareVersions(4, 13, 0, 594, c.p[0], c.p[1], c.p[2], c.p[3]), -c.expected);
  }
}

// A number is accepted only if it equals the one rebuilt from its prefix and the two other values.
// In "0000000001008723" the prefix is the first ten digits and "008723" is the check part, so a
// change in either, or in the serial number, makes the texts differ.
TEST(CheckRNM, AcceptsOnlyTheRebuiltNumber) {
  EXPECT_TRUE(CheckRNM(QStringLiteral("0000000001008723"), QStringLiteral("1"), QStringLiteral("1")));
  EXPECT_TRUE(CheckRNM(QStringLiteral("0000012345040337"), QStringLiteral("1234567890"), QStringLiteral("42")));
  // Same prefix, wrong check part.
  EXPECT_FALSE(CheckRNM(QStringLiteral("0000000001008724"), QStringLiteral("1"), QStringLiteral("1")));
  // Right check part for another serial number.
  EXPECT_FALSE(CheckRNM(QStringLiteral("0000000001008723"), QStringLiteral("1"), QStringLiteral("2")));
  // A short prefix is filled: "1008723" is not the filled form.
  EXPECT_FALSE(CheckRNM(QStringLiteral("1008723"), QStringLiteral("1"), QStringLiteral("1")));
  // The prefix "1" is filled with zeros to ten digits before the six check digits are added, so
  // the result has 16 characters.
  EXPECT_EQ(BuildRNM(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")), QStringLiteral("0000000001008723"));
}

// The value 0 is a real FFD but not a real re-registration type, so only the first table has a
// name for it. 255 is the unset value and has no name in either.
TEST(RegParamsNames, FFDAndReRegistrationTypes) {
  EXPECT_EQ(GetFFDName(0), QStringLiteral("ФФД 1.0 beta"));
  EXPECT_EQ(GetFFDName(2), QStringLiteral("ФФД 1.05"));
  EXPECT_EQ(GetFFDName(4), QStringLiteral("ФФД 1.2"));
  EXPECT_EQ(GetFFDName(255), QString());
  EXPECT_EQ(GetReRegistrationTypeName(4), QStringLiteral("Изменение настроек ККТ"));
  EXPECT_EQ(GetReRegistrationTypeName(0), QString());
  EXPECT_EQ(GetReRegistrationTypeName(255), QString());
}

// Clear() has two kinds of empty value: 255 for byte codes such as FFD and TaxSystem, where 0 is a
// value of its own, and 0 for ports. The serial numbers of the device and the FN stay, and so does
// ReasonCodesEx; code that needs it empty has to reset it separately.
TEST(RegParams, ClearResetsTheRunButKeepsDeviceFacts) {
  TRegParams p;
  p.INN = "1";
  p.OFDPort = 7;
  p.FFD = 2;
  p.TaxSystem = 1;
  p.ServerKM = "km";
  p.PortKM = 9;
  p.KKTSerial = "K";
  p.FNSerial = "F";
  p.ReasonCodesEx = 5;
  p.Clear();
  EXPECT_TRUE(p.INN.isEmpty());
  EXPECT_EQ(p.OFDPort, 0);
  EXPECT_EQ(p.FFD, 255);
  EXPECT_EQ(p.TaxSystem, 255);
  EXPECT_TRUE(p.ServerKM.isEmpty());
  EXPECT_EQ(p.PortKM, 0);
  EXPECT_EQ(p.KKTSerial, QStringLiteral("K"));
  EXPECT_EQ(p.FNSerial, QStringLiteral("F"));
  EXPECT_EQ(p.ReasonCodesEx, 5u);
}

// ---------------------------------------------------------------------------
// TSlip

TEST(TSlip, NotCentredTextIsCutIntoLines) {
  // Twelve characters at width 5 give lines of 5, 5 and 2. The empty string adds no line at all,
  // not a blank one.
  TSlip slip(5);
  slip.AddStr(QStringLiteral("abcdefghijkl"));
  slip.AddStr(QString());
  EXPECT_EQ(slip.Lines(), QStringList({"abcde", "fghij", "kl"}));
}

// The left padding is half of the free space: (10 - 4) / 2 = 3 blanks. A text longer than the
// width gets no padding and stays whole, so a heading has to fit the paper by itself.
TEST(TSlip, CentredTextIsNeverCut) {
  TSlip slip(10);
  slip.AddStr(QStringLiteral("abcd"), true);
  slip.AddStr(QStringLiteral("abcdefghijkl"), true);
  EXPECT_EQ(slip.Lines(), QStringList({"   abcd", "abcdefghijkl"}));
}

// Without a usable width nothing can be cut or aligned, so each call adds exactly one line.
TEST(TSlip, ZeroOrNegativeWidthAddsOneLine) {
  for (int width : {0, -3}) {
    TSlip slip(width);
    slip.AddStr(QStringLiteral("some text"));
    slip.AddPair(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(slip.Lines().size(), 2);
    EXPECT_EQ(slip.Lines().at(0), QStringLiteral("some text"));
  }
  // The width is print width divided by character width: 576 / 12 = 48. If either is 0, or the
  // quotient is 0 as in 10 / 12, the result falls back to 40, so a slip made from it still has a
  // usable width.
  EXPECT_EQ(TSlip::WidthFor(576, 12), 48);
  EXPECT_EQ(TSlip::WidthFor(576, 0), 40);
  EXPECT_EQ(TSlip::WidthFor(0, 12), 40);
  EXPECT_EQ(TSlip::WidthFor(10, 12), 40);
}

TEST(TSlip, RightAlignedPairWrapsLongValues) {
  TSlip slip(40);
  slip.FRightAligned = true;
  const QString label(10, 'L');
  // The value has 35 characters. Label, one blank and 29 of them fill the 40 columns (10 + 1 +
  // 29), and the last six go to the next line, which starts at the left edge.
  const QString value = QString(29, 'v') + QStringLiteral("123456");
  slip.AddPair(label, value);
  EXPECT_EQ(slip.Lines(), QStringList({label + " " + QString(29, 'v'), "123456"}));
  // Clear() drops the lines but keeps the alignment: the next pair is still pushed apart by 36
  // blanks, 2 + 36 + 2 = 40.
  slip.Clear();
  slip.AddPair(QStringLiteral("ab"), QStringLiteral("cd"));
  EXPECT_EQ(slip.Lines(), QStringList({"ab" + QString(36, ' ') + "cd"}));
}

// The label is filled up to FWidth2 before ": " is added: 8 characters plus 16 blanks make 24. A
// label longer than the column is not cut; its value just starts further right.
TEST(TSlip, LabelColumnPair) {
  TSlip slip(40);
  slip.FWidth2 = 24;
  slip.AddPair(QStringLiteral("РНМ ККТ:"), QStringLiteral("123"));
  slip.AddPair(QString(30, 'x'), QStringLiteral("v"));
  EXPECT_EQ(slip.Lines().at(0), QStringLiteral("РНМ ККТ:") + QString(16, ' ') + QStringLiteral(": 123"));
  EXPECT_EQ(slip.Lines().at(1), QString(30, 'x') + QStringLiteral(": v"));
}

TEST(WriteReasonCodesExSlip, ListsBitNumbersNotBitPlusOne) {
  TSlip slip(0);
  // The printed number is the bit's position, so bit 0 appears as 0 and bit 31 as 31. The slip has
  // width 0, which keeps the long reason texts on one line. 1u is needed because 1 << 31 does not
  // fit a signed int.
  WriteReasonCodesExSlip(slip, (1u << 0) | (1u << 31));
  EXPECT_EQ(slip.Lines(), QStringList({QStringLiteral("Расширенные коды причин изменения сведений о ККТ:"),
                                       QStringLiteral("  0 [Замена фискального накопителя]"),
                                       QStringLiteral("  31 [Иные причины]")}));
  EXPECT_EQ(ReasonCodeExText(21), QStringLiteral("Изменение версии ФФД"));
  EXPECT_EQ(ReasonCodeExText(22), QString());
}

// A filled re-registration used as the base of two tests. The flags are chosen to print a few
// lines each: TaxSystem bits 0 and 1, WorkMode bits 0 and 2, WorkModeEx bit 4. WorkMode bit 2 is
// the automatic mode, and that is why AutomatNumber is printed. FFD 4 brings in the marking
// server.
TRegParams ReRegistration() {
  TRegParams p;
  p.FirstTime = false;
  p.NewFN = false;
  p.ReasonCode = 3;
  p.FFD = 4;
  p.RNM = "0000000001008723";
  p.KKTSerial = "0000000001";
  p.FNSerial = "9999078900001234";
  p.User = "ООО Ромашка";
  p.INN = "7707083893";
  p.Cashier = "Иванов";
  p.Address = "Москва";
  p.PayPlace = "Магазин";
  p.SenderEmail = "a@b.ru";
  p.TaxOfficeURL = "www.nalog.gov.ru";
  p.ReasonCodesEx = (1u << 2) | (1u << 31);
  p.OFDName = "ОФД";
  p.OFDINN = "7704358518";
  p.OFDServer = "ofd.example";
  p.OFDPort = 7777;
  p.ServerKM = "km.example";
  p.PortKM = 8888;
  p.TaxSystem = 0b000011;
  p.WorkMode = 0b00000101;
  p.AutomatNumber = "A-17";
  p.WorkModeEx = 0b00010000;
  p.Agent = 0;
  return p;
}

TEST(WriteRegistrationSlip, ReRegistrationReport) {
  TSlip slip(40);
  slip.FWidth2 = 24;
  WriteRegistrationSlip(slip, ReRegistration(), false);
  // Repeats the slip's column rule for the expected lines. The length is taken after the
  // conversion from UTF-8, since a Cyrillic letter takes two bytes there and counting bytes would
  // give too few blanks.
  auto pair = [](const char* label, const char* value) {
    const QString l = QString::fromUtf8(label);
    return l + QString(24 - l.length(), ' ') + ": " + QString::fromUtf8(value);
  };
  // The whole report is compared, so the order of the lines counts as well as their text. With FFD
  // 4 and Agent 0 there is no agent section at the end.
  const QStringList expected = {
      pair("РНМ ККТ:", "0000000001008723"),
      pair("ЗН ККТ:", "0000000001"),
      pair("ЗН ФН:", "9999078900001234"),
      pair("Пользователь:", "ООО Ромашка"),
      pair("ИНН пользователя:", "7707083893"),
      pair("Кассир:", "Иванов"),
      pair("Адрес расчета:", "Москва"),
      pair("Место расчета:", "Магазин"),
      pair("E-mail отправит.:", "a@b.ru"),
      pair("Сайт налог. органа:", "www.nalog.gov.ru"),
      pair("Версия ФФД:", "ФФД 1.2"),
      pair("Причина перерегистр.:", "Изменение реквизитов"),
      // Long lines wrap at the slip's width, the heading too.
      "Расширенные коды причин изменения сведен",
      "ий о ККТ:",
      "  2 [Изменение наименования пользователя",
      " контрольно-кассовой техники]",
      "  31 [Иные причины]",
      pair("Имя ОФД:", "ОФД"),
      pair("ИНН ОФД:", "7704358518"),
      pair("Сервер ОФД:", "ofd.example"),
      pair("Порт ОФД:", "7777"),
      pair("Сервер КМ:", "km.example"),
      pair("Порт КМ:", "8888"),
      "Системы налогообложения",
      " [ОСН]",
      " [УСН доход]",
      "Режим работы",
      " [Шифрование]",
      " [Автоматический режим]",
      " Номер автомата         : A-17",
      " [Торговля маркированными товарами]",
  };
  EXPECT_EQ(slip.Lines(), expected) << slip.Text().toStdString();
}

TEST(WriteRegistrationSlip, FirstRegistrationWithHeaderAndUnsetFlags) {
  // The default locale belongs to the whole process, so the test sets the one it needs for the
  // date line and puts the C locale back at its end.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  TRegParams p;
  p.FirstTime = true;
  p.FFD = 2;
  p.DateTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
  p.DocNumber = 12;
  p.FiscalSign = "3652101412";
  p.CashierINN = "500100732259";
  p.OFDUrl = "www.ofd.example";
  // Both reasons are filled on purpose: the report must leave them out because FirstTime is true,
  // not because they are empty.
  p.ReasonCode = 2;
  p.ReasonCodesEx = 1;
  // TaxSystem, WorkMode, WorkModeEx and Agent stay unset (255).
  TSlip slip(40);
  slip.FRightAligned = true;
  WriteRegistrationSlip(slip, p, true);
  const QStringList lines = slip.Lines();
  auto right = [](const QString& l, const QString& v) { return l + QString(40 - l.length() - v.length(), ' ') + v; };
  // Stops here if the report is too short, because at() with an index past the end would abort the
  // test program.
  ASSERT_GE(lines.size(), 4);
  // The heading has 19 characters, and (40 - 19) / 2 is rounded down to 10 blanks.
  EXPECT_EQ(lines.at(0), QString(10, ' ') + QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
  EXPECT_EQ(lines.at(1), right(QStringLiteral("Дата, Время:"), QStringLiteral("04.03.2026 05:06:07")));
  EXPECT_EQ(lines.at(2), right(QStringLiteral("Номер ФД:"), QStringLiteral("12")));
  EXPECT_TRUE(lines.contains(right(QStringLiteral("ИНН кассира:"), QStringLiteral("500100732259"))));
  EXPECT_TRUE(lines.contains(right(QStringLiteral("Сайт ОФД:"), QStringLiteral("www.ofd.example"))));
  // A first registration has no reason and no extended reason list; FFD 1.05
  // has no marking server.
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(QStringLiteral("Причина"))) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QStringLiteral("Расширенные"))) << line.toStdString();
    EXPECT_FALSE(line.startsWith(QStringLiteral("Сервер КМ"))) << line.toStdString();
  }
  // Unset flag bytes show every bit.
  const int tax = lines.indexOf(QStringLiteral("Системы налогообложения"));
  const int mode = lines.indexOf(QStringLiteral("Режим работы"));
  const int agent = lines.indexOf(QStringLiteral("Признак агента"));
  // indexOf returns -1 for a missing heading, which would make the differences below meaningless.
  ASSERT_GE(tax, 0);
  // The heading and six tax systems, although all eight bits of the byte are set.
  EXPECT_EQ(mode - tax, 7);
  EXPECT_EQ(lines.at(mode + 3), QStringLiteral(" [Автоматический режим]"));
  // The number line follows the automatic mode directly, even with an empty number: the label is
  // then filled with blanks to the full width.
  EXPECT_EQ(lines.at(mode + 4), right(QStringLiteral(" Номер автомата"), QString()));
  // One heading, eight WorkMode lines, the number line between them and eight WorkModeEx lines. A
  // new mode name or an extra line in this block changes the sum.
  EXPECT_EQ(agent - mode, 1 + 8 + 1 + 8);
  EXPECT_EQ(lines.size() - agent, 1 + 7);
  EXPECT_EQ(lines.last(), QStringLiteral(" [Агент]"));
  QLocale::setDefault(QLocale::c());
}

// An Agent of 0 means that no agent type was chosen, unlike 255, which prints them all. The
// section is then shown with " Нет" under its heading. FFD is set to 2 because the report for FFD
// 4 has no agent section.
TEST(WriteRegistrationSlip, NoAgentShowsNo) {
  TRegParams p = ReRegistration();
  p.FFD = 2;
  TSlip slip(40);
  WriteRegistrationSlip(slip, p, false);
  EXPECT_EQ(slip.Lines().mid(slip.Lines().size() - 2), QStringList({"Признак агента", " Нет"}));
}

// ---------------------------------------------------------------------------
// Page rules without a device

TEST(EnterSerialRules, ScannedLabelsAndZeros) {
  // A scanned label is a list whose third item is the serial number. With fewer than three items
  // the whole text is taken as typed, leading zeros included. Quotes keep a blank inside an item
  // ("1 2"), and an empty third item gives an empty serial, not the whole text.
  const struct {
    const char* text;
    const char* serial;
  } cases[] = {
      {"a;b;123;x", "123"}, {"a;b", "a;b"}, {"0012345", "0012345"}, {"a;b;\"1 2\";x", "1 2"},
      {"a b 77", "77"},  // blanks separate items too
      {"a;b;;x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TfmEnterSerial::ExtractSerial(QString::fromLatin1(c.text)), QString::fromLatin1(c.serial));
  }
  EXPECT_FALSE(TfmEnterSerial::IsSerialEntered(QString()));
  // A number made only of zeros counts as not entered, however long it is.
  EXPECT_FALSE(TfmEnterSerial::IsSerialEntered(QStringLiteral("0000000000")));
  EXPECT_TRUE(TfmEnterSerial::IsSerialEntered(QStringLiteral("0000000001")));
}

// Minutes are not turned into hours: 3661 = 61 * 60 + 1. Below one minute the minute part is left
// out, but the blank before the seconds stays.
TEST(CheckStatusRules, TimeDifferenceText) {
  EXPECT_EQ(TfmCheckStatus::TimeDiffText(0), QStringLiteral("время совпадает"));
  EXPECT_EQ(TfmCheckStatus::TimeDiffText(59), QStringLiteral(" 59 сек."));
  EXPECT_EQ(TfmCheckStatus::TimeDiffText(60), QStringLiteral("1 мин. 0 сек."));
  EXPECT_EQ(TfmCheckStatus::TimeDiffText(3661), QStringLiteral("61 мин. 1 сек."));
}

// The first "@" needs at least one character on each side, and nothing more is checked. That is
// why "a@@" passes: its second "@" counts as the character after the first.
TEST(UserParamsRules, Email) {
  EXPECT_TRUE(TfmUserParams::IsValidEmail(QStringLiteral("a@b")));
  EXPECT_TRUE(TfmUserParams::IsValidEmail(QStringLiteral("a@@")));
  EXPECT_FALSE(TfmUserParams::IsValidEmail(QStringLiteral("@ab")));
  EXPECT_FALSE(TfmUserParams::IsValidEmail(QStringLiteral("ab@")));
  EXPECT_FALSE(TfmUserParams::IsValidEmail(QStringLiteral("ab")));
  EXPECT_FALSE(TfmUserParams::IsValidEmail(QString()));
}

}  // namespace
}  // namespace wizard
