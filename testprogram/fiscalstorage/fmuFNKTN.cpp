/*
 * Sends one product code to the driver for the current receipt item. The picked row of the kind
 * table decides the hint shown and whether the GTIN field is open. On the button press the memo is
 * flattened to one line, and the kind and the ASCII/HEX choice decide which driver properties
 * receive it. The driver properties are set first and the send command comes last. The memo
 * flattening and the mode buttons are free functions, which the page for the newer marking format
 * uses too.
 */
#include "testprogram/fiscalstorage/fmuFNKTN.h"

#include "common/BinUtils.h"
#include "common/Cp1251.h"
#include "common/untUtil.h"
#include "driver/untDriver.h"
#include "testprogram/PageSupport.h"
#include "testprogram/fiscalstorage/untFNMarking.h"
#include "testprogram/fiscalstorage/untPageControls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The Value of the GS1 Data Matrix row below, the one kind that is sent as a serial number with a
// GTIN.
constexpr int32_t kDataMatrix = 17485;

struct TKind {
  const char16_t* Text;
  int32_t Value;
  const char16_t* Hint;
};

// The list box is filled in this order and its index is used to look the hint up here, so the rows
// and the list items must stay in step. The Value travels as item data.
constexpr TKind kKinds[] = {
    {u"Нераспознанный код (0)", 0, u"Массив информации шк товара. Длина до 30 байт"},
    {u"Код EAN-8, UPC-E (17672)", 17672, u"Код товара в кодировке EAN-8 в формате ASCII. 8 цифр"},
    {u"Код EAN-13, UPC-A (17677)", 17677, u"Код товара в кодировке EAN-13 в формате ASCII. 13 цифр"},
    {u"Код ITF-14 (18702)", 18702, u"Код товара в кодировке ITF-14 в формате ASCII. 14 цифр"},
    {u"Код GS1 Data Matrix (17485)", 17485, u"Серийный номер (и GTIN)"},
    {u"Код мехового изделия (21062)", 21062, u"Код мехового изделия. 20 символов (СС-ЦЦЦЦЦЦ-СССССССССС)"},
    {u"Код EGAIS 2.0 PDF14 (50452)", 50452, u"Код EGAIS 2.0 в кодировке ASCII. 23 символа (с 9 по 31 из 68)"},
    {u"Код EGAIS 3.0 Data Matrix (50462)", 50462, u"Код EGAIS 3.0 в кодировке ASCII. Первые 14 символов из 150"},
};

}  // namespace

