// The page "Изображение из файла": the driver itself loads a bitmap file
// into the register's graphics memory and reports the lines it stored; a
// range of stored lines is printed plain or on the stations ticked.
#pragma once

#include "testprogram/untPages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace velmor {

class TfmPrintImage2 : public TPage {
  Q_OBJECT

 public:
  explicit TfmPrintImage2(QWidget* parent = nullptr);

  QLineEdit* edtFileName;
  QPushButton* btnOpen;
  QLabel* Image;
  QCheckBox* chbCenterImage;
  QCheckBox* chbShowProgress;
  QSpinBox* seFirstLineNumber;
  QSpinBox* seLastLineNumber;
  QCheckBox* chbUseReceiptRibbon;
  QCheckBox* chbUseJournalRibbon;
  QCheckBox* chbUseSlipDocument;
  QCheckBox* chkUseSlipCheck;
  QCheckBox* chbDelayedPrint;
  QPushButton* btnLoad;
  QPushButton* btnDraw;
  QPushButton* btnDrawEx;

  void btnOpenClick();
  void btnLoadClick();
  void btnDrawClick();
  void btnDrawExClick();
};

}  // namespace velmor
