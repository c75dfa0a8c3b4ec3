// The page "КТ 2": marking codes of the FFD 1.2 format. A code is checked by
// the fiscal storage and the marking server for a planned item status (the
// measure and quantity of measured goods passed as ready TLV), accepted or
// declined, handed to the current item; the marking work status and the
// notification exchange are shown, the stored check results cleared, and
// the marking notifications read block by block or whole and confirmed.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velmor {

class TDriver;

// The code memo: a group separator, typed (a scanner sends Ctrl+] in
// keyboard mode) or pasted, shows as "<0x1D>". A paste converts only what it
// inserts; the clipboard is left as it is.
class TMarkingCodeMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void insertFromMimeData(const QMimeData* Source) override;
};

class TfmFNKTN2 : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNKTN2(QWidget* parent = nullptr);

  void UpdatePage() override;

  TMarkingCodeMemo* memBarcode;
  QRadioButton* rbASCII;
  QRadioButton* rbHEX;
  QComboBox* cbItemStatus;
  QComboBox* cbMeasureUnit;
  QLineEdit* edtQuantity;
  QCheckBox* chkDivisionalQuantity;
  QLineEdit* edtNumerator;
  QLineEdit* edtDenominator;
  QCheckBox* chkOSUSign;
  QCheckBox* chkSeparateKT;
  QLineEdit* edtNotificationNumber;
  QLineEdit* edtCheckSum;
  QPlainTextEdit* memResult;

  QPushButton* btnFNCheckItemBarcode;
  QPushButton* btnFNAcceptMakringCode;
  QPushButton* btnFNDeclineMarkingCode;
  QPushButton* btnFNSendItemBarcode;
  QPushButton* btnFNGetMarkingCodeWorkStatus;
  QPushButton* btnFNMarkingClearBuffer;
  QPushButton* btnFNGetKMServerExchangeStatus;
  QPushButton* btnFNBeginReadNotifications;
  QPushButton* btnFNReadNotificationBlock;
  QPushButton* btnReadNotification;
  QPushButton* btnFNConfirmNotificationRead;

  void CreateMeasureUnit();
  void UpdateForm();
  void chkOSUSignClick();

  void btnFNCheckItemBarcodeClick();
  void btnFNAcceptMakringCodeClick();
  void btnFNDeclineMarkingCodeClick();
  void btnFNSendItemBarcodeClick();
  void btnFNGetMarkingCodeWorkStatusClick();
  void btnFNMarkingClearBufferClick();
  void btnFNGetKMServerExchangeStatusClick();
  void btnFNBeginReadNotificationsClick();
  void btnFNReadNotificationBlockClick();
  void btnReadNotificationClick();
  void btnFNConfirmNotificationReadClick();

 private:
  void AddLine(const QString& Line);
  // The code to the driver: BarcodeHex as typed in HEX mode, else BarCode
  // with its separators restored.
  void SendCode(TDriver& Driver);
  // The lines of a check's answer; ReasonLabel heads the error reason.
  void AddCheckResult(TDriver& Driver, const QString& ReasonLabel);
  void SavedResult(int32_t (TDriver::*Operation)());
};

// The five lines of the notification exchange with the marking server
// (FNGetKMServerExchangeStatus already called), appended to Memo.
void AddKMServerExchangeStatus(TDriver& Driver, QPlainTextEdit* Memo);

}  // namespace velmor
