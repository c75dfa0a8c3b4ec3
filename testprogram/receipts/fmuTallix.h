// The page "Tallix": fast payments through the driver's payment operations.
// It creates a payment and shows its QR code, creates the register's static
// payment link and a payment against it, queries, cancels and refunds, and
// prints the QR code with the amount on the register. The payment service
// client lives with the page; no control of the page calls it.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

#include "testprogram/untPages.h"

namespace velmor {

class TTallixClient;

// The paint box of the QR code: the matrix drawn one pixel per module,
// scaled by whole pixels of the screen into the top-left corner, as large as
// the smaller side allows, on white.
class TQrPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TQrPaintBox(QWidget* parent = nullptr);
  // One pixel per module, black on white; a null image clears the box.
  void SetBitmap(QImage Bitmap);
  const QImage& Bitmap() const { return FBitmap; }
  // Where the code is drawn at the box's current size (empty without one).
  QRect CodeRect() const;
  QSize sizeHint() const override { return {220, 220}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FBitmap;
};

class TfmTallix : public TPage {
  Q_OBJECT

 public:
  explicit TfmTallix(QWidget* parent = nullptr);
  ~TfmTallix() override;

  void UpdatePage() override;
  void UpdateObject() override;

  QLineEdit* edtSum;
  QLineEdit* edtServerPaymentID;
  QLineEdit* edtClientPaymentID;
  QLineEdit* edtCashRegisterCode;
  TQrPaintBox* pbQr;
  QPlainTextEdit* memResult;
  QPushButton* btnCreatePayData;
  QPushButton* btnCreatePayDataByLink;
  QPushButton* btnCreateCashRegisterCode;
  QPushButton* btnShowLink;
  QPushButton* btnCheckStatus;
  QPushButton* btnCancel;
  QPushButton* btnRefund;
  QPushButton* btnPrintQR;

  void btnCreatePayDataClick();
  void btnCreatePayDataByLinkClick();
  void btnCreateCashRegisterCodeClick();
  void btnShowLinkClick();
  void btnCheckStatusClick();
  void btnCancelClick();
  void btnRefundClick();
  void btnPrintQRClick();

  // Encodes Data and shows it; an empty text changes nothing. A text that
  // does not encode raises the encoder's error and changes nothing.
  void DrawQr(const QString& Data);
  void Log(const QString& Text);
  const QString& QRCode() const { return FQRCode; }
  TTallixClient* Client() const { return FClient.get(); }

  // Characters per line of font 1; 40 when the metrics cannot be read.
  int GetPrintWidth();
  static QString GetCenterAlignedString(const QString& S, int Width);
  static QString StatusCodeToStr(int Status);

 private:
  void LogProcessingResponse();
  void LogPayStatus();

  QString FQRCode;
  std::unique_ptr<TTallixClient> FClient;
};

}  // namespace velmor
