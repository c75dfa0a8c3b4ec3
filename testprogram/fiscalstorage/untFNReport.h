// The report lines of the fiscal storage pages: a read-only memo filled one
// value a line (a blank, the name padded to its column, ": ", the value), the
// value forms these reports use, and the report block of the reasons for
// changing the register's registration data (common/qt/RegistrationTexts.h).
#pragma once

#include "common/qt/RegistrationTexts.h"
#include "driver/Types.h"
#include "testprogram/ReportLines.h"

#include <QPlainTextEdit>
#include <QString>

#include <cstdint>
#include <span>

namespace velmor {

class TDriver;

// The FN pages' lines, appended at once: names in 24 characters, flags in
// 40, separators of 40 hyphens.
class TFNReport : public ReportLines {
 public:
  explicit TFNReport(QPlainTextEdit* memo) : ReportLines(memo, {24, 40, 40}, TMode::Immediate) {}

  // One AddBool row per name: two blanks and the name, bit i of Value.
  void AddFlags(const QStringList& Names, uint32_t Value);
  // "Код причины изменения сведений о ККТ" and one row for every reason whose
  // bit is set.
  void AddRegistrationReasonCodeEx(uint32_t Code);
};

// The source names of the bits the registration blocks of the reports
// decode (AddFlags translates them): the tax systems (bits 0 to 5), the work
// mode (bits 0 to 7) and the extended work mode (bits 0 to 7). The status
// page decodes the first six work-mode and the first four extended bits.
QStringList TaxSystemNames();
QStringList WorkModeNames();
QStringList WorkModeExNames();

// The four lines of the settlement-state report, from the driver's answer
// to FNBuildCalculationStateReport.
void AddCalculationState(ReportLines& Report, TDriver& Driver);

// "%.2xh, %d".
QString HexDec(int32_t Value);
// "%.2xh, %s".
QString HexText(int32_t Value, const QString& Text);
// The 32-bit value read as unsigned.
QString UnsignedText(int32_t Value);
// "%.2f" with the user's decimal separator.
QString AmountText(Currency Value);

}  // namespace velmor
