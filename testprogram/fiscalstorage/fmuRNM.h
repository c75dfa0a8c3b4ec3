// The page "РНМ": the registration number with its check digits from the
// register's number, the user's INN and the serial number.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "testprogram/untPages.h"

namespace velmor {

class TfmRNM : public TPage {
  Q_OBJECT

 public:
  explicit TfmRNM(QWidget* parent = nullptr);

  QLineEdit* edtNumber;
  QLineEdit* edtINN;
  QLineEdit* edtSerial;
  QLineEdit* edtRNM;
  QPushButton* btnOpenDrawer;
  QPushButton* btnGetSerial;

  void btnOpenDrawerClick();
  void btnGetSerialClick();
};

}  // namespace velmor
