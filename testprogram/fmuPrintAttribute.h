// The page "Реквизиты": prints one attribute of the register, or all 256.
#pragma once

#include "testprogram/untPages.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintAttribute : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintAttribute(QWidget* parent = nullptr);

  QSpinBox* seAttributeNumber;
  QPlainTextEdit* memAttribute;
  QPushButton* btnPrintAttribute;
  QPushButton* btnPrintAttributes;

  void btnPrintAttributeClick();
  void btnPrintAttributesClick();

 private:
  // The loop has no stop button: only closing the main window sets it.
  bool FStopFlag = false;
};

}  // namespace velmor
