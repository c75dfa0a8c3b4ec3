/*
 * Formats driver values for the fiscal storage reports and writes them as report lines. Bit masks
 * are matched with lists of names in which the position is the bit number, and names pass through
 * translation when a line is added. The small text functions fix how a number looks, so that the
 * pages show it alike.
 */
#include "testprogram/fiscalstorage/untFNReport.h"

#include "common/qt/untUtilQt.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace velmor {

// A shorter list simply leaves the higher bits out. Names must not exceed 32, the width of Value,
// since a longer shift is undefined.
void TFNReport::AddFlags(const QStringList& Names, uint32_t Value) {
  for (int i = 0; i < Names.size(); ++i) AddBool("  " + Res(Names[i].toStdU16String()), (Value >> i) & 1u);
}

// The raw number is shown first, so a set bit that ReasonCodes() doesn't list can still be seen
// there.
void TFNReport::AddRegistrationReasonCodeEx(uint32_t Code) {
  AddLine(Res(u"Код причины изменения сведений о ККТ"), QString::number(Code));
  for (const TReasonCode& r : ReasonCodes())
    if ((Code >> r.Bit) & 1u) AddBool("  " + Res(r.Text), true);
}

QStringList TaxSystemNames() { return {"ОСН", "УСН доход", "УСН доход минус расход", "ЕНВД", "ЕСХН", "Патент"}; }

// The order is the bit order: a name inserted in the middle would shift the meaning of those after
// it.
QStringList WorkModeNames() {
  return {"Шифрование", "Автономный режим", "Автоматический режим", "Применение в сфере услуг", "Режим БСО",
          "Применение в Интернет", "ККТ в общественном питании", "Оптовая торговля с организациями и ИП"};
}

QStringList WorkModeExNames() {
  return {"Продажа подакцизного товара", "Признак проведения азартных игр", "Признак проведения лотереи",
          "Признак установки принтера в автомате", "Признак торговли маркиров. товарами (1.2)",
          "Признак ломбардной деятельности (1.2)", "Признак страховой деятельности (1.2)",
          "ККТ с торговым автоматом (1.2)"};
}

// The hexadecimal part takes the value as unsigned and the decimal part as signed: for -1, Hex
// receives 4294967295 while the text ends in -1.
QString HexDec(int32_t Value) {
  return Hex(static_cast<quint32>(Value), 2) + "h, " + QString::number(Value);
}

QString HexText(int32_t Value, const QString& Text) { return Hex(static_cast<quint32>(Value), 2) + "h, " + Text; }

// Keeps numbers above 2147483647, which arrive as negative int32_t, readable: -1 is shown as
// 4294967295.
QString UnsignedText(int32_t Value) { return QString::number(static_cast<quint32>(Value)); }

QString AmountText(Currency Value) {
  return Q(FormatCurrency(Value, 2, QLocale().decimalPoint().at(0).unicode()));
}

// Reads the answer fields from the driver without running a command, so the report command must
// have succeeded before this call.
void AddCalculationState(ReportLines& Report, TDriver& Driver) {
  Report.AddLine(Res(u"Номер ФД"), UnsignedText(Driver.DocumentNumber()));
  Report.AddLine(Res(u"Фискальный признак"), UnsignedText(Driver.FiscalSign()));
  Report.AddLine(Res(u"Кол-во неподтвержденных документов"), UnsignedText(Driver.DocumentCount()));
  Report.AddLine(Res(u"Дата первого неподтвержденного документа"), DateTimeText(Driver.Date(), Driver.Time()));
}

}  // namespace velmor
