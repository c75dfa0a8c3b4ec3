// The page "Буфер": the print buffer's counts, one of its lines in a chosen
// form, or all of them until stopped; and its clearing.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintBuffer : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintBuffer(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QSpinBox* seLineNumber;
  QComboBox* cbPrintBufferFormat;
  QPushButton* btnClearPrintBuffer;
  QPushButton* btnReadPrintBufferLineNumber;
  QPushButton* btnReadPrintBufferLine;
  QPushButton* btnReadPrintBuffer;
  QPushButton* btnStop;
  QPushButton* btnClear;

  void btnClearPrintBufferClick();
  void btnReadPrintBufferLineNumberClick();
  void btnReadPrintBufferLineClick();
  void btnReadPrintBufferClick();
  void btnStopClick();
  void btnClearClick();

 protected:
  void AfterEnableButtons() override;

 private:
  bool FStopFlag = false;
};

}  // namespace velmor
