// The page "КТ": one product code of the FFD 1.05 format handed to the
// current receipt item, of the kind picked from the list, typed as the code
// itself or as its hexadecimal form.
#pragma once

#include "testprogram/untPages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velmor {

class TfmFNKTN : public TPage {
  Q_OBJECT

 public:
  explicit TfmFNKTN(QWidget* parent = nullptr);

  void UpdatePage() override;

  QComboBox* cbMarkingType;
  QLineEdit* edtGTIN;
  QPlainTextEdit* memBarcode;
  QLabel* lblDataInfo;
  QRadioButton* rbASCII;
  QRadioButton* rbHEX;
  QPushButton* btnFNSendItemCodeData;

  void cbMarkingTypeChange();
  void GTINEnable(bool On);
  void btnFNSendItemCodeDataClick();
};

// The memo's text as one line: the line breaks of the memo and every CR LF
// pair taken out.
std::u16string CodeText(const QPlainTextEdit* Memo);

// The two radio buttons of how a code is read, "Интерпретировать как ASCII"
// (ticked) and "Интерпретировать как HEX", in a row of their own.
QLayout* NewCodeModes(QWidget* Page, QRadioButton*& ASCII, QRadioButton*& HEX);

}  // namespace velmor
