// The page "Фискализация ФН": the registration and re-registration reports
// of the fiscal storage with the device tables they read (time zone,
// vending-machine number, extended work mode, extended reason code), and the
// reading back of the registration data.
#pragma once

#include "testprogram/fiscalstorage/untFNReport.h"
#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace velmor {

class TfmFNFiscalization : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNFiscalization(QWidget* parent = nullptr);

  void UpdatePage() override;

  QLineEdit* edtINN;
  QComboBox* cbINNType;
  QLineEdit* edtKKTRegistrationNumber;
  QLineEdit* edtTaxType;
  QCheckBox* chbTax0;
  QCheckBox* chbTax1;
  QCheckBox* chbTax2;
  QCheckBox* chbTax4;
  QCheckBox* chbTax5;
  QLineEdit* edtWorkMode;
  std::array<QCheckBox*, 8> chbWorkMode{};    // chbWorkmode0, chbWorkMode1 ... chbWorkMode7
  QLineEdit* edtWorkModeEx;
  std::array<QCheckBox*, 8> chkWorkModeEx{};  // chkWorkModeEx0 ... chkWorkModeEx7
  QLineEdit* edtAutomatNumber;
  QComboBox* cbReportTypeInt;
  QComboBox* cbReasonCode;
  QLineEdit* edtReasonCodeEx;
  QPushButton* btn1;
  QComboBox* cbTimeZone;
  QLineEdit* edtRegistrationNumber;
  QLineEdit* edtTagNumber;
  QPlainTextEdit* Memo;

  QPushButton* btnFNBeginFiscalization;
  QPushButton* btnFNFiscalization;
  QPushButton* btnFNBuildReregistrationReport;
  QPushButton* btnFNGetFiscalizationResult;
  QPushButton* btnFNGetFiscalizationResultByNumber;
  QPushButton* btnReadRegistrationDoc;
  QPushButton* btnReadRegistrationTag;

  void btnFNBeginFiscalizationClick();
  void btnFNFiscalizationClick();
  void btnFNBuildReregistrationReportClick();
  void btnFNGetFiscalizationResultClick();
  void btnFNGetFiscalizationResultByNumberClick();
  void btnReadRegistrationDocClick();
  void btnReadRegistrationTagClick();
  void btn1Click();

  // Asks whether to go on when a chosen option needs support the fiscal
  // storage or the firmware lacks; true to go on.
  bool CheckAndQueryforOSU();
  // The hint of each time zone; the last one is shown when none is chosen.
  static QStringList TimeZoneHints();
  // The INN length the type allows for typing (12 or 10); a text set
  // otherwise is kept whole, so that the length check can refuse it.
  int INNMaxLength() const { return FINNMaxLength; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void TaxChanged();
  void WorkModeChanged();
  void UpdateForm();
  void TimeZoneChanged();
  void CheckINN();
  uint32_t WorkModeExBits() const;
  void BuildReport(bool Reregistration);
  void AddResults(bool ByNumber);
  void AddTaxBlock(int32_t Value);
  void AddWorkModeBlock(int32_t Value);
  void AddWorkModeExBlock(int32_t Value);

  TFNReport FReport;
  int FINNMaxLength = 12;
};

}  // namespace velmor
