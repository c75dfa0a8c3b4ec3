// The page "Товары": a ware of the device's ware base read, updated and
// removed by its code, and the ware's cash registers.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <array>

namespace velmor {

class TfmWares : public TPage {
  Q_OBJECT

 public:
  explicit TfmWares(QWidget* parent = nullptr);

  QSpinBox* edtWareCode;
  QLineEdit* edtPrice;
  QSpinBox* edtDepartment;
  std::array<QComboBox*, 4> cbTax{};
  QLineEdit* edtStringForPrinting;
  QPlainTextEdit* memOut;
  QPushButton* btnReadWare;
  QPushButton* btnUpdateWare;
  QPushButton* btnDeleteWare;
  QPushButton* btnGetWareBaseCashRegs;

  void btnReadWareClick();
  void btnUpdateWareClick();
  void btnDeleteWareClick();
  void btnGetWareBaseCashRegsClick();
};

}  // namespace velmor