// Each "\n" is widened to CR LF first because RemoveCRLF works on pairs: "AB\nCD" becomes
// "AB\r\nCD" and then "ABCD".
std::u16string CodeText(const QPlainTextEdit* Memo) {
  // The memo keeps its lines apart by "\n"; a pasted CR LF pair is one break.
  return RemoveCRLF(U(Memo->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
}

QLayout* NewCodeModes(QWidget* Page, QRadioButton*& ASCII, QRadioButton*& HEX) {
  ASCII = new QRadioButton(Res(u"Интерпретировать как ASCII"), Page);
  ASCII->setObjectName("rbASCII");
  ASCII->setChecked(true);
  HEX = new QRadioButton(Res(u"Интерпретировать как HEX"), Page);
  HEX->setObjectName("rbHEX");
  // The group makes the two buttons exclude each other. It belongs to the page, while the returned
  // row has no owner until the caller adds it to a layout.
  auto* modes = new QButtonGroup(Page);
  modes->addButton(ASCII);
  modes->addButton(HEX);
  auto* row = new QHBoxLayout;
  row->addWidget(ASCII);
  row->addWidget(HEX);
  row->addStretch(1);
  return row;
}

TfmFNKTN::TfmFNKTN(QWidget* parent) : TPage(parent) {
  setObjectName("fmFNKTN");
  setWindowTitle(Res(u"КТ"));

  auto* fields = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  fields->addLayout(grid);
  grid->addWidget(new QLabel(Res(u"Тип маркировки:"), this), 0, 0);
  cbMarkingType = new QComboBox(this);
  cbMarkingType->setObjectName("cbMarkingType");
  for (const TKind& k : kKinds) cbMarkingType->addItem(Res(k.Text), k.Value);
  SetComboDropDownWidth(cbMarkingType);
  grid->addWidget(cbMarkingType, 0, 1);
  grid->addWidget(new QLabel(Res(u"GTIN:"), this), 1, 0);
  edtGTIN = new QLineEdit(this);
  edtGTIN->setObjectName("edtGTIN");
  ShowChars(edtGTIN, 14);
  grid->addWidget(edtGTIN, 1, 1);
  grid->setColumnStretch(1, 1);

  fields->addWidget(new QLabel(Res(u"Код товара"), this));
  memBarcode = new QPlainTextEdit(this);
  memBarcode->setObjectName("memBarcode");
  memBarcode->setFont(FixedPitchFont(10));
  fields->addWidget(memBarcode, 1);
  lblDataInfo = new QLabel(this);
  lblDataInfo->setObjectName("lblDataInfo");
  lblDataInfo->setWordWrap(true);
  fields->addWidget(lblDataInfo);

  fields->addLayout(NewCodeModes(this, rbASCII, rbHEX));

  btnFNSendItemCodeData =
      NewButton(this, "btnFNSendItemCodeData", Res(u"Передать КТ"), &TfmFNKTN::btnFNSendItemCodeDataClick);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(btnFNSendItemCodeData);
  buttonRow->addStretch(1);
  fields->addLayout(buttonRow);

  connect(cbMarkingType, &QComboBox::currentIndexChanged, this, qt::Guarded(this, &TfmFNKTN::cbMarkingTypeChange));
  cbMarkingType->setCurrentIndex(0);
  // The first item added already made index 0 current, so the line above signals no change. This
  // call sets the first hint and closes the GTIN field.
  cbMarkingTypeChange();
}

void TfmFNKTN::UpdatePage() { cbMarkingTypeChange(); }

void TfmFNKTN::GTINEnable(bool On) { EnableEdtControl(edtGTIN, On); }

void TfmFNKTN::cbMarkingTypeChange() {
  const int index = cbMarkingType->currentIndex();
  // With nothing selected the index is -1, which would read in front of kKinds.
  if (index < 0) return;
  GTINEnable(cbMarkingType->itemData(index).toInt() == kDataMatrix);
  lblDataInfo->setText(Res(kKinds[index].Hint));
}

void TfmFNKTN::btnFNSendItemCodeDataClick() {
  TButtonBracket bracket(*this);
  const std::u16string text = CodeText(memBarcode);
  const int32_t kind = cbMarkingType->currentData().toInt();
  // A serial typed as hexadecimal is read whole before anything is written.
  std::u16string serial = text;
  // Only a Data Matrix serial is decoded here, since SerialNumber takes the characters themselves:
  // "3132" becomes "12". Hexadecimal text of the other kinds goes to BarcodeHex undecoded.
  if (kind == kDataMatrix && rbHEX->isChecked()) {
    const BinUtils::THexStrict read = BinUtils::HexToStrStrict(Cp1251::FromUnicode(text));
    if (!read.Ok) RaiseFieldError(u"\r\n", U(Res(u"Код товара")));
    serial = Cp1251::ToUnicode(read.Bytes);
  }
  const auto d = Driver();
  d->set_MarkingType(kind);
  // The branch follows the kind read back from the driver.
  if (d->MarkingType() == kDataMatrix) {
    d->set_SerialNumber(serial);
    d->set_GTIN(U(edtGTIN->text()));
  } else if (rbHEX->isChecked()) {
    d->set_BarcodeHex(text);
  } else {
    d->set_BarCode(text);
  }
  d->FNSendItemCodeData();
}

}  // namespace velmor
