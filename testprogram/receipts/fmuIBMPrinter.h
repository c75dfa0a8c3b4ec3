// The page "Принтер IBM": the long or short status of a register working in
// the IBM printer emulation, listed in a memo with every bit of its status
// bytes decoded.
#pragma once

#include "testprogram/ReportLines.h"
#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

namespace velmor {

class TDriver;

class TfmIBMPrinter : public TPage {
  Q_OBJECT

 public:
  explicit TfmIBMPrinter(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* btnGetIBMStatus;
  QPushButton* btnGetShortIBMStatus;
  QPushButton* btnClear;

  void btnGetIBMStatusClick();
  void btnGetShortIBMStatusClick();
  void btnClearClick();

  // "Байт состояния N: V = 0xHHh" (upper-case digits, no padding).
  static QString GetStatusByteText(int N, int Value);

 private:
  // "%-10s %s": the value in 10 characters, a blank, the caption.
  void AddLine(const QString& Value, const QString& Caption);
  void AddSeparator();
  // "B.b [x] text" ("[ ]" when the bit is clear).
  void AddBitText(int Value, int Byte, int Bit, const QString& Text);
  // "[x] text".
  void AddBitText2(int Value, int Bit, const QString& Text);
  void AddStatusByte(TDriver& Driver, int N);
  void AddStatusBytes(TDriver& Driver);
  void AddStatusBits(TDriver& Driver);

  ReportLines FReport;
};

}  // namespace velmor
